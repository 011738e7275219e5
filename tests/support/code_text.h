// The settings an EEPROM code text holds, read back out of the text the window shows, so that
// tests can hold it against the values the panels hand on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "eeprom/layout.h"
#include "elements/tdata.h"
#include "firmware/settings.h"

namespace tc {

// Nothing while the text is incomplete (before every panel's first pass) or not a code text.
inline std::optional<firmware::TimerSettings> settingsOfCode(std::string_view code) {
  if (code.size() != eeprom::kCodeTextLength) return std::nullopt;
  // the bytes the code text shows: all but the filler
  constexpr size_t kShown = eeprom::kBytes - std::string_view(eeprom::kFiller).size() / 2;
  firmware::EepromImage image;
  image.fill(0xFF);
  size_t byte = 0;
  std::string pair;
  for (char c : code) {
    if (c == ' ' || c == '|') continue;
    if (std::string_view(kUpperHexDigits).find(c) == std::string_view::npos) return std::nullopt;
    pair += c;
    if (pair.size() < 2) continue;
    if (byte >= kShown) return std::nullopt;
    image[byte++] = std::uint8_t(readHex(pair));
    pair.clear();
  }
  if (byte != kShown || !pair.empty()) return std::nullopt;
  auto settings = firmware::decodeImage(image);
  if (!settings) return std::nullopt;
  return *settings;
}

}  // namespace tc
