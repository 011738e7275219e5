#include "qt/day_chart_window.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTime>

#include "intervals/day_chart.h"
#include "qt/views.h"

namespace tc::gui {

DayChartWindow::DayChartWindow(Control& window, QWidget* owner)
    : QWidget(owner, Qt::Window), feed_(window, [this] { update(); }) {
  setObjectName("DayChartWindow");
  setWindowTitle(QString::fromUtf8(kDayChartTitle));
  setAttribute(Qt::WA_QuitOnClose, false);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(240, 120);
  resize(960, 360);
  clock_.setInterval(20'000);
  connect(&clock_, &QTimer::timeout, this, [this] { update(); });
  clock_.start();
}

void DayChartWindow::setTimeOfDay(std::optional<int> second) {
  fixedTime_ = second;
  update();
}

int DayChartWindow::secondOfDay() const {
  if (fixedTime_) return *fixedTime_;
  return QTime::currentTime().msecsSinceStartOfDay() / 1000;
}

void DayChartWindow::paintEvent(QPaintEvent*) {
  // Drawn at the screen's own pixels, so that lines stay sharp on a scaled screen.
  const qreal ratio = devicePixelRatioF();
  const int w = int(width() * ratio), h = int(height() * ratio);
  const Day day = feed_.day().value_or(Day{});
  QImage image = toImage(dayChartBitmap(day, w, h, secondOfDay()));
  image.setDevicePixelRatio(ratio);
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), image);
}

void DayChartWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace tc::gui
