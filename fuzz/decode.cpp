// Any bytes into decoding: an error naming a real line, or settings that encode back to the
// bytes they came from.
#include <cstdint>
#include <string_view>

#include "firmware/intel_hex.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tc::firmware;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto settings = decodeFile(bytes);
  if (!settings) {
    if (settings.error().line < 0) tc::fuzz::fault("an error on a negative line");
    return 0;
  }
  auto read = readEeprom(bytes);
  if (!read) tc::fuzz::fault("decoded, but the EEPROM bytes cannot be read again");
  auto image = encodeImage(*settings);
  if (!image) tc::fuzz::fault("decoded settings that do not encode: " + image.error().text());
  if (*image != read->image) tc::fuzz::fault("decoded settings encode to other bytes");
  if (describe(*settings).empty()) tc::fuzz::fault("no description");
  return 0;
}
