// The platform's ports on Qt: one-shot timers, the message box and the screen.
#pragma once

#include <QObject>
#include <map>

#include "elements/ports.h"

class QTimer;

namespace tc::gui {

// Timers tick from the Qt event loop, never inside the call that starts them.
class QtTimerPort final : public TimerPort {
 public:
  QtTimerPort() = default;
  QtTimerPort(const QtTimerPort&) = delete;
  QtTimerPort& operator=(const QtTimerPort&) = delete;
  ~QtTimerPort() override;
  TimerId startOneShot(int milliseconds, std::function<void()> tick) override;
  void cancel(TimerId id) override;
  size_t pending() const { return timers_.size(); }

 private:
  struct Pending {
    QTimer* timer;
    std::function<void()> tick;
  };
  void expire(TimerId id);

  QObject owner_;  // parent of every timer, so none outlives the port
  TimerId next_ = 1;
  std::map<TimerId, Pending> timers_;
};

// A modal box with one OK button and no owner window.
class QtMessagePort final : public MessagePort {
 public:
  void showMessage(const std::string& text, const std::string& caption) override;
};

// The primary screen's size in pixels and its logical vertical resolution.
class QtScreenPort final : public ScreenPort {
 public:
  ScreenInfo screen() const override;
};

}  // namespace tc::gui
