#include "app/settings_entry.h"

#include "app/main_form.h"
#include "correction/correction_panel.h"
#include "correction/reset_panel.h"
#include "intervals/interval_panel.h"

namespace tc {

void typeInto(THIEditNumber& entry, const std::string& text) {
  entry.userEdit(text, int(text.size()));
}

void enterTimes(TClassMainForm_2577B50& form, int k, int onHours, int onMinutes, int offHours,
                int offMinutes) {
  IntervalPanel& panel = form.interval(k);
  typeInto(panel.onHours(), std::to_string(onHours));
  typeInto(panel.onMinutes(), std::to_string(onMinutes));
  typeInto(panel.offHours(), std::to_string(offHours));
  typeInto(panel.offMinutes(), std::to_string(offMinutes));
}

void enterPulse(TClassMainForm_2577B50& form, int k, int seconds, bool ticked) {
  IntervalPanel& panel = form.interval(k);
  // A click flips the box, so it is clicked only when unticked; a second click on a ticked box
  // would lock the entry.
  if (!panel.pulseBox().checked()) panel.pulseBox().userClick();
  typeInto(panel.pulse(), std::to_string(seconds));
  // Takes back the tick that was needed for typing; the typed length stays in the entry.
  if (!ticked) panel.pulseBox().userClick();
}

void enterReset(TClassMainForm_2577B50& form, int hours, int minutes) {
  typeInto(form.resetPanel().hoursBox(), std::to_string(hours));
  typeInto(form.resetPanel().minutesBox(), std::to_string(minutes));
}

void enterCorrection(TClassMainForm_2577B50& form, const std::string& text) {
  typeInto(form.correctionPanel().entryBox(), text);
}

void enterSettings(TClassMainForm_2577B50& form, const firmware::TimerSettings& settings) {
  // A whole file of settings is no news per entry: what opening it says is said by its caller.
  UserActionWatcher* const watcher = form.window().actionWatcher();
  form.window().setActionWatcher(nullptr);
  for (int k = 1; k <= firmware::kIntervalCount; ++k) {
    const firmware::IntervalSettings& i = settings.intervals[size_t(k - 1)];
    if (form.interval(k).pulseBox().checked()) form.interval(k).pulseBox().userClick();
    enterTimes(form, k, i.on / 60, i.on % 60, i.off / 60, i.off % 60);
    enterPulse(form, k, i.pulseLength, i.pulse);
  }
  enterReset(form, settings.reset / 60, settings.reset % 60);
  // Plain decimal: the three-character box holds every correction in range this way.
  enterCorrection(form, std::to_string(settings.correction));
  form.window().setActionWatcher(watcher);
}

}  // namespace tc
