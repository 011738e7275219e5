// Writes the program's icon as an .ico file for the Windows resources: the 48 x 48 picture and
// smaller ones, 32-bit with alpha. Runs on the build machine.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "resources/bitmap.h"

namespace {

void put16(std::string& out, uint16_t v) {
  out += char(v & 0xFF);
  out += char(v >> 8);
}
void put32(std::string& out, uint32_t v) {
  put16(out, uint16_t(v & 0xFFFF));
  put16(out, uint16_t(v >> 16));
}

}  // namespace

// One picture of the icon as an .ico entry's image: a bottom-up 32-bit DIB with its AND mask.
std::string entryImage(const tc::Bitmap& icon) {
  const int w = icon.width, h = icon.height;
  const uint32_t maskRow = uint32_t(((w + 31) / 32) * 4);
  std::string image;
  put32(image, 40);  // BITMAPINFOHEADER
  put32(image, uint32_t(w));
  put32(image, uint32_t(h * 2));  // the colour rows and the mask rows
  put16(image, 1);
  put16(image, 32);
  put32(image, 0);  // BI_RGB
  put32(image, uint32_t(w * h * 4) + maskRow * uint32_t(h));
  put32(image, 0);
  put32(image, 0);
  put32(image, 0);
  put32(image, 0);
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) put32(image, icon.at(x, y));  // 0xAARRGGBB is BGRA in memory
  for (int y = h - 1; y >= 0; --y) {
    std::string row(maskRow, '\0');
    for (int x = 0; x < w; ++x)
      if ((icon.at(x, y) >> 24) == 0) row[size_t(x / 8)] |= char(0x80 >> (x % 8));
    image += row;
  }
  return image;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_icon OUT.ico\n";
    return 2;
  }
  // ICON0 itself at 48, and the same drawing at the sizes of title bars and lists.
  std::vector<tc::Bitmap> pictures{tc::iconResource()};
  for (int size : {32, 24, 16}) pictures.push_back(tc::iconAtSize(size));

  std::string header, images;
  put16(header, 0);
  put16(header, 1);  // an icon
  put16(header, uint16_t(pictures.size()));
  uint32_t offset = uint32_t(6 + 16 * pictures.size());
  for (const tc::Bitmap& picture : pictures) {
    const std::string image = entryImage(picture);
    header += char(picture.width >= 256 ? 0 : picture.width);
    header += char(picture.height >= 256 ? 0 : picture.height);
    header += char(0);
    header += char(0);
    put16(header, 1);
    put16(header, 32);
    put32(header, uint32_t(image.size()));
    put32(header, offset);
    offset += uint32_t(image.size());
    images += image;
  }

  std::ofstream out(argv[1], std::ios::binary);
  out << header << images;
  out.close();
  if (!out) {
    std::cerr << "make_icon: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
