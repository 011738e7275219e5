// The day of the eight intervals on one 24-hour chart: a bitmap at any size (the windows draw
// it), the same drawing as SVG, and a text chart for a terminal.
#pragma once

#include <optional>
#include <string>

#include "intervals/day.h"
#include "resources/bitmap.h"

namespace tc {

// Colours, 0xAARRGGBB: the mode pictures' red, green and blue.
inline constexpr uint32_t kChartBackground = 0xFFF0F0F0;
inline constexpr uint32_t kChartPlot = 0xFFFFFFFF;
inline constexpr uint32_t kChartOn = 0xFFFF0000;
inline constexpr uint32_t kChartPulse = 0xFF267F00;
inline constexpr uint32_t kChartOff = 0xFF0026FF;
inline constexpr uint32_t kChartNow = 0xFF707070;
inline constexpr uint32_t kChartText = 0xFF000000;

// Where things fall in a chart of a given size; the bitmap and the SVG share it.
struct DayChartGeometry {
  int width = 0, height = 0;
  int scale = 1;  // pixels per dot of the digits, which are 3 x 5 dots
  int plotLeft = 0, plotTop = 0, plotWidth = 0, plotHeight = 0;

  explicit DayChartGeometry(int width, int height);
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

// The chart at width x height pixels (any size; too small a one is background only). `now` is the
// second of the day the grey line marks, if any.
Bitmap dayChartBitmap(const Day& day, int width, int height, std::optional<int> now = {});

// The same drawing as an SVG document of width x height units.
std::string dayChartSvg(const Day& day, int width, int height, std::optional<int> now = {});

struct DayTextStyle {
  int columnsPerHour = 2;  // 2: a column per 30 minutes; 4: per 15
  bool ascii = false;      // plain ASCII and English words instead of block characters
};

// An interval's times in words: "08:00–20:30", "импульс 10 с в 06:15", "выкл. в 23:00", "нет"
// (in ASCII "08:00-20:30", "pulse 10 s at 06:15", "off at 23:00", "none").
std::string dayWords(const IntervalDay& day, bool ascii = false);

// The hour ruler, then one line per interval: "1", the columns, the times in words.
std::string dayChartText(const Day& day, const DayTextStyle& style = {});

// How many terminal columns a chart line takes at most, for choosing a style.
int dayChartTextWidth(int columnsPerHour);

}  // namespace tc
