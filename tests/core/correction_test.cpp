/*
 * Checks the clock-correction and reset-time panels, each built alone inside a plain group box.
 * Typing into a panel's boxes makes it compute, store the result in its data outputs and fire
 * output point 0, which a Sink records. The correction is encoded as 8000 hex minus the entry, the
 * reset time as minutes since midnight in four hex digits. Input point 0 repeats the computation
 * without any typing. The tests clear the Sink before the step they watch, so its list shows
 * exactly what that step fired.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "correction/correction_panel.h"
#include "correction/reset_panel.h"
#include "tests/support/sink.h"

namespace tc {
namespace {

// The window is created with this font, and the panels' frames are expected to carry the same one;
// the text font belongs to the labels and boxes inside.
const FontSpec kFrameFont{"MS Sans Serif", 8, false, 1};
const FontSpec kTextFont{"Arial", 9, false, 204};

// A panel hanging in a stand-in window, its output point 0 watched.
template <class Panel>
struct PanelTest : ::testing::Test {
  // Declaration order matters: the panel is constructed with the network and the window, so both
  // must exist before it and outlive it.
  Network net{Platform{}};
  THIGroupBox window{net, nullptr, Rect{0, 0, 985, 460}, "", kFrameFont};
  Panel panel{net, &window};
  Sink done{net};
  void SetUp() override {
    // The sink is linked before build() and before the network goes live, so no event of the panel
    // can be missed.
    link(panel.out(0), done.in(0));
    panel.build();
    net.makeLive();
  }
};

// --- Clock correction ---------------------------------------------------------------------------

using CorrectionPanelTest = PanelTest<TClassChildGroupBox_3EE0560>;

// Child positions count from the frame, not from the window: the unit label ends at 250 + 83 =
// 333, inside the frame's width of 350. The frame starts at 610, ten pixels after the reset
// panel's right edge at 335 + 265 = 600.
TEST_F(CorrectionPanelTest, ControlsSitInTheFrameAsLaidOut) {
  auto& p = panel;
  ASSERT_EQ(window.children(), std::vector<Control*>{&p.frame()});
  EXPECT_EQ(p.frame().children(), (std::vector<Control*>{&p.titleLabel(), &p.entryBox(),
                                                         &p.secondsLabel(), &p.unitLabel()}));
  EXPECT_EQ(p.frame().rect(), (Rect{610, 310, 350, 35}));
  EXPECT_EQ(p.frame().caption(), "");
  EXPECT_EQ(p.frame().font(), kFrameFont);

  EXPECT_EQ(p.titleLabel().rect(), (Rect{15, 12, 95, 19}));
  EXPECT_EQ(p.titleLabel().caption(), "Коррекция хода");
  EXPECT_TRUE(p.titleLabel().autoSize());
  EXPECT_EQ(p.entryBox().rect(), (Rect{118, 10, 50, 21}));
  EXPECT_EQ(p.entryBox().text(), "0");
  // Three characters bound the decimal entries to -99 through 999.
  EXPECT_EQ(p.entryBox().maxLength(), 3u);
  EXPECT_EQ(p.entryBox().colour(), Colour::Window);
  EXPECT_EQ(p.secondsLabel().rect(), (Rect{185, 12, 56, 19}));
  EXPECT_EQ(p.secondsLabel().caption(), "0");
  EXPECT_EQ(p.secondsLabel().align(), Align::Right);
  // Right alignment needs a fixed width: the figures end at 185 + 56 = 241 however long they are,
  // just before the unit at 250.
  EXPECT_FALSE(p.secondsLabel().autoSize());
  EXPECT_EQ(p.unitLabel().rect(), (Rect{250, 12, 83, 19}));
  EXPECT_EQ(p.unitLabel().caption(), "секунд в сутки");
  for (Control* c : p.frame().children()) EXPECT_EQ(c->font(), kTextFont);
  EXPECT_EQ(window.find("CorrectionBox"), &p.entryBox());
}

// Seconds are the entry times 2.6367, without trailing zeros: 100 gives 263.67. The word is 8000
// hex minus the entry, so 3 gives 7FFD and -99 gives 8063. The first row retypes the "0" already
// shown and still expects one computation.
TEST_F(CorrectionPanelTest, EntryGivesSecondsAndCorrectionWord) {
  struct Case {
    const char* text;
    const char* seconds;
    const char* word;
  } cases[] = {
      {"0", "0", "8000"},        {"1", "2.6367", "7FFF"},      {"-1", "-2.6367", "8001"},
      {"3", "7.9101", "7FFD"},   {"999", "2634.0633", "7C19"}, {"-99", "-261.0333", "8063"},
      {"100", "263.67", "7F9C"}, {"$ff", "672.3585", "7F01"},  {"0xA", "26.367", "7FF6"},
      {"+7", "18.4569", "7FF9"}, {"$FF", "672.3585", "7F01"},
  };
  for (const auto& c : cases) {
    done.got.clear();
    panel.entryBox().userEdit(c.text, int(std::string(c.text).size()));
    EXPECT_EQ(panel.secondsLabel().caption(), c.seconds) << c.text;
    EXPECT_EQ(panel.dout(0).get(), TData(c.word)) << c.text;
    EXPECT_EQ(done.got, std::vector<TData>{TData(c.word)}) << c.text;
  }
}

// The entry 5 leaves the word 7FFB and 13.1835 seconds, and both must survive every lone sign or
// prefix.
TEST_F(CorrectionPanelTest, HalfTypedNumberStandsWithoutAComputation) {
  panel.entryBox().userEdit("5", 1);
  for (const char* lone : {"-", "+", "$", "0x"}) {
    done.got.clear();
    panel.entryBox().userEdit(lone, int(std::string(lone).size()));
    EXPECT_EQ(panel.entryBox().text(), lone);
    EXPECT_TRUE(done.got.empty()) << lone;
    EXPECT_EQ(panel.dout(0).get(), TData("7FFB")) << lone;
    EXPECT_EQ(panel.secondsLabel().caption(), "13.1835") << lone;
  }
  panel.entryBox().userEdit("-", 1);
  panel.entryBox().userEdit("-5", 2);
  // The list was last cleared in the loop's final pass, so this single word also shows that the
  // "-" typed before "-5" fired nothing.
  EXPECT_EQ(done.got, std::vector<TData>{TData("8005")});

  // The chain passing while the box holds a lone sign computes with 0.
  panel.entryBox().userEdit("-", 1);
  done.got.clear();
  // A run from outside cannot wait for the number to be finished, so it takes 0 and leaves the "-"
  // for the user to complete.
  panel.in(0).run();
  EXPECT_EQ(done.got, std::vector<TData>{TData("8000")});
  EXPECT_EQ(panel.entryBox().text(), "-");
}

TEST_F(CorrectionPanelTest, InvalidTypingIsUndoneWithoutAComputation) {
  panel.entryBox().userEdit("5", 1);
  done.got.clear();
  for (const char* bad : {"5-", "5g", "g5", "--5"}) {
    panel.entryBox().userEdit(bad, 2);
    EXPECT_EQ(panel.entryBox().text(), "5") << bad;
    // The caret returns to where it stood after the accepted "5", not to the position of the
    // refused typing.
    EXPECT_EQ(panel.entryBox().caret(), 1) << bad;
  }
  EXPECT_TRUE(done.got.empty());
  EXPECT_EQ(panel.dout(0).get(), TData("7FFB"));
}

// The value sent to the input point has no influence; the panel reads its own box. The entry -12
// gives 8000 + C = 800C hex, and the repeated run fires again although the word is unchanged.
TEST_F(CorrectionPanelTest, InputPointRecomputesWithTheSameWord) {
  EXPECT_TRUE(panel.dout(0).get().empty());  // nothing before the first computation
  panel.in(0).run("ignored");
  panel.entryBox().userEdit("-12", 3);
  panel.in(0).run();
  EXPECT_EQ(done.got, (std::vector<TData>{TData("8000"), TData("800C"), TData("800C")}));
  EXPECT_EQ(panel.secondsLabel().caption(), "-31.6404");
}

TEST_F(CorrectionPanelTest, EmptiedBoxShowsZeroAndComputesWithIt) {
  panel.entryBox().userEdit("12", 2);
  done.got.clear();
  panel.entryBox().userEdit("", 0);
  EXPECT_EQ(panel.entryBox().text(), "0");
  // Exactly one event: putting "0" into the emptied box must not start a second computation.
  EXPECT_EQ(done.got, std::vector<TData>{TData("8000")});
  EXPECT_EQ(panel.secondsLabel().caption(), "0");
  EXPECT_EQ(panel.dout(0).get(), TData("8000"));
}

// --- Time at reset ------------------------------------------------------------------------------

using ResetPanelTest = PanelTest<TClassChildGroupBox_3EE0400>;

TEST_F(ResetPanelTest, ControlsSitInTheFrameAsLaidOut) {
  auto& p = panel;
  ASSERT_EQ(window.children(), std::vector<Control*>{&p.frame()});
  EXPECT_EQ(p.frame().children(), (std::vector<Control*>{&p.titleLabel(), &p.hoursBox(),
                                                         &p.colonLabel(), &p.minutesBox()}));
  EXPECT_EQ(p.frame().rect(), (Rect{335, 310, 265, 35}));
  EXPECT_EQ(p.frame().font(), kFrameFont);
  EXPECT_EQ(p.titleLabel().rect(), (Rect{10, 12, 109, 19}));
  EXPECT_EQ(p.titleLabel().caption(), "Время при сбросе");
  EXPECT_EQ(p.titleLabel().font(), kTextFont);
  EXPECT_EQ(p.colonLabel().rect(), (Rect{185, 9, 10, 23}));
  EXPECT_EQ(p.colonLabel().caption(), ":");
  EXPECT_EQ(p.colonLabel().align(), Align::Center);
  EXPECT_EQ(p.colonLabel().font(), (FontSpec{"Arial", 12, true, 204}));
  for (auto* box : {&p.hoursBox(), &p.minutesBox()}) {
    EXPECT_EQ(box->text(), "0");
    // The limit is three, although two digits cover the range, so entries such as "007" and "999"
    // can be typed and must be handled.
    EXPECT_EQ(box->maxLength(), 3u);
    EXPECT_EQ(box->font(), kTextFont);
  }
  EXPECT_EQ(p.hoursBox().rect(), (Rect{130, 9, 50, 21}));
  EXPECT_EQ(p.minutesBox().rect(), (Rect{200, 9, 50, 21}));
  EXPECT_EQ(window.find("ResetHoursBox"), &p.hoursBox());
  EXPECT_EQ(window.find("ResetMinutesBox"), &p.minutesBox());
}

// Output 0 carries the digits with the separator for the code text, output 1 the digits alone. For
// 6:15 the value is 6 * 60 + 15 = 375, which is 0177 hex.
TEST_F(ResetPanelTest, TimeGivesMinutesSinceMidnight) {
  struct Case {
    const char* hours;
    const char* minutes;
    const char* digits;
  } cases[] = {
      {"0", "0", "0000"}, {"23", "59", "059F"}, {"12", "30", "02EE"},
      {"1", "0", "003C"}, {"6", "15", "0177"},  {"007", "05", "01A9"},
  };
  for (const auto& c : cases) {
    panel.hoursBox().userEdit(c.hours, 1);
    panel.minutesBox().userEdit(c.minutes, 1);
    const std::string joined = std::string(c.digits) + " | ";
    EXPECT_EQ(panel.dout(0).get(), TData(joined)) << c.hours << ":" << c.minutes;
    EXPECT_EQ(panel.dout(1).get(), TData(c.digits));
    // Only the last event is compared, because typing the hours already computes once with the
    // previous row's minutes.
    EXPECT_EQ(done.got.back(), TData(joined));
  }
}

// The replacement must not fire on its own: 24:59 becomes 23:59 and yields the single result 059F,
// with no event for the unclamped hour.
TEST_F(ResetPanelTest, OutOfRangeIsReplacedByTheLimitAndComputedOnce) {
  struct Case {
    bool hours;
    const char* typed;
    const char* other;  // the other box
    const char* shown;
    const char* digits;
  } cases[] = {
      {true, "25", "0", "23", "0564"},   {true, "999", "0", "23", "0564"},
      {true, "24", "59", "23", "059F"},  {false, "75", "0", "59", "003B"},
      {false, "60", "12", "59", "030B"},
  };
  for (const auto& c : cases) {
    THIEditNumber& box = c.hours ? panel.hoursBox() : panel.minutesBox();
    THIEditNumber& other = c.hours ? panel.minutesBox() : panel.hoursBox();
    // The other box is set first and its event cleared, so the list holds only what the
    // out-of-range entry causes.
    other.userEdit(c.other, 1);
    done.got.clear();
    box.userEdit(c.typed, int(std::string(c.typed).size()));
    EXPECT_EQ(box.text(), c.shown) << c.typed;
    EXPECT_EQ(done.got, std::vector<TData>{TData(std::string(c.digits) + " | ")}) << c.typed;
  }
}

// Unlike the correction box, these boxes take digits only, so even a lone "-" is undone at once.
// The hour 7 stays in effect as 420 minutes, 01A4 hex.
TEST_F(ResetPanelTest, SignsAndLettersAreUndoneWithoutAComputation) {
  panel.hoursBox().userEdit("7", 1);
  done.got.clear();
  for (const char* bad : {"-", "-7", "7a", "$7", "+7"}) {
    panel.hoursBox().userEdit(bad, 1);
    EXPECT_EQ(panel.hoursBox().text(), "7") << bad;
  }
  panel.minutesBox().userEdit("x", 1);
  EXPECT_EQ(panel.minutesBox().text(), "0");
  EXPECT_TRUE(done.got.empty());
  EXPECT_EQ(panel.dout(1).get(), TData("01A4"));
}

TEST_F(ResetPanelTest, InputPointRecomputesWithTheSameText) {
  EXPECT_TRUE(panel.dout(0).get().empty());  // nothing before the first computation
  EXPECT_TRUE(panel.dout(1).get().empty());
  panel.in(0).run("ignored");
  panel.in(0).run();
  EXPECT_EQ(done.got, (std::vector<TData>{TData("0000 | "), TData("0000 | ")}));
}

// Each emptied box counts as zero by itself: 12:30 first becomes 12:00, 02D0 hex, and then 00:00.
TEST_F(ResetPanelTest, EmptiedBoxShowsZeroAndComputesWithIt) {
  panel.hoursBox().userEdit("12", 2);
  panel.minutesBox().userEdit("30", 2);
  done.got.clear();
  panel.minutesBox().userEdit("", 0);
  EXPECT_EQ(panel.minutesBox().text(), "0");
  panel.hoursBox().userEdit("", 0);
  EXPECT_EQ(panel.hoursBox().text(), "0");
  EXPECT_EQ(done.got, (std::vector<TData>{TData("02D0 | "), TData("0000 | ")}));
}

}  // namespace
}  // namespace tc
