#include "intervals/day_chart.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace tc {
namespace {

constexpr uint32_t kHourLine = 0xFFDCDCDC;
constexpr uint32_t kThreeHourLine = 0xFFA0A0A0;
constexpr uint32_t kFrame = 0xFF808080;
constexpr int kRows = firmware::kIntervalCount;

// Digits of 3 x 5 dots, a row of three bits per line, top first.
constexpr int kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// Anything that takes filled rectangles: the bitmap or the SVG.
using Fill = std::function<void(uint32_t colour, int x, int y, int w, int h)>;
// A label of digits with its top-left corner at (x, y), as the bitmap or the SVG writes it.
using Label = std::function<void(const std::string& digits, int x, int y)>;

int textWidth(const std::string& digits, int scale) {
  return int(digits.size()) * 4 * scale - scale;
}

// The whole drawing, once, for both outputs.
void draw(const Day& day, const DayChartGeometry& g, std::optional<int> now, const Fill& fill,
          const Label& label) {
  fill(kChartBackground, 0, 0, g.width, g.height);
  if (!g.drawable()) return;
  const int f = g.scale, right = g.plotLeft + g.plotWidth, bottom = g.plotTop + g.plotHeight;
  fill(kChartPlot, g.plotLeft, g.plotTop, g.plotWidth, g.plotHeight);

  for (int r = 1; r < kRows; ++r) fill(kHourLine, g.plotLeft, g.rowTop(r), g.plotWidth, 1);
  for (int h = 0; h <= 24; ++h) {
    const int x = std::min(g.xOf(h * 3600), right - 1);
    fill(h % 3 == 0 ? kThreeHourLine : kHourLine, x, g.plotTop, 1, g.plotHeight);
  }
  fill(kFrame, g.plotLeft, g.plotTop, g.plotWidth, 1);
  fill(kFrame, g.plotLeft, bottom - 1, g.plotWidth, 1);
  fill(kFrame, g.plotLeft, g.plotTop, 1, g.plotHeight);
  fill(kFrame, right - 1, g.plotTop, 1, g.plotHeight);

  for (int h = 0; h <= 24; h += 3) {
    const std::string digits = std::to_string(h);
    const int w = textWidth(digits, f);
    label(digits, std::clamp(g.xOf(h * 3600) - w / 2, 0, std::max(0, g.width - w)), f);
  }

  // A mark keeps its width inside the plot.
  auto mark = [&](uint32_t colour, int from, int to, int top, int height) {
    int x = g.xOf(from);
    const int w = std::max(g.xOf(to) - x, g.markWidth());
    x = std::clamp(x, g.plotLeft, std::max(g.plotLeft, right - w));
    fill(colour, x, top, w, height);
  };
  for (int r = 0; r < kRows; ++r) {
    const IntervalDay& d = day[size_t(r)];
    const int top = g.barTop(r), height = g.barBottom(r) - g.barTop(r);
    label(std::to_string(r + 1), (g.plotLeft - 3 * f) / 2,
          (g.rowTop(r) + g.rowTop(r + 1) - 5 * f) / 2);
    for (const DaySpan& s : d.on) {
      if (s.to <= s.from) continue;
      const int x = g.xOf(s.from);
      fill(kChartOn, x, top, std::max(1, g.xOf(s.to) - x), height);
    }
    for (const DaySpan& s : d.pulse) mark(kChartPulse, s.from, s.to, top, height);
    if (d.offMark)
      mark(kChartOff, *d.offMark, *d.offMark, g.rowTop(r) + 1, g.rowTop(r + 1) - g.rowTop(r) - 1);
  }

  if (now) {
    const int w = std::max(1, f / 2);
    const int x = std::clamp(g.xOf(*now), g.plotLeft, right - w);
    fill(kChartNow, x, g.plotTop - f, w, g.plotHeight + f);
  }
}

std::string hexColour(uint32_t c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06X", unsigned(c & 0xFFFFFFu));
  return buf;
}

}  // namespace

DayChartGeometry::DayChartGeometry(int w, int h) : width(std::max(0, w)), height(std::max(0, h)) {
  scale = std::max(1, std::min(height / 90, width / 240));
  plotLeft = 6 * scale;
  plotTop = 8 * scale;
  plotWidth = width - plotLeft - 4 * scale;
  plotHeight = height - plotTop - 2 * scale;
  // Below this the rows and the hours would run together: background only.
  if (plotWidth < 48 || plotHeight < 3 * kRows) plotWidth = plotHeight = 0;
}

int DayChartGeometry::xOf(int second) const {
  const long long s = std::clamp(second, 0, kSecondsPerDay);
  return plotLeft + int(s * plotWidth / kSecondsPerDay);
}

int DayChartGeometry::rowTop(int row) const { return plotTop + row * plotHeight / kRows; }

int DayChartGeometry::barTop(int row) const {
  return rowTop(row) + std::max(1, (rowTop(row + 1) - rowTop(row)) / 5);
}

int DayChartGeometry::barBottom(int row) const {
  return rowTop(row + 1) - std::max(1, (rowTop(row + 1) - rowTop(row)) / 5);
}

int DayChartGeometry::markWidth() const { return std::max(2, scale); }

Bitmap dayChartBitmap(const Day& day, int width, int height, std::optional<int> now) {
  const DayChartGeometry g(width, height);
  Bitmap b{g.width, g.height, std::vector<uint32_t>(size_t(g.width) * size_t(g.height))};
  auto fill = [&](uint32_t colour, int x, int y, int w, int h) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(b.width, x + w), y1 = std::min(b.height, y + h);
    for (int row = y0; row < y1; ++row)
      std::fill_n(b.pixels.begin() + ptrdiff_t(size_t(row) * size_t(b.width) + size_t(x0)),
                  std::max(0, x1 - x0), colour);
  };
  auto label = [&](const std::string& digits, int x, int y) {
    const int f = g.scale;
    for (char c : digits) {
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
          if (kDigits[c - '0'][row] & (4 >> col)) fill(kChartText, x + col * f, y + row * f, f, f);
      x += 4 * f;
    }
  };
  draw(day, g, now, fill, label);
  return b;
}

std::string dayChartSvg(const Day& day, int width, int height, std::optional<int> now) {
  const DayChartGeometry g(width, height);
  const std::string w = std::to_string(g.width), h = std::to_string(g.height);
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
      "\">\n<title>Суточный график</title>\n";
  auto fill = [&](uint32_t colour, int x, int y, int rw, int rh) {
    if (rw <= 0 || rh <= 0) return;
    svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(rw) + "\" height=\"" + std::to_string(rh) + "\" fill=\"" +
           hexColour(colour) + "\"/>\n";
  };
  // Digits of the bitmap's height, set in the reader's sans-serif face.
  auto label = [&](const std::string& digits, int x, int y) {
    const int f = g.scale;
    svg += "<text x=\"" + std::to_string(x + textWidth(digits, f) / 2) + "\" y=\"" +
           std::to_string(y + 5 * f) + "\" font-family=\"sans-serif\" font-size=\"" +
           std::to_string(6 * f) + "\" text-anchor=\"middle\" fill=\"" + hexColour(kChartText) +
           "\">" + digits + "</text>\n";
  };
  draw(day, g, now, fill, label);
  svg += "</svg>\n";
  return svg;
}

std::string dayWords(const IntervalDay& day, bool ascii) {
  const firmware::IntervalSettings& r = day.record;
  switch (day.mode) {
    case kModeNone:
      return ascii ? "none" : "нет";
    case kModeOff:
      return (ascii ? "off at " : "выкл. в ") + firmware::timeText(r.off);
    case kModeOnOff:
    case kModeOffOn:
      return firmware::timeText(r.on) + (ascii ? "-" : "–") + firmware::timeText(r.off);
    case kModePulse:
      return ascii
                 ? "pulse " + std::to_string(r.pulseLength) + " s at " + firmware::timeText(r.on)
                 : "импульс " + std::to_string(r.pulseLength) + " с в " + firmware::timeText(r.on);
  }
  return {};
}

int dayChartTextWidth(int columnsPerHour) {
  // label and space, the columns, two spaces, the longest words ("импульс 255 с в 23:59")
  return 2 + 24 * columnsPerHour + 2 + 21;
}

std::string dayChartText(const Day& day, const DayTextStyle& style) {
  const int perHour = std::clamp(style.columnsPerHour, 1, 60);
  const int columns = 24 * perHour, cell = 3600 / perHour;

  std::string ruler(size_t(2 + columns + 2), ' '), ticks = "  ";
  for (int h = 0; h <= 24; h += 3) {
    const std::string digits = std::to_string(h);
    ruler.replace(size_t(2 + h * perHour), digits.size(), digits);
  }
  while (!ruler.empty() && ruler.back() == ' ') ruler.pop_back();
  for (int c = 0; c < columns; ++c)
    ticks += c % perHour != 0 ? ' ' : c % (3 * perHour) == 0 ? '|' : '\'';
  ticks += '|';

  std::string out = ruler + "\n" + ticks + "\n";
  for (int r = 0; r < kRows; ++r) {
    const IntervalDay& d = day[size_t(r)];
    out += std::to_string(r + 1) + " ";
    for (int c = 0; c < columns; ++c) {
      const int a = c * cell, b = a + cell;
      auto touches = [&](const std::vector<DaySpan>& spans) {
        for (const DaySpan& s : spans)
          if (s.from < b && s.to > a) return true;
        return false;
      };
      // how much of the cell is on, and whether that reaches its left and right edges
      int covered = 0;
      bool left = false, rightEdge = false;
      for (const DaySpan& s : d.on) {
        const int from = std::max(s.from, a), to = std::min(s.to, b);
        if (to <= from) continue;
        covered += to - from;
        left = left || from == a;
        rightEdge = rightEdge || to == b;
      }
      const char* glyph;
      if (d.offMark && *d.offMark >= a && *d.offMark < b)
        glyph = style.ascii ? "v" : "▼";
      else if (touches(d.pulse))
        glyph = style.ascii ? "|" : "┃";
      else if (covered == cell)
        glyph = style.ascii ? "#" : "█";
      else if (covered == 0)
        glyph = style.ascii ? "." : "·";
      else if (style.ascii)
        glyph = "+";
      else
        glyph = left && !rightEdge ? "▌" : rightEdge && !left ? "▐" : "▒";
      out += glyph;
    }
    out += "  " + dayWords(d, style.ascii) + "\n";
  }
  return out;
}

}  // namespace tc
