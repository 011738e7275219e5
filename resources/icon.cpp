// "ICON0": the icon's pixels, rendered from its shape table when the program is built, so that
// starting the program draws nothing.
#include <cstdint>
#include <iterator>
#include <vector>

#include "resources/bitmap.h"

namespace tc {

namespace {

constexpr int kIconSize = 48;

constexpr uint32_t kIcon0[] = {
#include "resources/icon0_pixels.inc"
};
static_assert(std::size(kIcon0) == size_t(kIconSize) * size_t(kIconSize));

}  // namespace

Bitmap iconResource() {
  return {kIconSize, kIconSize, std::vector<uint32_t>(std::begin(kIcon0), std::end(kIcon0))};
}

}  // namespace tc
