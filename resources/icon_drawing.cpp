// The icon's drawing: an alarm clock from plain geometry, smoothed by sampling each pixel 8 x 8
// times. This shape table is the icon's one source: "ICON0" is rendered from it at build time, and
// so are the installed icons at every size and, as circles and round-capped lines, the scalable
// one.
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "resources/bitmap.h"

namespace tc {

namespace {

constexpr double kDrawing = 48;  // the drawing's own units: ICON0's pixels

// A disc (x0, y0 the centre) or a thick line with round ends, in one flat colour.
struct Shape {
  bool line;
  double x0, y0, x1, y1, r;
  uint32_t colour;  // 0xRRGGBB, opaque

  bool inside(double x, double y) const {
    if (!line) return (x - x0) * (x - x0) + (y - y0) * (y - y0) <= r * r;
    const double dx = x1 - x0, dy = y1 - y0;
    double t = ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy);
    t = std::fmax(0.0, std::fmin(1.0, t));
    const double px = x0 + t * dx - x, py = y0 + t * dy - y;
    return px * px + py * py <= r * r;
  }
};

Shape disc(double cx, double cy, double r, uint32_t colour) {
  return {false, cx, cy, cx, cy, r, colour};
}

Shape stroke(double x0, double y0, double x1, double y1, double r, uint32_t colour) {
  return {true, x0, y0, x1, y1, r, colour};
}

// A hand or tick from the face's centre: `hour` on the dial (12 at the top), from r0 to r1.
Shape radial(double hour, double r0, double r1, double width, uint32_t colour) {
  constexpr double cx = 24, cy = 26;
  const double a = hour / 12.0 * 2.0 * std::numbers::pi;
  const double sx = std::sin(a), sy = -std::cos(a);
  return stroke(cx + sx * r0, cy + sy * r0, cx + sx * r1, cy + sy * r1, width / 2, colour);
}

// Back to front: a later shape covers the earlier ones.
std::vector<Shape> alarmClock() {
  constexpr uint32_t kBell = 0xC89B2C, kBellEdge = 0x6E5312, kRed = 0xD23A32, kRedEdge = 0x7A1A16,
                     kFace = 0xFBF7EE, kInk = 0x202020, kLeg = 0x3A3A3A;
  std::vector<Shape> s;
  // bells and the hammer between them, behind the body
  s.push_back(disc(11.5, 11.0, 8.0, kBellEdge));
  s.push_back(disc(11.5, 11.0, 6.8, kBell));
  s.push_back(disc(36.5, 11.0, 8.0, kBellEdge));
  s.push_back(disc(36.5, 11.0, 6.8, kBell));
  s.push_back(stroke(24, 3.5, 24, 9, 1.4, kLeg));
  s.push_back(disc(24, 3.2, 2.2, kLeg));
  // legs
  s.push_back(stroke(14, 38, 8.5, 45.5, 2.0, kLeg));
  s.push_back(stroke(34, 38, 39.5, 45.5, 2.0, kLeg));
  // body and face
  s.push_back(disc(24, 26, 18.5, kRedEdge));
  s.push_back(disc(24, 26, 17.2, kRed));
  s.push_back(disc(24, 26, 14.6, kRedEdge));
  s.push_back(disc(24, 26, 13.8, kFace));
  for (int h = 0; h < 12; ++h) {
    const bool quarter = h % 3 == 0;
    s.push_back(radial(h, quarter ? 10.0 : 11.2, 12.6, quarter ? 1.8 : 1.0, kInk));
  }
  // ten past ten
  s.push_back(radial(10.0 + 10.0 / 60.0, 0, 7.5, 2.2, kInk));
  s.push_back(radial(2.0, 0, 10.5, 1.5, kInk));
  s.push_back(disc(24, 26, 1.7, kRedEdge));
  s.push_back(disc(24, 26, 0.7, kFace));
  return s;
}

}  // namespace

Bitmap iconAtSize(int size) {
  constexpr int kSamples = 8;
  const std::vector<Shape> shapes = alarmClock();
  const double unit = kDrawing / size;  // drawing units per pixel; exactly 1 for ICON0
  Bitmap b{size, size, std::vector<uint32_t>(size_t(size) * size_t(size), 0u)};
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      double r = 0, g = 0, bl = 0;
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double x = (px + (sx + 0.5) / kSamples) * unit;
          const double y = (py + (sy + 0.5) / kSamples) * unit;
          const Shape* top = nullptr;
          for (const Shape& s : shapes)
            if (s.inside(x, y)) top = &s;
          if (!top) continue;
          ++covered;
          r += (top->colour >> 16) & 0xFF;
          g += (top->colour >> 8) & 0xFF;
          bl += top->colour & 0xFF;
        }
      }
      if (covered == 0) continue;
      // straight (not premultiplied) colour: the average of the covered samples
      const auto channel = [&](double sum) { return uint32_t(std::lround(sum / covered)); };
      const uint32_t alpha = uint32_t(std::lround(255.0 * covered / (kSamples * kSamples)));
      b.pixels[size_t(py) * size_t(size) + size_t(px)] =
          alpha << 24 | channel(r) << 16 | channel(g) << 8 | channel(bl);
    }
  }
  return b;
}

std::string iconSvg() {
  // Four decimals written by hand: the decimal point whatever the process's locale, and no
  // floating-point to_chars, which not every standard library has.
  const auto num = [](double v) {
    const long long tenThousandths = std::llround(v * 10000);
    const unsigned long long whole = static_cast<unsigned long long>(std::llabs(tenThousandths));
    std::string fraction = std::to_string(whole % 10000);
    return (tenThousandths < 0 ? "-" : "") + std::to_string(whole / 10000) + "." +
           std::string(4 - fraction.size(), '0') + fraction;
  };
  const auto colour = [](uint32_t rgb) {
    std::string hex = "#";
    for (int shift = 20; shift >= 0; shift -= 4) hex += "0123456789ABCDEF"[(rgb >> shift) & 0xF];
    return hex;
  };
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" "
      "viewBox=\"0 0 48 48\">\n";
  for (const Shape& s : alarmClock()) {
    if (s.line)
      svg += "<line x1=\"" + num(s.x0) + "\" y1=\"" + num(s.y0) + "\" x2=\"" + num(s.x1) +
             "\" y2=\"" + num(s.y1) + "\" stroke=\"" + colour(s.colour) + "\" stroke-width=\"" +
             num(2 * s.r) + "\" stroke-linecap=\"round\"/>\n";
    else
      svg += "<circle cx=\"" + num(s.x0) + "\" cy=\"" + num(s.y0) + "\" r=\"" + num(s.r) +
             "\" fill=\"" + colour(s.colour) + "\"/>\n";
  }
  return svg + "</svg>\n";
}

}  // namespace tc
