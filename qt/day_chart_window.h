// The window "Суточный график": the day of the eight intervals, described by the core from the main
// window's records and drawn here with the window's own font, redrawn after every change of them.
// Not modal; Esc closes it. A row's words show as its tool tip. Shorter than its texts need, it
// scrolls the chart rather than squeezing the rows together.
#pragma once

#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "app/day_chart_feed.h"
#include "intervals/day_chart.h"

namespace tc::gui {

class DayChartWindow final : public QWidget {
 public:
  // Follows the main window `window` (its model); a separate window in front of `owner`.
  DayChartWindow(Control& window, QWidget* owner);

  // The time of day the grey line marks; the clock's own when not set (tests fix it).
  void setTimeOfDay(std::optional<int> second);
  // Moves the window next to `owner`'s frame, clear of it, on its screen.
  void placeBeside(QWidget* owner);
  // The chart at the window's present size, as it is drawn (taller than the window when it
  // scrolls, at the scroll bar's offset).
  DayChartList list() const;
  // The chart's least size in the window's font.
  DayChartSize chartMinimum() const;
  const QScrollBar& scrollBar() const { return *scroll_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool event(QEvent* e) override;

 private:
  int secondOfDay() const;
  void changed();
  DayChartType type() const;
  void fit();  // the scroll bar for the present size and font

  DayChartFeed feed_;
  QTimer clock_;  // moves the line of the time of day
  std::optional<int> fixedTime_;
  QScrollBar* scroll_;
};

}  // namespace tc::gui
