// The window "Суточный график" on Windows: the same core bitmap as the Qt window, drawn from the
// main window's records and redrawn after every change. A window of its own, owned by the main
// window, not modal; Esc closes it, Ctrl+G in the main window opens it.
#pragma once

#include <windows.h>

#include <optional>

#include "app/day_chart_feed.h"

namespace tc::win32 {

class DayChartWindow {
 public:
  // Follows the main window `window` (its model).
  explicit DayChartWindow(Control& window);
  ~DayChartWindow();
  DayChartWindow(const DayChartWindow&) = delete;
  DayChartWindow& operator=(const DayChartWindow&) = delete;

  // Makes the window when it has none, in front of `owner`, and shows it.
  void show(HWND owner);
  // Ctrl+G pressed in `mainWindow` or one of its controls: shows the chart. True when the message
  // was taken (the loop then passes it on no further).
  bool takeKey(const MSG& msg, HWND mainWindow);
  // Null while closed.
  HWND hwnd() const { return hwnd_; }

  // The time of day the grey line marks; the clock's own when not set (tests fix it).
  void setTimeOfDay(std::optional<int> second);
  // Draws the chart at the window's client size into `dc` (also what WM_PRINTCLIENT draws).
  void paint(HDC dc) const;

 private:
  static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  int secondOfDay() const;

  DayChartFeed feed_;
  HWND hwnd_ = nullptr;
  std::optional<int> fixedTime_;
};

}  // namespace tc::win32
