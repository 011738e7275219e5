/*
 * Checks the bitmaps that bitmapResource finds by name, pixel by pixel, against exact colours and
 * coordinates. The first test covers which names exist and which of them show the same picture,
 * the second size and palette, and the last two the place and thickness of words and lines.
 * Coordinates count from the left and from the top, with rows growing downwards, and each range
 * includes both ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "resources/bitmap.h"

namespace tc {
namespace {

// Packed as alpha, red, green, blue from the top byte down, so FF in front means opaque.
constexpr uint32_t kGrey = 0xFFF0F0F0;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0026FF;
constexpr uint32_t kGreen = 0xFF267F00;
constexpr uint32_t kOrange = 0xFFFF6A00;

// The order matters: each value is the number picture() puts after "BITMAP", so kPulse loads
// BITMAP2.
enum Picture { kOff, kOnOff, kPulse, kNone, kOffOn };

// k must name an existing resource, 0 to 39, because the result is dereferenced at once.
Bitmap picture(int k) { return *bitmapResource("BITMAP" + std::to_string(k)); }

struct Box {
  int left, right, top, bottom;
  bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "cols " << b.left << "-" << b.right << ", rows " << b.top << "-" << b.bottom;
}

// The smallest box around the pixels of one colour within a band of columns.
Box boundsOf(const Bitmap& b, uint32_t colour, int fromCol, int toCol) {
  // Starts inside out, so the first match sets all four sides. With no match right stays -1, which
  // the tests below use to show that a colour is absent.
  Box box{b.width, -1, b.height, -1};
  for (int y = 0; y < b.height; ++y)
    for (int x = fromCol; x <= toCol; ++x)
      if (b.at(x, y) == colour) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

TEST(PicturesTest, FortyResourcesRepeatTheFivePictures) {
  for (int k = 0; k < 40; ++k) {
    auto b = bitmapResource("BITMAP" + std::to_string(k));
    ASSERT_TRUE(b) << k;
    EXPECT_EQ(b->pixels, picture(k % 5).pixels) << k;
  }
  for (int i = 0; i < 5; ++i)
    for (int j = i + 1; j < 5; ++j) EXPECT_NE(picture(i).pixels, picture(j).pixels);
  // A name must match exactly: upper case, no sign, space or leading zero, and a number below 40.
  for (const char* name :
       {"BITMAP40", "BITMAP01", "BITMAP00", "BITMAP", "bitmap1", "BITMAP-1", "BITMAP+1", "BITMAP 1",
        " BITMAP1", "BITMAP1 ", "BITMAP100", "ICON0", ""})
    EXPECT_FALSE(bitmapResource(name)) << name;
}

TEST(PicturesTest, EveryPictureIsOpaqueGreyWithBlackStripsInThePalette) {
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    Bitmap b = picture(k);
    // Fatal checks, since the loops below read every pixel up to column 84 and row 24.
    ASSERT_EQ(b.width, 85);
    ASSERT_EQ(b.height, 25);
    ASSERT_EQ(b.pixels.size(), 85u * 25u);
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < 85; ++x) {
        uint32_t p = b.at(x, y);
        // The strips are columns 0-1 on the left and rows 23-24 at the bottom.
        bool strip = x <= 1 || y >= 23;
        if (strip) {
          ASSERT_EQ(p, kBlack) << x << "," << y;
        } else {
          // Exact palette values only, so a smoothed edge with blended colours would fail.
          ASSERT_TRUE(p == kGrey || p == kRed || p == kBlue || p == kGreen || p == kOrange)
              << std::hex << p << " at " << std::dec << x << "," << y;
        }
      }
    EXPECT_EQ(b.at(2, 0), kGrey);
    EXPECT_EQ(b.at(84, 0), kGrey);
    EXPECT_EQ(b.at(2, 22), kGrey);
  }
}

TEST(PicturesTest, WordsAndLinesSitWhereTheyBelong) {
  struct Case {
    Picture picture;
    const char* what;
    uint32_t colour;
    // The band separates shapes of one colour: in kOnOff the red word ends at column 27 and the
    // red pulse starts at 30, so bands 0-28 and 29-84 measure each alone.
    int fromCol, toCol;  // the band searched
    Box expected;
  } cases[] = {
      {kOff, "level line and falling edge", kRed, 0, 84, {2, 48, 8, 22}},
      {kOff, "OFF", kBlue, 0, 84, {52, 81, 5, 16}},
      {kOnOff, "ON", kRed, 0, 28, {6, 27, 5, 16}},
      {kOnOff, "pulse", kRed, 29, 84, {30, 48, 8, 22}},
      {kOnOff, "OFF", kBlue, 0, 84, {52, 81, 5, 16}},
      {kPulse, "PULS", kGreen, 0, 84, {10, 51, 6, 17}},
      {kPulse, "narrow pulse", kRed, 0, 84, {63, 81, 8, 22}},
      {kNone, "NON", kOrange, 0, 84, {24, 57, 5, 16}},
      {kOffOn, "level line and falling edge", kRed, 0, 13, {2, 11, 8, 22}},
      {kOffOn, "OFF", kBlue, 0, 84, {15, 44, 5, 16}},
      {kOffOn, "ON", kRed, 46, 74, {52, 73, 5, 16}},
      {kOffOn, "rising edge to the right edge", kRed, 75, 84, {76, 84, 8, 22}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.picture) + " " + c.what);
    EXPECT_EQ(boundsOf(picture(c.picture), c.colour, c.fromCol, c.toCol), c.expected);
  }
  // nothing else of those colours: each picture uses only the colours of its table
  EXPECT_EQ(boundsOf(picture(kNone), kRed, 0, 84).right, -1);
  EXPECT_EQ(boundsOf(picture(kPulse), kBlue, 0, 84).right, -1);
  EXPECT_EQ(boundsOf(picture(kOff), kGreen, 0, 84).right, -1);
}

// A bounding box cannot show thickness or gaps, so single pixels on both sides of a line are
// probed: in row 20 of kPulse columns 63 and 64 are red, 62 and 65 grey.
TEST(PicturesTest, LinesAreTwoPixelsThickAndEdgesMeetTheStrip) {
  struct Pixel {
    Picture picture;
    int x, y;
    uint32_t colour;
  } pixels[] = {
      // level line in rows 8-9 only
      {kOff, 20, 7, kGrey},
      {kOff, 20, 8, kRed},
      {kOff, 20, 9, kRed},
      {kOff, 20, 10, kGrey},
      {kOff, 2, 8, kRed},
      {kOff, 49, 8, kGrey},
      // falling edge at columns 47-48 down into the strip
      {kOff, 46, 15, kGrey},
      {kOff, 47, 15, kRed},
      {kOff, 48, 22, kRed},
      {kOff, 49, 15, kGrey},
      {kOff, 47, 23, kBlack},
      // rising edge at 30-31, nothing of the line to its left
      {kOnOff, 29, 8, kGrey},
      {kOnOff, 30, 22, kRed},
      {kOnOff, 31, 10, kRed},
      {kOnOff, 32, 10, kGrey},
      {kOnOff, 40, 9, kRed},
      {kOnOff, 48, 20, kRed},
      {kPulse, 62, 20, kGrey},
      {kPulse, 63, 20, kRed},
      {kPulse, 64, 20, kRed},
      {kPulse, 65, 20, kGrey},
      {kPulse, 72, 8, kRed},
      {kPulse, 79, 20, kGrey},
      {kPulse, 80, 20, kRed},
      {kPulse, 81, 9, kRed},
      {kPulse, 82, 9, kGrey},
      {kOffOn, 10, 22, kRed},
      {kOffOn, 11, 8, kRed},
      {kOffOn, 12, 8, kGrey},
      {kOffOn, 75, 20, kGrey},
      {kOffOn, 76, 22, kRed},
      {kOffOn, 77, 12, kRed},
      {kOffOn, 78, 12, kGrey},
      {kOffOn, 84, 8, kRed},
      {kOffOn, 84, 9, kRed},
      {kOffOn, 84, 10, kGrey},
  };
  for (const Pixel& p : pixels)
    EXPECT_EQ(picture(p.picture).at(p.x, p.y), p.colour)
        << "picture " << p.picture << " at " << p.x << "," << p.y;
}

}  // namespace
}  // namespace tc
