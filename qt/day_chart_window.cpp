/*
 * Shows the day as a chart in a window of its own. The feed calls changed() for new data and a
 * timer repaints as time passes; painting, tooltips and the accessible description each build a
 * fresh list from the same day, size, font and time, so what is hit matches what is drawn.
 */
#include "qt/day_chart_window.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTime>
#include <QToolTip>

namespace tc::gui {
namespace {

constexpr int kWidth = 960, kHeight = 360;

// fromRgba keeps the alpha byte, which QColor's plain QRgb constructor would ignore.
QColor colourOf(uint32_t argb) { return QColor::fromRgba(argb); }

}  // namespace

DayChartWindow::DayChartWindow(Control& window, QWidget* owner)
    : QWidget(owner, Qt::Window), feed_(window, [this] { changed(); }) {
  setObjectName("DayChartWindow");
  setWindowTitle(QString::fromUtf8(kDayChartTitle));
  setAttribute(Qt::WA_QuitOnClose, false);
  // Qt no longer clears the background, so the chart's boxes must cover the whole window.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A separate window does not inherit its parent's font by itself, and the chart is measured with
  // this one.
  if (owner) setFont(owner->font());
  setMinimumSize(240, 120);
  resize(kWidth, kHeight);
  clock_.setInterval(20'000);
  connect(&clock_, &QTimer::timeout, this, [this] { update(); });
  clock_.start();
  changed();
}

void DayChartWindow::changed() {
  setAccessibleDescription(QString::fromStdString(list().description()));
  update();
}

// An empty value returns to the real clock.
void DayChartWindow::setTimeOfDay(std::optional<int> second) {
  fixedTime_ = second;
  update();
}

int DayChartWindow::secondOfDay() const {
  if (fixedTime_) return *fixedTime_;
  return QTime::currentTime().msecsSinceStartOfDay() / 1000;
}

DayChartList DayChartWindow::list() const {
  const QFontMetrics metrics(font());
  DayChartType type;
  type.size = metrics.height();
  // Captures the metrics by value, so the function does not depend on this call's locals.
  type.measure = [metrics](const std::string& text) {
    return metrics.horizontalAdvance(QString::fromStdString(text));
  };
  // With no day from the feed, an empty one is charted.
  return dayChartList(feed_.day().value_or(Day{}), width(), height(), type, secondOfDay());
}

void DayChartWindow::paintEvent(QPaintEvent*) {
  // In the window's own units: Qt scales the boxes and sets the type at the screen's pixels.
  const DayChartList chart = list();
  QPainter painter(this);
  // List order matters: later boxes cover earlier ones, and the texts go on top.
  for (const DayChartBox& b : chart.boxes) painter.fillRect(b.x, b.y, b.w, b.h, colourOf(b.colour));
  painter.setPen(colourOf(kChartText));
  for (const DayChartText& t : chart.texts) {
    const int align = t.align == DayChartAlign::Start    ? Qt::AlignLeft
                      : t.align == DayChartAlign::Middle ? Qt::AlignHCenter
                                                         : Qt::AlignRight;
    painter.drawText(QRect(t.x, t.y, t.w, t.h), align | Qt::AlignVCenter | Qt::TextDontClip,
                     QString::fromStdString(t.text));
  }
}

bool DayChartWindow::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    if (auto tip = list().tipAt(help->pos().x(), help->pos().y()))
      QToolTip::showText(help->globalPos(), QString::fromStdString(*tip), this);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(e);
}

void DayChartWindow::placeBeside(QWidget* owner) {
  QScreen* screen = owner->screen();
  if (!screen) return;
  const QRect work = screen->availableGeometry(), main = owner->frameGeometry();
  // The frame the window manager adds: until this window has one, as the owner has it.
  auto frameOf = [](const QWidget* w) {
    // The inner and outer edges are inclusive on both sides, so the differences are exact frame
    // widths.
    const QRect inner = w->geometry(), outer = w->frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
  };
  const QMargins frame = frameOf(this) != QMargins() ? frameOf(this) : frameOf(owner);
  const int extraW = frame.left() + frame.right(), extraH = frame.top() + frame.bottom();
  const Rect place =
      chartWindowPlace({main.left(), main.top(), main.width(), main.height()},
                       {work.left(), work.top(), work.width(), work.height()}, kWidth + extraW,
                       kHeight + extraH, minimumWidth() + extraW, minimumHeight() + extraH);
  // The place includes the frame, while resize() takes the inside. With 8 extra, 968 is asked for
  // and 960 set.
  resize(place.width - extraW, place.height - extraH);
  move(place.left, place.top);  // a window's position is its frame's
}

void DayChartWindow::keyPressEvent(QKeyEvent* e) {
  // Escape with a modifier goes on to QWidget.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace tc::gui
