/*
 * Shows the day's intervals as a chart in a Qt window of its own. The chart list is built afresh
 * for each paint, tooltip and accessible description, so all three follow the current size, font
 * and day. A change from the feed refreshes the description and repaints, while the clock only
 * repaints to move the time line. When the window is lower than the rows need, the chart keeps its
 * least height and a scroll bar shifts it.
 */
#include "qt/day_chart_window.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QTime>
#include <QToolTip>
#include <algorithm>

namespace tc::gui {
namespace {

// The size wanted inside the frame; placeBeside() adds the frame's margins.
constexpr int kWidth = 960, kHeight = 360;

QColor colourOf(uint32_t argb) { return QColor::fromRgba(argb); }

}  // namespace

DayChartWindow::DayChartWindow(Control& window, QWidget* owner)
    : QWidget(owner, Qt::Window),
      feed_(window, [this] { changed(); }),
      scroll_(new QScrollBar(Qt::Vertical, this)) {
  setObjectName("DayChartWindow");
  setWindowTitle(QString::fromUtf8(kDayChartTitle));
  setAttribute(Qt::WA_QuitOnClose, false);
  // Qt no longer clears the window before a paint, so the chart's boxes have to cover all of it or
  // old pixels stay.
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (owner) setFont(owner->font());
  scroll_->hide();
  connect(scroll_, &QScrollBar::valueChanged, this, [this] { update(); });
  fit();
  resize(kWidth, kHeight);
  // At 960 units across, one unit is at least 86400 / 960 = 90 seconds, so a tick every 20 seconds
  // keeps the line within a unit of the time.
  clock_.setInterval(20'000);
  connect(&clock_, &QTimer::timeout, this, [this] { update(); });
  clock_.start();
  changed();
}

void DayChartWindow::changed() {
  setAccessibleDescription(QString::fromStdString(list().description()));
  update();
}

void DayChartWindow::setTimeOfDay(std::optional<int> second) {
  fixedTime_ = second;
  update();
}

int DayChartWindow::secondOfDay() const {
  if (fixedTime_) return *fixedTime_;
  return QTime::currentTime().msecsSinceStartOfDay() / 1000;
}

// The measure holds its own copy of the metrics, so it outlives this call but keeps to the font of
// that moment; take a new type after a font change.
DayChartType DayChartWindow::type() const {
  const QFontMetrics metrics(font());
  DayChartType type;
  type.size = metrics.height();
  type.measure = [metrics](const std::string& text) {
    return metrics.horizontalAdvance(QString::fromStdString(text));
  };
  return type;
}

DayChartSize DayChartWindow::chartMinimum() const { return dayChartMinimum(type()); }

// Reserves the bar's width even while it is hidden, so that the chart still fits when it appears.
// With a least height of 300 in a window 200 high, the range is 0 to 100 and a page is 200.
void DayChartWindow::fit() {
  const DayChartSize least = chartMinimum();
  const int bar = scroll_->sizeHint().width();
  // Never narrower than the legend's line; shorter than the rows need, it scrolls.
  setMinimumSize(least.width + bar, 120);
  const bool scrolls = height() < least.height;
  scroll_->setVisible(scrolls);
  scroll_->setGeometry(width() - bar, 0, bar, height());
  scroll_->setRange(0, scrolls ? least.height - height() : 0);
  scroll_->setPageStep(height());
  scroll_->setSingleStep(std::max(1, type().size));
}

DayChartList DayChartWindow::list() const {
  const DayChartSize least = chartMinimum();
  // Has to be the same test as in fit(), or the chart's size would disagree with the bar's
  // visibility and range.
  const bool scrolls = height() < least.height;
  const int w = scrolls ? width() - scroll_->sizeHint().width() : width();
  // Without a day from the feed, a default Day is drawn.
  return dayChartList(feed_.day().value_or(Day{}), w, scrolls ? least.height : height(), type(),
                      secondOfDay());
}

void DayChartWindow::resizeEvent(QResizeEvent* e) {
  fit();
  QWidget::resizeEvent(e);
}

void DayChartWindow::changeEvent(QEvent* e) {
  if (e->type() == QEvent::FontChange) fit();
  QWidget::changeEvent(e);
}

void DayChartWindow::wheelEvent(QWheelEvent* e) {
  if (scroll_->isVisible())
    QApplication::sendEvent(scroll_, e);
  else
    QWidget::wheelEvent(e);
}

void DayChartWindow::paintEvent(QPaintEvent*) {
  // In the window's own units: Qt scales the boxes and sets the type at the screen's pixels.
  const DayChartList chart = list();
  QPainter painter(this);
  // Scrolled by 100, what lies at 150 in the chart is drawn at 50 in the window; event() adds the
  // same offset back to find the row under the pointer.
  const int offset = scroll_->isVisible() ? scroll_->value() : 0;
  painter.translate(0, -offset);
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
    const int offset = scroll_->isVisible() ? scroll_->value() : 0;
    if (auto tip = list().tipAt(help->pos().x(), help->pos().y() + offset))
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
    const QRect inner = w->geometry(), outer = w->frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
  };
  // A window without a frame yet gives zero margins, and the owner's are used instead.
  const QMargins frame = frameOf(this) != QMargins() ? frameOf(this) : frameOf(owner);
  const int extraW = frame.left() + frame.right(), extraH = frame.top() + frame.bottom();
  // The place is reckoned with frames included, but resize() takes the inner size. With margins of
  // 8 on each side, 960 is asked for as 976, and 16 comes off the width that is returned.
  const Rect place =
      chartWindowPlace({main.left(), main.top(), main.width(), main.height()},
                       {work.left(), work.top(), work.width(), work.height()}, kWidth + extraW,
                       kHeight + extraH, minimumWidth() + extraW, chartMinimum().height + extraH);
  resize(place.width - extraW, place.height - extraH);
  move(place.left, place.top);  // a window's position is its frame's
}

void DayChartWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  // The keys that move a scroll bar move the chart when it scrolls.
  if (scroll_->isVisible() && e->modifiers() == Qt::NoModifier &&
      (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down || e->key() == Qt::Key_PageUp ||
       e->key() == Qt::Key_PageDown || e->key() == Qt::Key_Home || e->key() == Qt::Key_End)) {
    // The bar steps by one text height or one page, and its valueChanged signal repaints the
    // chart.
    QApplication::sendEvent(scroll_, e);
    return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace tc::gui
