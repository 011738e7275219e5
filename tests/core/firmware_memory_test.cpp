// The memory of a HEX file as sorted runs: the same bytes and lines as a plain walk, whatever the
// order of the records, and the same first difference as the address maps give.
#include <gtest/gtest.h>

#include "firmware/intel_hex.h"
#include "firmware/patch.h"

namespace tc::firmware {
namespace {

// Checks the runs through both ways of reading, loadMemory on parsed records and readMemory on the
// text. Runs that touch are joined whatever the order of the records, yet each byte still knows
// its own line.
TEST(FirmwareMemoryTest, RunsAreSortedJoinedAndKeepEveryLine) {
  struct Case {
    const char* what;
    const char* file;
    std::vector<ByteRun> runs;
    std::vector<std::pair<std::uint32_t, int>> lines;  // address, line
  };
  const Case cases[] = {
      {"records out of order, touching",
       ":020010000304E7\n:020000000102FB\n:0200020005FFF8\n:00000001FF\n",
       {{0x0, {1, 2, 5, 0xFF}}, {0x10, {3, 4}}},
       {{0x0, 2}, {0x3, 3}, {0x11, 1}, {0x4, 0}}},
      {"the same bytes twice",
       ":020000000102FB\n:03000000010203F7\n:00000001FF\n",
       {{0x0, {1, 2, 3}}},
       {{0x0, 1}, {0x1, 1}, {0x2, 2}}},
      {"a segment offset wraps",
       ":020000021000EC\n:02FFFF00AABB9B\n:00000001FF\n",
       {{0x10000, {0xBB}}, {0x1FFFF, {0xAA}}},
       {{0x1FFFF, 2}, {0x10000, 2}}},
  };
  for (const Case& c : cases) {
    auto file = parseHex(c.file);
    ASSERT_TRUE(file) << c.what << ": " << file.error().text();
    auto memory = loadMemory(*file);
    ASSERT_TRUE(memory) << c.what << ": " << memory.error().text();
    EXPECT_EQ(memory->runs, c.runs) << c.what;
    for (const auto& [address, line] : c.lines)
      EXPECT_EQ(memory->lineOf(address), line) << c.what << " at " << address;
    auto streamed = readMemory(c.file);
    ASSERT_TRUE(streamed) << c.what;
    EXPECT_EQ(streamed->runs, c.runs) << c.what;
  }
}

TEST(FirmwareMemoryTest, ConflictNamesTheFirstLineThatHeldTheByte) {
  const char* file = ":020002000102F9\n:020000000102FB\n:0200020001FFFC\n:00000001FF\n";
  for (auto memory : {loadMemory(*parseHex(file)), readMemory(file)}) {
    ASSERT_FALSE(memory);
    EXPECT_EQ(memory.error().text(), "line 3: address 0x0003 holds FF here but 02 on line 1");
  }
}

TEST(FirmwareMemoryTest, FirstDifferenceReadsAsTheMapsDo) {
  // The line tables stay empty because the comparison concerns addresses and values only. The
  // others are, in order, equal, changed in one byte, one byte short, one byte longer, one byte
  // earlier, and empty.
  const Memory base{{{0x10, {0xAA, 0xBB}}, {0x4200, {0x01}}}, {}};
  const Memory others[] = {
      {{{0x10, {0xAA, 0xBB}}, {0x4200, {0x01}}}, {}},
      {{{0x10, {0xAA, 0xBC}}, {0x4200, {0x01}}}, {}},
      {{{0x10, {0xAA}}, {0x4200, {0x01}}}, {}},
      {{{0x10, {0xAA, 0xBB, 0xCC}}, {0x4200, {0x01}}}, {}},
      {{{0x0F, {0x00, 0xAA, 0xBB}}, {0x4200, {0x01}}}, {}},
      {{}, {}},
  };
  // The first argument is what should be there and the second what is there; swapping them would
  // reverse the wording of the message.
  for (const Memory& other : others)
    EXPECT_EQ(compareMemory(base, other), compareMaps(valuesOf(base), valuesOf(other)));
  EXPECT_EQ(compareMemory(base, others[1]), "address 0x0011 holds BC but should hold BB");
}

// The one-pass reading used by decode and patch: the EEPROM region's bytes and lines and every
// error exactly as readMemory gives them, whether the records go up in address or not.
TEST(FirmwareMemoryTest, ScanReadsTheRegionAsReadMemoryDoes) {
  // The image bytes after the first four are zero. In the records each EEPROM byte takes two
  // addresses, so image byte 1, value 2, sits at 0x4202, where the conflicting record below puts
  // 7.
  const std::vector<std::string> ours = eepromRecords(EepromImage{1, 2, 3, 0xFF});
  auto file = [](std::vector<std::string> lines) {
    std::string f;
    for (const std::string& l : lines) f += l + "\r\n";
    return f + ":00000001FF\r\n";
  };
  std::vector<std::string> reversed(ours.rbegin(), ours.rend());
  std::vector<std::string> twice = ours;
  twice.insert(twice.end(), ours.begin(), ours.end());
  std::vector<std::string> conflicting = ours;
  conflicting.push_back(formatRecord(kData, 0x4202, std::vector<std::uint8_t>{7}));
  // The first record begins 8 bytes before the region and ends at 0x4207, the second fills the
  // rest up to 0x425F, and the third lies wholly behind it. Only the part inside may end up in the
  // scanned region.
  std::vector<std::string> straddling = {
      formatRecord(kData, 0x41F8, std::vector<std::uint8_t>(16, 0x11)),
      formatRecord(kData, 0x4208, std::vector<std::uint8_t>(0x58, 0)),
      formatRecord(kData, 0x4260, std::vector<std::uint8_t>(4, 0x22))};
  std::vector<std::string> partial(ours.begin(), ours.begin() + 2);
  std::vector<std::string> segmented = {":020000020000FC"};
  segmented.insert(segmented.end(), ours.begin(), ours.end());
  // Besides the layouts built above, the list has a byte order mark, a file with just an end
  // record, one whose 13-character end record and line end are cut off, one without records, a
  // truncated record, and a segment wrap outside the region.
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
    const auto full = readMemory(c);
    const auto scan = scanFile(c);
    // A scan can succeed and still carry a conflict, where readMemory simply fails, so both
    // conditions are needed to call the reading good.
    const bool scanned = scan && !scan->conflict;
    ASSERT_EQ(scanned, bool(full)) << c;
    if (!full) {
      EXPECT_EQ(scan ? scan->conflict->text() : scan.error().text(), full.error().text()) << c;
      continue;
    }
    std::size_t given = 0;
    for (std::uint32_t a = kRegionStart; a < kRegionEnd; ++a) {
      EXPECT_EQ(scan->memory.at(a), full->at(a)) << c << " at " << a;
      EXPECT_EQ(scan->memory.lineOf(a), full->lineOf(a)) << c << " at " << a;
      given += full->at(a).has_value();
    }
    // Just emptiness is compared, not the exact number of bytes given.
    EXPECT_EQ(scan->regionBytesGiven == 0, given == 0) << c;
  }
}

}  // namespace
}  // namespace tc::firmware
