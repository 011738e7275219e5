#include "app/day_chart_feed.h"

#include <string>

#include "elements/tdata.h"

namespace tc {

std::optional<firmware::TimerSettings> settingsOfCode(std::string_view code) {
  // 8 x 13 + 33 + 5 + 7 + 4 characters: the digits of bytes 0 to 44 with their separators
  constexpr size_t kLength = 153;
  if (code.size() != kLength) return std::nullopt;
  firmware::EepromImage image;
  image.fill(0xFF);  // bytes 45 to 47 are the filler the code text does not show
  size_t byte = 0;
  std::string pair;
  for (char c : code) {
    if (c == ' ' || c == '|') continue;
    if (std::string_view(kUpperHexDigits).find(c) == std::string_view::npos) return std::nullopt;
    pair += c;
    if (pair.size() < 2) continue;
    if (byte >= 45) return std::nullopt;
    image[byte++] = std::uint8_t(readHex(pair));
    pair.clear();
  }
  if (byte != 45 || !pair.empty()) return std::nullopt;
  auto settings = firmware::decodeImage(image);
  if (!settings) return std::nullopt;
  return *settings;
}

DayChartFeed::DayChartFeed(Control& window, std::function<void()> changed)
    : changed_(std::move(changed)) {
  Control* box = window.find("CodeBox");
  if (box && box->kind() == Control::Kind::Edit) {
    code_ = static_cast<THIEdit*>(box);
    code_->addWatcher(this);
  }
}

DayChartFeed::~DayChartFeed() {
  if (code_) code_->removeWatcher(this);
}

std::optional<Day> DayChartFeed::day() const {
  if (!code_) return std::nullopt;
  auto settings = settingsOfCode(code_->text());
  if (!settings) return std::nullopt;
  return dayOf(*settings);
}

void DayChartFeed::refresh(const Control&) {
  if (changed_) changed_();
}

void DayChartFeed::released(const Control&) { code_ = nullptr; }

}  // namespace tc
