// The five mode pictures of the interval panels, drawn from one table of instructions: filled
// rectangles for the strips, edges and level lines, and words in a tiny stroke font.
#include <array>
#include <string_view>

#include "resources/bitmap.h"

namespace tc {
namespace {

constexpr int kWidth = 85;
constexpr int kHeight = 25;

constexpr uint32_t kGrey = 0xFFF0F0F0;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0026FF;
constexpr uint32_t kGreen = 0xFF267F00;
constexpr uint32_t kOrange = 0xFFFF6A00;

// One stroke of a letter in its own box, 12 pixels high: a filled rectangle, or a diagonal two
// pixels wide running from the top row at column x to the bottom row at column x + w - 2.
struct Stroke {
  int x, y, w, h;
  bool diagonal = false;
};

struct Glyph {
  char letter;
  int width;
  std::array<Stroke, 5> strokes;  // unused ones have no width
};

constexpr int kLetterGap = 2;

// Strokes are 2 pixels thick; corners are left open where a letter should look round.
constexpr Glyph kFont[] = {
    {'F', 8, {{{0, 0, 2, 12}, {0, 0, 8, 2}, {0, 5, 7, 2}}}},
    {'L', 8, {{{0, 0, 2, 12}, {0, 10, 8, 2}}}},
    {'N', 10, {{{0, 0, 2, 12}, {8, 0, 2, 12}, {1, 0, 8, 12, true}}}},
    {'O', 10, {{{1, 0, 8, 2}, {1, 10, 8, 2}, {0, 1, 2, 10}, {8, 1, 2, 10}}}},
    {'P', 9, {{{0, 0, 2, 12}, {0, 0, 8, 2}, {0, 6, 8, 2}, {7, 1, 2, 6}}}},
    {'S', 9, {{{1, 0, 8, 2}, {0, 1, 2, 5}, {1, 5, 7, 2}, {7, 6, 2, 5}, {0, 10, 8, 2}}}},
    {'U', 10, {{{0, 0, 2, 11}, {8, 0, 2, 11}, {1, 10, 8, 2}}}},
};

// A drawing instruction: fill a rectangle, or write a word with its top-left corner at (x, y).
struct Draw {
  uint32_t colour;
  int x, y, w, h;
  std::string_view word = {};
};

constexpr Draw letters(uint32_t colour, int x, int y, std::string_view word) {
  return {colour, x, y, 0, 0, word};
}

// In resource order: PictureOff, PictureOnOff, PicturePulse, PictureNone, PictureOffOn. Edges run
// from the level line (rows 8-9) down to row 22, just above the bottom strip.
constexpr std::array<std::array<Draw, 7>, 5> kPictures = {{
    // PictureOff: high, falling, then OFF.
    {{{kRed, 2, 8, 47, 2}, {kRed, 47, 8, 2, 15}, letters(kBlue, 52, 5, "OFF")}},
    // PictureOnOff: ON, a rising and a falling edge, OFF.
    {{letters(kRed, 6, 5, "ON"),
      {kRed, 30, 8, 2, 15},
      {kRed, 30, 8, 19, 2},
      {kRed, 47, 8, 2, 15},
      letters(kBlue, 52, 5, "OFF")}},
    // PicturePulse: PULS and a short pulse.
    {{letters(kGreen, 10, 6, "PULS"),
      {kRed, 63, 8, 2, 15},
      {kRed, 63, 8, 19, 2},
      {kRed, 80, 8, 2, 15}}},
    // PictureNone: NON.
    {{letters(kOrange, 24, 5, "NON")}},
    // PictureOffOn: falling, OFF, ON, rising to the right edge.
    {{{kRed, 2, 8, 10, 2},
      {kRed, 10, 8, 2, 15},
      letters(kBlue, 15, 5, "OFF"),
      letters(kRed, 52, 5, "ON"),
      {kRed, 76, 8, 2, 15},
      {kRed, 76, 8, 9, 2}}},
}};

// Drawn over every picture last, so nothing covers them.
constexpr Draw kStrips[] = {{kBlack, 0, 0, 2, kHeight}, {kBlack, 0, kHeight - 2, kWidth, 2}};

void fill(Bitmap& b, uint32_t colour, int x, int y, int w, int h) {
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col)
      if (row >= 0 && row < b.height && col >= 0 && col < b.width)
        b.pixels[size_t(row) * size_t(b.width) + size_t(col)] = colour;
}

const Glyph* glyph(char c) {
  for (const Glyph& g : kFont)
    if (g.letter == c) return &g;
  return nullptr;
}

void write(Bitmap& b, uint32_t colour, int x, int y, std::string_view word) {
  for (char c : word) {
    const Glyph* g = glyph(c);
    if (!g) continue;
    for (const Stroke& s : g->strokes) {
      if (s.w == 0) continue;
      if (!s.diagonal) {
        fill(b, colour, x + s.x, y + s.y, s.w, s.h);
        continue;
      }
      // one 2-pixel run per row, its start rounded to the nearest column
      const int run = s.w - 2, rows = s.h - 1;
      for (int r = 0; r <= rows; ++r)
        fill(b, colour, x + s.x + (2 * r * run + rows) / (2 * rows), y + s.y + r, 2, 1);
    }
    x += g->width + kLetterGap;
  }
}

void draw(Bitmap& b, const Draw& d) {
  if (d.word.empty())
    fill(b, d.colour, d.x, d.y, d.w, d.h);
  else
    write(b, d.colour, d.x, d.y, d.word);
}

Bitmap render(size_t picture) {
  Bitmap b{kWidth, kHeight, std::vector<uint32_t>(size_t(kWidth * kHeight), kGrey)};
  for (const Draw& d : kPictures[picture])
    if (d.colour != 0) draw(b, d);
  for (const Draw& d : kStrips) draw(b, d);
  return b;
}

// "BITMAP" and a decimal number without a leading zero, 0 to 39.
std::optional<int> resourceNumber(std::string_view name) {
  constexpr std::string_view kPrefix = "BITMAP";
  if (!name.starts_with(kPrefix)) return std::nullopt;
  std::string_view digits = name.substr(kPrefix.size());
  if (digits.empty() || digits.size() > 2 || (digits.size() > 1 && digits[0] == '0'))
    return std::nullopt;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n >= 40) return std::nullopt;
  return n;
}

}  // namespace

std::optional<int> pictureNumber(const std::string& name) {
  auto n = resourceNumber(name);
  if (!n) return std::nullopt;
  return *n % 5;
}

std::optional<Bitmap> bitmapResource(const std::string& name) {
  auto n = pictureNumber(name);
  if (!n) return std::nullopt;
  static const std::array<Bitmap, 5> pictures = {render(0), render(1), render(2), render(3),
                                                 render(4)};
  return pictures[size_t(*n)];
}

}  // namespace tc
