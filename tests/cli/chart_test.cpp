// timercalc-cli chart run as a script runs it: the terminal chart for the locale and the width,
// the SVG file, and its refusals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "firmware/intel_hex.h"
#include "intervals/day_chart.h"
#include "tests/cli/process.h"

extern char** environ;

namespace tc {
namespace {

namespace fs = std::filesystem;
namespace fw = tc::firmware;

using clitest::Outcome;

// Gives each test a folder named after the process and the test, so that test processes running
// side by side do not share files. The folder is cleared before use as well as after, because a
// killed run with the same process id may have left one.
class ChartCli : public ::testing::Test {
 protected:
  fs::path dir;

  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("timercalc-chart-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string path(const std::string& name) const { return (dir / name).string(); }

  // Runs the binary with `env` ("NAME=value") in place of the locale and width of this process;
  // standard output is a file, never a terminal.
  Outcome run(const std::vector<std::string>& args, const std::vector<std::string>& env,
              const std::string& input = "/dev/null") const {
    std::vector<std::string> vars = env;
    // The inherited LC_*, LANG* and COLUMNS are dropped, so a case that names no locale really
    // runs without one, whatever the shell that started the tests has set.
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (!v.starts_with("LC_") && !v.starts_with("LANG") && !v.starts_with("COLUMNS="))
        vars.push_back(v);
    }
    std::vector<std::string> words = {TIMERCALC_CLI};
    words.insert(words.end(), args.begin(), args.end());
    return clitest::runProgram(std::move(words), dir, input, &vars);
  }
};

// Joins two argument lists. A braced list cannot be an operand, so callers spell out the vector
// type on the side that is written in place.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<std::string> kUtf8 = {"LC_ALL=C.UTF-8", "COLUMNS=80"};

// Each mode, midnight crossed, 00:00-00:00, the ends of the day, a pulse past midnight; all eight
// overlapping.
const std::vector<std::string> kArgs = {"-i",
                                        "1=8:00-20:30",
                                        "-i",
                                        "2=22:00-6:00",
                                        "-i",
                                        "3=6:15-6:15",
                                        "-p",
                                        "3=10",
                                        "-i",
                                        "4=23:00-23:00",
                                        "-i",
                                        "6=23:59-0:00",
                                        "-p",
                                        "6=255",
                                        "-i",
                                        "7=0:00-23:59",
                                        "-p",
                                        "8=0",
                                        "--pulse-length",
                                        "7=99",
                                        "-r",
                                        "6:15",
                                        "-c",
                                        "-5"};

// The settings that kArgs spells out, built by hand as minutes since midnight: 20:30 is 20 * 60 +
// 30 = 1230 and 23:59 is 1439. Change the two together, or the expected charts no longer describe
// the arguments.
fw::TimerSettings kSettings() {
  fw::TimerSettings s;
  // Each entry is on, off, pulse ticked, pulse length. Interval 5 is absent from kArgs and keeps
  // its zeros; interval 7 has a length of 99 without a ticked pulse, and interval 8 a ticked pulse
  // of length 0.
  s.intervals = {{{480, 1230, false, 0},
                  {1320, 360, false, 0},
                  {375, 375, true, 10},
                  {1380, 1380, false, 0},
                  {0, 0, false, 0},
                  {1439, 0, true, 255},
                  {0, 1439, false, 99},
                  {0, 0, true, 0}}};
  s.reset = 375;
  s.correction = -5;
  return s;
}

TEST_F(ChartCli, TheTerminalChartForTheLocaleAndTheWidth) {
  const Day day = dayOf(kSettings());
  Outcome r = run(std::vector<std::string>{"chart"} + kArgs, kUtf8);
  ASSERT_EQ(r.code, 0) << r.err;
  // The first number is the count of columns for an hour, so 2 means half hours; the flag after it
  // asks for ASCII.
  EXPECT_EQ(r.out, dayChartText(day, {2, false}));
  EXPECT_NE(r.out.find("6 ┃"), std::string::npos);
  EXPECT_NE(r.out.find("импульс 255 с в 23:59\n"), std::string::npos);
  // Interval 8 has a ticked pulse, but with length 0 and equal times it never switches on, so its
  // row must be empty and say so.
  EXPECT_NE(r.out.find("8 ················································  нет\n"),
            std::string::npos);
  EXPECT_TRUE(r.out.ends_with("\n  █ включено  ┃ импульс  ▼ выключение\n")) << r.out;
  EXPECT_EQ(r.err, "");

  // a wide terminal gets quarter hours; one just too narrow keeps half hours
  const int wide = dayChartTextWidth(4);
  // The width is computed by the chart code itself, so the limit is tested exactly: at that width
  // the finer chart must appear, and one column less must fall back to the coarser one.
  r = run(std::vector<std::string>{"chart"} + kArgs,
          {"LC_ALL=C.UTF-8", "COLUMNS=" + std::to_string(wide)});
  EXPECT_EQ(r.out, dayChartText(day, {4, false}));
  r = run(std::vector<std::string>{"chart"} + kArgs,
          {"LC_ALL=C.UTF-8", "COLUMNS=" + std::to_string(wide - 1)});
  EXPECT_EQ(r.out, dayChartText(day, {2, false}));

  // ASCII when asked, and when the locale cannot show UTF-8
  for (const auto& env : {std::vector<std::string>{"LC_ALL=C.UTF-8", "COLUMNS=80"},
                          std::vector<std::string>{"LC_ALL=C", "COLUMNS=80"},
                          std::vector<std::string>{"COLUMNS=80"}}) {
    std::vector<std::string> args = std::vector<std::string>{"chart"} + kArgs;
    // Only the UTF-8 environment gets --ascii. The other two must arrive at ASCII from the locale
    // alone, the last one with no locale variable set, since run() strips the inherited ones.
    if (env.size() == 2 && env[0] == "LC_ALL=C.UTF-8") args.push_back("--ascii");
    r = run(args, env);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, dayChartText(day, {2, true})) << env.front();
  }
}

TEST_F(ChartCli, SavedAndFirmwareFilesAreChartedFromTheirRecords) {
  const fs::path samples = fs::path(TIMERCALC_TEST_DATA) / "firmware";
  const std::string saved = readBytes(samples / "saved_1251.txt");
  const auto settings = fw::decodeFile(saved);
  ASSERT_TRUE(settings);
  const std::string expected = dayChartText(dayOf(*settings), {2, false});
  // The three samples hold the same settings in different file forms, so one expected chart serves
  // them all.
  for (const char* f : {"saved_1251.txt", "ours_crlf.hex", "straddle_lf.hex"}) {
    Outcome r = run({"chart", (samples / f).string()}, kUtf8);
    ASSERT_EQ(r.code, 0) << f << ": " << r.err;
    EXPECT_EQ(r.out, expected) << f;
  }
  // The dash reads standard input, which run() connects to the sample file.
  Outcome r = run({"chart", "-"}, kUtf8, (samples / "saved_1251.txt").string());
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, expected);
}

TEST_F(ChartCli, SvgGoesToAFileOrStandardOutput) {
  const Day day = dayOf(kSettings());
  Outcome r = run(std::vector<std::string>{"chart", "--svg", path("day.svg")} + kArgs, kUtf8);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // 960 by 360 is the size expected when the command line names none.
  EXPECT_EQ(readBytes(path("day.svg")), dayChartSvg(day, 960, 360));
  r = run(std::vector<std::string>{"chart", "--svg", "-", "--now", "7:30"} + kArgs, kUtf8);
  ASSERT_EQ(r.code, 0) << r.err;
  // The time now is passed in seconds since midnight: 7 * 3600 + 1800 = 27000 for 7:30.
  EXPECT_EQ(r.out, dayChartSvg(day, 960, 360, 7 * 3600 + 1800));
}

TEST_F(ChartCli, BadArgumentsAndFilesAreRefusedAndNothingIsWritten) {
  const std::string firmware =
      (fs::path(TIMERCALC_TEST_DATA) / "firmware" / "ours_crlf.hex").string();
  fs::create_directory(path("folder"));
  // The length byte 10 promises sixteen data bytes and the line carries none, so the record cannot
  // be read.
  std::ofstream(path("bad.hex")) << ":10420000FF\n";
  // Each case pairs the arguments with words that the error text must contain, usually the option
  // or file at fault, so the rest of the wording may change without breaking the test.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"chart", "-i", "1=8:00-9:00", firmware}, "settings options or FILE, not both"},
      {{"chart", "-i", "9=8:00-9:00"}, "intervals are 1 to 8"},
      {{"chart", "-i", "1=24:00-9:00"}, "-i"},
      {{"chart", "-p", "1=256"}, "-p"},
      {{"chart", "-i", "1=1:00-2:00", "-i", "1=3:00-4:00"}, "twice"},
      {{"chart", "--now", "25:00", "--svg", "-"}, "--now"},
      {{"chart", path("missing.hex")}, "missing.hex"},
      {{"chart", path("folder")}, "folder"},
      {{"chart", path("bad.hex")}, "bad.hex"},
      {{"chart", "--svg", ""}, "--svg"},
      {{"chart", "--svg", path("folder")}, "folder"},
      {{"chart", "--svg", path("no/such/folder/day.svg")}, "no/such/folder"},
      {{"-i", "1=8:00-9:00", "chart"}, "go after the command"},
  };
  for (const auto& [args, says] : cases) {
    Outcome r = run(args, kUtf8);
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    EXPECT_EQ(r.code, 2) << shown;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_NE(r.err.find(says), std::string::npos) << shown << ": " << r.err;
  }
  // nothing left beside the two files made here
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename());
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"bad.hex", "folder"}));
  EXPECT_TRUE(fs::is_empty(path("folder")));
}

}  // namespace
}  // namespace tc
