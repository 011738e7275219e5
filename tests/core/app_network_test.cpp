// The whole main-window network, driven through the control models as a user drives the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "app/headless.h"
#include "correction/correction_panel.h"
#include "intervals/interval_panel.h"
#include "save/str_list.h"
#include "tests/support/file_bytes.h"

namespace tc {
namespace {

namespace fs = std::filesystem;

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The substr offsets below follow from this layout. Eight time groups of 13 characters fill 0 to
// 103, the pulse lengths start at 104, the pulse flags at 137, the reset time at 142 and the
// correction at 149, which makes 153 in all.
const std::string kAllZeroCode =
    repeat("0000  0000 | ", 8) + repeat("00  ", 7) + "00 | " + "00 | " + "0000 | " + "8000";

// Counts the texts the code box is given.
class CountingView : public ControlView {
 public:
  // The cast is unchecked, so this view may be attached to an edit box only.
  void refresh(const Control& c) override {
    texts.push_back(static_cast<const THIEdit&>(c).text());
  }
  std::vector<std::string> texts;
};

TEST(WholeNetworkTest, EightRunsAtStartAndTheTextIsCompleteAfterTheLast) {
  ManualClock clock;
  Network net{Platform{.timers = &clock}};
  TClassMainForm_2577B50 form(net);
  form.build();
  CountingView view;
  form.codeBox().attach(&view);
  // Drops whatever attaching recorded, so that texts[0] belongs to the first start-up run.
  view.texts.clear();
  net.makeLive();
  net.runStartup();
  // The runs are due at 100 on the manual clock: at 99 the box still holds its initial text, and
  // one more tick brings all eight.
  clock.advance(99);
  EXPECT_EQ(form.codeBox().text(), "0");
  EXPECT_TRUE(form.hexLines().lines().empty());
  clock.advance(1);
  ASSERT_EQ(view.texts.size(), 8u);
  // The first run sees interval 1 alone: every other panel's share is its separators.
  EXPECT_EQ(view.texts[0],
            "0000  0000 | " + repeat("   | ", 7) + "00" + repeat("  ", 7) + " | 00 | 0000 | 8000");
  // Each run fills in one more panel, with eight time digits and two length digits: 83 characters
  // after the first run, 83 + 7 * 10 = 153 after the last.
  for (size_t i = 0; i + 1 < 8; ++i) EXPECT_LT(view.texts[i].size(), view.texts[i + 1].size());
  EXPECT_EQ(view.texts[7], kAllZeroCode);
  EXPECT_EQ(kAllZeroCode.size(), 153u);
  EXPECT_EQ(form.hexLines().lines().size(), 8u);
  // The view dies before the form, so it is detached first.
  form.codeBox().attach(nullptr);
}

TEST(WholeNetworkTest, EntriesReachTheCodeTextAndTheLines) {
  HeadlessCalculator calc;
  EXPECT_EQ(calc.code(), kAllZeroCode);
  EXPECT_EQ(calc.lines()[5], ":10424000000000000000000000000000000000006E");

  calc.setTimes(1, 8, 0, 20, 30);
  // 08:00 is 480 minutes, 01E0 in hex, and 20:30 is 1230, 04CE.
  EXPECT_TRUE(calc.code().starts_with("01E0  04CE | 0000  0000 | "));
  EXPECT_EQ(calc.lines()[1].substr(0, 17),
            ":1042000001"
            "00E000");

  calc.setPulse(1, 5, true);
  calc.setPulse(8, 255, true);
  EXPECT_EQ(calc.code().substr(104, 33), "05  00  00  00  00  00  00  FF | ");
  // One bit for each ticked pulse box, interval 1 lowest: 01 for interval 1 and 80 for interval 8
  // give 81.
  EXPECT_EQ(calc.code().substr(137, 5), "81 | ");

  calc.setCorrection("-1");
  // The word is 8000 hex minus the correction, so -1 gives 8001.
  EXPECT_TRUE(calc.code().ends_with(" | 0000 | 8001"));
  calc.setReset(6, 15);
  EXPECT_TRUE(calc.code().ends_with(" | 0177 | 8001"));
  EXPECT_EQ(calc.code().size(), 153u);
  // Each byte is followed by 00: flags 81, reset 01 77 (375 minutes), correction 80 01, then FF
  // filling. The record's bytes add up to 19 in the low byte, and the closing checksum E7 brings
  // that to zero.
  EXPECT_EQ(calc.lines()[6],
            ":10425000810001007700800001"
            "00FF00FF00FF00E7");
}

TEST(WholeNetworkTest, AClampedOrEmptiedEntryIsWhatTheCodeTextHolds) {
  HeadlessCalculator calc;
  IntervalPanel& p = calc.form().interval(2);
  HeadlessCalculator::type(p.onHours(), "12");
  // Interval 2 starts at 13 and its off time at 19, after four digits and two blanks. 12:00 is 720
  // minutes, 02D0.
  EXPECT_EQ(calc.code().substr(13, 4), "02D0");
  HeadlessCalculator::type(p.onHours(), "");  // the box shows "0" and the text follows it
  EXPECT_EQ(p.onHours().text(), "0");
  EXPECT_EQ(calc.code().substr(13, 4), "0000");
  HeadlessCalculator::type(p.offMinutes(), "75");
  EXPECT_EQ(p.offMinutes().text(), "59");
  EXPECT_EQ(calc.code().substr(19, 4), "003B");
}

TEST(WholeNetworkTest, ACorrectionChangeAloneKeepsTheGroupsPieces) {
  HeadlessCalculator calc;
  calc.setTimes(4, 23, 59, 0, 1);
  const std::string before = calc.code();
  calc.setCorrection("$ff");
  // The first 149 characters are everything before the correction word. $ff is hex for 255, and
  // 8000 - FF is 7F01.
  EXPECT_EQ(calc.code().substr(0, 149), before.substr(0, 149));
  EXPECT_TRUE(calc.code().ends_with("7F01"));
  EXPECT_EQ(calc.form().correctionPanel().secondsLabel().caption(), "672.3585");
}

struct SavedStateTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    dir = fs::temp_directory_path() / ("timercalc-state-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  static std::string golden(const char* name) {
    return readBytes(fs::path(TIMERCALC_TEST_DATA) / "app" / name);
  }
};

TEST_F(SavedStateTest, SavedFilesMatchTheGoldenBytes) {
  HeadlessCalculator calc;
  ASSERT_EQ(calc.save((dir / "zero.txt").string()), std::nullopt);
  EXPECT_EQ(readBytes(dir / "zero.txt"), golden("zero_settings.txt"));

  // The mix covers on before off, off before on, equal times, a length whose box is clear
  // (interval 4), a ticked box with length 0 (interval 6) and the longest pulse.
  calc.setTimes(1, 8, 0, 20, 30);
  calc.setTimes(2, 22, 0, 6, 0);
  calc.setTimes(3, 12, 15, 12, 15);
  calc.setPulse(3, 10, true);
  calc.setTimes(4, 0, 59, 23, 59);
  calc.setPulse(4, 200, false);
  calc.setTimes(6, 7, 5, 7, 6);
  calc.setPulse(6, 0, true);
  calc.setTimes(7, 23, 59, 0, 0);
  calc.setTimes(8, 18, 45, 19, 0);
  calc.setPulse(8, 255, true);
  calc.setReset(6, 15);
  calc.setCorrection("-1");
  ASSERT_EQ(calc.save((dir / "rich.txt").string()), std::nullopt);
  EXPECT_EQ(readBytes(dir / "rich.txt"), golden("rich_settings.txt"));
  ASSERT_EQ(calc.save((dir / "again").string()), std::nullopt);  // no extension added
  EXPECT_EQ(readBytes(dir / "again"), golden("rich_settings.txt"));
}

TEST_F(SavedStateTest, SavingBeforeTheFirstRunWritesAnEmptyFile) {
  ManualClock clock;
  ScriptedSaveDialog dialog;
  Network net{Platform{&clock, nullptr, nullptr, &dialog}};
  TClassMainForm_2577B50 form(net);
  form.build();
  net.makeLive();
  // The clock is never advanced, so the start-up runs stay pending and there are no lines to
  // write.
  net.runStartup();
  dialog.answer((dir / "early.txt").string());
  form.saveButton().userClick();
  EXPECT_TRUE(fs::exists(dir / "early.txt"));
  EXPECT_EQ(fs::file_size(dir / "early.txt"), 0u);
}

TEST_F(SavedStateTest, AFailedSaveSaysSoAndLeavesTheOldFile) {
  HeadlessCalculator calc;
  // A folder under the target name makes the write fail on purpose, and it must still be a folder
  // afterwards.
  fs::create_directory(dir / "taken");
  const auto message = calc.save((dir / "taken").string());
  ASSERT_TRUE(message.has_value());
  EXPECT_NE(message->find("не сохранен"), std::string::npos) << *message;
  EXPECT_TRUE(fs::is_directory(dir / "taken"));
}

}  // namespace
}  // namespace tc

namespace tc {
namespace {

// The command line enters its settings before the start-up computes; the window's user types them
// after. Random settings, with corners mixed in, must give the same lines and code text both ways.
TEST(HeadlessEntryTest, SettingsEnteredBeforeStartGiveWhatTypingAfterGives) {
  // A fixed seed, so that a failing round number can be run again.
  std::mt19937 random(20261216);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  // One draw in six is a corner, 00:00 or 23:59; plain draws would seldom hit either of 1440
  // values.
  auto minute = [&] { return pick(0, 5) == 0 ? (pick(0, 1) ? 0 : 1439) : pick(0, 1439); };
  for (int round = 0; round < 60; ++round) {
    firmware::TimerSettings s;
    for (auto& i : s.intervals) {
      if (pick(0, 3) == 0) continue;  // left at the start values
      i.on = minute();
      // Equal times select the switch-off mode, which two independent draws would almost never
      // give.
      i.off = pick(0, 4) == 0 ? i.on : minute();
      i.pulse = pick(0, 1) == 1;
      i.pulseLength = pick(0, 3) == 0 ? (pick(0, 1) ? 0 : 255) : pick(0, 255);
    }
    s.reset = pick(0, 1) ? 0 : minute();
    s.correction = pick(0, 2) == 0 ? 0 : pick(firmware::kMinCorrection, firmware::kMaxCorrection);

    HeadlessCalculator typed;
    // The first calculator is started and then typed into; the second gets the settings in its
    // constructor, before its start-up.
    typed.setAll(s);
    HeadlessCalculator entered(s);
    ASSERT_EQ(entered.code(), typed.code()) << "round " << round;
    ASSERT_EQ(entered.lines(), typed.lines()) << "round " << round;
  }
}

}  // namespace
}  // namespace tc
