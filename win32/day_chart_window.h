// The window "Суточный график" on Windows: the core's description of the chart, drawn with GDI in
// the dialog font at the monitor's resolution, from the main window's records and anew after every
// change. A window of its own, owned by the main window, opened beside it, not modal; Esc closes
// it, Ctrl+G in the main window opens it, and the window commands that hold over it answer their
// keys there too. A row's words show as its tool tip. Shorter than its texts need, the chart keeps
// its least height and scrolls.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>

#include "app/day_chart_feed.h"
#include "intervals/day_chart.h"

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
  // Ctrl+G pressed in `mainWindow` or one of its controls: shows the chart; a window command's keys
  // pressed in the chart: runs it. True when the message was taken (the loop then passes it on no
  // further).
  bool takeKey(const MSG& msg, HWND mainWindow);
  // What F1 over the chart does: open the manual.
  void setManualHandler(std::function<void()> handler) { onManual_ = std::move(handler); }
  // Null while closed.
  HWND hwnd() const { return hwnd_; }

  // The time of day the grey line marks; the clock's own when not set (tests fix it).
  void setTimeOfDay(std::optional<int> second);
  // Draws the chart at the window's client size into `dc` (also what WM_PRINTCLIENT draws).
  void paint(HDC dc) const;
  // The chart at the window's client size, as it is drawn; at its least height, scrolled by
  // scrollTop(), when the window is shorter.
  DayChartList list() const;
  int scrollTop() const { return scrollTop_; }
  // The least client size the chart's texts need, in the window's font.
  DayChartSize chartMinimum() const;

 private:
  static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  int secondOfDay() const;
  HFONT font() const;  // the dialog font at the window's resolution
  void trackTip(int x, int y);
  DayChartType type(HDC dc) const;  // measured in `dc`, with the font selected
  void fit();                       // the scroll bar for the client size
  void scrollTo(int top);

  DayChartFeed feed_;
  THIMainForm* form_;  // its commands, where the window is the form's
  std::function<void()> onManual_;
  HWND hwnd_ = nullptr;
  HWND tip_ = nullptr;
  std::wstring tipText_;
  mutable HFONT font_ = nullptr;
  mutable int fontDpi_ = 0;
  std::optional<int> fixedTime_;
  int scrollTop_ = 0;
};

}  // namespace tc::win32
