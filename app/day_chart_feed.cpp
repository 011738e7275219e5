#include "app/day_chart_feed.h"

#include <algorithm>
#include <string>

#include "elements/tdata.h"

namespace tc {

Rect chartWindowPlace(const Rect& main, const Rect& screen, int wantedWidth, int wantedHeight,
                      int minimumWidth, int minimumHeight) {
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
  // At its least height at the bottom of the screen, where it covers the least of the window.
  const int w = std::max(minimumWidth, std::min(wantedWidth, screen.width));
  return inside(screen, main.left, screenBottom - minimumHeight, w, minimumHeight);
}

std::optional<firmware::TimerSettings> settingsOfCode(std::string_view code) {
  // 8 x 13 + 33 + 5 + 7 + 4 characters: the digits of bytes 0 to 44 with their separators
  constexpr size_t kLength = 153;
  if (code.size() != kLength) return std::nullopt;
  firmware::EepromImage image;
  image.fill(0xFF);  // bytes 45 to 47 are the filler the code text does not show
  size_t byte = 0;
  std::string pair;
  for (char c : code) {
    if (c == ' ' || c == '|') continue;
    if (std::string_view(kUpperHexDigits).find(c) == std::string_view::npos) return std::nullopt;
    pair += c;
    if (pair.size() < 2) continue;
    if (byte >= 45) return std::nullopt;
    image[byte++] = std::uint8_t(readHex(pair));
    pair.clear();
  }
  if (byte != 45 || !pair.empty()) return std::nullopt;
  auto settings = firmware::decodeImage(image);
  if (!settings) return std::nullopt;
  return *settings;
}

DayChartFeed::DayChartFeed(Control& window, std::function<void()> changed)
    : changed_(std::move(changed)) {
  Control* box = window.find("CodeBox");
  if (box && box->kind() == Control::Kind::Edit) {
    code_ = static_cast<THIEdit*>(box);
    code_->addWatcher(this);
  }
}

DayChartFeed::~DayChartFeed() {
  if (code_) code_->removeWatcher(this);
}

std::optional<Day> DayChartFeed::day() const {
  if (!code_) return std::nullopt;
  auto settings = settingsOfCode(code_->text());
  if (!settings) return std::nullopt;
  return dayOf(*settings);
}

void DayChartFeed::refresh(const Control&) {
  if (changed_) changed_();
}

void DayChartFeed::released(const Control&) { code_ = nullptr; }

}  // namespace tc
