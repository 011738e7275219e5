/*
 * Pending timers sit in a map by id: starting adds an entry, and expiry or cancelling removes it.
 * A message box holds its caller until closed. Screen figures are read afresh on each call.
 */
#include "qt/ports.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <cmath>

namespace tc::gui {

QtTimerPort::~QtTimerPort() { timers_.clear(); }  // the owner deletes the timers

TimerPort::TimerId QtTimerPort::startOneShot(int milliseconds, std::function<void()> tick) {
  const TimerId id = next_++;
  auto* timer = new QTimer(&owner_);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, &owner_, [this, id] { expire(id); });
  timers_.emplace(id, Pending{timer, std::move(tick)});
  timer->start(std::max(0, milliseconds));
  return id;
}

void QtTimerPort::cancel(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  delete it->second.timer;  // a ticking timer has already left the map, so this one is idle
  timers_.erase(it);
}

void QtTimerPort::expire(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  // Out of the map before the tick runs, so the tick may start timers or cancel its own id, which
  // is then simply not found.
  Pending p = std::move(it->second);
  timers_.erase(it);
  p.timer->deleteLater();  // not while its own signal is being delivered
  p.tick();
}

void QtMessagePort::showMessage(const std::string& text, const std::string& caption) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption),
                  QString::fromStdString(text), QMessageBox::Ok);
  // exec runs an event loop of its own, so pending timers still tick behind the box.
  box.exec();
}

ScreenInfo QtScreenPort::screen() const {
  ScreenInfo info;
  if (const QScreen* s = QGuiApplication::primaryScreen()) {
    info.width = s->size().width();
    info.height = s->size().height();
    // Rounded, not cut: 95.6 gives 96.
    info.dpiY = int(std::lround(s->logicalDotsPerInchY()));
  }
  return info;
}

}  // namespace tc::gui
