// "ICON0": an alarm clock drawn from plain geometry, smoothed by sampling each pixel 8 x 8 times.
#include <cmath>
#include <functional>
#include <numbers>

#include "resources/bitmap.h"

namespace tc {

namespace {

struct Shape {
  std::function<bool(double, double)> inside;
  uint32_t colour;  // 0xRRGGBB, opaque
};

std::function<bool(double, double)> disc(double cx, double cy, double r) {
  return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

// A thick line with round ends.
std::function<bool(double, double)> stroke(double x0, double y0, double x1, double y1, double r) {
  return [=](double x, double y) {
    const double dx = x1 - x0, dy = y1 - y0;
    double t = ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy);
    t = std::fmax(0.0, std::fmin(1.0, t));
    const double px = x0 + t * dx - x, py = y0 + t * dy - y;
    return px * px + py * py <= r * r;
  };
}

// A hand or tick from the face's centre: `hour` on the dial (12 at the top), from r0 to r1.
std::function<bool(double, double)> radial(double hour, double r0, double r1, double width) {
  constexpr double cx = 24, cy = 26;
  const double a = hour / 12.0 * 2.0 * std::numbers::pi;
  const double sx = std::sin(a), sy = -std::cos(a);
  return stroke(cx + sx * r0, cy + sy * r0, cx + sx * r1, cy + sy * r1, width / 2);
}

std::vector<Shape> alarmClock() {
  constexpr uint32_t kBell = 0xC89B2C, kBellEdge = 0x6E5312, kRed = 0xD23A32, kRedEdge = 0x7A1A16,
                     kFace = 0xFBF7EE, kInk = 0x202020, kLeg = 0x3A3A3A;
  std::vector<Shape> s;
  // bells and the hammer between them, behind the body
  s.push_back({disc(11.5, 11.0, 8.0), kBellEdge});
  s.push_back({disc(11.5, 11.0, 6.8), kBell});
  s.push_back({disc(36.5, 11.0, 8.0), kBellEdge});
  s.push_back({disc(36.5, 11.0, 6.8), kBell});
  s.push_back({stroke(24, 3.5, 24, 9, 1.4), kLeg});
  s.push_back({disc(24, 3.2, 2.2), kLeg});
  // legs
  s.push_back({stroke(14, 38, 8.5, 45.5, 2.0), kLeg});
  s.push_back({stroke(34, 38, 39.5, 45.5, 2.0), kLeg});
  // body and face
  s.push_back({disc(24, 26, 18.5), kRedEdge});
  s.push_back({disc(24, 26, 17.2), kRed});
  s.push_back({disc(24, 26, 14.6), kRedEdge});
  s.push_back({disc(24, 26, 13.8), kFace});
  for (int h = 0; h < 12; ++h) {
    const bool quarter = h % 3 == 0;
    s.push_back({radial(h, quarter ? 10.0 : 11.2, 12.6, quarter ? 1.8 : 1.0), kInk});
  }
  // ten past ten
  s.push_back({radial(10.0 + 10.0 / 60.0, 0, 7.5, 2.2), kInk});
  s.push_back({radial(2.0, 0, 10.5, 1.5), kInk});
  s.push_back({disc(24, 26, 1.7), kRedEdge});
  s.push_back({disc(24, 26, 0.7), kFace});
  return s;
}

Bitmap drawIcon() {
  constexpr int kSize = 48, kSamples = 8;
  const std::vector<Shape> shapes = alarmClock();
  Bitmap b{kSize, kSize, std::vector<uint32_t>(size_t(kSize) * kSize, 0u)};
  for (int py = 0; py < kSize; ++py) {
    for (int px = 0; px < kSize; ++px) {
      double r = 0, g = 0, bl = 0;
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double x = px + (sx + 0.5) / kSamples, y = py + (sy + 0.5) / kSamples;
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
      b.pixels[size_t(py) * kSize + size_t(px)] =
          alpha << 24 | channel(r) << 16 | channel(g) << 8 | channel(bl);
    }
  }
  return b;
}

}  // namespace

// Drawing takes tens of milliseconds and the window asks twice at start: draw it once.
Bitmap iconResource() {
  static const Bitmap icon = drawIcon();
  return icon;
}

}  // namespace tc
