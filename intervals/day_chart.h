// The day of the eight intervals on one 24-hour chart: one description at any size (boxes and texts
// with their roles) that each front end draws with its own type, the same as SVG, and a text
// chart for a terminal. Each row ends with its times in words, and a legend names the colours.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "intervals/day.h"

namespace tc {

// Colours, 0xAARRGGBB: the mode pictures' red, green and blue.
inline constexpr uint32_t kChartBackground = 0xFFF0F0F0;
inline constexpr uint32_t kChartPlot = 0xFFFFFFFF;
inline constexpr uint32_t kChartOn = 0xFFFF0000;
inline constexpr uint32_t kChartPulse = 0xFF267F00;
inline constexpr uint32_t kChartOff = 0xFF0026FF;
inline constexpr uint32_t kChartNow = 0xFF707070;
inline constexpr uint32_t kChartText = 0xFF000000;

// What the colours mean, in the order the legend names them; the terminal chart's glyphs too.
struct DayChartLegendEntry {
  uint32_t colour;
  const char* word;  // "включено", "импульс", "выключение"
  const char* glyph;
  const char* asciiWord;
  const char* asciiGlyph;
};
const std::vector<DayChartLegendEntry>& dayChartLegend();

// What a text of the chart is, so that each front end can set it in its own type.
enum class DayChartRole { Axis, Row, Meaning, Legend };
enum class DayChartAlign { Start, Middle, End };

struct DayChartBox {
  uint32_t colour;
  int x, y, w, h;
  bool operator==(const DayChartBox&) const = default;
};

// One line of text, vertically centred in its box and aligned in it as `align` says.
struct DayChartText {
  DayChartRole role;
  std::string text;  // UTF-8
  int x, y, w, h;
  DayChartAlign align;
  bool operator==(const DayChartText&) const = default;
};

// A row's place on the chart and what it holds in words ("Интервал 3: импульс 10 с в 06:15").
struct DayChartRowArea {
  int row;  // 0 to 7
  int x, y, w, h;
  std::string tip;
  bool operator==(const DayChartRowArea&) const = default;
};

// The size of the front end's type: its pixel height, and how wide a text comes out in it. Without
// a measure the width is estimated from the character count, generously, so that a list drawn
// for the SVG is the same wherever it is made.
struct DayChartType {
  int size = 12;
  std::function<int(const std::string& utf8)> measure;
  int widthOf(const std::string& utf8) const;
};

// Where things fall in a chart of a given size and type.
struct DayChartLayout {
  int width = 0, height = 0;
  int textSize = 0;
  int plotLeft = 0, plotTop = 0, plotWidth = 0, plotHeight = 0;
  bool meanings = false, legend = false;  // whether they found room
  int legendTop = 0;
  int legendLines = 0;  // more than one where the chart is too narrow for the legend on one line

  DayChartLayout(int width, int height, const DayChartType& type);
  bool drawable() const { return plotWidth > 0 && plotHeight > 0; }
  // The column a second of the day falls in, 0 to 86400.
  int xOf(int second) const;
  int rowTop(int row) const;  // row 0 to 8; rowTop(8) is the plot's bottom
  // The bars of a row, inset from its edges.
  int barTop(int row) const;
  int barBottom(int row) const;  // one past the last
  // Pulse and switch-off marks are never thinner than this.
  int markWidth() const;
};

// The chart as a front end draws it: boxes first, in order, then the texts. `now` is the second of
// the day the grey line marks, if any.
struct DayChartList {
  DayChartLayout layout;
  std::vector<DayChartBox> boxes;
  std::vector<DayChartText> texts;
  std::vector<DayChartRowArea> rows;

  // The tip of the row under a point, if any.
  std::optional<std::string> tipAt(int x, int y) const;
  // The texts of one role, in order.
  std::vector<std::string> textsOf(DayChartRole role) const;
  // The rows in words, a line each, for a screen reader.
  std::string description() const;
};

// The least chart size at which no two texts run into each other and the legend stays: every row
// as tall as the type, the hours apart, the legend's words on one line. Given a width, the least
// height a chart of that width needs (never narrower than the narrowest there is), its legend on
// as many lines as the width leaves it. A window shorter than this scrolls the chart at this
// height rather than squeezing it.
struct DayChartSize {
  int width = 0, height = 0;
};
DayChartSize dayChartMinimum(const DayChartType& type, int width = 0);

DayChartList dayChartList(const Day& day, int width, int height, const DayChartType& type = {},
                          std::optional<int> now = {});

// The list as an SVG document of width x height units in the reader's sans-serif type, textSize
// units high; each row carries its words as a title, which a browser shows on hovering it.
inline constexpr int kChartSvgTextSize = 12;
std::string dayChartSvg(const Day& day, int width, int height, std::optional<int> now = {},
                        int textSize = kChartSvgTextSize);

struct DayTextStyle {
  int columnsPerHour = 2;  // 2: a column per 30 minutes; 4: per 15
  bool ascii = false;      // plain ASCII and English words instead of block characters
};

// An interval's times in words: "08:00–20:30", "импульс 10 с в 06:15", "выкл. в 23:00", "нет"
// (in ASCII "08:00-20:30", "pulse 10 s at 06:15", "off at 23:00", "none").
std::string dayWords(const IntervalDay& day, bool ascii = false);

// "Интервал 3: импульс 10 с в 06:15" ("Interval 3: pulse 10 s at 06:15").
std::string dayTip(int row, const IntervalDay& day, bool ascii = false);

// The hour ruler, then one line per interval: "1", the columns, the times in words; then the
// legend.
std::string dayChartText(const Day& day, const DayTextStyle& style = {});

// How many terminal columns a chart line takes at most, for choosing a style.
int dayChartTextWidth(int columnsPerHour);

}  // namespace tc
