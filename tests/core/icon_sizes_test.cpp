// The icon at the installed sizes is the window's drawing, and the window's own icon stays as it
// was.
#include <gtest/gtest.h>

#include <cstdlib>

#include "resources/bitmap.h"

namespace tc {
namespace {

uint64_t fnv1a(const Bitmap& b) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t p : b.pixels)
    for (int i = 0; i < 4; ++i) h = (h ^ ((p >> (8 * i)) & 0xFF)) * 1099511628211ull;
  return h;
}

TEST(IconSizesTest, TheWindowIconKeepsItsPixels) {
  EXPECT_EQ(fnv1a(iconResource()), 0x77d61f607b1447eaull);
  EXPECT_EQ(fnv1a(iconAtSize(48)), 0x77d61f607b1447eaull);
}

TEST(IconSizesTest, ADoubleSizeIconShrunkBackIsTheWindowIcon) {
  const Bitmap big = iconAtSize(96), icon = iconResource();
  ASSERT_EQ(big.width, 96);
  ASSERT_EQ(big.height, 96);
  // Alpha-weighted 2 x 2 averages, so transparent pixels add no colour.
  long worst = 0, total = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      long a = 0, c[3] = {0, 0, 0};
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const uint32_t p = big.at(2 * x + dx, 2 * y + dy);
          a += p >> 24;
          for (int k = 0; k < 3; ++k) c[k] += long(p >> (16 - 8 * k) & 0xFF) * (p >> 24);
        }
      }
      const uint32_t q = icon.at(x, y);
      long diff = std::labs(a / 4 - long(q >> 24));
      if (a > 0 && (q >> 24) > 128)
        for (int k = 0; k < 3; ++k)
          diff = std::max(diff, std::labs(c[k] / a - long(q >> (16 - 8 * k) & 0xFF)));
      worst = std::max(worst, diff);
      total += diff;
    }
  }
  EXPECT_LT(worst, 64) << "a shape moved or changed colour";
  EXPECT_LT(total / (48 * 48), 3);
}

}  // namespace
}  // namespace tc
