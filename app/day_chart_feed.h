// What the day chart is drawn from, for every window and the command line: the values each
// interval panel hands on for the EEPROM records, read again after every change of the code box.
#pragma once

#include <functional>
#include <optional>

#include "app/window_place.h"  // the front ends place the chart's window with it
#include "elements/controls.h"
#include "intervals/day.h"

namespace tc {

class TClassMainForm_2577B50;

// The chart's window and the command that opens it, on every platform.
inline constexpr const char* kDayChartTitle = "Суточный график";
inline constexpr const char* kDayChartItem = "Суточный график…";

// The day of the form's eight panels; nothing before every panel's first pass.
std::optional<Day> dayOfForm(const TClassMainForm_2577B50& form);

// Follows a main window's code box: `changed` is told after every change of it, on the thread of
// the change. Ends quietly when the window's models are freed first.
class DayChartFeed final : private ControlView {
 public:
  DayChartFeed(Control& window, std::function<void()> changed);
  ~DayChartFeed() override;
  DayChartFeed(const DayChartFeed&) = delete;
  DayChartFeed& operator=(const DayChartFeed&) = delete;

  // The day as the panels hold it now; nothing before the first complete computation.
  std::optional<Day> day() const;

 private:
  void refresh(const Control&) override;
  void released(const Control&) override;

  const Control* window_ = nullptr;
  THIEdit* code_ = nullptr;
  std::function<void()> changed_;
};

}  // namespace tc
