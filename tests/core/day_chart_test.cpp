// The day of each interval as spans, against the panels' own mode decision; the chart drawn from
// it as a bitmap, as SVG and as terminal text.
#include "intervals/day_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "app/day_chart_feed.h"
#include "intervals/interval_panel.h"
#include "tests/support/code_text.h"
#include "tests/support/user_model.h"

namespace tc {
namespace {

using firmware::IntervalSettings;
using firmware::TimerSettings;

// Seconds in an hour. Spans and marks count seconds from midnight, while the records count
// minutes, so 8 * H and 8 * 60 are both 08:00.
constexpr int H = 3600;

IntervalSettings times(int onH, int onM, int offH, int offM) {
  return {onH * 60 + onM, offH * 60 + offM, false, 0};
}
// The off time is left at 0, because a ticked box with a length above 0 makes a pulse whatever the
// off time is.
IntervalSettings pulse(int h, int m, int seconds) { return {h * 60 + m, 0, true, seconds}; }

// A record with the day expected from it. The spans and offMark are in seconds, 0 to 86400;
// offMark has a value only for equal times with the pulse box clear.
struct Case {
  const char* name;
  IntervalSettings record;
  IntervalMode mode;
  std::vector<DaySpan> on, pulse;
  std::optional<int> offMark;
  const char* words;
};

// A span over midnight is split, the evening part first: 22:00 to 06:00 gives 79200 to 86400, then
// 0 to 21600. An empty second part is left out, as for 23:59 to 00:00. A pulse splits the same
// way: 255 s from 86340 leaves 60 s before midnight and 195 after.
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
  // The second argument selects the plain style: English words and a hyphen in place of the dash.
  EXPECT_EQ(dayWords(dayOf(pulse(6, 15, 10)), true), "pulse 10 s at 06:15");
  EXPECT_EQ(dayWords(dayOf(times(22, 0, 6, 0)), true), "22:00-06:00");
  EXPECT_EQ(dayWords(dayOf(times(23, 0, 23, 0)), true), "off at 23:00");
  EXPECT_EQ(dayWords(dayOf(pulse(0, 0, 0)), true), "none");
}

using usermodel::SeededChoices;

// Random typing, emptied boxes, clamps and pulse-box clicks: after each, every panel's day comes
// from what its cable holds, and its mode is the one the panel's own decision pictures.
TEST(DaySpans, AgreeWithThePanelsModeDecisionInRandomStates) {
  // Two routes to the same settings are compared after each action: the panel's own cable through
  // recordOf, and the finished code text through settingsOfCode. Stale text in either one shows up
  // as a difference in some interval.
  HeadlessCalculator calc;
  usermodel::Model model(calc);
  SeededChoices choices(2112);
  for (int i = 0; i < 3000; ++i) {
    const std::string action = model.act(choices);
    // the windows' charts read the same values back out of the code text
    const auto fromCode = settingsOfCode(calc.code());
    // Must hold before the loop dereferences it; the text has to be complete after any action, an
    // emptied box included.
    ASSERT_TRUE(fromCode) << calc.code();
    for (int k = 1; k <= 8; ++k) {
      IntervalPanel& panel = calc.form().interval(k);
      const auto record = recordOf(panel);
      ASSERT_TRUE(record) << action;
      ASSERT_EQ(fromCode->intervals[size_t(k - 1)], *record) << action;
      const IntervalDay d = dayOf(*record);
      // The panel decided its mode through its own network, so this compares two separate
      // decisions, not one function with itself.
      ASSERT_EQ(TData(int32_t(d.mode)), panel.mode()) << "action " << i << ": " << action;
      // on seconds: the time from switch-on round to switch-off
      int total = 0;
      for (const DaySpan& s : d.on) total += s.to - s.from;
      // Adding 1440 keeps the dividend positive when off comes before on: 22:00 to 06:00 is 360 -
      // 1320 + 1440 = 480 minutes, or 28800 s. Without it, % would give a negative remainder.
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
  // 1320 is 22:00 and 390 is 06:30. The pulse length is 0 for a panel never given one.
  EXPECT_EQ(recordOf(calc.form().interval(2)), (IntervalSettings{1320, 390, false, 0}));
  EXPECT_EQ(recordOf(calc.form().interval(5)), (IntervalSettings{0, 0, true, 200}));
}

TEST(DayChartFeed, FollowsEveryChangeOfTheWindow) {
  HeadlessCalculator calc;
  int told = 0;
  // Held by pointer so that the feed can be destroyed halfway, while the window and the counter
  // live on.
  auto feed = std::make_unique<DayChartFeed>(calc.form().window(), [&] { ++told; });
  ASSERT_TRUE(feed->day());
  EXPECT_EQ((*feed->day())[2].mode, kModeOff);  // the start values: 00:00-00:00
  calc.setTimes(3, 22, 0, 6, 0);
  // Only some call is required, not a number of them, since setTimes enters several boxes.
  EXPECT_GT(told, 0);
  EXPECT_EQ((*feed->day())[2].on, (std::vector<DaySpan>{{22 * H, 24 * H}, {0, 6 * H}}));
  told = 0;
  calc.setPulse(8, 30, true);
  EXPECT_GT(told, 0);
  // Interval 8 still switches on at 00:00, so its 30 s pulse starts the day.
  EXPECT_EQ((*feed->day())[7].pulse, (std::vector<DaySpan>{{0, 30}}));
  // an emptied box counts as 0
  told = 0;
  HeadlessCalculator::type(calc.form().interval(3).onHours(), "");
  EXPECT_GT(told, 0);
  // With the hours gone the on time is 00:00, now before 06:00, so the two spans become one.
  EXPECT_EQ((*feed->day())[2].on, (std::vector<DaySpan>{{0, 6 * H}}));
  feed.reset();  // a feed gone is told nothing
  // Types into the window after the feed is gone. A subscription left behind would call into a
  // destroyed object here.
  calc.setTimes(1, 1, 0, 2, 0);
}

TEST(DayChartFeed, CodeTextsThatAreNotCompleteGiveNothing) {
  HeadlessCalculator calc;
  const std::string code = calc.code();
  ASSERT_EQ(code.size(), 153u);
  EXPECT_TRUE(settingsOfCode(code));
  EXPECT_FALSE(settingsOfCode("0"));
  EXPECT_FALSE(settingsOfCode(code.substr(0, 152)));
  // The right length, but G is no hex digit.
  EXPECT_FALSE(settingsOfCode(code.substr(0, 152) + "G"));
  std::string late = code;
  // 05A0 is 1440, one past the last minute of the day, 1439, so a well-formed text can still be
  // refused for its value.
  late.replace(0, 4, "05A0");  // 24:00
  EXPECT_FALSE(settingsOfCode(late));
}

// All eight at once, overlapping one another.
TimerSettings allEight() {
  // One row for each kind of drawing: a plain span, one over midnight, a pulse, a switch-off mark,
  // the same mark at 00:00, a pulse over midnight, a span off the half hours, and a ticked box
  // with length 0 that draws nothing. Several tests below count on these rows and their order.
  TimerSettings s;
  s.intervals = {times(8, 0, 20, 30), times(22, 0, 6, 0),         pulse(6, 15, 10),
                 times(23, 0, 23, 0), times(0, 0, 0, 0),          pulse(23, 59, 255),
                 times(7, 10, 9, 20), {12 * 60, 12 * 60, true, 0}};
  return s;
}

// The colour a list shows at a point: the last box over it.
uint32_t colourAt(const DayChartList& list, int x, int y) {
  // Later boxes paint over earlier ones, so the scan keeps the last hit. Right and bottom edges
  // are exclusive, and a point under no box gives 0.
  uint32_t colour = 0;
  for (const DayChartBox& b : list.boxes)
    if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) colour = b.colour;
  return colour;
}

TEST(DayChartList, DrawsSpansPulsesOffMarksAndTheTimeOfDay) {
  const Day day = dayOf(allEight());
  const DayChartList list = dayChartList(day, 960, 360, {}, 15 * H + 30 * 60);
  const DayChartLayout& g = list.layout;
  // Probes the middle of a bar. Rows count from 0, so row 0 is interval 1.
  auto at = [&](int x, int row) {
    return colourAt(list, x, (g.barTop(row) + g.barBottom(row)) / 2);
  };

  EXPECT_EQ(colourAt(list, 0, 0), kChartBackground);
  // row 1, 08:00-20:30: red inside, plot white just outside
  EXPECT_EQ(at(g.xOf(8 * H), 0), kChartOn);
  // The end of a span is exclusive: the last red pixel is the one before xOf(20:30).
  EXPECT_EQ(at(g.xOf(20 * H + 1800) - 1, 0), kChartOn);
  EXPECT_EQ(at(g.xOf(20 * H + 1800) + 1, 0), kChartPlot);
  EXPECT_EQ(at(g.xOf(8 * H) - 2, 0), kChartPlot);
  // above and below the bar the row stays white
  EXPECT_EQ(colourAt(list, g.xOf(14 * H) + 2, g.barTop(0) - 1), kChartPlot);
  // row 2 across midnight: both ends red, the middle of the day white
  EXPECT_EQ(at(g.plotLeft + 1, 1), kChartOn);
  EXPECT_EQ(at(g.plotLeft + g.plotWidth - 2, 1), kChartOn);
  EXPECT_EQ(at(g.xOf(14 * H) + 2, 1), kChartPlot);
  // row 3: a 10 s pulse is a thin green mark, never invisible
  EXPECT_EQ(at(g.xOf(22500), 2), kChartPulse);
  // 86400 s share at most 960 pixels, so one pixel stands for 90 s or more and a 10 s pulse would
  // vanish at true scale. It is widened to markWidth(), and just past that the plot is white
  // again.
  EXPECT_EQ(at(g.xOf(22500) + g.markWidth(), 2), kChartPlot);
  // row 4: a blue switch-off mark at 23:00
  EXPECT_EQ(at(g.xOf(23 * H), 3), kChartOff);
  // The mark begins at its time and extends to the right, so two pixels to the left is still plot.
  EXPECT_EQ(at(g.xOf(23 * H) - 2, 3), kChartPlot);
  // row 5: the mark at 00:00 stays inside the plot
  EXPECT_EQ(at(g.plotLeft + 1, 4), kChartOff);
  // row 6: a pulse at 23:59 shows at the end and the start of the day
  EXPECT_EQ(at(g.plotLeft + g.plotWidth - 2, 5), kChartPulse);
  // The 195 s that run past midnight are drawn as a mark of their own at the left edge.
  EXPECT_EQ(at(g.plotLeft + 1, 5), kChartPulse);
  // row 8: nothing at all
  for (int x = g.plotLeft; x < g.plotLeft + g.plotWidth; ++x) {
    // Tested against the three action colours and not for plain white, because the grey line of
    // the time of day crosses this row too.
    const uint32_t p = at(x, 7);
    ASSERT_TRUE(p != kChartOn && p != kChartPulse && p != kChartOff) << x;
  }
  // the time of day, grey, through every row; none without it
  const int now = g.xOf(15 * H + 30 * 60);
  // At 15:30 row 1 is switched on, so grey there also shows that the time line is painted over the
  // bars.
  for (int row = 0; row < 8; ++row) EXPECT_EQ(at(now, row), kChartNow) << row;
  // Probes the empty last row, where no bar could hide a time line drawn by mistake.
  EXPECT_NE(colourAt(dayChartList(day, 960, 360), now, (g.barTop(7) + g.barBottom(7)) / 2),
            kChartNow);
}

TEST(DayChartList, EveryRowEndsWithItsWordsAndTheLegendNamesTheColours) {
  const Day day = dayOf(allEight());
  const DayChartList list = dayChartList(day, 960, 360);
  const std::vector<std::string> meanings = list.textsOf(DayChartRole::Meaning);
  ASSERT_EQ(meanings.size(), 8u);
  // The drawn words must be those of dayWords, so chart and text cannot drift apart.
  for (int r = 0; r < 8; ++r) EXPECT_EQ(meanings[size_t(r)], dayWords(day[size_t(r)])) << r;
  EXPECT_EQ(list.textsOf(DayChartRole::Legend),
            (std::vector<std::string>{"включено", "импульс", "выключение"}));
  EXPECT_EQ(list.textsOf(DayChartRole::Axis),
            (std::vector<std::string>{"0", "3", "6", "9", "12", "15", "18", "21", "24"}));
  EXPECT_EQ(list.textsOf(DayChartRole::Row),
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
  // the words stand right of the day, each in its own row; the legend below it, by its colour
  const DayChartLayout& g = list.layout;
  for (const DayChartText& t : list.texts) {
    if (t.role == DayChartRole::Meaning) {
      EXPECT_GE(t.x, g.plotLeft + g.plotWidth);
    }
    if (t.role == DayChartRole::Legend) {
      EXPECT_GE(t.y, g.plotTop + g.plotHeight);
    }
    EXPECT_LE(t.y + t.h, g.height) << t.text;
  }
  // Looks below the plot only, where a legend colour may occur once, as its own sample; the bars
  // above use the same colours.
  for (const DayChartLegendEntry& e : dayChartLegend())
    EXPECT_EQ(std::count_if(list.boxes.begin(), list.boxes.end(),
                            [&](const DayChartBox& b) {
                              return b.colour == e.colour && b.y >= g.plotTop + g.plotHeight;
                            }),
              1)
        << e.word;
  // a row's tip, anywhere along it
  const int middle = (g.rowTop(2) + g.rowTop(3)) / 2;
  // The tip depends on the height alone: the left and right ends of the row give the same words,
  // and a point above the rows gives none.
  EXPECT_EQ(list.tipAt(5, middle), "Интервал 3: импульс 10 с в 06:15");
  EXPECT_EQ(list.tipAt(g.width - 2, middle), "Интервал 3: импульс 10 с в 06:15");
  EXPECT_EQ(list.tipAt(5, 2), std::nullopt);
  // The description has one line for each interval; this takes the first.
  EXPECT_EQ(list.description().substr(0, list.description().find('\n')), "Интервал 1: 08:00–20:30");
}

TEST(DayChartList, TheFrontEndsTypeSetsTheRoomForTheWords) {
  const Day day = dayOf(allEight());
  // A wide face leaves the day narrower, and every text keeps inside the chart.
  DayChartType wide{20, [](const std::string& s) { return int(s.size()) * 14; }};
  const DayChartList list = dayChartList(day, 1400, 500, wide);
  EXPECT_TRUE(list.layout.meanings);
  // The width function counts bytes, and a Cyrillic letter has two in UTF-8. These words are 30
  // bytes, 420 pixels, so the day must end before 1400 - 420 = 980.
  EXPECT_LT(list.layout.plotLeft + list.layout.plotWidth + wide.widthOf("импульс 255 с в 23:59"),
            1400);
  // Too narrow for the words, too low for the legend: the day keeps its room, the tips the words.
  const DayChartList narrow = dayChartList(day, 240, 120);
  EXPECT_TRUE(narrow.layout.drawable());
  EXPECT_FALSE(narrow.layout.meanings);
  EXPECT_FALSE(narrow.layout.legend);
  // The rows' words stay in the list even when they are not drawn, because the tips read them.
  EXPECT_EQ(narrow.rows.size(), 8u);
}

TEST(DayChartList, AnySizeStaysWithinItsArea) {
  const Day day = dayOf(allEight());
  for (auto [w, h] : {std::pair{0, 0},
                      {1, 1},
                      {-5, 10},
                      {40, 30},
                      {60, 40},
                      {300, 100},
                      {2400, 1200},
                      {5000, 90}}) {
    // 86399 is the last second of the day, which puts the time line against the right edge, where
    // it could most easily stick out.
    const DayChartList list = dayChartList(day, w, h, {}, 86399);
    // A negative width counts as 0, so -5 gives an empty chart and no box with a negative size.
    ASSERT_EQ(list.layout.width, std::max(0, w));
    for (const DayChartBox& b : list.boxes) {
      ASSERT_GE(b.x, 0) << w << "x" << h;
      ASSERT_GE(b.y, 0) << w << "x" << h;
      ASSERT_LE(b.x + b.w, list.layout.width) << w << "x" << h;
      ASSERT_LE(b.y + b.h, list.layout.height) << w << "x" << h;
    }
  }
  // too small for rows: background alone
  const DayChartList tiny = dayChartList(day, 40, 30);
  // Exactly one box: at this size neither the plot nor the time line is drawn.
  EXPECT_EQ(tiny.boxes, (std::vector<DayChartBox>{{kChartBackground, 0, 0, 40, 30}}));
  EXPECT_TRUE(tiny.texts.empty());
  // larger type draws larger marks
  EXPECT_GT(DayChartLayout(2400, 1200, {30, {}}).markWidth(),
            DayChartLayout(480, 270, {12, {}}).markWidth());
}

TEST(DayChartSvg, TheSameListAsText) {
  const Day day = dayOf(allEight());
  const DayChartList list = dayChartList(day, 960, 360);
  const DayChartLayout& g = list.layout;
  // Same day and size as the list above, so positions taken from the list can be looked up in the
  // text.
  const std::string svg = dayChartSvg(day, 960, 360);
  EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_NE(svg.find("width=\"960\" height=\"360\" viewBox=\"0 0 960 360\""), std::string::npos);
  // row 1's span, as the list has it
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
  EXPECT_EQ(count("fill=\"#FF0000\""), 4u + 1u);  // 1, 2 (two spans), 7; the legend
  EXPECT_EQ(count("fill=\"#267F00\""), 3u + 1u);  // 3, 6 (two parts); the legend
  EXPECT_EQ(count("fill=\"#0026FF\""), 2u + 1u);  // 4, 5; the legend
  // Each text of the list becomes one element, so none is lost or doubled.
  EXPECT_EQ(count("<text "), list.texts.size());
  EXPECT_EQ(count("<text class=\"meaning\""), 8u);
  EXPECT_NE(svg.find(">импульс 255 с в 23:59</text>"), std::string::npos);
  EXPECT_NE(svg.find("<title>Интервал 7: 07:10–09:20</title>"), std::string::npos);
  EXPECT_EQ(count("<text class=\"legend\""), 3u);
  EXPECT_EQ(count("#707070"), 0u);
  // Time 0 is midnight, a real time that draws the line; only an absent time leaves it out.
  EXPECT_NE(dayChartSvg(day, 960, 360, 0).find("fill=\"#707070\""), std::string::npos);
  // In a larger type, set as the list in that type has it: a phone's narrow chart, legend wrapped.
  DayChartType large;
  large.size = 16;
  // Asks for the least height at 330 pixels, then builds list and SVG at that size so that their
  // positions can be compared.
  const DayChartSize phone = dayChartMinimum(large, 330);
  const DayChartList big = dayChartList(day, phone.width, phone.height, large);
  const std::string bigSvg = dayChartSvg(day, phone.width, phone.height, {}, 16);
  EXPECT_NE(bigSvg.find("font-family=\"sans-serif\" font-size=\"16\""), std::string::npos);
  // Without a second legend line the check below would say nothing about wrapping.
  ASSERT_GT(big.layout.legendLines, 1);
  const DayChartText& last = big.texts.back();
  // SVG places text by its baseline, not its top. The baseline lies below the middle of the text's
  // box by 7/20 of the type size, in whole pixels: 16 * 7 / 20 = 5.
  EXPECT_NE(bigSvg.find("<text class=\"legend\" x=\"" + std::to_string(last.x) + "\" y=\"" +
                        std::to_string(last.y + last.h / 2 + 16 * 7 / 20) + "\""),
            std::string::npos);
}

TEST(DayChartText, TheTableAtHalfHoursAndQuarters) {
  const Day day = dayOf(allEight());
  // Two cells an hour, 48 in a row. 08:00 to 20:30 fills cells 16 to 40. In row 7, 07:10 falls
  // inside cell 14 and 09:20 inside cell 18, so half blocks stand at both ends with three full
  // ones between.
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
            "8 ················································  нет\n"
            "  █ включено  ┃ импульс  ▼ выключение\n");
  // Four cells an hour in the plain style. 07:10 lies in cell 28 and 09:20 in cell 37; both are
  // partly covered and shown as +, with eight full cells between. The cut ends after row 7, and
  // the legend is checked on its own below.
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
  EXPECT_TRUE(quarters.ends_with("\n  # on  | pulse  v switch-off\n")) << quarters;
  // every line fits the width the command line chooses the style by
  for (int perHour : {2, 4}) {
    // The plain style is used because there a byte is a column; in the block style size() would
    // count several bytes for one cell.
    std::istringstream lines(dayChartText(day, {perHour, true}));
    for (std::string line; std::getline(lines, line);)
      EXPECT_LE(int(line.size()), dayChartTextWidth(perHour)) << line;
  }
}

// The chart's window beside the main one (985 x 460 outer), at 976 x 399, at least 256 x 159.
TEST(DayChartPlace, BesideTheMainWindowNeverOverItAndOnTheScreen) {
  // The cases follow the order of choice: below, right, above, then the largest strip. Below fits
  // when 50 + 460 + 399 = 909 is within 1040. A right overhang moves the chart left, to 1920 - 976
  // = 944. Above gives 500 - 399 = 101. A strip of 720 - 460 = 260 shrinks the height, as 260 is
  // still over 159. A strip of 100 is not, so the chart takes 159 at the screen's bottom edge, 560
  // - 159 = 401, over the main window.
  const struct {
    const char* what;
    Rect main, screen, want;
  } cases[] = {
      {"below, lined up", {100, 50, 985, 460}, {0, 0, 1920, 1040}, {100, 510, 976, 399}},
      {"below, moved in from the right edge",
       {1000, 50, 985, 460},
       {0, 0, 1920, 1040},
       {944, 510, 976, 399}},
      {"right when below is too low", {0, 400, 985, 460}, {0, 0, 2560, 1040}, {985, 400, 976, 399}},
      {"above when only above has room",
       {0, 500, 985, 460},
       {0, 0, 1366, 1000},
       {0, 101, 976, 399}},
      {"shrunk into the largest strip", {0, 0, 985, 460}, {0, 0, 1280, 720}, {0, 460, 976, 260}},
      {"a second monitor's work area",
       {2000, 100, 985, 460},
       {1920, 0, 1920, 1040},
       {2000, 560, 976, 399}},
      {"no strip fits even the least: on the screen all the same",
       {0, 0, 985, 460},
       {0, 0, 1000, 560},
       {0, 401, 976, 159}},
      {"a screen shorter than the least: its whole height, never squeezed below",
       {0, 0, 985, 460},
       {0, 0, 800, 140},
       {0, 0, 800, 140}},
  };
  for (const auto& c : cases) {
    const Rect got = chartWindowPlace(c.main, c.screen, 976, 399, 256, 159);
    EXPECT_EQ(got, c.want) << c.what << ": " << got.left << "," << got.top << " " << got.width
                           << "x" << got.height;
    // These four hold in every case, including those where the main window has to be covered.
    EXPECT_GE(got.left, c.screen.left) << c.what;
    EXPECT_GE(got.top, c.screen.top) << c.what;
    EXPECT_LE(got.left + got.width, c.screen.left + c.screen.width) << c.what;
    EXPECT_LE(got.top + got.height, c.screen.top + c.screen.height) << c.what;
  }
}

// What a text covers as drawn: its measured width at its alignment, the type's height centred.
Rect inkOf(const DayChartText& t, const DayChartType& type) {
  const int w = type.widthOf(t.text), h = type.size;
  // For a box at x 100, 60 wide, and words 40 wide, the ink starts at 100, 110 or 120 for the
  // three alignments. The box itself may be wider than its words, so comparing boxes would report
  // false overlaps.
  const int x = t.align == DayChartAlign::Start    ? t.x
                : t.align == DayChartAlign::Middle ? t.x + (t.w - w) / 2
                                                   : t.x + t.w - w;
  return {x, t.y + (t.h - h) / 2, w, h};
}

bool overlap(const Rect& a, const Rect& b) {
  // Strict comparisons: rectangles that merely touch, one ending at 10 and the other starting at
  // 10, do not overlap.
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

TEST(DayChartMinimum, KeepsEveryTextApartAndTheLegendAndIsTheLeastThatDoes) {
  Day day;
  // No row has a span or a mark, so the room for the texts is what this test measures.
  for (int r = 0; r < 8; ++r) day[size_t(r)].mode = kModeNone;
  for (int size : {9, 12, 15, 17, 23, 30}) {
    DayChartType type;
    type.size = size;
    const DayChartSize least = dayChartMinimum(type);
    // The least width and a much wider one, because extra width must not cost the legend or push
    // texts together at the same height.
    for (int wider : {0, 400}) {
      const DayChartList list = dayChartList(day, least.width + wider, least.height, type);
      ASSERT_TRUE(list.layout.legend) << size << " " << wider;
      EXPECT_EQ(list.textsOf(DayChartRole::Legend).size(), 3u);
      // A row must be at least as high as the type, or the row numbers would run into each other.
      for (int r = 0; r < 8; ++r)
        EXPECT_GE(list.layout.rowTop(r + 1) - list.layout.rowTop(r), size) << size << " " << r;
      for (size_t i = 0; i < list.texts.size(); ++i) {
        const Rect a = inkOf(list.texts[i], type);
        EXPECT_LE(a.left + a.width, list.layout.width) << size << " " << list.texts[i].text;
        EXPECT_LE(a.top + a.height, list.layout.height) << size << " " << list.texts[i].text;
        // Comparing with earlier texts only takes each pair once and never a text with itself.
        for (size_t j = 0; j < i; ++j)
          EXPECT_FALSE(overlap(a, inkOf(list.texts[j], type)))
              << size << " " << wider << ": " << list.texts[i].text << " / " << list.texts[j].text;
      }
    }
    // a pixel shorter and the legend no longer fits: the minimum and the layout agree
    EXPECT_FALSE(dayChartList(day, least.width, least.height - 1, type).layout.legend) << size;
  }
}

// Narrower than the legend on one line, the legend takes more lines and the chart more height,
// and still no text meets another; from the one-line width on, the answer is the one-line one.
TEST(DayChartMinimum, AtANarrowWidthWrapsTheLegendAndGrowsToKeepItsTextsApart) {
  Day day;
  for (int r = 0; r < 8; ++r) day[size_t(r)].mode = kModeNone;
  for (int size : {12, 16, 23}) {
    DayChartType type;
    type.size = size;
    const DayChartSize oneLine = dayChartMinimum(type);
    // At exactly the one-line width the legend still fits on one line, so this is the boundary
    // between the two behaviours.
    EXPECT_EQ(dayChartMinimum(type, oneLine.width).height, oneLine.height) << size;
    EXPECT_EQ(dayChartMinimum(type, oneLine.width + 300).height, oneLine.height) << size;
    // A width of 1 cannot be met; the answer is the narrowest chart there is, and its width starts
    // the sweep below.
    const DayChartSize narrowest = dayChartMinimum(type, 1);
    EXPECT_LT(narrowest.width, oneLine.width) << size;
    int mostLines = 1;
    // Steps of 7 sample the widths and stop short of the one-line width, where the height would no
    // longer grow.
    for (int width = narrowest.width; width < oneLine.width; width += 7) {
      const DayChartSize least = dayChartMinimum(type, width);
      // From the narrowest width up, the width asked for comes back unchanged and only the height
      // adapts.
      EXPECT_EQ(least.width, width);
      const DayChartList list = dayChartList(day, width, least.height, type);
      ASSERT_TRUE(list.layout.legend) << size << " " << width;
      EXPECT_GT(least.height, oneLine.height) << size << " " << width;
      mostLines = std::max(mostLines, list.layout.legendLines);
      ASSERT_EQ(list.textsOf(DayChartRole::Legend).size(), 3u);
      for (size_t i = 0; i < list.texts.size(); ++i) {
        const Rect a = inkOf(list.texts[i], type);
        EXPECT_LE(a.left + a.width, width) << size << " " << width << " " << list.texts[i].text;
        EXPECT_LE(a.top + a.height, least.height) << size << " " << list.texts[i].text;
        for (size_t j = 0; j < i; ++j)
          EXPECT_FALSE(overlap(a, inkOf(list.texts[j], type)))
              << size << " " << width << ": " << list.texts[i].text << " / " << list.texts[j].text;
      }
      // One pixel less loses the legend, so the height is the smallest that works and not merely a
      // sufficient one.
      EXPECT_FALSE(dayChartList(day, width, least.height - 1, type).layout.legend)
          << size << " " << width;
    }
    // Shows that the sweep did reach a wrapped legend.
    EXPECT_GE(mostLines, 2) << size;
  }
}

TEST(DayChartPlace, NeverShorterThanTheLeastEvenWhenLessIsWanted) {
  // The wanted height of 150 is below the least, 240, so 240 is used. It fits under the main
  // window, from 460 to 700.
  const Rect got = chartWindowPlace({0, 0, 985, 460}, {0, 0, 1920, 1040}, 976, 150, 256, 240);
  EXPECT_EQ(got, (Rect{0, 460, 976, 240}));
}

}  // namespace
}  // namespace tc
