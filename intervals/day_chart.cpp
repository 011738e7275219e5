/*
 * Turns a Day into a chart in three forms: a list of boxes, texts and tip areas, an SVG picture,
 * and rows of characters for a text console. Control runs from the layout, which decides from the
 * size and type what fits, to dayChartList, which places the shapes in paint order, to
 * dayChartSvg, which writes that list out. dayChartText works from the spans directly, without the
 * layout. The forms share the legend entries and the wording of dayWords. dayChartMinimum repeats
 * the layout's height sum, so a change to one needs the same change in the other.
 */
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

// The text widths the SVG is laid out with: wide enough for the common sans-serif faces, so that
// a meaning never runs off the picture.
int estimatedWidth(const std::string& utf8, int size) {
  // Counts characters, not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are skipped,
  // so a Cyrillic letter counts once.
  int chars = 0;
  for (unsigned char c : utf8) chars += (c & 0xC0) != 0x80;
  // Takes 0.62 of the type size per character, rounded up: 21 characters at size 12 give 15723 /
  // 100 = 157 pixels.
  return (chars * size * 62 + 99) / 100;
}

// The widest words a row can have.
const char* kWidestMeaning = "импульс 255 с в 23:59";

// A row's words need the type's full height and a line's leading; below 6 pixels the bars
// themselves run together.
int rowMinimum(int textSize) { return std::max(6, textSize + textSize / 6); }

int padOf(int textSize) { return std::max(2, textSize / 2); }

// An entry of the legend: its swatch, a gap, its word.
int legendEntryWidth(const DayChartType& type, const DayChartLegendEntry& e) {
  const int t = std::max(1, type.size), swatch = std::max(4, t * 3 / 4);
  return swatch + t / 3 + type.widthOf(e.word) + 2;
}

// How far the legend reaches right of where it starts, on one line.
int legendWidth(const DayChartType& type) {
  // Each entry is followed by a gap of one type size; the gap after the last is taken off again,
  // which needs a legend with at least one entry.
  const int t = std::max(1, type.size);
  int w = 0;
  for (const DayChartLegendEntry& e : dayChartLegend()) w += legendEntryWidth(type, e) + t;
  return w - t;
}

int widestLegendEntry(const DayChartType& type) {
  int w = 0;
  for (const DayChartLegendEntry& e : dayChartLegend()) w = std::max(w, legendEntryWidth(type, e));
  return w;
}

// Where each entry of the legend goes: all on one line while they fit between left and right,
// else on as many lines as they need, so that a narrow chart keeps its legend whole.
struct LegendPlace {
  int line, x;
};
std::vector<LegendPlace> legendPlaces(const DayChartType& type, int left, int right) {
  const int t = std::max(1, type.size);
  std::vector<LegendPlace> places;
  int line = 0, x = left;
  for (const DayChartLegendEntry& e : dayChartLegend()) {
    const int w = legendEntryWidth(type, e);
    // The first test keeps an entry wider than the whole line where it is; without it the line
    // would be left empty and the entry would fit no better on the next.
    if (x > left && x + w > right) {
      ++line;
      x = left;
    }
    places.push_back({line, x});
    x += w + t;
  }
  return places;
}

int legendLineCount(const DayChartType& type, int left, int right) {
  // Reads the last place, so the legend must not be empty.
  return legendPlaces(type, left, right).back().line + 1;
}

// Drops the alpha byte, which this SVG notation does not carry: 0xFFDCDCDC becomes #DCDCDC. The
// buffer holds exactly the sign, six digits and the closing null.
std::string hexColour(uint32_t c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06X", unsigned(c & 0xFFFFFFu));
  return buf;
}

// Quotes stay as they are, so the result suits text between tags, where it is used here, and not
// an attribute value.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

}  // namespace

// The order matters: legendPlaces returns its places in this order and dayChartList pairs the two
// by index.
const std::vector<DayChartLegendEntry>& dayChartLegend() {
  static const std::vector<DayChartLegendEntry> entries = {
      {kChartOn, "включено", "█", "on", "#"},
      {kChartPulse, "импульс", "┃", "pulse", "|"},
      {kChartOff, "выключение", "▼", "switch-off", "v"},
  };
  return entries;
}

// Uses the caller's measuring function when one is set, so that the layout agrees with the font
// really drawn, and the estimate otherwise.
int DayChartType::widthOf(const std::string& utf8) const {
  return measure ? measure(utf8) : estimatedWidth(utf8, size);
}

// Settles the columns first, then the legend, then whether a plot is left at all. With 800 by 300
// at size 12 and estimated widths, the plot starts at 20, 24; the words leave 605 pixels, more
// than the 400 asked for, so they stay and the plot ends at x 625.
DayChartLayout::DayChartLayout(int w, int h, const DayChartType& type)
    : width(std::max(0, w)), height(std::max(0, h)), textSize(std::max(1, type.size)) {
  const int t = textSize, pad = padOf(t);
  plotLeft = pad + type.widthOf("8") + pad;
  plotTop = 2 * t;
  int right = width - pad;
  const int meaningWidth = type.widthOf(kWidestMeaning);
  // The words go when they would leave the day too narrow; the tips still give them.
  if (right - meaningWidth - 2 * pad - plotLeft >= std::max(120, width / 2)) {
    meanings = true;
    right -= meaningWidth + 2 * pad;
  }
  int bottom = height - pad;
  // The legend is measured up to the chart's right pad, not to the plot's edge, since it lies
  // below the words column and may run under it.
  const int lines = legendLineCount(type, plotLeft, width - pad);
  // The rows come first: the legend is given its strip only if every row still keeps its minimum
  // height.
  if (bottom - 2 * t * lines - plotTop >= kRows * rowMinimum(t)) {
    legend = true;
    legendLines = lines;
    legendTop = height - 2 * t * lines;
    bottom = legendTop - pad / 2;
  }
  plotWidth = right - plotLeft;
  plotHeight = bottom - plotTop;
  // Below this the rows and the hours would run together: background only.
  if (plotWidth < 48 || plotHeight < 3 * kRows) {
    // Clears every choice made above, so that no caller finds a legend or words beside an empty
    // plot.
    plotWidth = plotHeight = 0;
    meanings = legend = false;
    legendLines = 0;
  }
}

int DayChartLayout::xOf(int second) const {
  // The product is formed in 64 bits, since a day's 86400 seconds times a plot wider than 24855
  // pixels overflows a 32-bit int. Noon on a plot at 20 that is 605 wide gives 20 + 302 = 322;
  // midnight at the end gives the plot's right edge, one past its last pixel.
  const long long s = std::clamp(second, 0, kSecondsPerDay);
  return plotLeft + int(s * plotWidth / kSecondsPerDay);
}

// Multiplying before dividing spreads the leftover pixels over the rows. The row after the last is
// a valid argument and gives the plot's bottom, which the bar and mark heights rely on.
int DayChartLayout::rowTop(int row) const { return plotTop + row * plotHeight / kRows; }

// Leaves a fifth of the row free above the bar, as barBottom does below: a row from 24 to 55 has
// its bar from 30 to 49. The smallest row the layout allows, 3 pixels, still keeps a bar of one.
int DayChartLayout::barTop(int row) const {
  return rowTop(row) + std::max(1, (rowTop(row + 1) - rowTop(row)) / 5);
}

int DayChartLayout::barBottom(int row) const {
  return rowTop(row + 1) - std::max(1, (rowTop(row + 1) - rowTop(row)) / 5);
}

int DayChartLayout::markWidth() const { return std::max(2, textSize / 6); }

// The right and bottom edges are exclusive, so a point on the border of two rows belongs to the
// lower one. A chart too small to draw has no rows and gives no tip.
std::optional<std::string> DayChartList::tipAt(int x, int y) const {
  for (const DayChartRowArea& r : rows)
    if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return r.tip;
  return std::nullopt;
}

std::vector<std::string> DayChartList::textsOf(DayChartRole role) const {
  std::vector<std::string> found;
  for (const DayChartText& t : texts)
    if (t.role == role) found.push_back(t.text);
  return found;
}

std::string DayChartList::description() const {
  std::string text;
  for (const DayChartRowArea& r : rows) text += r.tip + "\n";
  return text;
}

// Gives the smallest size that keeps the legend; the words beside the rows are not counted in. A
// width of zero or less means that none is set, and the legend then goes on one line. At size 12
// with estimated widths and eight rows that is 283 by 166.
DayChartSize dayChartMinimum(const DayChartType& type, int width) {
  const int t = std::max(1, type.size), pad = padOf(t);
  const int plotLeft = pad + type.widthOf("8") + pad;
  // Nine hours along the day, each a label's width and a gap from the next.
  const int hours = std::max(48, 8 * (type.widthOf("24") + 2 + t / 2));
  // What the layout asks for the legend: the hours' strip, the rows, the legend's strip.
  auto heightWith = [&](int lines) { return 2 * t + kRows * rowMinimum(t) + 2 * t * lines + pad; };
  if (width <= 0) return {plotLeft + std::max(hours, legendWidth(type)) + pad, heightWith(1)};
  // A given width is raised if the hours or the widest legend entry need more, and the height
  // follows from the wrapped legend: 200 becomes 210, where the legend takes two lines and the
  // height grows to 190.
  const int w = std::max(width, plotLeft + std::max(hours, widestLegendEntry(type)) + pad);
  return {w, heightWith(legendLineCount(type, plotLeft, w - pad))};
}

DayChartList dayChartList(const Day& day, int width, int height, const DayChartType& type,
                          std::optional<int> now) {
  // The boxes are painted in list order, later ones over earlier ones, so the order of the calls
  // below decides what covers what: grid, frame, bars, then the current time.
  DayChartList list{DayChartLayout(width, height, type), {}, {}, {}};
  const DayChartLayout& g = list.layout;
  auto fill = [&](uint32_t colour, int x, int y, int w, int h) {
    // Empty boxes are dropped here, so callers need not check their sizes.
    if (w > 0 && h > 0) list.boxes.push_back({colour, x, y, w, h});
  };
  auto text = [&](DayChartRole role, std::string words, int x, int y, int w, int h,
                  DayChartAlign align) {
    list.texts.push_back({role, std::move(words), x, y, w, h, align});
  };
  fill(kChartBackground, 0, 0, g.width, g.height);
  if (!g.drawable()) return list;
  const int t = g.textSize, pad = std::max(2, t / 2);
  const int right = g.plotLeft + g.plotWidth, bottom = g.plotTop + g.plotHeight;
  fill(kChartPlot, g.plotLeft, g.plotTop, g.plotWidth, g.plotHeight);

  for (int r = 1; r < kRows; ++r) fill(kHourLine, g.plotLeft, g.rowTop(r), g.plotWidth, 1);
  for (int h = 0; h <= 24; ++h) {
    // The line for 24:00 falls one pixel past the plot and is pulled back inside.
    const int x = std::min(g.xOf(h * 3600), right - 1);
    fill(h % 3 == 0 ? kThreeHourLine : kHourLine, x, g.plotTop, 1, g.plotHeight);
  }
  fill(kFrame, g.plotLeft, g.plotTop, g.plotWidth, 1);
  fill(kFrame, g.plotLeft, bottom - 1, g.plotWidth, 1);
  fill(kFrame, g.plotLeft, g.plotTop, 1, g.plotHeight);
  fill(kFrame, right - 1, g.plotTop, 1, g.plotHeight);

  // A mark keeps its width inside the plot.
  auto mark = [&](uint32_t colour, int from, int to, int top, int height) {
    int x = g.xOf(from);
    // A pulse of 255 seconds covers under two pixels of a 605 pixel day, so short marks are
    // widened to stay visible.
    const int w = std::max(g.xOf(to) - x, g.markWidth());
    // A widened mark near midnight is moved left: at 23:59 it would start at 624 and, being 2
    // wide, starts at 623 with the plot ending at 625.
    x = std::clamp(x, g.plotLeft, std::max(g.plotLeft, right - w));
    fill(colour, x, top, w, height);
  };
  for (int r = 0; r < kRows; ++r) {
    const IntervalDay& d = day[size_t(r)];
    const int top = g.barTop(r), height = g.barBottom(r) - g.barTop(r);
    for (const DaySpan& s : d.on) {
      // An empty span must be skipped here, because the minimum width of one pixel below would
      // draw it.
      if (s.to <= s.from) continue;
      const int x = g.xOf(s.from);
      fill(kChartOn, x, top, std::max(1, g.xOf(s.to) - x), height);
    }
    for (const DaySpan& s : d.pulse) mark(kChartPulse, s.from, s.to, top, height);
    // The mark has no length of its own, so it gets markWidth. It takes the row's height below the
    // grid line, more than a bar does.
    if (d.offMark)
      mark(kChartOff, *d.offMark, *d.offMark, g.rowTop(r) + 1, g.rowTop(r + 1) - g.rowTop(r) - 1);
  }
  if (now) {
    const int w = std::max(1, t / 8);
    // Keeps the line inside the plot at the end of the day; it begins a little above the plot to
    // stand out from the hour lines.
    const int x = std::clamp(g.xOf(*now), g.plotLeft, right - w);
    fill(kChartNow, x, g.plotTop - t / 3, w, g.plotHeight + t / 3);
  }

  // The hours above the plot, centred on their lines but kept on the chart.
  for (int h = 0; h <= 24; h += 3) {
    const std::string digits = std::to_string(h);
    const int w = type.widthOf(digits) + 2;
    const int x = std::clamp(g.xOf(h * 3600) - w / 2, 0, std::max(0, g.width - w));
    text(DayChartRole::Axis, digits, x, 0, w, g.plotTop - t / 3, DayChartAlign::Middle);
  }
  for (int r = 0; r < kRows; ++r) {
    const int top = g.rowTop(r), h = g.rowTop(r + 1) - top;
    text(DayChartRole::Row, std::to_string(r + 1), 0, top, g.plotLeft - pad / 2, h,
         DayChartAlign::Middle);
    if (g.meanings)
      text(DayChartRole::Meaning, dayWords(day[size_t(r)]), right + pad, top, g.width - right - pad,
           h, DayChartAlign::Start);
    // The area spans the whole chart width and is added whether or not the words are drawn, so the
    // tip still tells what a narrow chart leaves out.
    list.rows.push_back({r, 0, top, g.width, h, dayTip(r, day[size_t(r)])});
  }
  if (g.legend) {
    const int swatch = std::max(4, t * 3 / 4);
    // Must use the same left and right limits as the layout, or the entries could wrap onto more
    // lines than legendTop left room for.
    const std::vector<LegendPlace> places = legendPlaces(type, g.plotLeft, g.width - pad);
    for (size_t i = 0; i < places.size(); ++i) {
      const DayChartLegendEntry& e = dayChartLegend()[i];
      const int top = g.legendTop + places[i].line * 2 * t, x = places[i].x + swatch + t / 3;
      fill(e.colour, places[i].x, top + t - swatch / 2, swatch, swatch);
      text(DayChartRole::Legend, e.word, x, top, type.widthOf(e.word) + 2, 2 * t,
           DayChartAlign::Start);
    }
  }
  return list;
}

std::string dayChartSvg(const Day& day, int width, int height, std::optional<int> now,
                        int textSize) {
  // No measuring function is set, so the widths are estimates; the viewer's own font decides the
  // real ones.
  DayChartType type;
  type.size = std::max(1, textSize);
  const DayChartList list = dayChartList(day, width, height, type, now);
  const std::string w = std::to_string(list.layout.width), h = std::to_string(list.layout.height);
  auto n = [](int v) { return std::to_string(v); };
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
      "\" font-family=\"sans-serif\" font-size=\"" + n(type.size) + "\" fill=\"" +
      hexColour(kChartText) + "\">\n<title>Суточный график</title>\n";
  for (const DayChartBox& b : list.boxes)
    svg += "<rect x=\"" + n(b.x) + "\" y=\"" + n(b.y) + "\" width=\"" + n(b.w) + "\" height=\"" +
           n(b.h) + "\" fill=\"" + hexColour(b.colour) + "\"/>\n";
  // Indexed by the role's numeric value, so the order must follow the enum's.
  static const char* kRoles[] = {"axis", "row", "meaning", "legend"};
  for (const DayChartText& t : list.texts) {
    // The baseline a little below the middle of the box: the middle of a capital or a digit.
    const int x = t.align == DayChartAlign::Start    ? t.x
                  : t.align == DayChartAlign::Middle ? t.x + t.w / 2
                                                     : t.x + t.w;
    // Must be chosen by the same alignment as x above, since x is the left end, middle or right
    // end of the text accordingly.
    const char* anchor = t.align == DayChartAlign::Start    ? "start"
                         : t.align == DayChartAlign::Middle ? "middle"
                                                            : "end";
    svg += "<text class=\"" + std::string(kRoles[int(t.role)]) + "\" x=\"" + n(x) + "\" y=\"" +
           n(t.y + t.h / 2 + type.size * 7 / 20) + "\" text-anchor=\"" + anchor + "\">" +
           escaped(t.text) + "</text>\n";
  }
  // Over everything, unseen: each row's words, for a pointer resting on it.
  for (const DayChartRowArea& r : list.rows)
    svg += "<rect class=\"tip\" x=\"" + n(r.x) + "\" y=\"" + n(r.y) + "\" width=\"" + n(r.w) +
           "\" height=\"" + n(r.h) + "\" fill=\"#FFFFFF\" fill-opacity=\"0\"><title>" +
           escaped(r.tip) + "</title></rect>\n";
  svg += "</svg>\n";
  return svg;
}

// Rows count from 0 inside and from 1 for the reader.
std::string dayTip(int row, const IntervalDay& day, bool ascii) {
  return (ascii ? "Interval " : "Интервал ") + std::to_string(row + 1) + ": " +
         dayWords(day, ascii);
}

// Works from the record, not from the spans, so a pulse or an interval cut at midnight still reads
// as one.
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
  // Reached only by a mode value outside the cases above.
  return {};
}

int dayChartTextWidth(int columnsPerHour) {
  // label and space, the columns, two spaces, the longest words ("импульс 255 с в 23:59")
  return 2 + 24 * columnsPerHour + 2 + 21;
}

std::string dayChartText(const Day& day, const DayTextStyle& style) {
  const int perHour = std::clamp(style.columnsPerHour, 1, 60);
  // With 4 columns per hour there are 96 cells of 900 seconds each.
  const int columns = 24 * perHour, cell = 3600 / perHour;

  // The two extra places at the end take the digits of 24, which start where the last column ends.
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
      // The cell runs from a up to but not including b, so a switch-off exactly on a border marks
      // the later cell.
      const int a = c * cell, b = a + cell;
      // Any overlap counts, so a pulse much shorter than a cell still shows.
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
        // Adding up is right only while the spans of an interval do not overlap.
        covered += to - from;
        left = left || from == a;
        rightEdge = rightEdge || to == b;
      }
      // The first match wins: a switch-off mark, then a pulse, then the share that is on. With one
      // column per hour, an interval on from 06:30 to 18:00 fills the right half of cell 6 and
      // cells 7 to 17 whole, and leaves cell 18 a dot. A part touching both edges or neither is
      // shaded.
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
  std::string legend = " ";
  for (const DayChartLegendEntry& e : dayChartLegend())
    legend += std::string(" ") + (style.ascii ? e.asciiGlyph : e.glyph) + " " +
              (style.ascii ? e.asciiWord : e.word) + " ";
  // Each entry ends with a space that parts it from the next; the last one has nothing to part.
  legend.pop_back();
  return out + legend + "\n";
}

}  // namespace tc
