// Any bytes into the Intel HEX reader: an error, or a file whose records fit their lines and whose
// memory holds exactly the bytes a plain walk over the records finds, in canonical runs; the
// one-pass scan reads the EEPROM region and the errors as the full reading does.
#include <cstdint>
#include <map>
#include <string_view>

#include "firmware/intel_hex.h"
#include "firmware/patch.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace tc::firmware;

// Reference result for the memory checks, kept deliberately simple: one map entry per address,
// holding the value and the line of the record that first gave it. Once conflict is set the map
// may be incomplete, so only the flag counts then.
struct Plain {
  std::map<std::uint32_t, std::pair<std::uint8_t, int>> bytes;  // value, first line
  bool conflict = false;
};

Plain plainWalk(const HexFile& file) {
  Plain p;
  for (const Record& r : file.records) {
    if (r.type != kData) continue;
    for (std::size_t i = 0; i < r.data.size() && !p.conflict; ++i) {
      // try_emplace leaves an existing entry alone, so the first line is kept when an address
      // repeats. A repeat with the same value is accepted; only a different value is a conflict.
      auto [it, fresh] = p.bytes.try_emplace(r.addressOf(i), r.data[i], r.line());
      if (!fresh && it->second.first != r.data[i]) p.conflict = true;
    }
  }
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto file = parseHex(bytes);
  auto streamed = readMemory(bytes);
  auto scan = scanFile(bytes, true);
  // scanFile can refuse in two ways, by returning an error or by succeeding with conflict set, and
  // readMemory has to fail for both.
  if (bool(scan && !scan->conflict) != bool(streamed))
    tc::fuzz::fault("scanFile and readMemory disagree");
  // The check above guarantees that a scan which succeeded here carries a conflict, so
  // dereferencing it is valid.
  if (!streamed && (scan ? scan->conflict->text() : scan.error().text()) != streamed.error().text())
    tc::fuzz::fault("scanFile and readMemory fail differently");
  if (streamed)
    for (std::uint32_t a = kRegionStart; a < kRegionEnd; ++a)
      if (scan->memory.at(a) != streamed->at(a) || scan->memory.lineOf(a) != streamed->lineOf(a))
        tc::fuzz::fault("scanFile reads the EEPROM region otherwise than readMemory");
  if (!file) {
    if (file.error().text().empty()) tc::fuzz::fault("an error without a message");
    if (streamed) tc::fuzz::fault("readMemory reads a file that parseHex refuses");
    return 0;
  }
  for (const Record& r : file->records) {
    if (r.lineIndex >= file->lines.size()) tc::fuzz::fault("a record past the last line");
    // A record has 11 characters besides its data: the colon, 2 for the length, 4 for the address,
    // 2 for the type and 2 for the checksum. With 16 data bytes the line is 11 + 32 = 43
    // characters.
    if (file->lines[r.lineIndex].content.size() != 11 + 2 * r.data.size())
      tc::fuzz::fault("a record's data does not fit its line");
  }
  if (file->endRecord && file->records[*file->endRecord].type != kEndOfFile)
    tc::fuzz::fault("the end record is not an end-of-file record");

  const Plain plain = plainWalk(*file);
  auto memory = loadMemory(*file);
  // Equal truth values are the fault here: loading must succeed exactly when the walk met no
  // conflict.
  if (bool(memory) == plain.conflict) tc::fuzz::fault("loadMemory and the plain walk disagree");
  if (bool(streamed) != bool(memory)) tc::fuzz::fault("readMemory and loadMemory disagree");
  if (!memory) {
    if (streamed.error().text() != memory.error().text())
      tc::fuzz::fault("readMemory and loadMemory fail differently");
    return 0;
  }
  if (compareMemory(*memory, *streamed)) tc::fuzz::fault("readMemory and loadMemory differ");
  for (std::size_t i = 0; i < memory->runs.size(); ++i) {
    const ByteRun& r = memory->runs[i];
    if (r.bytes.empty()) tc::fuzz::fault("an empty run");
    if (i > 0) {
      const ByteRun& p = memory->runs[i - 1];
      // Touching runs are refused too, since they should have been one run: after 4 bytes at 0x10
      // the next run may start at 0x15 but not at 0x14. The 64-bit sum keeps a run that ends at
      // the top of the address space from wrapping to 0.
      if (std::uint64_t(p.start) + p.bytes.size() >= r.start)
        tc::fuzz::fault("runs out of order, overlapping or touching");
    }
  }
  AddressMap want;
  for (const auto& [a, v] : plain.bytes) {
    want.emplace(a, v.first);
    if (memory->lineOf(a) != v.second) tc::fuzz::fault("a byte's line is wrong");
    if (memory->at(a) != v.first) tc::fuzz::fault("a byte's value is wrong");
  }
  if (auto diff = compareMaps(want, valuesOf(*memory))) tc::fuzz::fault("memory differs: " + *diff);
  // The map comparison goes through valuesOf, so the memory's own byte count needs a separate
  // check.
  if (memory->size() != want.size()) tc::fuzz::fault("memory counts its bytes wrong");
  return 0;
}
