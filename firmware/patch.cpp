#include "firmware/patch.h"

#include <algorithm>
#include <map>
#include <vector>

namespace tc::firmware {
namespace {

// The end is exclusive: 425F lies inside and 4260 does not.
bool inRegion(std::uint32_t a) { return a >= kRegionStart && a < kRegionEnd; }

using AddressMap = std::map<std::uint32_t, std::uint8_t>;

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
    // One line that starts with ':' is one record: read as a file, it holds an EEPROM byte only
    // as a data record at an address of the region.
    auto parsed = scanFile(line);
    if (!parsed) return Error{which + ": " + parsed.error().message};
    const std::uint32_t at = kRegionStart + kRecordBytes * std::uint32_t(r);
    const Record* rec = parsed->covering.empty() ? nullptr : &parsed->covering.front().record;
    if (!rec || rec->offset != at || rec->data.size() != kRecordBytes)
      return Error{which + " must be a data record of 16 bytes at " + hexAddress(at)};
    for (std::size_t i = 0; i < rec->data.size(); ++i) bytes[at + i] = rec->data[i];
  }
  return bytes;
}

// Our layout: six 16-byte records at 4200, 4210, ... 4250 under base 0. Returns for each
// covering record the number of its record (0..5), or nullopt when the layout differs.
std::optional<std::vector<int>> ourLayout(const std::vector<const Record*>& covering) {
  // Six records, each on a slot of its own, must fill all six slots, so no separate test for a gap
  // is needed. Their order in the file is free: 4210 ahead of 4200 gives slots 1, 0, and each line
  // still gets the record for its own address.
  if (covering.size() != kRecordCount) return std::nullopt;
  std::vector<int> slot;
  bool seen[kRecordCount] = {};
  for (const Record* r : covering) {
    if (r->base != 0 || r->data.size() != kRecordBytes || r->offset < kRegionStart)
      return std::nullopt;
    // The test for offsets below the region comes first, as this unsigned difference would wrap
    // for them. Offset 4230 gives 30 hex, slot 3; 4208 is no multiple of 16 bytes and means
    // another layout.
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
  // A 16-byte record at 41F8 leaves one piece of 8 bytes at 41F8, and a record wholly inside the
  // region leaves none, so its line disappears. The caller writes the pieces where the old line
  // stood, so they are read under the same base as before.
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

}  // namespace

std::optional<Error> checkPatched(const FileScan& original, std::string_view patched,
                                  std::span<const std::string> records) {
  auto ours = newRegionBytes(records);
  if (!ours) return ours.error();
  // The bytes outside the EEPROM are compared through the digest alone, so a scan without one has
  // nothing to compare and is refused.
  if (!original.digested) return Error{"the original file was read without its digest"};
  auto after = scanFile(patched, true);
  if (!after) return Error{"the patched file: " + after.error().text()};
  if (!after->end) return Error{"the patched file has no end-of-file record"};
  if (after->conflict) return Error{"the patched file: " + after->conflict->text()};
  if (after->outside != original.outside)
    return Error{
        "the patched file is wrong: its bytes outside the EEPROM are not the original's, at the "
        "same addresses in the same order"};
  for (const auto& [a, v] : *ours) {
    const auto held = after->memory.at(a);
    if (!held)
      return Error{"the patched file is wrong: address " + hexAddress(a) + " should hold " +
                   hexByte(v) + " but holds nothing"};
    if (*held != v)
      return Error{"the patched file is wrong: address " + hexAddress(a) + " holds " +
                   hexByte(*held) + " but should hold " + hexByte(v)};
  }
  // Reading the values back cannot show a byte given twice with the same value, but the count can:
  // one repeated record makes it 96 + 16 = 112 instead of 96.
  if (after->regionBytesGiven != ours->size())
    return Error{"the patched file is wrong: it gives EEPROM bytes more than once"};
  return std::nullopt;
}

Result<PatchResult> patchFirmware(const FileScan& file, std::span<const std::string> records) {
  auto ours = newRegionBytes(records);
  if (!ours) return ours.error();
  if (!file.end) return Error{"the file has no end-of-file record (:00000001FF)"};
  // Conflicting bytes make the old contents ambiguous: refuse rather than guess.
  if (file.conflict) return *file.conflict;

  std::vector<const Record*> covering;
  for (const PlacedRecord& p : file.covering) covering.push_back(&p.record);
  const auto layout = ourLayout(covering);

  PatchResult result;
  result.inPlace = layout.has_value();
  std::string& out = result.bytes;
  out.reserve(file.bom.size() + file.text.size() + 512);
  out += file.bom;
  // Every line that holds no EEPROM byte is copied as it stands, in stretches between the few
  // that do.
  std::size_t copied = 0;
  // Copies the text from the end of the last handled line up to pos. Positions count from after
  // the byte order mark and must not go backwards, so the covering records have to be in file
  // order.
  auto copyTo = [&](std::size_t pos) {
    out.append(file.text.substr(copied, pos - copied));
    copied = pos;
  };
  for (std::size_t c = 0; c < file.covering.size(); ++c) {
    const PlacedRecord& p = file.covering[c];
    copyTo(p.begin);
    // layout runs parallel to file.covering, so entry c names the new record for line c. Each
    // piece takes the line ending of the line it replaces.
    const std::vector<std::string> pieces =
        layout ? std::vector<std::string>{records[(*layout)[c]]} : cutRegion(p.record);
    for (const std::string& piece : pieces) {
      out += piece;
      out += p.ending;
    }
    // Steps over the old line with its ending; without this the next copyTo would bring the old
    // record back.
    copied = p.begin + p.length;
  }
  if (!layout) {
    copyTo(file.end->begin);
    // Our records are read under base 0. Only the end record follows them, so nothing in the file
    // relies on the base they leave behind.
    const Record& end = file.end->record;
    // If the base in force were, say, 10000, our offset 4200 would land at 14200. A base record
    // with value zero, of the kind last used, brings it back to 0 first.
    if (end.base != 0) {
      const std::uint8_t zero[2] = {0, 0};
      out += formatRecord(end.segmented ? kExtendedSegment : kExtendedLinear, 0, zero);
      out += file.endingStyle;
    }
    for (const std::string& rec : records) {
      out += rec;
      out += file.endingStyle;
    }
  }
  // Brings over the rest: the end record, if it is not yet copied, and whatever text follows it.
  copyTo(file.text.size());

  if (auto e = checkPatched(file, out, records))
    return Error{"internal check failed, nothing produced: " + e->text()};
  return result;
}

Result<bool> patchFirmwareInPlace(std::string& file, const FileScan& scanned,
                                  std::span<const std::string> records) {
  const std::size_t bom = scanned.bom.size();
  std::vector<const Record*> covering;
  for (const PlacedRecord& p : scanned.covering) covering.push_back(&p.record);
  const auto layout = ourLayout(covering);
  // newRegionBytes stands here for its check that there are six proper records, without which the
  // indexing of records below could run past the end. The pointer and size tests make sure the
  // scan views this very string, since its positions are about to be used for writing.
  bool fits = layout && scanned.end && !scanned.conflict && newRegionBytes(records) &&
              scanned.text.data() == file.data() + bom && bom + scanned.text.size() == file.size();
  for (std::size_t c = 0; fits && c < scanned.covering.size(); ++c) {
    const PlacedRecord& p = scanned.covering[c];
    // The new record must be exactly as long as the old line without its ending; otherwise it
    // would run into the next line or leave old characters behind.
    fits = p.length - p.ending.size() == records[(*layout)[c]].size();
  }
  if (!fits) {
    auto patched = patchFirmware(scanned, records);
    if (!patched) return patched.error();
    // The scan views file's text, so file may be replaced only now that patchFirmware has finished
    // reading through it.
    file = std::move(patched.value().bytes);
    return patched->inPlace;
  }
  for (std::size_t c = 0; c < scanned.covering.size(); ++c) {
    const std::string& record = records[(*layout)[c]];
    std::copy(record.begin(), record.end(),
              file.begin() + std::ptrdiff_t(bom + scanned.covering[c].begin));
  }
  // Only the digest of the original is looked at here, not its text, which is gone.
  if (auto e = checkPatched(scanned, file, records))
    return Error{"internal check failed, nothing produced: " + e->text()};
  return true;
}

Result<PatchResult> patchFirmware(std::string_view firmware, std::span<const std::string> records) {
  auto ours = newRegionBytes(records);
  if (!ours) return ours.error();
  // The digest is asked for because checkPatched refuses a scan without it.
  auto scan = scanFile(firmware, true);
  if (!scan) return scan.error();
  return patchFirmware(*scan, records);
}

}  // namespace tc::firmware
