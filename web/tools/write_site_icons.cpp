// Writes the installable page's icons into a folder: icon-192.png and icon-512.png, the sizes that
// browsers ask a web app for, and icon.svg, drawn from the icon's shape table as every other icon
// of the program is. Runs on the build machine.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "resources/bitmap.h"

namespace {

void put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
}

void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, uint32_t(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  put32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// An 8-bit RGBA PNG with straight alpha, as the bitmap holds it.
std::string png(const tc::Bitmap& b) {
  std::string raw;
  for (int y = 0; y < b.height; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < b.width; ++x) {
      const uint32_t p = b.at(x, y);
      raw += char((p >> 16) & 0xFF);
      raw += char((p >> 8) & 0xFF);
      raw += char(p & 0xFF);
      raw += char(p >> 24);
    }
  }
  uLongf size = compressBound(uLong(raw.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 9) != Z_OK)
    return {};
  packed.resize(size);
  std::string header;
  put32(header, uint32_t(b.width));
  put32(header, uint32_t(b.height));
  header += std::string("\x08\x06\x00\x00\x00", 5);
  std::string out = "\x89PNG\r\n\x1a\n";
  chunk(out, "IHDR", header);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", "");
  return out;
}

// Through a temporary file, so a failed run leaves nothing that the build takes as done.
bool write(const std::string& path, const std::string& data) {
  const std::string temporary = path + ".tmp";
  std::ofstream out(temporary, std::ios::binary);
  out << data;
  out.close();
  if (data.empty() || !out || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    std::fprintf(stderr, "write_site_icons: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  for (const int size : {192, 512})
    if (!write(dir + "/icon-" + std::to_string(size) + ".png", png(tc::iconAtSize(size)))) return 1;
  return write(dir + "/icon.svg", tc::iconSvg()) ? 0 : 1;
}
