#include "resources/bitmap.h"

namespace tc {

std::optional<Bitmap> bitmapResource(const std::string&) { return std::nullopt; }

}  // namespace tc
