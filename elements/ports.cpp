#include "elements/ports.h"

namespace tc {

TimerPort::TimerId ManualClock::startOneShot(int milliseconds, std::function<void()> tick) {
  TimerId id = next_++;
  timers_.emplace(std::make_pair(now_ + milliseconds, id), std::move(tick));
  return id;
}

void ManualClock::cancel(TimerId id) {
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->first.second == id) {
      timers_.erase(it);
      return;
    }
  }
}

void ManualClock::advance(int milliseconds) {
  const int64_t target = now_ + milliseconds;
  // a tick may start or cancel timers, so take them one at a time
  while (!timers_.empty() && timers_.begin()->first.first <= target) {
    auto node = timers_.extract(timers_.begin());
    now_ = node.key().first;
    node.mapped()();
  }
  now_ = target;
}

}  // namespace tc
