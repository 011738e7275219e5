/*
 * Checks that new settings can be put into an Intel HEX firmware file while its other lines stay
 * as they were. Sample files give the input and the expected output: newRecords supplies the six
 * EEPROM lines, patchFirmware and patchFirmwareInPlace write them, and the result is compared byte
 * for byte and decoded again. Bad input must be refused with a given line and message. The last
 * tests feed damaged results to verifyPatch and checkPatched, which must name the damage;
 * checkPatched works from a scan made beforehand with scanFile(original, true).
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "firmware/intel_hex.h"
#include "firmware/patch.h"
#include "tests/support/file_bytes.h"
#include "tests/support/hex_oracle.h"

namespace tc::firmware {
namespace {

// A missing sample is reported by name but does not stop the test, since EXPECT_TRUE only records
// the failure; readBytes is still called with that path.
std::string sample(const std::string& name) {
  const auto path = std::filesystem::path(TIMERCALC_TEST_DATA) / "firmware" / name;
  EXPECT_TRUE(std::filesystem::is_regular_file(path)) << name;
  return readBytes(path);
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so turning \n into \r\n does not find its own \n
  // again: a match at 5 is replaced and the search goes on at 7. The text looked for must not be
  // empty, and a string without a match comes back unchanged.
  for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
    s.replace(p, from.size(), to);
  return s;
}

// The six records of the new settings, lines 2 to 7 of their saved file.
std::vector<std::string> newRecords() {
  std::vector<std::string> lines;
  std::istringstream in(sample("new_saved_utf8.txt"));
  // getline drops only the \n, so a sample with CRLF ends would leave a \r on each record.
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // Takes indexes 1 to 6, the end iterator being one past the last, so the sample must have at
  // least seven lines.
  return {lines.begin() + 1, lines.begin() + 7};
}

// Decoding the saved file and encoding it again must give the same six lines, which the other
// tests then use as the expected EEPROM text.
TEST(FirmwarePatchTest, NewRecordsAreWhatTheLibraryWouldWrite) {
  auto s = decodeFile(sample("new_saved_utf8.txt"));
  ASSERT_TRUE(s) << s.error().text();
  EXPECT_EQ(eepromRecords(encodeImage(*s).value()), newRecords());
}

// Every other line byte-identical, the EEPROM lines replaced in place or cut and appended.
TEST(FirmwarePatchTest, PatchesEachLayoutExactly) {
  const struct {
    const char* name;
    bool inPlace;
  } cases[] = {{"ours_crlf", true}, {"straddle_lf", false}, {"segment_crlf", false}};
  const auto expectedSettings = decodeFile(sample("new_saved_utf8.txt")).value();
  for (const auto& c : cases) {
    const std::string in = sample(std::string(c.name) + ".hex");
    const std::string out = sample(std::string(c.name) + ".patched.hex");
    const bool crlf = in.find("\r\n") != std::string::npos;
    auto swapEnds = [&](const std::string& s) {
      return crlf ? replaceAll(s, "\r\n", "\n") : replaceAll(s, "\n", "\r\n");
    };
    auto noFinalEnd = [](const std::string& s) {
      // Cuts every trailing line end. For text made only of line ends, npos + 1 wraps to 0 and the
      // result is empty.
      return s.substr(0, s.find_last_not_of("\r\n") + 1);
    };
    // Each layout runs as stored, with the other kind of line end, and with no end after the last
    // line. The patch must follow the ends that the file uses, so the expected text gets the same
    // change as the input.
    const std::pair<std::string, std::string> variants[] = {
        {in, out}, {swapEnds(in), swapEnds(out)}, {noFinalEnd(in), noFinalEnd(out)}};
    for (const auto& [before, after] : variants) {
      auto patched = patchFirmware(before, newRecords());
      ASSERT_TRUE(patched) << c.name << ": " << patched.error().text();
      EXPECT_EQ(patched->inPlace, c.inPlace) << c.name;
      EXPECT_EQ(patched->bytes, after) << c.name;
      auto settings = decodeFile(patched->bytes);
      ASSERT_TRUE(settings) << c.name << ": " << settings.error().text();
      EXPECT_EQ(*settings, expectedSettings) << c.name;
      // The same text made in the file's own memory, as the writers do.
      std::string file = before;
      // The scan describes the text before the edit, so it must be made from this same string
      // before patchFirmwareInPlace changes it.
      auto scanned = scanFile(file, true);
      ASSERT_TRUE(scanned) << c.name;
      auto inPlace = patchFirmwareInPlace(file, *scanned, newRecords());
      ASSERT_TRUE(inPlace) << c.name << ": " << inPlace.error().text();
      EXPECT_EQ(*inPlace, c.inPlace) << c.name;
      EXPECT_EQ(file, after) << c.name;
    }
  }
}

TEST(FirmwarePatchTest, KeepsWhatIsNotARecordAndInsertsWhereNothingWas) {
  const std::string head = "\xEF\xBB\xBF; built by hand\r\n:0400000001020304F2\r\n";
  // Text after the end record is kept but not read as records, so the malformed :zz causes no
  // error. The head has no EEPROM lines to replace, so the new ones go just before the end record,
  // with the CRLF ends of the file.
  const std::string tail = ":00000001FF\r\nanything after the end\r\n:zz";
  auto patched = patchFirmware(head + tail, newRecords());
  ASSERT_TRUE(patched) << patched.error().text();
  std::string expected = head;
  for (const auto& r : newRecords()) expected += r + "\r\n";
  EXPECT_EQ(patched->bytes, expected + tail);
}

TEST(FirmwarePatchTest, RefusesBadInputAndProducesNothing) {
  const std::string good = sample("ours_crlf.hex");
  auto records = newRecords();
  auto fewer = records;
  fewer.pop_back();
  auto moved = records;
  std::swap(moved[0], moved[1]);
  auto withEnd = records;
  withEnd[2] += "\r\n";
  auto badSum = records;
  // Spoils the checksum by its last digit, which works because that digit is not already 0.
  badSum[5].back() = '0';
  const struct {
    const char* what;
    std::string file;
    std::vector<std::string> records;
    // The line of the file at fault, or 0 when no single line is to blame, as for a missing end
    // record or bad new records.
    int line;
    const char* says;
  } cases[] = {
      {"no end record", good.substr(0, good.find(":00000001FF")), records, 0, "no end-of-file"},
      {"malformed record", replaceAll(good, ":020000003FFFC0", ":020000003FFFC1"), records, 14,
       "bad checksum"},
      {"conflicting bytes", replaceAll(good, ":00000001FF", ":0100000000FF\r\n:00000001FF"),
       records, 15, "0x300000 holds 00 here but 3F on line 14"},
      {"no records at all", "hello\r\n", records, 0, "no Intel HEX records"},
      {"five records", good, fewer, 0, "expected 6 new EEPROM records, got 5"},
      {"records out of order", good, moved, 0,
       "record 1 must be a data record of 16 bytes at 0x4200"},
      {"record with a line end", good, withEnd, 0, "record 3 holds a line end"},
      {"record with a bad checksum", good, badSum, 0, "record 6: bad checksum"},
  };
  for (const auto& c : cases) {
    auto patched = patchFirmware(c.file, c.records);
    ASSERT_FALSE(patched) << c.what;
    EXPECT_EQ(patched.error().line, c.line) << c.what << ": " << patched.error().text();
    EXPECT_NE(patched.error().message.find(c.says), std::string::npos)
        << c.what << ": " << patched.error().message;
    std::string file = c.file;
    // Patching in place needs a scan, so a file that fails to scan has nothing more to compare.
    // For the others both ways of patching must refuse with the same text.
    if (auto scanned = scanFile(file, true)) {
      auto inPlace = patchFirmwareInPlace(file, *scanned, c.records);
      ASSERT_FALSE(inPlace) << c.what;
      EXPECT_EQ(inPlace.error().text(), patched.error().text()) << c.what;
    }
  }
}

// Only the lowest differing address is named: with AB at 0x10 and 02 at 0x4200 both wrong, the
// message speaks of 0x0010 alone.
TEST(FirmwarePatchTest, CompareMapsNamesTheFirstDifference) {
  const AddressMap base = {{0x10, 0xAA}, {0x4200, 0x01}};
  const struct {
    AddressMap actual;
    std::optional<std::string> says;
  } cases[] = {
      {base, std::nullopt},
      {{{0x10, 0xAA}}, "address 0x4200 should hold 01 but holds nothing"},
      {{{0x0F, 0x00}, {0x10, 0xAA}, {0x4200, 0x01}},
       "address 0x000F holds 00 but should hold nothing"},
      {{{0x10, 0xAB}, {0x4200, 0x02}}, "address 0x0010 holds AB but should hold AA"},
      {{{0x10, 0xAA}, {0x4200, 0x01}, {0x300000, 0x3F}},
       "address 0x300000 holds 3F but should hold nothing"},
  };
  for (const auto& c : cases) EXPECT_EQ(compareMaps(base, c.actual), c.says);
}

TEST(FirmwarePatchTest, VerifyCatchesAWrongResult) {
  const std::string original = sample("straddle_lf.hex");
  const std::string patched = sample("straddle_lf.patched.hex");
  EXPECT_EQ(verifyPatch(original, patched, newRecords()), std::nullopt);

  // The changed program record stays well formed: its last byte, at 0x41F0 + 15 = 0x41FF, goes up
  // from 11 to 12 and its checksum down from 1B to 1A. So the comparison of contents has to catch
  // it, not the checksum test.
  const struct {
    const char* what;
    std::string file;
    const char* says;
  } cases[] = {
      {"a program byte changed",
       replaceAll(patched, ":1041F000001101110211031104110511061107111B",
                  ":1041F000001101110211031104110511061107121A"),
       "address 0x41FF holds 12 but should hold 11"},
      {"the configuration word lost", replaceAll(patched, ":020000003FFFC0\n", ""),
       "address 0x300000 should hold 3F but holds nothing"},
      {"the old EEPROM left in", sample("straddle_lf.hex"),
       "address 0x4202 holds E0 but should hold A9"},
      {"no end record", replaceAll(patched, ":00000001FF\n", ""), "no end-of-file record"},
  };
  for (const auto& c : cases) {
    // The result is the error itself, so a value here means refusal, the reverse of patchFirmware.
    auto e = verifyPatch(original, c.file, newRecords());
    ASSERT_TRUE(e) << c.what;
    EXPECT_NE(e->message.find(c.says), std::string::npos) << c.what << ": " << e->message;
  }
}

// The check made while patching reads the new text once and compares it with what the one reading
// of the original found; it must catch what the full comparison catches, and bytes given twice.
TEST(FirmwarePatchTest, TheCheckWhilePatchingCatchesAWrongResult) {
  for (const char* name : {"ours_crlf", "straddle_lf", "segment_crlf"}) {
    const std::string original = sample(std::string(name) + ".hex");
    const std::string patched = sample(std::string(name) + ".patched.hex");
    auto scan = scanFile(original, true);
    ASSERT_TRUE(scan) << name;
    EXPECT_EQ(checkPatched(*scan, patched, newRecords()), std::nullopt) << name;
    // A scan made without the second argument carries no digest, and the check must then report an
    // error even for a correct patch.
    EXPECT_TRUE(checkPatched(*scanFile(original), patched, newRecords())) << "no digest";
  }
  const std::string original = sample("straddle_lf.hex");
  const std::string patched = sample("straddle_lf.patched.hex");
  const auto scan = scanFile(original, true).value();
  const std::string first = newRecords().front();
  // A program line given twice leaves the same bytes at the same addresses, yet it must be
  // refused. Differences beyond the EEPROM are reported only as being outside it, while those
  // within it are named by address.
  const struct {
    const char* what;
    std::string file;
    const char* says;
  } cases[] = {
      {"a program byte changed",
       replaceAll(patched, ":1041F000001101110211031104110511061107111B",
                  ":1041F000001101110211031104110511061107121A"),
       "outside the EEPROM"},
      {"a program line given twice",
       replaceAll(patched, ":1041F000001101110211031104110511061107111B\n",
                  ":1041F000001101110211031104110511061107111B\n"
                  ":1041F000001101110211031104110511061107111B\n"),
       "outside the EEPROM"},
      {"the configuration word lost", replaceAll(patched, ":020000003FFFC0\n", ""),
       "outside the EEPROM"},
      {"the old EEPROM left in", original, "address 0x4202 holds E0 but should hold A9"},
      {"an EEPROM record given twice",
       replaceAll(patched, first + "\n", first + "\n" + first + "\n"), "more than once"},
      {"no end record", replaceAll(patched, ":00000001FF\n", ""), "no end-of-file record"},
      {"a malformed record", replaceAll(patched, ":020000003FFFC0", ":020000003FFFC1"),
       "bad checksum"},
  };
  for (const auto& c : cases) {
    auto e = checkPatched(scan, c.file, newRecords());
    ASSERT_TRUE(e) << c.what;
    EXPECT_NE(e->message.find(c.says), std::string::npos) << c.what << ": " << e->message;
  }
}

}  // namespace
}  // namespace tc::firmware
