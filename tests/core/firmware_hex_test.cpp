/*
 * Checks the Intel HEX reader and the record writer against sample files on disk and small files
 * built in memory. The tests share one picture of the data: 48 EEPROM bytes stored from 0x4200 as
 * 16-bit words, value in the low byte and 00 in the high byte, so byte n sits at 0x4200 + 2n. The
 * good samples must decode to one common settings value. The failure tests spoil one place in a
 * saved file's lines, join them again, and look at the error's line number and pieces of its
 * message.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "firmware/intel_hex.h"
#include "tests/support/file_bytes.h"

namespace tc::firmware {
namespace {

std::string sample(const std::string& name) {
  const auto path = std::filesystem::path(TIMERCALC_TEST_DATA) / "firmware" / name;
  EXPECT_TRUE(std::filesystem::is_regular_file(path)) << name;
  return readBytes(path);
}

constexpr int hm(int h, int m) { return h * 60 + m; }

// What every sample file holds.
TimerSettings sampleSettings() {
  // Intervals not set here keep their defaults. A change to the contents of a sample file needs
  // the same change here.
  TimerSettings s;
  s.intervals[0] = {hm(8, 0), hm(20, 30), false, 0};
  s.intervals[1] = {hm(22, 0), hm(6, 0), false, 0};
  s.intervals[2] = {0, 0, true, 10};
  s.intervals[7] = {0, 0, true, 255};
  s.reset = hm(6, 15);
  s.correction = -1;
  return s;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  // Stepping past the inserted text keeps it from being searched again, so a replacement that
  // contains `from` still ends. `from` must not be empty: it would match at every position and the
  // loop would not stop.
  for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
    s.replace(p, from.size(), to);
  return s;
}

TEST(FirmwareHexTest, RecordsAsTheWindowWritesThem) {
  EepromImage image{};
  // Bytes 45-47 are filler, hence the three FF 00 pairs in the last record. The first record's
  // checksum, in hex: 10 + 42 = 52, and 100 - 52 = AE.
  for (std::size_t n = 45; n < kEepromSize; ++n) image[n] = 0xFF;
  const std::vector<std::string> expected = {
      ":1042000000000000000000000000000000000000AE", ":10421000000000000000000000000000000000009E",
      ":10422000000000000000000000000000000000008E", ":10423000000000000000000000000000000000007E",
      ":10424000000000000000000000000000000000006E", ":1042500000000000000000000000FF00FF00FF0061"};
  EXPECT_EQ(eepromRecords(image), expected);
}

TEST(FirmwareHexTest, ReadsSavedAndFirmwareFilesInEveryLayout) {
  const char* files[] = {"saved_1251.txt", "saved_utf8.txt", "ours_crlf.hex", "straddle_lf.hex",
                         "segment_crlf.hex"};
  for (const char* name : files) {
    const std::string text = sample(name);
    // The last variant ends in :zz, a broken record, so it decodes only if reading stops at the
    // end record.
    const std::string variants[] = {
        text,
        text.substr(0, text.find_last_not_of("\r\n") + 1),  // no final line end
        "\xEF\xBB\xBF" + replaceAll(text, "\r\n", "\n"),    // UTF-8 with a byte-order mark
        text + "text after the end record does not count\n:zz\n",
    };
    for (const std::string& v : variants) {
      auto s = decodeFile(v);
      ASSERT_TRUE(s) << name << ": " << s.error().text();
      EXPECT_EQ(*s, sampleSettings()) << name;
    }
  }
}

TEST(FirmwareHexTest, KnowsWhichLineEachEepromByteCameFrom) {
  // Records here begin before the region and end after it, so a byte's line has to follow from the
  // byte's own address, not from where its record starts.
  auto read = readEeprom(sample("straddle_lf.hex"));
  ASSERT_TRUE(read) << read.error().text();
  EXPECT_EQ(read->lines[0], 6);   // 0x4200, in the record that starts at 0x41F0
  EXPECT_EQ(read->lines[7], 6);   // 0x420E, its last word
  EXPECT_EQ(read->lines[8], 7);   // 0x4210
  EXPECT_EQ(read->lines[47], 9);  // 0x425E, in the record that runs on to 0x426F
}

// The saved file's lines: 1 the text line, 2-7 the records, 8 the end record.
std::vector<std::string> savedLines() {
  std::vector<std::string> lines;
  std::istringstream in(sample("saved_utf8.txt"));
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// A record of the saved file with some of its data bytes changed, checksum recomputed.
std::string changed(const std::string& line, std::size_t at, std::vector<std::uint8_t> bytes) {
  std::vector<std::uint8_t> data;
  // Data starts at character 9, after the colon, two digits of count, four of address and two of
  // type; the last two characters are the old checksum. A 43-character record gives i = 9 to 39,
  // which is 16 bytes.
  for (std::size_t i = 9; i + 2 < line.size(); i += 2)
    data.push_back(std::uint8_t(std::stoi(line.substr(i, 2), nullptr, 16)));
  // `at` counts data bytes within the record, not EEPROM bytes. The copy overwrites and cannot
  // grow the data, so `at` plus the number of new bytes must stay within it.
  std::copy(bytes.begin(), bytes.end(), data.begin() + at);
  return formatRecord(kData, std::uint16_t(std::stoi(line.substr(3, 4), nullptr, 16)), data);
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

TEST(FirmwareHexTest, BadFilesNameTheProblemAndTheLine) {
  using Lines = std::vector<std::string>;
  const std::uint8_t otherValue[] = {0x02, 0x00};
  // Inserted records carry right checksums, otherwise the checksum error would hide the one under
  // test. For :00000006FA, 06 + FA = 100 hex, whose low byte is 00.
  struct Case {
    const char* what;
    std::function<void(Lines&)> spoil;
    // Counted from 1 after the spoiling; 0 where no single line is to blame, as with missing
    // bytes.
    int line;
    std::vector<std::string> says;
  } cases[] = {
      {"bad checksum", [](Lines& l) { l[2].back() = 'F'; }, 3, {"checksum 9F", "9E"}},
      {"odd digit count", [](Lines& l) { l[3].pop_back(); }, 4, {"odd number", "41"}},
      {"length mismatch",
       [](Lines& l) { l[1][2] = '1'; },
       2,
       {"byte count is 11 (17 bytes) but it holds 16"}},
      {"not a digit", [](Lines& l) { l[4][10] = 'g'; }, 5, {"'g'", "column 11"}},
      {"trailing blank", [](Lines& l) { l[4] += " "; }, 5, {"a space", "column 44"}},
      {"too short", [](Lines& l) { l[5] = ":0000"; }, 6, {"too short"}},
      {"unknown type",
       [](Lines& l) { l.insert(l.begin() + 1, ":00000006FA"); },
       2,
       {"unknown record type 06"}},
      {"extended address size",
       [](Lines& l) { l.insert(l.begin() + 1, ":0100000400FB"); },
       2,
       {"extended address", "must hold 2"}},
      {"start address written at 4200",
       [](Lines& l) { l.insert(l.begin() + 1, ":0442000362A88F45D9"); },
       2,
       {"start address record (type 03)", "address field 0000", "has 4200"}},
      {"extended address with an address",
       [](Lines& l) { l.insert(l.begin() + 1, ":020001040000F9"); },
       2,
       {"extended address record (type 04)", "has 0001"}},
      {"record behind blanks", [](Lines& l) { l[6] = "  " + l[6]; }, 7, {"beginning of the line"}},
      {"non-zero high byte",
       [](Lines& l) { l[1] = changed(l[1], 3, {0x07}); },
       2,
       {"0x4203 holds 07", "high byte", "must be 00"}},
      {"missing bytes",
       [](Lines& l) { l.erase(l.begin() + 6); },
       0,
       {"incomplete", "0x4250-0x425F"}},
      {"missing bytes in the middle",
       [](Lines& l) { l[3] = formatRecord(kData, 0x4220, {}); },
       0,
       {"0x4220-0x422F"}},
      {"conflicting bytes",
       [&](Lines& l) { l.insert(l.begin() + 7, formatRecord(kData, 0x4210, otherValue)); },
       8,
       {"0x4210 holds 02 here but 00 on line 3"}},
      {"time above 23:59",
       [](Lines& l) {
         // Data bytes 0 and 2 are EEPROM bytes 0 and 1, with a 00 high byte between them. They
         // read 05A0, which is 1440, one minute past the limit.
         l[1] = changed(l[1], 0, {0x05, 0, 0xA0});
       },
       2,
       {"interval 1 switch-on time", "05A0", "1440", "23:59"}},
      {"no records",
       [](Lines& l) {
         l = {"Just some text", "", "more"};
       },
       0,
       {"no Intel HEX records"}},
  };
  for (const auto& c : cases) {
    Lines lines = savedLines();
    c.spoil(lines);
    auto s = decodeFile(joined(lines));
    ASSERT_FALSE(s) << c.what;
    EXPECT_EQ(s.error().line, c.line) << c.what << ": " << s.error().text();
    for (const std::string& part : c.says)
      EXPECT_NE(s.error().message.find(part), std::string::npos)
          << c.what << ": " << s.error().message;
  }
  // The explicit length keeps the final NUL, where a plain C string would end. FF FE is the
  // byte-order mark of little-endian UTF-16.
  auto utf16 = decodeFile(std::string("\xFF\xFE:\0", 4));
  ASSERT_FALSE(utf16);
  EXPECT_NE(utf16.error().message.find("UTF-16"), std::string::npos);
}

TEST(FirmwareHexTest, SameByteTwiceWithTheSameValueIsFine) {
  auto lines = savedLines();
  lines.insert(lines.begin() + 2, lines[1]);
  EXPECT_TRUE(decodeFile(joined(lines)));
}

TEST(FirmwareHexTest, AddressingModes) {
  // 02 bases wrap their offsets within 64 KiB; 04 bases do not.
  auto scan =
      scanFile(":020000021000EC\n:02FFFF00AABB9B\n:020000040002F8\n:02FFFF00CCDD57\n:00000001FF\n");
  ASSERT_TRUE(scan) << scan.error().text();
  // Base 0x10000 plus offset FFFF puts AA at 0x1FFFF, then the offset wraps to 0 and BB lands at
  // 0x10000. Base 0x20000 carries on, so CC and DD are neighbours in one run.
  const std::vector<ByteRun> expected = {
      {0x10000, {0xBB}}, {0x1FFFF, {0xAA}}, {0x2FFFF, {0xCC, 0xDD}}};
  EXPECT_EQ(scan->memory.runs, expected);
}

}  // namespace
}  // namespace tc::firmware
