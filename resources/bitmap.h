// The program's own resources: the icon and the mode pictures, drawn from tables in code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tc {

// Pixels row by row from the top-left corner, 0xAARRGGBB.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// "ICON0": the program's icon, 48 x 48 with alpha; compiled in, drawn at build time.
Bitmap iconResource();

// The icon drawn from its shapes at size x size pixels (ICON0 itself at 48), for the installed
// icons. Tens of milliseconds: for build-time tools and tests, not for the running program.
Bitmap iconAtSize(int size);

// The same drawing as an SVG document of 48 x 48 units.
std::string iconSvg();

// "BITMAP0" to "BITMAP39"; nothing for any other name.
std::optional<Bitmap> bitmapResource(const std::string& name);

// Which of the few distinct pictures a "BITMAPn" name draws: names with the same number draw the
// same pixels, so a view can share one copy. Nothing for any other name.
std::optional<int> pictureNumber(const std::string& name);

}  // namespace tc
