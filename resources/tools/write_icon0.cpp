// Writes "ICON0" as the body of a C++ array of 0xAARRGGBB pixels, row by row, for the core to
// compile in. Runs on the build machine, so every build (native, Windows, the browser) carries
// the same pixels, rendered by one C library's sin and cos.
#include <cstdio>
#include <fstream>
#include <string>

#include "resources/bitmap.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.inc\n", argv[0]);
    return 2;
  }
  const tc::Bitmap icon = tc::iconAtSize(48);
  std::string text = "// Written by write_icon0 from the icon's shape table. Not to be edited.\n";
  char cell[16];
  for (size_t i = 0; i < icon.pixels.size(); ++i) {
    std::snprintf(cell, sizeof cell, "0x%08Xu,", unsigned(icon.pixels[i]));
    text += cell;
    text += (i + 1) % 8 == 0 ? '\n' : ' ';
  }
  // Through a temporary file, so a failed run leaves no half array that the build takes as done.
  const std::string temporary = std::string(argv[1]) + ".tmp";
  std::ofstream out(temporary, std::ios::binary);
  out << text;
  out.close();
  if (!out || std::rename(temporary.c_str(), argv[1]) != 0) {
    std::remove(temporary.c_str());
    std::fprintf(stderr, "write_icon0: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
