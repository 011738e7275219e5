// Any bytes into the Intel HEX reader: an error, or the EEPROM region with the bytes and lines a
// plain reading of the records finds, and a byte given twice with different values where the
// plain reading finds one, with the same message.
#include <cstdint>
#include <string_view>

#include "firmware/intel_hex.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/hex_oracle.h"

using namespace tc::firmware;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto scan = scanFile(bytes, true);
  const auto plain = oracleRead(bytes);
  if (!scan) {
    if (scan.error().text().empty()) tc::fuzz::fault("an error without a message");
    if (plain) tc::fuzz::fault("the scan refuses a file the plain reading reads");
    return 0;
  }
  if (!plain && plain.error().message.find(" holds ") == std::string::npos)
    tc::fuzz::fault("the scan reads a file the plain reading refuses: " + plain.error().text());
  if (scan->conflict) {
    if (plain) tc::fuzz::fault("the scan finds a conflict the plain reading does not");
    if (scan->conflict->text() != plain.error().text())
      tc::fuzz::fault("the scan and the plain reading name the conflict differently");
    return 0;
  }
  if (!plain) tc::fuzz::fault("the plain reading finds a conflict the scan does not");
  if (bool(scan->end) != plain->sawEnd) tc::fuzz::fault("the end record is found otherwise");
  std::size_t given = 0;
  for (std::uint32_t a = kRegionStart; a < kRegionEnd; ++a) {
    if (scan->memory.at(a) != plain->at(a) || scan->memory.lineOf(a) != plain->lineOf(a))
      tc::fuzz::fault("the scan reads the EEPROM region otherwise than the plain reading");
    given += plain->at(a).has_value();
  }
  if ((scan->regionBytesGiven == 0) != (given == 0))
    tc::fuzz::fault("the scan counts the EEPROM bytes given wrong");
  const auto& runs = scan->memory.runs;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (runs[i].bytes.empty()) tc::fuzz::fault("an empty run");
    if (i > 0 && std::uint64_t(runs[i - 1].start) + runs[i - 1].bytes.size() >= runs[i].start)
      tc::fuzz::fault("runs out of order, overlapping or touching");
    for (std::size_t k = 0; k < runs[i].bytes.size(); ++k)
      if (plain->at(runs[i].start + std::uint32_t(k)) != runs[i].bytes[k])
        tc::fuzz::fault("the scan holds a byte the plain reading does not");
  }
  return 0;
}
