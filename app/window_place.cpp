#include "app/window_place.h"

#include <algorithm>

namespace tc {

Rect chartWindowPlace(const Rect& main, const Rect& screen, int wantedWidth, int wantedHeight,
                      int minimumWidth, int minimumHeight) {
  wantedWidth = std::max(wantedWidth, minimumWidth);
  wantedHeight = std::max(wantedHeight, minimumHeight);
  const int screenRight = screen.left + screen.width, screenBottom = screen.top + screen.height;
  const int mainRight = main.left + main.width, mainBottom = main.top + main.height;
  // The free strips of the work area around the main window, in the order they are preferred.
  const Rect strips[] = {
      {screen.left, mainBottom, screen.width, screenBottom - mainBottom},
      {mainRight, screen.top, screenRight - mainRight, screen.height},
      {screen.left, screen.top, screen.width, main.top - screen.top},
      {screen.left, screen.top, main.left - screen.left, screen.height},
  };
  // A rectangle of the size as near (left, top) as the strip allows; its top left corner stays in
  // the strip when it is the larger.
  auto inside = [](const Rect& strip, int left, int top, int w, int h) {
    return Rect{std::max(strip.left, std::min(left, strip.left + strip.width - w)),
                std::max(strip.top, std::min(top, strip.top + strip.height - h)), w, h};
  };
  auto at = [&](int i, int w, int h) {
    // Below and above: lined up with the main window's left edge; beside: with its top.
    return i % 2 == 0 ? inside(strips[i], main.left, i == 0 ? mainBottom : main.top - h, w, h)
                      : inside(strips[i], i == 1 ? mainRight : main.left - w, main.top, w, h);
  };
  for (int i = 0; i < 4; ++i)
    if (strips[i].width >= wantedWidth && strips[i].height >= wantedHeight)
      return at(i, wantedWidth, wantedHeight);
  int best = -1;
  long long bestArea = 0;
  for (int i = 0; i < 4; ++i) {
    const int w = std::min(wantedWidth, strips[i].width),
              h = std::min(wantedHeight, strips[i].height);
    if (w < minimumWidth || h < minimumHeight) continue;
    if (best < 0 || (long long)w * h > bestArea) {
      best = i;
      bestArea = (long long)w * h;
    }
  }
  if (best >= 0)
    return at(best, std::min(wantedWidth, strips[best].width),
              std::min(wantedHeight, strips[best].height));
  // At its least height at the bottom of the screen, where it covers the least of the window; on a
  // screen shorter or narrower than that, the whole of it, and the chart scrolls inside.
  const int w = std::min(screen.width, std::max(minimumWidth, std::min(wantedWidth, screen.width)));
  const int h = std::min(screen.height, minimumHeight);
  return inside(screen, main.left, screenBottom - h, w, h);
}

}  // namespace tc
