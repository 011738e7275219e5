/*
 * Gathers the panels' records into one Day and passes on each change of the code box as a call
 * without data. The listener can then ask day(), which gives nothing while a panel's record is
 * missing.
 */
#include "app/day_chart_feed.h"

#include "app/main_form.h"
#include "intervals/interval_panel.h"

namespace tc {

std::optional<Day> dayOfForm(const TClassMainForm_2577B50& form) {
  firmware::TimerSettings records;
  for (int k = 1; k <= firmware::kIntervalCount; ++k) {
    auto record = recordOf(form.interval(k));
    if (!record) return std::nullopt;
    records.intervals[size_t(k - 1)] = *record;
  }
  return dayOf(records);
}

DayChartFeed::DayChartFeed(Control& window, std::function<void()> changed)
    : changed_(std::move(changed)) {
  const TClassMainForm_2577B50* form = TClassMainForm_2577B50::ofWindow(window);
  // Without a form for this window both pointers stay null: no watcher is added, day() gives
  // nothing and the destructor removes nothing.
  if (!form) return;
  window_ = &window;
  code_ = &form->codeBox();
  code_->addWatcher(this);
}

DayChartFeed::~DayChartFeed() {
  if (code_) code_->removeWatcher(this);
}

std::optional<Day> DayChartFeed::day() const {
  if (!code_) return std::nullopt;
  // looked up each time: a form being freed is no longer found
  const TClassMainForm_2577B50* form = TClassMainForm_2577B50::ofWindow(*window_);
  if (!form) return std::nullopt;
  return dayOfForm(*form);
}

void DayChartFeed::refresh(const Control&) {
  if (changed_) changed_();
}

void DayChartFeed::released(const Control&) {
  // Keeps the destructor from calling removeWatcher() on a box that is gone.
  code_ = nullptr;
  window_ = nullptr;
}

}  // namespace tc
