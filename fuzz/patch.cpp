// Any bytes as a firmware file to patch: an error, or a file that differs from the original only
// in the EEPROM region, which holds exactly the new records' bytes.
#include "firmware/patch.h"

#include <cstdint>
#include <string_view>

#include "firmware/intel_hex.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/hex_oracle.h"

namespace {

using namespace tc::firmware;

AddressMap valuesIn(std::string_view bytes, const char* which) {
  auto memory = oracleRead(bytes);
  if (!memory) tc::fuzz::fault(std::string(which) + " does not read: " + memory.error().text());
  return memory->values();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Settings that vary with the input, so that the new bytes are not always the same.
  TimerSettings settings;
  settings.intervals[0].on = int(size % 1440);
  settings.intervals[7].pulse = size % 2 == 1;
  settings.correction = int(size % 100);
  const auto records = eepromRecords(*encodeImage(settings));

  auto patched = patchFirmware(bytes, records);
  if (!patched) return 0;

  AddressMap expected = valuesIn(bytes, "the original");
  std::erase_if(expected,
                [](const auto& kv) { return kv.first >= kRegionStart && kv.first < kRegionEnd; });
  const EepromImage image = *encodeImage(settings);
  for (std::size_t n = 0; n < kEepromSize; ++n) {
    expected[kRegionStart + 2 * std::uint32_t(n)] = image[n];
    expected[kRegionStart + 2 * std::uint32_t(n) + 1] = 0;
  }
  const AddressMap actual = valuesIn(patched->bytes, "the patched file");
  if (auto diff = compareMaps(expected, actual))
    tc::fuzz::fault("patch changed the data: " + *diff);
  if (auto e = verifyPatch(bytes, patched->bytes, records))
    tc::fuzz::fault("the patch does not verify: " + e->text());
  auto decoded = decodeFile(patched->bytes);
  if (!decoded || *decoded != settings) tc::fuzz::fault("the patched file does not decode back");
  return 0;
}
