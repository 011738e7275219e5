#include "app/headless.h"

#include "correction/correction_panel.h"
#include "correction/reset_panel.h"
#include "intervals/interval_panel.h"
#include "save/str_list.h"

namespace tc {

HeadlessCalculator::HeadlessCalculator()
    : net_(Platform{&clock_, &messages_, nullptr, &dialog_}), form_(net_) {
  form_.build();
  net_.makeLive();
  net_.runStartup();
  clock_.advance(100);
}

HeadlessCalculator::~HeadlessCalculator() = default;

void HeadlessCalculator::Messages::showMessage(const std::string& text, const std::string&) {
  shown.push_back(text);
}

void HeadlessCalculator::type(THIEditNumber& entry, const std::string& text) {
  entry.userEdit(text, int(text.size()));
}

void HeadlessCalculator::setTimes(int k, int onHours, int onMinutes, int offHours, int offMinutes) {
  IntervalPanel& panel = form_.interval(k);
  type(panel.onHours(), std::to_string(onHours));
  type(panel.onMinutes(), std::to_string(onMinutes));
  type(panel.offHours(), std::to_string(offHours));
  type(panel.offMinutes(), std::to_string(offMinutes));
}

void HeadlessCalculator::setPulse(int k, int seconds, bool ticked) {
  IntervalPanel& panel = form_.interval(k);
  if (!panel.pulseBox().checked()) panel.pulseBox().userClick();
  type(panel.pulse(), std::to_string(seconds));
  if (!ticked) panel.pulseBox().userClick();
}

void HeadlessCalculator::setReset(int hours, int minutes) {
  type(form_.resetPanel().hoursBox(), std::to_string(hours));
  type(form_.resetPanel().minutesBox(), std::to_string(minutes));
}

void HeadlessCalculator::setCorrection(const std::string& text) {
  type(form_.correctionPanel().entryBox(), text);
}

std::string HeadlessCalculator::code() const { return form_.codeBox().text(); }

std::vector<std::string> HeadlessCalculator::lines() const { return form_.hexLines().lines(); }

std::optional<std::string> HeadlessCalculator::save(const std::string& path) {
  const size_t before = messages_.shown.size();
  dialog_.answer(path);
  form_.saveButton().userClick();
  if (messages_.shown.size() == before) return std::nullopt;
  return messages_.shown.back();
}

void HeadlessCalculator::cancelSave() {
  dialog_.answer(std::nullopt);
  form_.saveButton().userClick();
}

}  // namespace tc
