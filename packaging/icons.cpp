// Writes the program's icon as the installed files: OUTDIR/<size>.png for every size given, and
// OUTDIR/scalable.svg. Run at build time, so the installed icons are the window's own drawing.
#include <QImage>
#include <cstdio>
#include <fstream>
#include <string>

#include "resources/bitmap.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTDIR [SIZE...]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size <= 0) {
      std::fprintf(stderr, "not a size: %s\n", argv[i]);
      return 2;
    }
    const tc::Bitmap b = tc::iconAtSize(size);
    QImage image(b.width, b.height, QImage::Format_ARGB32);
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x) image.setPixel(x, y, b.at(x, y));
    const std::string path = dir + "/" + std::to_string(size) + ".png";
    if (!image.save(QString::fromStdString(path), "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  const std::string svgPath = dir + "/scalable.svg";
  std::ofstream svg(svgPath, std::ios::binary);
  svg << tc::iconSvg();
  svg.close();
  if (!svg) {
    std::fprintf(stderr, "cannot write %s\n", svgPath.c_str());
    return 1;
  }
  return 0;
}
