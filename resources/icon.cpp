#include "resources/bitmap.h"

namespace tc {

Bitmap iconResource() { return Bitmap{48, 48, std::vector<uint32_t>(48 * 48, 0u)}; }

}  // namespace tc
