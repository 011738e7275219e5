#include "firmware/patch.h"

#include <vector>

namespace tc::firmware {
namespace {

bool inRegion(std::uint32_t a) { return a >= kRegionStart && a < kRegionEnd; }

// The new records' bytes, after checking that they are our six records and nothing else.
Result<AddressMap> newRegionBytes(std::span<const std::string> records) {
  if (records.size() != kRecordCount)
    return Error{"expected 6 new EEPROM records, got " + std::to_string(records.size())};
  AddressMap bytes;
  for (int r = 0; r < kRecordCount; ++r) {
    const std::string& line = records[r];
    const std::string which = "new EEPROM record " + std::to_string(r + 1);
    if (line.find_first_of("\r\n") != std::string::npos) return Error{which + " holds a line end"};
    if (!line.starts_with(':')) return Error{which + " is not a record: \"" + line + "\""};
    auto parsed = parseHex(line);
    if (!parsed) return Error{which + ": " + parsed.error().message};
    const Record& rec = parsed->records.front();
    const std::uint32_t at = kRegionStart + kRecordBytes * std::uint32_t(r);
    if (rec.type != kData || rec.offset != at || rec.data.size() != kRecordBytes)
      return Error{which + " must be a data record of 16 bytes at " + hexAddress(at)};
    for (std::size_t i = 0; i < rec.data.size(); ++i) bytes[at + i] = rec.data[i];
  }
  return bytes;
}

bool holdsRegionByte(const Record& r) {
  if (r.type != kData) return false;
  for (std::size_t i = 0; i < r.data.size(); ++i)
    if (inRegion(r.addressOf(i))) return true;
  return false;
}

// Our layout: six 16-byte records at 4200, 4210, ... 4250 under base 0. Returns for each
// covering record the number of its record (0..5), or nullopt when the layout differs.
std::optional<std::vector<int>> ourLayout(const std::vector<const Record*>& covering) {
  if (covering.size() != kRecordCount) return std::nullopt;
  std::vector<int> slot;
  bool seen[kRecordCount] = {};
  for (const Record* r : covering) {
    if (r->base != 0 || r->data.size() != kRecordBytes || r->offset < kRegionStart)
      return std::nullopt;
    const std::uint32_t rel = r->offset - kRegionStart;
    if (rel % kRecordBytes != 0 || rel / kRecordBytes >= kRecordCount) return std::nullopt;
    const int k = int(rel / kRecordBytes);
    if (seen[k]) return std::nullopt;
    seen[k] = true;
    slot.push_back(k);
  }
  return slot;
}

// What is left of a record once the EEPROM bytes are cut out: each run of bytes outside the
// region becomes a record of its own, at the offset of its first byte (two at most in practice).
std::vector<std::string> cutRegion(const Record& r) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < r.data.size()) {
    if (inRegion(r.addressOf(i))) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < r.data.size() && !inRegion(r.addressOf(i))) ++i;
    out.push_back(formatRecord(kData, std::uint16_t(r.offset + start),
                               std::span(r.data).subspan(start, i - start)));
  }
  return out;
}

// The line end to give inserted lines: the end record's own, else the nearest one before it.
std::string lineEndStyle(const HexFile& file, std::size_t endLine) {
  for (std::size_t i = endLine + 1; i-- > 0;)
    if (!file.lines[i].ending.empty()) return file.lines[i].ending;
  return "\r\n";
}

Result<AddressMap> readValues(std::string_view bytes, const char* which) {
  auto file = parseHex(bytes);
  if (!file) return Error{std::string(which) + ": " + file.error().text()};
  if (!file->endRecord) return Error{std::string(which) + " has no end-of-file record"};
  auto memory = loadMemory(*file);
  if (!memory) return Error{std::string(which) + ": " + memory.error().text()};
  return valuesOf(*memory);
}

}  // namespace

std::optional<std::string> compareMaps(const AddressMap& expected, const AddressMap& actual) {
  auto e = expected.begin();
  auto a = actual.begin();
  while (e != expected.end() || a != actual.end()) {
    if (a == actual.end() || (e != expected.end() && e->first < a->first))
      return "address " + hexAddress(e->first) + " should hold " + hexByte(e->second) +
             " but holds nothing";
    if (e == expected.end() || a->first < e->first)
      return "address " + hexAddress(a->first) + " holds " + hexByte(a->second) +
             " but should hold nothing";
    if (e->second != a->second)
      return "address " + hexAddress(e->first) + " holds " + hexByte(a->second) +
             " but should hold " + hexByte(e->second);
    ++e;
    ++a;
  }
  return std::nullopt;
}

std::optional<Error> verifyPatch(std::string_view original, std::string_view patched,
                                 std::span<const std::string> records) {
  auto ours = newRegionBytes(records);
  if (!ours) return ours.error();
  auto before = readValues(original, "the original file");
  if (!before) return before.error();
  auto after = readValues(patched, "the patched file");
  if (!after) return after.error();

  AddressMap expected = std::move(before).value();
  std::erase_if(expected, [](const auto& kv) { return inRegion(kv.first); });
  expected.insert(ours->begin(), ours->end());
  if (auto diff = compareMaps(expected, *after))
    return Error{"the patched file is wrong: " + *diff};
  return std::nullopt;
}

Result<PatchResult> patchFirmware(std::string_view firmware, std::span<const std::string> records) {
  auto ours = newRegionBytes(records);
  if (!ours) return ours.error();
  auto parsed = parseHex(firmware);
  if (!parsed) return parsed.error();
  const HexFile& file = *parsed;
  if (!file.endRecord) return Error{"the file has no end-of-file record (:00000001FF)"};
  // Conflicting bytes make the old contents ambiguous: refuse rather than guess.
  if (auto memory = loadMemory(file); !memory) return memory.error();

  std::vector<const Record*> covering;
  for (const Record& r : file.records)
    if (holdsRegionByte(r)) covering.push_back(&r);
  const auto layout = ourLayout(covering);

  // Replacement text per line index, for the lines that hold EEPROM bytes.
  std::vector<std::optional<std::vector<std::string>>> replace(file.lines.size());
  for (std::size_t c = 0; c < covering.size(); ++c) {
    const Record& r = *covering[c];
    replace[r.lineIndex] = layout ? std::vector<std::string>{records[(*layout)[c]]} : cutRegion(r);
  }

  const Record& end = file.records[*file.endRecord];
  const std::string style = lineEndStyle(file, end.lineIndex);
  PatchResult result;
  result.inPlace = layout.has_value();
  std::string& out = result.bytes;
  out.reserve(firmware.size() + 512);
  out += file.bom;
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    const TextLine& line = file.lines[i];
    if (replace[i]) {
      for (const std::string& piece : *replace[i]) out += piece + line.ending;
      continue;
    }
    if (i == end.lineIndex && !layout) {
      // Our records are read under base 0. Only the end record follows them, so nothing in
      // the file relies on the base they leave behind.
      if (end.base != 0) {
        const std::uint8_t zero[2] = {0, 0};
        out += formatRecord(end.segmented ? kExtendedSegment : kExtendedLinear, 0, zero) + style;
      }
      for (const std::string& rec : records) out += rec + style;
    }
    out += line.content + line.ending;
  }

  if (auto e = verifyPatch(firmware, out, records))
    return Error{"internal check failed, nothing produced: " + e->text()};
  return result;
}

}  // namespace tc::firmware
