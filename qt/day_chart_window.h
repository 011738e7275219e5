// The window "Суточный график": the day of the eight intervals, drawn by the core from the main
// window's records and redrawn after every change of them. Not modal; Esc closes it.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "app/day_chart_feed.h"

namespace tc::gui {

class DayChartWindow final : public QWidget {
 public:
  // Follows the main window `window` (its model); a separate window in front of `owner`.
  DayChartWindow(Control& window, QWidget* owner);

  // The time of day the grey line marks; the clock's own when not set (tests fix it).
  void setTimeOfDay(std::optional<int> second);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  int secondOfDay() const;

  DayChartFeed feed_;
  QTimer clock_;  // moves the line of the time of day
  std::optional<int> fixedTime_;
};

}  // namespace tc::gui
