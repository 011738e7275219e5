// What the day chart of a window is drawn from: the EEPROM code text in the window's code box,
// that is, exactly the bytes that go into the records, read again after every change.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "elements/controls.h"
#include "firmware/settings.h"
#include "intervals/day.h"

namespace tc {

// The chart's window and the command that opens it, on every platform.
inline constexpr const char* kDayChartTitle = "Суточный график";
inline constexpr const char* kDayChartItem = "Суточный график…";

// Where the chart's window goes (outer rectangles, screen pixels): below the main window `main`,
// else beside it on the right, else above, else on the left, at `wanted` size where that fits in
// the screen's work area `screen`, else in the largest of those free strips, shrunk to it but not
// below `minimum`. Only when no strip takes even the minimum does it overlap the main window: at
// its least height at the bottom of the screen.
Rect chartWindowPlace(const Rect& main, const Rect& screen, int wantedWidth, int wantedHeight,
                      int minimumWidth, int minimumHeight);

// The settings an EEPROM code text holds; nothing while the text is incomplete (before every
// panel's first pass) or not a code text at all.
std::optional<firmware::TimerSettings> settingsOfCode(std::string_view code);

// Follows a main window's code box ("CodeBox"): `changed` is told after every change of it, on
// the thread of the change. Ends quietly when the window's models are freed first.
class DayChartFeed final : private ControlView {
 public:
  DayChartFeed(Control& window, std::function<void()> changed);
  ~DayChartFeed() override;
  DayChartFeed(const DayChartFeed&) = delete;
  DayChartFeed& operator=(const DayChartFeed&) = delete;

  // The day as the code box holds it now; nothing before the first complete computation.
  std::optional<Day> day() const;

 private:
  void refresh(const Control&) override;
  void released(const Control&) override;

  THIEdit* code_ = nullptr;
  std::function<void()> changed_;
};

}  // namespace tc
