// The day of each interval as spans, against the panels' own mode decision; the chart drawn from
// it as a bitmap, as SVG and as terminal text.
#include "intervals/day_chart.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "app/day_chart_feed.h"
#include "intervals/interval_panel.h"
#include "tests/support/user_model.h"

namespace tc {
namespace {

using firmware::IntervalSettings;
using firmware::TimerSettings;

constexpr int H = 3600;

IntervalSettings times(int onH, int onM, int offH, int offM) {
  return {onH * 60 + onM, offH * 60 + offM, false, 0};
}
IntervalSettings pulse(int h, int m, int seconds) { return {h * 60 + m, 0, true, seconds}; }

struct Case {
  const char* name;
  IntervalSettings record;
  IntervalMode mode;
  std::vector<DaySpan> on, pulse;
  std::optional<int> offMark;
  const char* words;
};

const std::vector<Case> kCases = {
    {"on then off",
     times(8, 0, 20, 30),
     kModeOnOff,
     {{8 * H, 20 * H + 1800}},
     {},
     {},
     "08:00–20:30"},
    {"across midnight",
     times(22, 0, 6, 0),
     kModeOffOn,
     {{22 * H, 24 * H}, {0, 6 * H}},
     {},
     {},
     "22:00–06:00"},
    {"same times: switch off only", times(23, 0, 23, 0), kModeOff, {}, {}, 23 * H, "выкл. в 23:00"},
    {"00:00-00:00", times(0, 0, 0, 0), kModeOff, {}, {}, 0, "выкл. в 00:00"},
    {"00:00-23:59", times(0, 0, 23, 59), kModeOnOff, {{0, 86340}}, {}, {}, "00:00–23:59"},
    {"23:59-00:00: nothing after midnight",
     times(23, 59, 0, 0),
     kModeOffOn,
     {{86340, 86400}},
     {},
     {},
     "23:59–00:00"},
    {"23:59-00:01",
     times(23, 59, 0, 1),
     kModeOffOn,
     {{86340, 86400}, {0, 60}},
     {},
     {},
     "23:59–00:01"},
    {"pulse", pulse(6, 15, 10), kModePulse, {}, {{22500, 22510}}, {}, "импульс 10 с в 06:15"},
    {"pulse at 23:59 of 255 s runs past midnight",
     pulse(23, 59, 255),
     kModePulse,
     {},
     {{86340, 86400}, {0, 195}},
     {},
     "импульс 255 с в 23:59"},
    {"pulse box ticked, length 0", pulse(6, 15, 0), kModeNone, {}, {}, {}, "нет"},
    {"pulse length without the box has no effect",
     {8 * 60, 17 * 60 + 30, false, 200},
     kModeOnOff,
     {{8 * H, 17 * H + 1800}},
     {},
     {},
     "08:00–17:30"},
    {"the box makes a pulse whatever the times",
     {22 * 60, 6 * 60, true, 5},
     kModePulse,
     {},
     {{22 * H, 22 * H + 5}},
     {},
     "импульс 5 с в 22:00"},
};

TEST(DaySpans, EachModeAndTheEdgesOfTheDay) {
  for (const Case& c : kCases) {
    const IntervalDay d = dayOf(c.record);
    EXPECT_EQ(d.record, c.record) << c.name;
    EXPECT_EQ(d.mode, c.mode) << c.name;
    EXPECT_EQ(d.on, c.on) << c.name;
    EXPECT_EQ(d.pulse, c.pulse) << c.name;
    EXPECT_EQ(d.offMark, c.offMark) << c.name;
    EXPECT_EQ(dayWords(d), c.words) << c.name;
  }
  EXPECT_EQ(dayWords(dayOf(pulse(6, 15, 10)), true), "pulse 10 s at 06:15");
  EXPECT_EQ(dayWords(dayOf(times(22, 0, 6, 0)), true), "22:00-06:00");
  EXPECT_EQ(dayWords(dayOf(times(23, 0, 23, 0)), true), "off at 23:00");
  EXPECT_EQ(dayWords(dayOf(pulse(0, 0, 0)), true), "none");
}

using usermodel::SeededChoices;

// Random typing, emptied boxes, clamps and pulse-box clicks: after each, every panel's day comes
// from what its cable holds, and its mode is the one the panel's own decision pictures.
TEST(DaySpans, AgreeWithThePanelsModeDecisionInRandomStates) {
  HeadlessCalculator calc;
  usermodel::Model model(calc);
  SeededChoices choices(2112);
  for (int i = 0; i < 3000; ++i) {
    const std::string action = model.act(choices);
    // the windows' charts read the same values back out of the code text
    const auto fromCode = settingsOfCode(calc.code());
    ASSERT_TRUE(fromCode) << calc.code();
    for (int k = 1; k <= 8; ++k) {
      IntervalPanel& panel = calc.form().interval(k);
      const auto record = recordOf(panel);
      ASSERT_TRUE(record) << action;
      ASSERT_EQ(fromCode->intervals[size_t(k - 1)], *record) << action;
      const IntervalDay d = dayOf(*record);
      ASSERT_EQ(TData(int32_t(d.mode)), panel.mode()) << "action " << i << ": " << action;
      // on seconds: the time from switch-on round to switch-off
      int total = 0;
      for (const DaySpan& s : d.on) total += s.to - s.from;
      const int expected = d.mode == kModeOnOff || d.mode == kModeOffOn
                               ? ((record->off - record->on + 1440) % 1440) * 60
                               : 0;
      ASSERT_EQ(total, expected) << action;
    }
  }
}

TEST(DaySpans, RecordOfAPanelIsWhatItsCableHolds) {
  HeadlessCalculator calc;
  calc.setTimes(2, 22, 0, 6, 30);
  calc.setPulse(5, 200, true);
  EXPECT_EQ(recordOf(calc.form().interval(2)), (IntervalSettings{1320, 390, false, 0}));
  EXPECT_EQ(recordOf(calc.form().interval(5)), (IntervalSettings{0, 0, true, 200}));
}

TEST(DayChartFeed, FollowsEveryChangeOfTheWindow) {
  HeadlessCalculator calc;
  int told = 0;
  auto feed = std::make_unique<DayChartFeed>(calc.form().window(), [&] { ++told; });
  ASSERT_TRUE(feed->day());
  EXPECT_EQ((*feed->day())[2].mode, kModeOff);  // the start values: 00:00-00:00
  calc.setTimes(3, 22, 0, 6, 0);
  EXPECT_GT(told, 0);
  EXPECT_EQ((*feed->day())[2].on, (std::vector<DaySpan>{{22 * H, 24 * H}, {0, 6 * H}}));
  told = 0;
  calc.setPulse(8, 30, true);
  EXPECT_GT(told, 0);
  EXPECT_EQ((*feed->day())[7].pulse, (std::vector<DaySpan>{{0, 30}}));
  // an emptied box counts as 0
  told = 0;
  HeadlessCalculator::type(calc.form().interval(3).onHours(), "");
  EXPECT_GT(told, 0);
  EXPECT_EQ((*feed->day())[2].on, (std::vector<DaySpan>{{0, 6 * H}}));
  feed.reset();  // a feed gone is told nothing
  calc.setTimes(1, 1, 0, 2, 0);
}

TEST(DayChartFeed, CodeTextsThatAreNotCompleteGiveNothing) {
  HeadlessCalculator calc;
  const std::string code = calc.code();
  ASSERT_EQ(code.size(), 153u);
  EXPECT_TRUE(settingsOfCode(code));
  EXPECT_FALSE(settingsOfCode("0"));
  EXPECT_FALSE(settingsOfCode(code.substr(0, 152)));
  EXPECT_FALSE(settingsOfCode(code.substr(0, 152) + "G"));
  std::string late = code;
  late.replace(0, 4, "05A0");  // 24:00
  EXPECT_FALSE(settingsOfCode(late));
}

// All eight at once, overlapping one another.
TimerSettings allEight() {
  TimerSettings s;
  s.intervals = {times(8, 0, 20, 30), times(22, 0, 6, 0),         pulse(6, 15, 10),
                 times(23, 0, 23, 0), times(0, 0, 0, 0),          pulse(23, 59, 255),
                 times(7, 10, 9, 20), {12 * 60, 12 * 60, true, 0}};
  return s;
}

TEST(DayChartBitmap, DrawsSpansPulsesOffMarksAndTheTimeOfDay) {
  const Day day = dayOf(allEight());
  const int w = 960, h = 360;
  const DayChartGeometry g(w, h);
  const Bitmap b = dayChartBitmap(day, w, h, 15 * H + 30 * 60);
  ASSERT_EQ(b.width, w);
  ASSERT_EQ(b.height, h);
  auto mid = [&](int row) { return (g.barTop(row) + g.barBottom(row)) / 2; };

  EXPECT_EQ(b.at(0, 0), kChartBackground);
  // row 1, 08:00-20:30: red inside, plot white just outside
  EXPECT_EQ(b.at(g.xOf(8 * H), mid(0)), kChartOn);
  EXPECT_EQ(b.at(g.xOf(20 * H + 1800) - 1, mid(0)), kChartOn);
  EXPECT_EQ(b.at(g.xOf(20 * H + 1800) + 1, mid(0)), kChartPlot);
  EXPECT_EQ(b.at(g.xOf(8 * H) - 2, mid(0)), kChartPlot);
  // above and below the bar the row stays white
  EXPECT_EQ(b.at(g.xOf(14 * H) + 2, g.barTop(0) - 1), kChartPlot);
  // row 2 across midnight: both ends red, the middle of the day white
  EXPECT_EQ(b.at(g.plotLeft + 1, mid(1)), kChartOn);
  EXPECT_EQ(b.at(g.plotLeft + g.plotWidth - 2, mid(1)), kChartOn);
  EXPECT_EQ(b.at(g.xOf(14 * H) + 2, mid(1)), kChartPlot);
  // row 3: a 10 s pulse is a thin green mark, never invisible
  EXPECT_EQ(b.at(g.xOf(22500), mid(2)), kChartPulse);
  EXPECT_EQ(b.at(g.xOf(22500) + g.markWidth(), mid(2)), kChartPlot);
  // row 4: a blue switch-off mark at 23:00
  EXPECT_EQ(b.at(g.xOf(23 * H), mid(3)), kChartOff);
  EXPECT_EQ(b.at(g.xOf(23 * H) - 2, mid(3)), kChartPlot);
  // row 5: the mark at 00:00 stays inside the plot
  EXPECT_EQ(b.at(g.plotLeft + 1, mid(4)), kChartOff);
  // row 6: a pulse at 23:59 shows at the end and the start of the day
  EXPECT_EQ(b.at(g.plotLeft + g.plotWidth - 2, mid(5)), kChartPulse);
  EXPECT_EQ(b.at(g.plotLeft + 1, mid(5)), kChartPulse);
  // row 8: nothing at all
  int coloured = 0;
  for (int x = g.plotLeft; x < g.plotLeft + g.plotWidth; ++x) {
    const uint32_t p = b.at(x, mid(7));
    coloured += p == kChartOn || p == kChartPulse || p == kChartOff;
  }
  EXPECT_EQ(coloured, 0);
  // the time of day, grey, through every row; none without it
  const int now = g.xOf(15 * H + 30 * 60);
  for (int row = 0; row < 8; ++row) EXPECT_EQ(b.at(now, mid(row)), kChartNow) << row;
  EXPECT_NE(dayChartBitmap(day, w, h).at(now, mid(7)), kChartNow);
}

TEST(DayChartBitmap, AnySizeDrawsWithinItsPixels) {
  const Day day = dayOf(allEight());
  for (auto [w, h] : {std::pair{0, 0},
                      {1, 1},
                      {-5, 10},
                      {40, 30},
                      {60, 40},
                      {300, 100},
                      {2400, 1200},
                      {5000, 90}}) {
    const Bitmap b = dayChartBitmap(day, w, h, 86399);
    ASSERT_EQ(b.width, std::max(0, w));
    ASSERT_EQ(b.pixels.size(), size_t(b.width) * size_t(b.height));
    for (uint32_t p : b.pixels) ASSERT_NE(p, 0u) << w << "x" << h;  // every pixel painted
  }
  // too small for rows: background alone
  const Bitmap tiny = dayChartBitmap(day, 40, 30);
  for (uint32_t p : tiny.pixels) ASSERT_EQ(p, kChartBackground);
  // larger charts scale the marks and digits up
  EXPECT_GT(DayChartGeometry(2400, 1200).markWidth(), DayChartGeometry(480, 270).markWidth());
}

TEST(DayChartSvg, TheSameDrawingAsText) {
  const Day day = dayOf(allEight());
  const DayChartGeometry g(960, 360);
  const std::string svg = dayChartSvg(day, 960, 360);
  EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_NE(svg.find("width=\"960\" height=\"360\" viewBox=\"0 0 960 360\""), std::string::npos);
  // row 1's span, as the bitmap has it
  const std::string span = "<rect x=\"" + std::to_string(g.xOf(8 * H)) + "\" y=\"" +
                           std::to_string(g.barTop(0)) + "\" width=\"" +
                           std::to_string(g.xOf(20 * H + 1800) - g.xOf(8 * H)) + "\" height=\"" +
                           std::to_string(g.barBottom(0) - g.barTop(0)) + "\" fill=\"#FF0000\"/>";
  EXPECT_NE(svg.find(span), std::string::npos) << span;
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("fill=\"#FF0000\""), 4u);  // 1, 2 (two spans), 7
  EXPECT_EQ(count("fill=\"#267F00\""), 3u);  // 3, 6 (two parts)
  EXPECT_EQ(count("fill=\"#0026FF\""), 2u);  // 4, 5
  EXPECT_EQ(count("<text "), 9u + 8u);       // the ruler 0..24 and the rows 1..8
  EXPECT_EQ(count("fill=\"#707070\""), 0u);
  EXPECT_EQ(count("#707070"), 0u);
  EXPECT_NE(dayChartSvg(day, 960, 360, 0).find("fill=\"#707070\""), std::string::npos);
}

TEST(DayChartText, TheTableAtHalfHoursAndQuarters) {
  const Day day = dayOf(allEight());
  EXPECT_EQ(dayChartText(day),
            "  0     3     6     9     12    15    18    21    24\n"
            "  | ' ' | ' ' | ' ' | ' ' | ' ' | ' ' | ' ' | ' ' |\n"
            "1 ················█████████████████████████·······  08:00–20:30\n"
            "2 ████████████································████  22:00–06:00\n"
            "3 ············┃···································  импульс 10 с в 06:15\n"
            "4 ··············································▼·  выкл. в 23:00\n"
            "5 ▼···············································  выкл. в 00:00\n"
            "6 ┃··············································┃  импульс 255 с в 23:59\n"
            "7 ··············▐███▌·····························  07:10–09:20\n"
            "8 ················································  нет\n");
  const std::string quarters = dayChartText(day, {4, true});
  EXPECT_EQ(quarters.substr(0, quarters.find('\n', quarters.find("\n7 ") + 1)),
            "  0           3           6           9           12          15          18          "
            "21          24\n"
            "  |   '   '   |   '   '   |   '   '   |   '   '   |   '   '   |   '   '   |   '   '   "
            "|   '   '   |\n"
            "1 "
            "................................##################################################...."
            "..........  08:00-20:30\n"
            "2 "
            "########################.............................................................."
            "..########  22:00-06:00\n"
            "3 "
            ".........................|............................................................"
            "..........  pulse 10 s at 06:15\n"
            "4 "
            "......................................................................................"
            "......v...  off at 23:00\n"
            "5 "
            "v....................................................................................."
            "..........  off at 00:00\n"
            "6 "
            "|....................................................................................."
            ".........|  pulse 255 s at 23:59\n"
            "7 "
            "............................+########+................................................"
            "..........  07:10-09:20");
  // every line fits the width the command line chooses the style by
  for (int perHour : {2, 4}) {
    std::istringstream lines(dayChartText(day, {perHour, true}));
    for (std::string line; std::getline(lines, line);)
      EXPECT_LE(int(line.size()), dayChartTextWidth(perHour)) << line;
  }
}

}  // namespace
}  // namespace tc
