// timercalc-cli run as a script runs it: arguments in, exit code, standard output and error, and
// the files it leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/accessible_names.h"
#include "app/headless.h"
#include "cli/options.h"
#include "firmware/intel_hex.h"
#include "firmware/patch.h"
#include "save/file_io.h"
#include "tests/cli/process.h"
#include "tests/support/hex_oracle.h"

extern char** environ;

namespace tc {
namespace {

namespace fs = std::filesystem;
namespace fw = tc::firmware;

using clitest::Outcome;

// Splits at LF only, so a line from a CR LF file keeps its CR; the tests below rely on that when
// they compare such a line with a standard output line plus "\r". A final LF gives no extra empty
// line.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Splits at any white space and knows no quotes, which is enough for the options line that decode
// prints, as its values hold no spaces. The line end vanishes, and a blank line gives an empty
// list.
std::vector<std::string> splitWords(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

fs::path sample(const std::string& name) {
  return fs::path(TIMERCALC_TEST_DATA) / "firmware" / name;
}

// The program under test: this build's, or the words of TIMERCALC_CLI_COMMAND (for example
// "wine build-win/bin/timercalc-cli.exe"), the first one looked up on the PATH.
std::vector<std::string> cliCommand() {
  const char* command = std::getenv("TIMERCALC_CLI_COMMAND");
  // A variable that is set but empty counts as unset.
  if (command && *command) return splitWords(command);
  return {TIMERCALC_CLI};
}

// A file's bytes and modification time, to show that a failed run left it alone.
struct Snapshot {
  bool exists = false;
  std::string bytes;
  // Kept to the nanosecond, so that a rewrite with the very same bytes still shows as a change.
  struct timespec mtime {};

  static Snapshot of(const fs::path& p) {
    Snapshot s;
    struct stat st {};
    // A file that stat cannot reach gives the empty snapshot, so two snapshots of an absent file
    // are equal. Since stat follows symbolic links, a snapshot of a link describes the file behind
    // it.
    if (stat(p.c_str(), &st) != 0) return s;
    s.exists = true;
    s.bytes = readBytes(p);
    s.mtime = st.st_mtim;
    return s;
  }
  bool operator==(const Snapshot& o) const {
    return exists == o.exists && bytes == o.bytes && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

// Gives each test an empty folder of its own, named after the process id and the test, and runs
// the program with its files there. Tests compare files() with the exact names they expect, so
// anything a run leaves behind makes them fail.
class CliTest : public ::testing::Test {
 protected:
  fs::path dir;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() /
          ("timercalc-cli-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string path(const std::string& name) const { return (dir / name).string(); }

  // Runs the binary in the test's folder with its output caught in files there; standard input
  // comes from `input`, and a `wrapper` command (prlimit, say) may run it.
  Outcome run(const std::vector<std::string>& args, const std::string& input = "/dev/null",
              const std::vector<std::string>& wrapper = {}) const {
    // The wrapper comes first, then the program's own words, then the arguments, as in "prlimit
    // --fsize=200 timercalc-cli -c 5".
    std::vector<std::string> words = wrapper;
    for (const std::string& word : cliCommand()) words.push_back(word);
    words.insert(words.end(), args.begin(), args.end());
    return clitest::runProgram(std::move(words), dir, input);
  }

  // Files the run left in the folder, its own output files aside.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    // Hidden names and folders are listed too, so a forgotten temporary file is seen.
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Joins two word lists; the left one is taken by value and extended. At least one operand has to
// be a spelled-out vector, as a braced list cannot stand beside an operator.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---- Generating ----

// One state entered in the window and given to the command line.
struct RichState {
  const char* name;
  // A plain function pointer, so the lambdas in the table must capture nothing.
  void (*enter)(HeadlessCalculator&);
  std::vector<std::string> args;
};

// In each entry the window calls and the arguments must describe the same state. The arguments mix
// long and short options, "6:00" with "06:00" and "-c N" with "--correction=N", so that each
// spelling is covered. The start values must stay last: the test that walks this table compares
// the file of its last round with zero_settings.txt.
const RichState kRichStates[] = {
    {"golden",
     [](HeadlessCalculator& c) {
       c.setTimes(1, 8, 0, 20, 30);
       c.setTimes(2, 22, 0, 6, 0);
       c.setTimes(3, 12, 15, 12, 15);
       c.setPulse(3, 10, true);
       c.setTimes(4, 0, 59, 23, 59);
       c.setPulse(4, 200, false);
       c.setTimes(6, 7, 5, 7, 6);
       c.setPulse(6, 0, true);
       c.setTimes(7, 23, 59, 0, 0);
       c.setTimes(8, 18, 45, 19, 0);
       c.setPulse(8, 255, true);
       c.setReset(6, 15);
       c.setCorrection("-1");
     },
     {"-i",
      "1=8:00-20:30",
      "--interval",
      "2=22:00-06:00",
      "-i",
      "3=12:15-12:15",
      "-p",
      "3=10",
      "-i",
      "4=0:59-23:59",
      "--pulse-length",
      "4=200",
      "-i",
      "6=07:05-7:06",
      "--pulse",
      "6=0",
      "-i",
      "7=23:59-0:00",
      "-i",
      "8=18:45-19:00",
      "-p",
      "8=255",
      "-r",
      "6:15",
      "-c",
      "-1"}},
    {"hex correction and maxima",
     [](HeadlessCalculator& c) {
       // Gives each interval its own switch-off time: for k = 2 it is 23 - 2 = 21 hours and 59 - 2
       // = 57 minutes, which the arguments give as "2=23:59-21:57".
       for (int k = 1; k <= 8; ++k) c.setTimes(k, 23, 59, 23 - k, 59 - k);
       for (int k = 1; k <= 8; k += 2) c.setPulse(k, 255, true);
       // A length without a tick is --pulse-length on the command line; -p would tick the pulse as
       // well.
       c.setPulse(2, 1, false);
       c.setReset(23, 59);
       c.setCorrection("$ff");
     },
     {"-i",
      "1=23:59-22:58",
      "-i",
      "2=23:59-21:57",
      "-i",
      "3=23:59-20:56",
      "-i",
      "4=23:59-19:55",
      "-i",
      "5=23:59-18:54",
      "-i",
      "6=23:59-17:53",
      "-i",
      "7=23:59-16:52",
      "-i",
      "8=23:59-15:51",
      "-p",
      "1=255",
      "-p",
      "3=255",
      "-p",
      "5=255",
      "-p",
      "7=255",
      "--pulse-length",
      "2=1",
      "-r",
      "23:59",
      "-c",
      "$ff"}},
    {"0x and plus forms",
     [](HeadlessCalculator& c) {
       c.setPulse(5, 0, true);
       c.setCorrection("0xA");
     },
     {"-p", "5=0", "--correction=0xA"}},
    {"plus sign and the largest correction",
     [](HeadlessCalculator& c) { c.setCorrection("+7"); },
     {"-c", "+7"}},
    {"largest", [](HeadlessCalculator& c) { c.setCorrection("999"); }, {"-c", "999"}},
    {"start values", [](HeadlessCalculator&) {}, {}},
};

TEST_F(CliTest, OutputFileIsByteForByteWhatTheWindowSaves) {
  for (const RichState& s : kRichStates) {
    // A fresh calculator for each state, so that nothing entered for the one before shows through.
    HeadlessCalculator calc;
    s.enter(calc);
    ASSERT_EQ(calc.save(path("window.txt")), std::nullopt) << s.name;
    Outcome r = run(s.args + std::vector<std::string>{"-o", path("cli.txt")});
    ASSERT_EQ(r.code, 0) << s.name << ": " << r.err;
    EXPECT_EQ(r.out, "") << s.name;
    EXPECT_EQ(readBytes(path("cli.txt")), readBytes(path("window.txt"))) << s.name;

    // Standard output: the same lines, UTF-8 and LF.
    r = run(s.args);
    ASSERT_EQ(r.code, 0) << s.name << ": " << r.err;
    EXPECT_EQ(splitLines(r.out), calc.lines()) << s.name;
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
    r = run(s.args + std::vector<std::string>{"--code"});
    EXPECT_EQ(r.out, calc.code() + "\n") << s.name;
    // The code text has the same length for all these states, the start values included.
    EXPECT_EQ(calc.code().size(), 153u);
  }
  // cli.txt still holds the output of the last entry, the start values, which is compared here
  // with a stored sample. Without this, a mistake shared by the window and the command line would
  // go unseen.
  EXPECT_EQ(readBytes(path("cli.txt")),
            readBytes(fs::path(TIMERCALC_TEST_DATA) / "app" / "zero_settings.txt"));
}

TEST_F(CliTest, StandardOutputIsUtf8AndTheFileIsWindows1251) {
  Outcome r = run({"-i", "1=8:00-20:30"});
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(splitLines(r.out).front(), "Замените эти строки в файле прошивки Timer_nolt");
  ASSERT_EQ(run({"-i", "1=8:00-20:30", "-o", path("t.txt")}).code, 0);
  const std::string saved = readBytes(path("t.txt"));
  // Eight letters and a space are nine bytes in Windows-1251, one for each character; in UTF-8 the
  // same text would take seventeen.
  EXPECT_EQ(saved.substr(0, 9), "\xC7\xE0\xEC\xE5\xED\xE8\xF2\xE5 ");  // "Замените " in 1251
  EXPECT_TRUE(saved.ends_with(":00000001FF\r\n"));
  EXPECT_EQ(files(), std::vector<std::string>{"t.txt"});  // no temporary file left behind
}

TEST_F(CliTest, AnExistingOutputFileIsReplacedAndKeepsItsMode) {
  writeBytes(path("t.txt"), "old and much longer than the new text would ever be........");
  // Mode 0640 is owner read and write plus group read. The file is replaced and not rewritten in
  // place, so the old mode has to be carried over to the new one.
  chmod(path("t.txt").c_str(), 0640);
  ASSERT_EQ(run({"-o", path("t.txt")}).code, 0);
  EXPECT_EQ(readBytes(path("t.txt")),
            readBytes(fs::path(TIMERCALC_TEST_DATA) / "app" / "zero_settings.txt"));
  EXPECT_EQ(fs::status(path("t.txt")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// ---- Decoding ----

TEST_F(CliTest, DecodeReadsSavedAndFirmwareFilesInEveryLayout) {
  // Intervals that stand at their start values are left out of the line, which is why 4 to 7 do
  // not appear.
  const std::string expected =
      "-i 1=08:00-20:30 -i 2=22:00-06:00 -p 3=10 -p 8=255 -r 06:15 -c -1\n";
  for (const char* f : {"saved_1251.txt", "saved_utf8.txt", "ours_crlf.hex", "straddle_lf.hex",
                        "segment_crlf.hex"}) {
    Outcome r = run({"decode", "--options", sample(f)});
    ASSERT_EQ(r.code, 0) << f << ": " << r.err;
    EXPECT_EQ(r.out, expected) << f;
  }
  Outcome r = run({"decode", sample("saved_1251.txt")});
  ASSERT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("Interval 3: on 00:00  off 00:00  pulse  10 s (ticked)"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Time at reset: 06:15"), std::string::npos);
  EXPECT_NE(r.out.find("Correction: -1 step = -2.6367 seconds per day"), std::string::npos);
  // The start values need no options at all.
  ASSERT_EQ(run({"-o", path("zero.txt")}).code, 0);
  // With nothing to name, the options line is empty and only its line end is printed.
  EXPECT_EQ(run({"decode", "--options", path("zero.txt")}).out, "\n");
}

// Draws valid settings over the whole range, but leaves many fields at their start values on
// purpose: the times of an interval in one case of four, its pulse in one of three, the reset time
// and the correction in one of four each. This exercises the rule that start values are left out
// of the options line.
fw::TimerSettings randomSettings(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  fw::TimerSettings s;
  for (auto& i : s.intervals) {
    if (pick(0, 3) != 0) {
      i.on = pick(0, fw::kLastMinute);
      i.off = pick(0, fw::kLastMinute);
    }
    if (pick(0, 2) != 0) {
      i.pulse = pick(0, 1) == 1;
      i.pulseLength = pick(0, 2) == 0 ? 0 : pick(0, 255);
    }
  }
  if (pick(0, 3) != 0) s.reset = pick(0, fw::kLastMinute);
  // Over -99 to 999 fewer than one draw in ten is negative, so one in five is taken from -99 to 0
  // alone.
  if (pick(0, 3) != 0) s.correction = pick(0, 4) == 0 ? pick(-99, 0) : pick(-99, 999);
  return s;
}

TEST_F(CliTest, DecodedOptionsGiveTheSameLinesAgain) {
  // A fixed seed repeats the same cases on each run with the same standard library. The trace
  // below prints the options, so a failing case can be repeated by hand.
  std::mt19937 rng(20240615);
  for (int n = 0; n < 30; ++n) {
    const fw::TimerSettings s = randomSettings(rng);
    const std::vector<std::string> args = tc::cli::optionsArgs(s);
    SCOPED_TRACE(tc::cli::optionsLine(s));
    Outcome made = run(args + std::vector<std::string>{"-o", path("state.txt")});
    ASSERT_EQ(made.code, 0) << made.err;
    Outcome decoded = run({"decode", "--options", path("state.txt")});
    ASSERT_EQ(decoded.code, 0) << decoded.err;
    EXPECT_EQ(decoded.out, tc::cli::optionsLine(s) + "\n");
    // The decoded text goes back in as arguments, which shows that the program accepts its own
    // output.
    Outcome again = run(splitWords(decoded.out));
    ASSERT_EQ(again.code, 0) << again.err;
    // The same records as the file, and as the settings' own encoding.
    const std::vector<std::string> lines = splitLines(again.out);
    // A heading, six EEPROM records and the end record.
    ASSERT_EQ(lines.size(), 8u);
    const std::vector<std::string> fileLines = splitLines(readBytes(path("state.txt")));
    // Starts at 1 because the heading differs in encoding, UTF-8 on standard output and
    // Windows-1251 in the file. The file's lines still end in CR, hence the "\r" added to the
    // other side.
    for (int i = 1; i < 8; ++i) EXPECT_EQ(lines[i] + "\r", fileLines[i]);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 7),
              fw::eepromRecords(*fw::encodeImage(s)));
  }
}

// The bytes a HEX file gives from 0x4200 to 0x425F, and how many it gives outside them.
struct EepromPart {
  std::vector<std::uint8_t> bytes;
  std::size_t outside = 0;
};

EepromPart eepromPart(const std::string& hexText) {
  EepromPart part;
  // The bytes are read with the tests' oracle reader. The error text on the next line is evaluated
  // only if the reading failed, and such a failure returns an empty part, so the caller's
  // comparisons fail as well.
  auto memory = fw::oracleRead(hexText);
  EXPECT_TRUE(memory) << memory.error().text();
  if (!memory) return part;
  for (const auto& [address, value] : memory->values()) {
    if (address >= fw::kRegionStart && address < fw::kRegionEnd)
      part.bytes.push_back(value);
    else
      ++part.outside;
  }
  return part;
}

// Compares two ways to the same bytes: the assembler source run through gpasm, and the HEX records
// that the program writes itself. The test needs gpasm on the PATH and fails, with the package's
// name, where it cannot be run.
TEST_F(CliTest, AssemblerSourceAssemblesToTheSameEepromBytes) {
  std::mt19937 rng(20261216);
  // The start values come first, so the plainest case is tried whatever the random draws give.
  std::vector<fw::TimerSettings> cases = {fw::TimerSettings{}};
  for (int n = 0; n < 12; ++n) cases.push_back(randomSettings(rng));
  for (const fw::TimerSettings& s : cases) {
    const std::vector<std::string> args = tc::cli::optionsArgs(s);
    SCOPED_TRACE(tc::cli::optionsLine(s));
    Outcome source = run(args + std::vector<std::string>{"--asm"});
    ASSERT_EQ(source.code, 0) << source.err;
    const std::vector<std::string> lines = splitLines(source.out);
    ASSERT_EQ(lines.size(), 8u) << source.out;
    EXPECT_TRUE(lines[0].starts_with("; ")) << lines[0];
    // ORG counts words while Intel HEX counts bytes, so 0x2100 here becomes address 0x2100 * 2 =
    // 0x4200 in the assembled file.
    EXPECT_EQ(lines[1], "\tORG\t0x2100");
    // Six lines of eight bytes each make 48 bytes; the pattern asks for seven values followed by a
    // comma and one without.
    for (int i = 2; i < 8; ++i)
      EXPECT_TRUE(std::regex_match(lines[i], std::regex("\tDE\t(0x[0-9A-F]{2}, ){7}0x[0-9A-F]{2}")))
          << lines[i];

    // The printed source has no END line, so one is added to make a whole program of it.
    writeBytes(path("eeprom.asm"), source.out + "\tEND\n");
    Outcome assembled = clitest::runProgram(
        {"gpasm", "-p", "p16f628a", "-o", path("eeprom.hex"), path("eeprom.asm")}, dir,
        "/dev/null");
    ASSERT_EQ(assembled.code, 0) << "gpasm (package gputils): " << assembled.out << assembled.err;
    ASSERT_EQ(run(args + std::vector<std::string>{"-o", path("state.txt")}).code, 0);
    const EepromPart fromAsm = eepromPart(readBytes(path("eeprom.hex")));
    const EepromPart fromRecords = eepromPart(readBytes(path("state.txt")));
    // Each EEPROM byte takes two bytes in the HEX file, so 48 of them fill the 96 addresses from
    // 0x4200 to 0x425F. The size is checked first because two empty parts would also be equal.
    EXPECT_EQ(fromAsm.bytes.size(), 2 * fw::kEepromSize);
    EXPECT_EQ(fromAsm.bytes, fromRecords.bytes);
    // The source must set nothing but the EEPROM, or including it in a program would change
    // something else.
    EXPECT_EQ(fromAsm.outside, 0u);

    // Read back from the saved file, the same source.
    Outcome decoded = run({"decode", "--asm", path("state.txt")});
    ASSERT_EQ(decoded.code, 0) << decoded.err;
    EXPECT_EQ(decoded.out, source.out);
  }
  // A firmware file's EEPROM, whatever its record layout.
  Outcome firmware = run({"decode", "--asm", sample("straddle_lf.hex")});
  ASSERT_EQ(firmware.code, 0) << firmware.err;
  // The expected source is made in two steps: the file is decoded to options, and these are run
  // with --asm. Both ways must agree on a file whose records do not follow the calculator's
  // layout.
  EXPECT_EQ(firmware.out,
            run(splitWords(run({"decode", "--options", sample("straddle_lf.hex")}).out) +
                std::vector<std::string>{"--asm"})
                .out);
  // Each set asks for two kinds of output at once, which must be refused.
  for (const std::vector<std::string>& both :
       {std::vector<std::string>{"--asm", "--code"},
        {"--asm", "-o", path("x.txt")},
        {"decode", "--asm", "--options", sample("straddle_lf.hex")}}) {
    Outcome r = run(both);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("give one of them"), std::string::npos) << r.err;
  }
}

// ---- Patching ----

TEST_F(CliTest, PatchGivesTheExpectedFileInEveryLayoutKeepingTheOtherLines) {
  // The new settings come from a saved sample through decode, so the stored .patched.hex files
  // must have been made with that sample's settings.
  const std::vector<std::string> settings =
      splitWords(run({"decode", "--options", sample("new_saved_utf8.txt")}).out);
  ASSERT_FALSE(settings.empty());
  for (const char* name : {"ours_crlf", "straddle_lf", "segment_crlf"}) {
    const std::string original = readBytes(sample(std::string(name) + ".hex"));
    const std::string expected = readBytes(sample(std::string(name) + ".patched.hex"));
    // In place.
    writeBytes(path("fw.hex"), original);
    // With --from-start the result depends on the given options alone and not on the settings the
    // firmware held before.
    Outcome r = run(std::vector<std::string>{"patch", path("fw.hex"), "--from-start"} + settings);
    ASSERT_EQ(r.code, 0) << name << ": " << r.err;
    EXPECT_EQ(readBytes(path("fw.hex")), expected) << name;
    EXPECT_EQ(run({"decode", "--options", path("fw.hex")}).out,
              run({"decode", "--options", sample("new_saved_utf8.txt")}).out);
    // Elsewhere, the firmware untouched.
    writeBytes(path("fw.hex"), original);
    // Taken after the file is put back, since the patch in place has just changed it.
    const Snapshot before = Snapshot::of(path("fw.hex"));
    r = run(
        std::vector<std::string>{"patch", path("fw.hex"), "-o", path("out.hex"), "--from-start"} +
        settings);
    ASSERT_EQ(r.code, 0) << name << ": " << r.err;
    EXPECT_EQ(readBytes(path("out.hex")), expected) << name;
    EXPECT_TRUE(Snapshot::of(path("fw.hex")) == before) << name;
    EXPECT_EQ(files(), (std::vector<std::string>{"fw.hex", "out.hex"}));
    // Removed so that the next round's out.hex can only come from its own run.
    fs::remove(path("out.hex"));
  }
}

// The report says which way the records went in, and does not claim old ones where none were.
TEST_F(CliTest, PatchSaysHowTheRecordsWentIn) {
  // The last firmware has a single data record at address 0, far from the EEPROM. Its checksum
  // makes the byte sum a multiple of 256: 04 + 01 + 02 + 03 + 04 = 0E, and 100 - 0E = F2, all in
  // hex.
  const struct {
    const char* name;
    std::string firmware;
    const char* said;
  } cases[] = {
      {"our layout", readBytes(sample("ours_crlf.hex")), "replaced line for line"},
      {"records across the region's edge", readBytes(sample("straddle_lf.hex")),
       "cut out and appended"},
      {"no EEPROM byte", ":0400000001020304F2\n:00000001FF\n", "added (the file held none)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(path("fw.hex"), c.firmware);
    const Outcome r = run({"patch", path("fw.hex"), "--from-start", "-c", "5"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The whole output is compared, so the report must be this one line.
    EXPECT_EQ(r.out, path("fw.hex") + ": EEPROM records " + c.said + "\n");
  }
}

TEST_F(CliTest, PatchWithOtherSettingsChangesOnlyTheRecordLines) {
  const std::string original = readBytes(sample("ours_crlf.hex"));
  writeBytes(path("fw.hex"), original);
  const std::vector<std::string> args{"-i", "4=12:00-13:30", "-p", "4=42", "-c", "-99"};
  ASSERT_EQ(run(std::vector<std::string>{"patch", "--from-start", path("fw.hex")} + args).code, 0);
  const std::vector<std::string> before = splitLines(original);
  const std::vector<std::string> after = splitLines(readBytes(path("fw.hex")));
  ASSERT_EQ(before.size(), after.size());
  // The same options without a command print the records that the patched file should now hold.
  const std::vector<std::string> records = splitLines(run(args).out);
  int changed = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    // ":1042" is a record of sixteen bytes at an address 0x42xx, which in this sample picks out
    // the EEPROM records.
    if (before[i].starts_with(":1042")) {
      // Index 0 of the printed lines is the heading, so the first record is at 1. The count moves
      // on with each record met, which also checks that they stay in order.
      EXPECT_EQ(after[i], records[1 + (changed++)] + "\r");  // CR LF kept
    } else {
      EXPECT_EQ(after[i], before[i]);
    }
  }
  EXPECT_EQ(changed, 6);
}

// "patch FILE -i 2=..." reads as "change interval 2 in this firmware": every other setting the
// file holds stays, unless --from-start asks for the start values.
TEST_F(CliTest, PatchChangesOnlyWhatTheOptionsNameInTheFileSettings) {
  std::string noEeprom;  // the sample firmware without its EEPROM records
  // The lines keep their CR through splitLines, so adding the LF restores them exactly as they
  // were.
  for (const std::string& line : splitLines(readBytes(sample("ours_crlf.hex"))))
    if (!line.starts_with(":1042")) noEeprom += line + "\n";
  // The settings written into the firmware before most of the cases run. They include a length
  // without a tick and a negative correction, so that losing either would show.
  const std::string held = "-i 1=08:00-20:30 -p 3=10 --pulse-length 5=7 -r 06:15 -c -5";
  const struct {
    const char* name;
    // Empty means the sample firmware with the held settings patched in first, as the loop below
    // does.
    std::string firmware;
    std::vector<std::string> args;
    // A setting put back to its start value drops out of this text: in the overridden case "-c 0"
    // removes the -5. There --pulse-length also replaces "-p 3=10", because it gives the length
    // with the tick taken away.
    const char* settings;  // decode --options of the result
  } cases[] = {
      {"kept",
       "",
       {"-i", "2=22:00-6:00"},
       "-i 1=08:00-20:30 -i 2=22:00-06:00 -p 3=10 --pulse-length 5=7 -r 06:15 -c -5"},
      {"overridden",
       "",
       {"-i", "1=9:00-10:00", "--pulse-length", "3=10", "-c", "0"},
       "-i 1=09:00-10:00 --pulse-length 3=10 --pulse-length 5=7 -r 06:15"},
      {"nothing named", "", {}, held.c_str()},
      {"from start", "", {"--from-start", "-i", "2=22:00-6:00"}, "-i 2=22:00-06:00"},
      {"no records", noEeprom, {"-i", "2=22:00-6:00"}, "-i 2=22:00-06:00"},
  };
  for (const auto& c : cases) {
    std::string firmware = c.firmware;
    if (firmware.empty()) {
      writeBytes(path("fw.hex"), readBytes(sample("ours_crlf.hex")));
      ASSERT_EQ(
          run(std::vector<std::string>{"patch", "--from-start", path("fw.hex")} + splitWords(held))
              .code,
          0);
      firmware = readBytes(path("fw.hex"));
    }
    writeBytes(path("fw.hex"), firmware);
    const Outcome r = run(std::vector<std::string>{"patch", path("fw.hex")} + c.args);
    ASSERT_EQ(r.code, 0) << c.name << ": " << r.err;
    EXPECT_EQ(run({"decode", "--options", path("fw.hex")}).out, std::string(c.settings) + "\n")
        << c.name;
  }

  // Records that are there but do not decode are not silently replaced by the start values.
  std::string partial;
  // Drops the record at 0x4250, the last of the six, and keeps the other five, so the file has
  // EEPROM bytes but not all of them.
  for (const std::string& line : splitLines(readBytes(sample("ours_crlf.hex"))))
    if (!line.starts_with(":10425")) partial += line + "\n";
  writeBytes(path("fw.hex"), partial);
  const Snapshot before = Snapshot::of(path("fw.hex"));
  Outcome r = run({"patch", path("fw.hex"), "-i", "2=22:00-6:00"});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("the EEPROM records are incomplete"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Give --from-start"), std::string::npos) << r.err;
  EXPECT_TRUE(Snapshot::of(path("fw.hex")) == before);
  // The same file and options succeed once the old settings are given up openly, which shows that
  // the missing record was the only obstacle.
  r = run({"patch", path("fw.hex"), "--from-start", "-i", "2=22:00-6:00"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(run({"decode", "--options", path("fw.hex")}).out, "-i 2=22:00-06:00\n");
  EXPECT_EQ(files(), std::vector<std::string>{"fw.hex"});
}

// ---- Errors: exit code 2, a message naming the problem, no file changed ----

struct BadCase {
  std::vector<std::string> args;
  // A part of the error text, not the whole of it.
  const char* message;
};

TEST_F(CliTest, BadArgumentsAreRefusedAndNothingIsWritten) {
  const BadCase cases[] = {
      {{"-i", "9=08:00-09:00"},
       "-i/--interval: \"9=08:00-09:00\" names interval 9; intervals are 1 to 8"},
      {{"-i", "1=24:00-01:00"}, "hours past 23"},
      {{"-i", "1=08:60-09:00"}, "minutes past 59"},
      {{"--interval", "1=8-9"},
       "-i/--interval: \"8\" is not a time of the form HH:MM (00:00 to 23:59)"},
      {{"-i", "1=08:00"}, "K=HH:MM-HH:MM"},
      {{"-p", "1=256"}, "-p/--pulse: \"1=256\" is too long a pulse; it lies between 0 and 255"},
      {{"-p", "1=-1"}, "K=S"},
      {{"--pulse-length", "0=5"}, "intervals are 1 to 8"},
      {{"-r", "25:00"}, "-r/--reset: \"25:00\" has hours past 23"},
      {{"-r", "6:5"}, "HH:MM"},
      {{"-c", "1000"},
       "-c/--correction: \"1000\" is out of range; the correction lies between -99 and 999"},
      {{"-c", "-100"}, "between -99 and 999"},
      {{"-c", "abc"}, "is not a whole number of steps"},
      {{"-c", "0xG"}, "is not a whole number of steps"},
      {{"-i", "1=8:00-9:00", "-i", "1=10:00-11:00"}, "the times of interval 1 are given twice"},
      {{"-p", "2=1", "--pulse-length", "2=3"}, "the pulse of interval 2 is"},
      {{"-r", "1:00", "-r", "2:00"}, "the time at reset is given twice"},
      {{"-c", "1", "-c", "2"}, "the correction is given twice"},
      // The parser's mistakes in the same plain words.
      {{"--bogus"}, "timercalc-cli: there is no option --bogus (see timercalc-cli --help)\n"},
      {{"-c"}, "timercalc-cli: option -c/--correction needs a value (N) right after it"},
      {{"stray"},
       "\"stray\" is not expected here: the commands are decode, patch, chart and controls"},
      {{"--code"},
       "--code prints the EEPROM code text, --asm prints assembler source and -o writes the "
       "lines to a file; give one of them"},
      {{"-o", "a.txt"}, "option -o/--output is given more than once; give it once"},
      {{"-i", "1=8:00-9:00", "2=10:00-11:00"}, "\"2=10:00-11:00\" is not expected here"},
      {{"decode"},
       "decode: no file given; name the saved file or firmware file to read, or - for standard "
       "input: timercalc-cli decode FILE\n"},
      {{"decode", "a.txt", "b.txt"}, "\"b.txt\" is not expected here"},
      {{"patch"}, "patch: no firmware file given; name the Intel HEX file to patch"},
  };
  // The output file exists beforehand, so a run that writes, empties or merely touches it is
  // caught by the snapshot.
  writeBytes(path("out.txt"), "keep me\n");
  const Snapshot before = Snapshot::of(path("out.txt"));
  for (const BadCase& c : cases) {
    // Every case also asks for a file (except where that is the mistake).
    std::vector<std::string> args = c.args;
    // For some cases this added option makes the mistake: "--code" may not go with -o, and "-o
    // a.txt" becomes a second -o. After a lone "-c" it shows that the next option is not swallowed
    // as the missing value. The decode and patch cases are run as they stand.
    if (args.front() != "decode" && args.front() != "patch") {
      args.push_back("-o");
      args.push_back(path("out.txt"));
    }
    const Outcome r = run(args);
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    EXPECT_EQ(r.code, 2) << shown;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << "\n" << r.err;
    // Messages that come from the option parser must carry the program's name just like the
    // program's own.
    EXPECT_TRUE(r.err.starts_with("timercalc-cli: ")) << shown << r.err;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_TRUE(Snapshot::of(path("out.txt")) == before) << shown;
  }
  // Also shows that a.txt, named in one of the cases, was not created.
  EXPECT_EQ(files(), std::vector<std::string>{"out.txt"});
}

TEST_F(CliTest, VersionIsTheProjectVersion) {
  const Outcome r = run({"--version"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, std::string("timercalc-cli ") + TIMERCALC_VERSION + "\n");
  EXPECT_EQ(r.err, "");
  // The help shows what a command needs as needed, and no parser's notes.
  for (const char* command : {"decode", "patch"}) {
    const Outcome help = run({command, "--help"});
    EXPECT_EQ(help.code, 0);
    // The text stops at the F of the file argument; an optional argument would show a bracket
    // there.
    EXPECT_NE(help.out.find(std::string("Usage: timercalc-cli ") + command + " [OPTIONS] F"),
              std::string::npos)
        << help.out;
    for (const char* note : {"REQUIRED", "Excludes", "TEXT"})
      EXPECT_EQ(help.out.find(note), std::string::npos) << command << ": " << note;
  }
}

TEST_F(CliTest, ControlsAreListedInTabOrderWithTheirWords) {
  // The expected list is built from the same table that holds the window's accessible names. Focus
  // positions count from 0 and are printed from 1; a negative one means that the control takes no
  // focus and is printed as a dash.
  std::string want;
  for (const tc::AccessibleEntry& e : tc::accessibleTable())
    want += (e.focus < 0 ? std::string("-") : std::to_string(e.focus + 1)) + "\t" + e.key + "\t" +
            e.name + "\t" + e.description + "\n";
  const Outcome r = run({"controls"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, want);
  // One line is also spelled out, since a comparison with the table alone would accept any mistake
  // in the table.
  EXPECT_TRUE(r.out.starts_with("1\tinterval1/onHours\tИнтервал 1, включить в, часов\t")) << r.out;
  // The command takes no settings, neither after its name nor before it.
  EXPECT_EQ(run({"controls", "-c", "5"}).code, 2);
  EXPECT_EQ(run({"-c", "5", "controls"}).code, 2);
}

TEST_F(CliTest, SettingsBeforeACommandAreAMistake) {
  writeBytes(path("fw.hex"), readBytes(sample("ours_crlf.hex")));
  const Snapshot before = Snapshot::of(path("fw.hex"));
  // The correction is valid and so is the file; only the order is wrong, and the program must not
  // patch with the option silently dropped.
  Outcome r = run({"-c", "5", "patch", path("fw.hex")});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("go after the command"), std::string::npos) << r.err;
  EXPECT_TRUE(Snapshot::of(path("fw.hex")) == before);
}

// The saved file's record line n (1-based in the file) replaced by `line`.
std::string withLine(std::string file, int n, const std::string& line) {
  std::vector<std::string> lines = splitLines(file);
  lines[n - 1] = line + "\r";
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The record gets a proper checksum, so a file made with it is refused for what its bytes say and
// not for a damaged line.
std::string record(std::uint16_t at, std::vector<std::uint8_t> data) {
  return fw::formatRecord(fw::kData, at, data);
}

TEST_F(CliTest, BadFilesAreRefusedWithTheLine) {
  const std::string good = readBytes(sample("saved_1251.txt"));
  std::vector<std::uint8_t> words(16, 0);
  std::string badChecksum = splitLines(good)[2];
  // The line ends in two checksum digits and a CR, so the digits begin three characters before its
  // end. The CR is cut off again when the case is built, because withLine adds one.
  badChecksum.replace(badChecksum.size() - 3, 2, "00");  // before the CR
  words[0] = 0xA0;
  // The low byte of a time is at offset 0 and the high byte at offset 2, since each EEPROM byte
  // takes two in the file. 1440 is one minute past the last valid value, 1439 or 23:59.
  words[2] = 0x05;  // 0x05A0 = 1440 minutes
  const std::string lateTime = record(0x4200, words);
  words.assign(16, 0);
  // The second byte of each pair must be zero; offset 3 in the record at 0x4210 is address 0x4213,
  // which the message has to name.
  words[3] = 0x01;  // a high byte
  const std::string highByte = record(0x4210, words);
  std::string missing = good;
  // Index 4 is the record at 0x4230, after the heading and the records at 0x4200, 0x4210 and
  // 0x4220. One more character is erased for its LF.
  missing.erase(missing.find(":104230"), splitLines(good)[4].size() + 1);

  const struct {
    const char* name;
    std::string bytes;
    const char* message;
  } files[] = {
      {"checksum", withLine(good, 3, badChecksum.substr(0, badChecksum.size() - 1)),
       "line 3: bad checksum"},
      {"late", withLine(good, 2, lateTime), "line 2: "},
      {"high", withLine(good, 3, highByte), "line 3: address 0x4213 holds 01"},
      {"missing", missing, "the EEPROM records are incomplete"},
      {"empty", "", "no Intel HEX records"},
  };
  for (const auto& f : files) {
    writeBytes(path(f.name), f.bytes);
    const Snapshot before = Snapshot::of(path(f.name));
    // Both forms of decode must refuse the file, with nothing printed before the mistake is found.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"decode", path(f.name)},
          std::vector<std::string>{"decode", "--options", path(f.name)}}) {
      const Outcome r = run(args);
      EXPECT_EQ(r.code, 2) << f.name;
      EXPECT_NE(r.err.find(path(f.name) + ": "), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(f.message), std::string::npos) << f.name << ": " << r.err;
      EXPECT_EQ(r.out, "") << f.name;
    }
    EXPECT_TRUE(Snapshot::of(path(f.name)) == before) << f.name;
  }
  Outcome r = run({"decode", path("late")});
  // The table asks only for the line number in this case; here the reason is checked too.
  EXPECT_NE(r.err.find("past 23:59"), std::string::npos) << r.err;

  r = run({"decode", path("nothing-here.hex")});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("cannot read " + path("nothing-here.hex") + ": No such file"),
            std::string::npos)
      << r.err;
  r = run({"decode", dir.string()});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("Is a directory"), std::string::npos) << r.err;
}

// ---- Raw bytes, replaced as safely as the window's text ----

TEST_F(CliTest, RawBytesAreWrittenAsTheyAreAndAFailureChangesNothing) {
  // The length is given because the text holds a zero byte, at which a plain C string would end.
  // The byte order mark, the FF and the mixed line ends would each be altered by any conversion of
  // text or line ends.
  const std::string bytes("\xEF\xBB\xBF:00\r\n\x00\xFF\n\r", 12);
  writeBytes(path("f.hex"), "old");
  chmod(path("f.hex").c_str(), 0604);
  // Writing through the link must change f.hex and leave the link a link; a rename onto the link's
  // own name would put a plain file in its place.
  fs::create_symlink("f.hex", dir / "link.hex");
  ASSERT_EQ(writeBytesFile(path("link.hex"), bytes), std::nullopt);
  EXPECT_EQ(readBytes(path("f.hex")), bytes);
  EXPECT_TRUE(fs::is_symlink(dir / "link.hex"));
  EXPECT_EQ(fs::status(path("f.hex")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);

  fs::create_directory(dir / "folder");
  auto failure = writeBytesFile(path("folder"), bytes);
  ASSERT_TRUE(failure);
  // A failure carries two texts, an English one and a Russian one, and both must say that the
  // target is a folder.
  EXPECT_EQ(failure->english, path("folder") + " is a folder, not a file");
  EXPECT_NE(failure->message.find("это папка"), std::string::npos);
  failure = writeBytesFile(path("no/such/f.hex"), bytes);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->english, "cannot create a file in the folder " + path("no/such") +
                                  ": No such file or directory");
  EXPECT_EQ(files(), (std::vector<std::string>{"f.hex", "folder", "link.hex"}));
  // The text writer still writes what it always wrote.
  EXPECT_EQ(linesFileBytes({"Ё", ":00000001FF"}), "\xA8\r\n:00000001FF\r\n");
  EXPECT_EQ(linesFileBytes({"\xF0\x9F\x98\x80"}), std::nullopt);  // no 1251 form
}

TEST_F(CliTest, PatchErrorsLeaveTheFirmwareAsItWas) {
  const std::string good = readBytes(sample("ours_crlf.hex"));
  std::string noEnd = good;
  // Erases from the end record to the end of the file.
  noEnd.erase(noEnd.find(":00000001FF"));
  std::string badSum = good;
  // The checksum begins 41 characters into the record: the colon, 8 digits of length, address and
  // type, and 32 digits for sixteen data bytes.
  badSum.replace(badSum.find(":10420000") + 41, 2, "00");
  fs::create_directory(dir / "folder");
  const struct {
    const char* name;
    std::string firmware;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"no end", noEnd, {}, "has no end-of-file record"},
      {"checksum", badSum, {}, "line 7: bad checksum"},
      {"value", good, {"-p", "1=300"}, "-p/--pulse: \"1=300\""},
      {"missing folder",
       good,
       {"-o", path("no/such/out.hex")},
       "cannot create a file in the folder"},
      {"folder", good, {"-o", path("folder")}, "folder is a folder, not a file; nothing written"},
  };
  for (const auto& c : cases) {
    writeBytes(path("fw.hex"), c.firmware);
    const Snapshot before = Snapshot::of(path("fw.hex"));
    // "-c 5" is valid and present in each case, so there is a change to write and only the listed
    // mistake prevents it.
    const Outcome r = run(std::vector<std::string>{"patch", path("fw.hex"), "-c", "5"} + c.args);
    EXPECT_EQ(r.code, 2) << c.name;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    EXPECT_TRUE(Snapshot::of(path("fw.hex")) == before) << c.name;
    EXPECT_EQ(files(), (std::vector<std::string>{"folder", "fw.hex"})) << c.name;
    // Output aimed at a folder must not leave a temporary file inside it either.
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
  }
  const Outcome r = run({"patch", path("absent.hex")});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("cannot read " + path("absent.hex")), std::string::npos) << r.err;
  // A failed patch must not create the file it was asked to change.
  EXPECT_FALSE(fs::exists(path("absent.hex")));
}

TEST_F(CliTest, AWriteThatFailsItsReadBackCheckChangesNothing) {
  // A check that returns a text refuses the written file, and one that returns nothing accepts it.
  auto refuse = [](const std::string&) { return std::optional<std::string>("wrong bytes"); };
  writeBytes(path("fw.hex"), "original");
  const Snapshot before = Snapshot::of(path("fw.hex"));
  auto failure = writeBytesFile(path("fw.hex"), "patched", refuse);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->english, "the written file failed its check: wrong bytes");
  EXPECT_TRUE(Snapshot::of(path("fw.hex")) == before);

  // With no old file to keep, a refused write must leave the name unused.
  EXPECT_TRUE(writeBytesFile(path("new.hex"), "patched", refuse));
  EXPECT_EQ(files(), std::vector<std::string>{"fw.hex"});  // no new file, no temporary one

  std::string seen;
  EXPECT_EQ(writeBytesFile(path("fw.hex"), "patched",
                           [&](const std::string& written) {
                             seen = written;
                             return std::optional<std::string>();
                           }),
            std::nullopt);
  // The check was given the written content and, by accepting it, let the file be replaced.
  EXPECT_EQ(seen, "patched");
  EXPECT_EQ(readBytes(path("fw.hex")), "patched");
}

// ---- Read-only targets, file-size limits and inputs that are not plain files ----

TEST_F(CliTest, AReadOnlyTargetIsRefusedBeforeAnythingIsWritten) {
  writeBytes(path("out.txt"), "old\n");
  writeBytes(path("fw.hex"), readBytes(sample("ours_crlf.hex")));
  chmod(path("out.txt").c_str(), 0444);
  chmod(path("fw.hex").c_str(), 0444);
  // Taken after chmod and before the runs, so they hold the files exactly as the program finds
  // them.
  const Snapshot out = Snapshot::of(path("out.txt")), fw = Snapshot::of(path("fw.hex"));
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-c", "5", "-o", path("out.txt")}, path("out.txt") + " is read-only"},
      {{"patch", path("fw.hex"), "-c", "5"}, path("fw.hex") + " is read-only; nothing written"},
      {{"patch", path("fw.hex"), "-c", "5", "-o", path("out.txt")}, "out.txt is read-only"},
  };
  // In the last case the firmware is read-only too, but it is only read there, so the message must
  // name the output file.
  for (const auto& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.code, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_TRUE(Snapshot::of(path("out.txt")) == out);
  EXPECT_TRUE(Snapshot::of(path("fw.hex")) == fw);
  EXPECT_EQ(files(), (std::vector<std::string>{"fw.hex", "out.txt"}));
}

TEST_F(CliTest, AFileSizeLimitIsAnOrdinaryWriteError) {
  writeBytes(path("out.txt"), "old\n");
  writeBytes(path("fw.hex"), readBytes(sample("ours_crlf.hex")));
  const Snapshot out = Snapshot::of(path("out.txt")), fw = Snapshot::of(path("fw.hex"));
  // Room for the messages, not for the files.
  const std::vector<std::string> limit{"/usr/bin/prlimit", "--fsize=200"};
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-c", "5", "-o", path("out.txt")},
        std::vector<std::string>{"patch", path("fw.hex"), "-c", "5"}}) {
    const Outcome r = run(args, "/dev/null", limit);
    EXPECT_EQ(r.code, 2) << args[0];
    EXPECT_NE(r.err.find("write error: File too large"), std::string::npos) << r.err;
  }
  EXPECT_TRUE(Snapshot::of(path("out.txt")) == out);
  EXPECT_TRUE(Snapshot::of(path("fw.hex")) == fw);
  EXPECT_EQ(files(), (std::vector<std::string>{"fw.hex", "out.txt"}));
}

TEST_F(CliTest, InputsAreBoundedAndOnlyPlainFilesOrStandardInput) {
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);  // no writer: reading it would block
  {
    // The block closes the file before its size is changed.
    std::ofstream big(path("big.hex"));  // sparse: large, yet nothing to write
  }
  // One byte past the limit, so that the limit itself is tested and not just some very large file.
  fs::resize_file(path("big.hex"), kMaxInputBytes + 1);
  writeBytes(path("fw.hex"), readBytes(sample("ours_crlf.hex")));
  const Snapshot fw = Snapshot::of(path("fw.hex"));
  // The pipe has no writer and /dev/zero has no end, so a program that opened them and read on
  // would hang here instead of failing.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"decode", "/dev/zero"}, "/dev/zero is not a regular file"},
      {{"decode", path("fifo")}, path("fifo") + " is not a regular file"},
      {{"patch", path("fifo"), "-o", path("out.hex")}, "fifo is not a regular file"},
      {{"decode", path("big.hex")}, path("big.hex") + " is larger than 64 MiB"},
      {{"patch", path("big.hex"), "-o", path("out.hex")}, "is larger than 64 MiB"},
      {{"patch", "-"}, "standard input cannot be patched in place; give -o OUT"},
      {{"-o", ""}, "-o/--output: the file name is empty"},
      {{"patch", path("fw.hex"), "-o", ""}, "-o/--output: the file name is empty"},
  };
  for (const auto& c : cases) {
    const Outcome r = run(c.args);
    EXPECT_EQ(r.code, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << c.message;
  }
  EXPECT_TRUE(Snapshot::of(path("fw.hex")) == fw);
  EXPECT_EQ(files(), (std::vector<std::string>{"big.hex", "fifo", "fw.hex"}));

  // Standard input, for decode and for patch into another file.
  Outcome r = run({"decode", "-"}, sample("saved_1251.txt").string());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, run({"decode", sample("saved_1251.txt").string()}).out);
  r = run({"decode", "-"}, "/dev/null");
  EXPECT_EQ(r.code, 2);
  // With no path to show, the message must name standard input as the source.
  EXPECT_NE(r.err.find("standard input: "), std::string::npos) << r.err;
  r = run({"patch", "-", "-c", "5", "-o", path("out.hex")}, path("fw.hex"));
  EXPECT_EQ(r.code, 0) << r.err;
  // The comma runs the ordinary patch into same.hex first and then reads that file, so patching
  // from standard input is compared with patching from the named file.
  EXPECT_EQ(readBytes(path("out.hex")),
            (run({"patch", path("fw.hex"), "-c", "5", "-o", path("same.hex")}),
             readBytes(path("same.hex"))));
  EXPECT_TRUE(Snapshot::of(path("fw.hex")) == fw);
}

// A run started and not yet waited for, its output in files of its own.
struct Running {
  pid_t pid = -1;
  fs::path out, err;

  // Waits for the end, collects the output and deletes the two capture files, so that files()
  // afterwards shows only what the program left. Call it once for each run.
  Outcome wait() const {
    Outcome r;
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return r;
    // A death by signal is given as 128 plus its number, as shells do: signal 9 becomes 137. It
    // can thus not be taken for the exit code 2 of a refusal.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = readBytes(out);
    r.err = readBytes(err);
    fs::remove(out);
    fs::remove(err);
    return r;
  }
};

// Starts `words` with its output in `dir`, under the hidden names ".NAME.stdout" and
// ".NAME.stderr".
Running startProgram(std::vector<std::string> words, const fs::path& dir, const std::string& name) {
  Running run{-1, dir / ("." + name + ".stdout"), dir / ("." + name + ".stderr")};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is empty, so a program that reads it ends at once and does not wait for the
  // terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, run.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<char*> argv;
  // The arguments point into the strings of `words`, which must therefore stay unchanged until the
  // program has been started.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int rc = posix_spawnp(&run.pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(rc, 0) << "cannot start " << words[0];
  // After a failed start the process id is unspecified, so it is set back to the -1 that wait()
  // looks for.
  if (rc != 0) run.pid = -1;
  return run;
}

// Two patches of one file at once, again and again, each changing another interval: afterwards
// each that says it is done has its change in the file, and one that refused said why. Both done
// with one change missing is the lost edit this guards against. The second is sometimes given the
// file as -o OUT too, which it reads as well.
TEST_F(CliTest, TwoPatchesOfOneFileAtOnceLoseNoEdit) {
  const std::string fw = path("r.hex");
  const std::string edits[2] = {"3=10:00-11:00", "4=12:00-13:00"};
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Each round starts from the unpatched sample, so an edit found at the end was made in this
    // round.
    writeBytes(fw, readBytes(sample("ours_crlf.hex")));
    Running runs[2];
    for (int k = 0; k < 2; ++k) {
      std::vector<std::string> words =
          cliCommand() + std::vector<std::string>{"patch", fw, "-i", edits[k]};
      // Odd rounds name the same file as the output, which takes the path for writing elsewhere
      // although source and target are one.
      if (k == 1 && round % 2 == 1) words = words + std::vector<std::string>{"-o", fw};
      // Both are started before either is waited for; otherwise they would run one after the other
      // and never meet.
      runs[k] = startProgram(words, dir, std::to_string(k));
    }
    Outcome done[2] = {runs[0].wait(), runs[1].wait()};
    // Read only after both have ended, so it shows the final state of the file.
    const std::string held = run({"decode", fw, "--options"}).out;
    for (int k = 0; k < 2; ++k) {
      if (done[k].code == 0) {
        EXPECT_NE(held.find("-i " + edits[k]), std::string::npos) << edits[k] << " lost: " << held;
      } else {
        EXPECT_EQ(done[k].code, 2) << done[k].err;
        // The text stops before the verb, which is "patched" in place and "written" with -o.
        EXPECT_NE(done[k].err.find(fw + " changed while being "), std::string::npos) << done[k].err;
        EXPECT_NE(done[k].err.find("; nothing written"), std::string::npos) << done[k].err;
      }
    }
    EXPECT_EQ(files(), std::vector<std::string>{"r.hex"});
  }
}

// The replacement held up by strace at its last step while another program changes the target:
// the change is kept and the patch refused. The same for -o onto a file that is there and onto
// one that is made meanwhile.
TEST_F(CliTest, AChangeWhileThePatchIsPutInPlaceIsKeptAndThePatchRefused) {
  if (std::getenv("TIMERCALC_CLI_COMMAND") || access("/usr/bin/strace", X_OK) != 0)
    GTEST_SKIP() << "needs strace and this build's own program";
  const std::string original = readBytes(sample("ours_crlf.hex"));
  const std::string other = ":00000001FF\r\n";
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string changed;  // the file changed meanwhile
    bool made;            // made where there was none
    std::string message;
  } cases[] = {
      {"in place",
       {"patch", path("r.hex"), "-c", "5"},
       "r.hex",
       false,
       path("r.hex") + " changed while being patched; nothing written"},
      {"onto another file",
       {"patch", path("r.hex"), "-c", "5", "-o", path("out.hex")},
       "out.hex",
       false,
       path("out.hex") + " changed while being written; nothing written"},
      {"onto a new file",
       {"patch", path("r.hex"), "-c", "5", "-o", path("out.hex")},
       "out.hex",
       true,
       path("out.hex") + " changed while being written; nothing written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path("out.hex"));
    writeBytes(path("r.hex"), original);
    // In the last case out.hex must not exist when the patch starts, so it is left out here.
    if (c.changed == "out.hex" && !c.made) writeBytes(path("out.hex"), original);
    // Every rename held up for a second; the leak checker cannot run under a tracer.
    const std::vector<std::string> tracer = {
        "strace",
        "-f",
        "-qq",
        "-o",
        "/dev/null",
        "-E",
        "ASAN_OPTIONS=detect_leaks=0",
        "-e",
        "inject=rename,renameat,renameat2:delay_enter=1000000"};
    const std::vector<std::string> words = tracer + cliCommand() + c.args;
    const Running patch = startProgram(words, dir, "patch");
    // The new file is made beside the target before it is put in place.
    bool ready = false;
    // Waits at most 1000 times 10 ms, about ten seconds, for the hidden file named after the
    // target. The capture files are called ".patch.", so they are not mistaken for it.
    for (int wait = 0; wait < 1000 && !ready; ++wait) {
      for (const auto& e : fs::directory_iterator(dir))
        ready = ready || e.path().filename().string().starts_with("." + c.changed + ".");
      if (!ready) usleep(10000);
    }
    EXPECT_TRUE(ready);
    // Appending changes a file that is there and creates one that is not, so this line serves all
    // three cases. The stream is a temporary and closes at the end of the statement, so the next
    // line reads the finished change.
    std::ofstream(path(c.changed), std::ios::app | std::ios::binary) << other;
    const std::string expected = readBytes(path(c.changed));
    const Outcome r = patch.wait();
    EXPECT_EQ(r.code, 2) << r.out;
    // Compared in full: nothing but this one message may be printed, by the program or by the
    // tracer.
    EXPECT_EQ(r.err, "timercalc-cli: " + c.message + "\n");
    EXPECT_EQ(readBytes(path(c.changed)), expected);
    // Where the target is out.hex, the firmware is only the source and must still be the original.
    EXPECT_EQ(readBytes(path("r.hex")), c.changed == "r.hex" ? expected : original);
    const std::vector<std::string> left = c.changed == "r.hex"
                                              ? std::vector<std::string>{"r.hex"}
                                              : std::vector<std::string>{"out.hex", "r.hex"};
    EXPECT_EQ(files(), left);
  }
}

}  // namespace
}  // namespace tc
