// The reader's memory: the EEPROM region's bytes and lines as a plain reading of the records finds
// them, whatever the order of the records, and its errors where the plain reading refuses.
#include <gtest/gtest.h>

#include "firmware/intel_hex.h"
#include "tests/support/hex_oracle.h"

namespace tc::firmware {
namespace {

// The record at index i ends up on line i + 1, with no text line in front as in a saved file. The
// expected line numbers below rest on this.
std::string withEnd(std::vector<std::string> lines) {
  std::string f;
  for (const std::string& l : lines) f += l + "\r\n";
  return f + ":00000001FF\r\n";
}

TEST(FirmwareMemoryTest, RunsAreSortedJoinedAndKeepTheRegionsLines) {
  struct Case {
    const char* what;
    std::string file;
    // Runs come out in address order. Records that touch share a run, as 0x4200-0x4201 and
    // 0x4202-0x4203 do, while the gap up to 0x4210 starts a new one.
    std::vector<ByteRun> runs;
    // A repeated byte keeps the first line that gave it. The line is 0 for an address no record
    // gives, such as 0x4204, and also for bytes outside the region, even though the runs hold
    // them.
    std::vector<std::pair<std::uint32_t, int>> lines;  // address, line
  };
  const Case cases[] = {
      {"records out of order, touching",
       withEnd({formatRecord(kData, 0x4210, std::vector<std::uint8_t>{3, 4}),
                formatRecord(kData, 0x4200, std::vector<std::uint8_t>{1, 2}),
                formatRecord(kData, 0x4202, std::vector<std::uint8_t>{5, 0xFF})}),
       {{0x4200, {1, 2, 5, 0xFF}}, {0x4210, {3, 4}}},
       {{0x4200, 2}, {0x4203, 3}, {0x4211, 1}, {0x4204, 0}}},
      {"the same bytes twice",
       withEnd({formatRecord(kData, 0x4200, std::vector<std::uint8_t>{1, 2}),
                formatRecord(kData, 0x4200, std::vector<std::uint8_t>{1, 2, 3})}),
       {{0x4200, {1, 2, 3}}},
       {{0x4200, 1}, {0x4201, 1}, {0x4202, 2}}},
      {"a segment offset wraps, outside the region",
       ":020000021000EC\n:02FFFF00AABB9B\n:00000001FF\n",
       {{0x10000, {0xBB}}, {0x1FFFF, {0xAA}}},
       {{0x1FFFF, 0}, {0x10000, 0}}},
  };
  for (const Case& c : cases) {
    auto scan = scanFile(c.file);
    // A conflict is reported inside a successful scan, so testing the scan alone would let one
    // through.
    ASSERT_TRUE(scan && !scan->conflict) << c.what;
    EXPECT_EQ(scan->memory.runs, c.runs) << c.what;
    for (const auto& [address, line] : c.lines)
      EXPECT_EQ(scan->memory.lineOf(address), line) << c.what << " at " << address;
  }
}

TEST(FirmwareMemoryTest, ConflictNamesTheFirstLineThatHeldTheByte) {
  const char* file = ":020002000102F9\n:020000000102FB\n:0200020001FFFC\n:00000001FF\n";
  auto scan = scanFile(file);
  ASSERT_TRUE(scan && scan->conflict);
  EXPECT_EQ(scan->conflict->text(), "line 3: address 0x0003 holds FF here but 02 on line 1");
  EXPECT_EQ(oracleRead(file).error().text(), scan->conflict->text());
}

// The one reading used by decode and patch: the EEPROM region's bytes and lines as the plain
// reading finds them, and the files it refuses, whether the records go up in address or not.
TEST(FirmwareMemoryTest, ScanReadsTheRegionAsThePlainReadingDoes) {
  const std::vector<std::string> ours = eepromRecords(EepromImage{1, 2, 3, 0xFF});
  auto file = [](std::vector<std::string> lines) {
    std::string f;
    for (const std::string& l : lines) f += l + "\r\n";
    return f + ":00000001FF\r\n";
  };
  std::vector<std::string> reversed(ours.rbegin(), ours.rend());
  std::vector<std::string> twice = ours;
  // Repeats agree in value, unlike the next file, where 0x4202 holds 2 first and then 7.
  twice.insert(twice.end(), ours.begin(), ours.end());
  std::vector<std::string> conflicting = ours;
  conflicting.push_back(formatRecord(kData, 0x4202, std::vector<std::uint8_t>{7}));
  // The first record covers 0x41F8-0x4207, half of it before the region. The second fills
  // 0x4208-0x425F, and the third lies wholly past the end.
  std::vector<std::string> straddling = {
      formatRecord(kData, 0x41F8, std::vector<std::uint8_t>(16, 0x11)),
      formatRecord(kData, 0x4208, std::vector<std::uint8_t>(0x58, 0)),
      formatRecord(kData, 0x4260, std::vector<std::uint8_t>(4, 0x22))};
  std::vector<std::string> partial(ours.begin(), ours.begin() + 2);
  std::vector<std::string> segmented = {":020000020000FC"};
  segmented.insert(segmented.end(), ours.begin(), ours.end());
  // The cut of 13 characters removes the end record with its CR and LF. In :0200000001 the count
  // promises two data bytes, but one digit pair follows the type.
  const std::string cases[] = {
      file(ours),
      file(reversed),
      file(twice),
      file(conflicting),
      file(straddling),
      file(partial),
      file(segmented),
      "\xEF\xBB\xBF" + file(ours),
      file({}),
      file(ours).substr(0, file(ours).size() - 13),
      "no records\n",
      file({":0200000001"}),
      file({":020000020000FC", ":02FFFF00AABB9B"}),
  };
  for (const std::string& c : cases) {
    const auto full = oracleRead(c);
    const auto scan = scanFile(c);
    const bool scanned = scan && !scan->conflict;
    // Both readings must agree on refusal before their contents are compared.
    ASSERT_EQ(scanned, bool(full)) << c;
    if (!full) {
      // When the scan itself fails, only the refusal is compared. Otherwise the check above
      // guarantees a conflict here, and its text must match.
      if (scan) {
        EXPECT_EQ(scan->conflict->text(), full.error().text()) << c;
      }
      continue;
    }
    // Counts region addresses that hold a byte, so a byte given twice counts once.
    std::size_t given = 0;
    for (std::uint32_t a = kRegionStart; a < kRegionEnd; ++a) {
      EXPECT_EQ(scan->memory.at(a), full->at(a)) << c << " at " << a;
      EXPECT_EQ(scan->memory.lineOf(a), full->lineOf(a)) << c << " at " << a;
      given += full->at(a).has_value();
    }
    // The scan's own count is compared just for being zero, so its exact value is not pinned here.
    EXPECT_EQ(scan->regionBytesGiven == 0, given == 0) << c;
  }
}

}  // namespace
}  // namespace tc::firmware
