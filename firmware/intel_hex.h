// A strict Intel HEX reader over a whole file's bytes, and the EEPROM region it carries.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "firmware/result.h"
#include "firmware/settings.h"

namespace tc::firmware {

// HEX byte addresses of the EEPROM: one EEPROM byte in the low byte of each 16-bit word.
inline constexpr std::uint32_t kRegionStart = 0x4200;
inline constexpr std::uint32_t kRegionEnd = 0x4260;  // one past the last
inline constexpr int kRecordCount = 6;
inline constexpr int kRecordBytes = 16;

enum RecordType : std::uint8_t {
  kData = 0x00,
  kEndOfFile = 0x01,
  kExtendedSegment = 0x02,
  kStartSegment = 0x03,
  kExtendedLinear = 0x04,
  kStartLinear = 0x05,
};

struct Record {
  std::size_t lineIndex = 0;  // the line number is lineIndex + 1
  std::uint8_t type = 0;
  std::uint16_t offset = 0;            // the record's address field
  std::span<const std::uint8_t> data;  // into the reader's own copy of the bytes
  // The extended address in effect for this record: 02 records give segment bases, whose
  // offsets wrap within 64 KiB; 04 records give linear bases.
  std::uint32_t base = 0;
  bool segmented = false;

  int line() const { return int(lineIndex) + 1; }
  std::uint32_t addressOf(std::size_t i) const;
};

// Consecutive data bytes from `start` on.
struct ByteRun {
  std::uint32_t start = 0;
  std::vector<std::uint8_t> bytes;
  bool operator==(const ByteRun&) const = default;
};

// Consecutive addresses whose bytes came from one line.
struct SourceSpan {
  std::uint32_t start = 0;
  std::uint32_t size = 0;
  int line = 0;
};

// A file's data bytes: sorted runs that neither overlap nor touch, and the line of each byte of
// the EEPROM region.
struct Memory {
  std::vector<ByteRun> runs;
  std::vector<SourceSpan> sources;  // sorted by start, disjoint

  std::optional<std::uint8_t> at(std::uint32_t address) const;
  int lineOf(std::uint32_t address) const;  // 0 for an address that holds nothing
  std::size_t size() const;                 // the number of bytes held
};

// A record and the place of its line in the text that was scanned.
struct PlacedRecord {
  Record record;           // its data views FileScan::recordBytes
  std::size_t begin = 0;   // where its line starts in FileScan::text
  std::size_t length = 0;  // its line's length, line end included
  std::string_view ending;
};

// The bytes outside the EEPROM region with their addresses, in file order, folded into a number:
// two files that give the same bytes at the same addresses in the same order fold alike, and a
// single wrong byte or address always changes it.
struct OutsideDigest {
  std::uint64_t hash = 0;
  std::uint64_t count = 0;  // bytes and address jumps folded in
  std::uint32_t next = 0;   // the address that continues the last byte
  bool operator==(const OutsideDigest&) const = default;
  void add(std::uint32_t address, const std::uint8_t* data, std::size_t n);
};

// The Intel HEX reader: one pass over a whole file that keeps neither its lines nor its data, the
// EEPROM region and what patching needs. Lines are split at "\n" (a "\r" before it belongs to the
// line end); lines that do not start with ':' are text and are skipped, but a record behind blanks
// is an error; every record up to the end-of-file record is checked (hex digits, byte count,
// checksum, known type, the address field of the other types), and what follows it does not
// count. A UTF-8 byte-order mark is kept aside, UTF-16 refused.
struct FileScan {
  std::string_view bom;
  std::string_view text;  // the file after its byte-order mark
  // The EEPROM region's bytes with their lines. Only for a file whose records overlap or go
  // back does it hold every byte, the file read again by the exact rule.
  Memory memory;
  std::optional<Error> conflict;       // a byte given twice with different values
  std::size_t regionBytesGiven = 0;    // EEPROM bytes given by records, repeats counted
  std::vector<PlacedRecord> covering;  // the data records that hold an EEPROM byte, in file order
  std::optional<PlacedRecord> end;     // the end-of-file record
  std::string_view endingStyle;        // the end record's line end, else the last one before it
  OutsideDigest outside;               // with `withDigest` only
  bool digested = false;
  std::shared_ptr<const std::vector<std::uint8_t>> recordBytes;
};

// Views `bytes`, which must outlive the result. Fails with the line for a malformed record, or for
// a file without records; a conflicting byte is FileScan::conflict instead, so that a caller can
// rank it after a missing end record.
Result<FileScan> scanFile(std::string_view bytes, bool withDigest = false);

struct EepromRead {
  EepromImage image{};
  ByteLines lines{};  // the line each EEPROM byte came from
};

// The 48 EEPROM bytes from a saved file or a whole firmware file, whatever the record layout.
// Fails for a malformed record, a missing or conflicting byte, or a non-zero high byte.
Result<EepromRead> readEeprom(std::string_view fileBytes);

// readEeprom, then decodeImage with errors naming the line.
Result<TimerSettings> decodeFile(std::string_view fileBytes);

// The settings a firmware file holds: nullopt when it holds no byte of the EEPROM region at all,
// decodeFile's error when it holds some that do not decode (part of the region, say).
Result<std::optional<TimerSettings>> decodeFileIfAny(std::string_view fileBytes);
Result<std::optional<TimerSettings>> decodeFileIfAny(const Result<FileScan>& scan);

// "0x4200", at least four upper-case digits; "3F": two upper-case digits.
std::string hexAddress(std::uint32_t address);
std::string hexByte(unsigned value);

// One record line with its checksum, upper-case, without a line end.
std::string formatRecord(std::uint8_t type, std::uint16_t offset,
                         std::span<const std::uint8_t> data);

// The six data records that carry the image at 4200..425F, as the window writes them.
std::vector<std::string> eepromRecords(const EepromImage& image);

}  // namespace tc::firmware
