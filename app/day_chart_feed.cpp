#include "app/day_chart_feed.h"

namespace tc {

std::optional<firmware::TimerSettings> settingsOfCode(std::string_view code) {
  // 8 x 13 + 33 + 5 + 7 + 4 characters: the digits of bytes 0 to 44 with their separators
  constexpr size_t kLength = 153;
  if (code.size() != kLength) return std::nullopt;
  firmware::EepromImage image;
  image.fill(0xFF);  // bytes 45 to 47 are the filler the code text does not show
  size_t byte = 0;
  int high = -1;
  for (char c : code) {
    if (c == ' ' || c == '|') continue;
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return std::nullopt;
    if (high < 0) {
      high = d;
      continue;
    }
    if (byte >= 45) return std::nullopt;
    image[byte++] = std::uint8_t(high << 4 | d);
    high = -1;
  }
  if (byte != 45 || high >= 0) return std::nullopt;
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
