// UTF-8 to Windows-1251 through iconv, on Linux and in the browser (emscripten's musl has the
// table); Windows converts with its own code-page calls.
#include <iconv.h>

#include "save/file_io.h"

namespace tc {

std::optional<std::string> toWindows1251(std::string_view utf8) {
  if (utf8.empty()) return std::string();
  iconv_t cd = iconv_open("CP1251", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(utf8.size(), '\0');  // never longer than the UTF-8 text
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* to = out.data();
  size_t outLeft = out.size();
  size_t rc = iconv(cd, &in, &inLeft, &to, &outLeft);
  bool ok = rc != size_t(-1) && inLeft == 0 && iconv(cd, nullptr, nullptr, &to, &outLeft) == 0;
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace tc
