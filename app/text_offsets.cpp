#include "app/text_offsets.h"

#include <algorithm>

namespace tc {

namespace {

// The length in bytes of the character that starts with `lead`; a stray byte stands alone.
int charBytes(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

int utf16Offset(std::string_view utf8, int bytes) {
  int units = 0;
  for (size_t i = 0; i < utf8.size() && int(i) < bytes;) {
    const int n = charBytes(static_cast<unsigned char>(utf8[i]));
    units += n == 4 ? 2 : 1;
    i += size_t(n);
  }
  return units;
}

int utf8Offset(std::string_view utf8, int units) {
  size_t i = 0;
  for (int u = 0; i < utf8.size() && u < units;) {
    const int n = charBytes(static_cast<unsigned char>(utf8[i]));
    u += n == 4 ? 2 : 1;
    i += size_t(n);
  }
  return int(std::min(i, utf8.size()));
}

}  // namespace tc
