/*
 * Runs the complete form on a manual clock, a message recorder and a scripted dialog. Each
 * constructor builds the form, makes the network live, runs its start-up and then moves the clock.
 * After that the setters go through the shared entry helpers, and results are read back from the
 * form's own controls.
 */
#include "app/headless.h"

#include "app/settings_entry.h"
#include "save/str_list.h"

namespace tc {

// The network holds the addresses of the clock and the ports, so those members are declared before
// net_, and form_ after it; destruction then runs the other way.
HeadlessCalculator::HeadlessCalculator()
    : net_(Platform{&clock_, &messages_, nullptr, &dialog_}), form_(net_) {
  form_.build();
  net_.makeLive();
  net_.runStartup();
  clock_.advance(100);
}

HeadlessCalculator::HeadlessCalculator(const firmware::TimerSettings& settings)
    : net_(Platform{&clock_, &messages_, nullptr, &dialog_}), form_(net_) {
  form_.build();
  enterSettings(form_, settings);
  net_.makeLive();
  net_.runStartup();
  clock_.advance(100);
}

HeadlessCalculator::~HeadlessCalculator() = default;

void HeadlessCalculator::Messages::showMessage(const std::string& text, const std::string&) {
  shown.push_back(text);
}

void HeadlessCalculator::type(THIEditNumber& entry, const std::string& text) {
  typeInto(entry, text);
}

void HeadlessCalculator::setTimes(int k, int onHours, int onMinutes, int offHours, int offMinutes) {
  enterTimes(form_, k, onHours, onMinutes, offHours, offMinutes);
}

void HeadlessCalculator::setPulse(int k, int seconds, bool ticked) {
  enterPulse(form_, k, seconds, ticked);
}

void HeadlessCalculator::setReset(int hours, int minutes) { enterReset(form_, hours, minutes); }

void HeadlessCalculator::setCorrection(const std::string& text) { enterCorrection(form_, text); }

void HeadlessCalculator::setAll(const firmware::TimerSettings& settings) {
  enterSettings(form_, settings);
}

std::string HeadlessCalculator::code() const { return form_.codeBox().text(); }

std::vector<std::string> HeadlessCalculator::lines() const { return form_.hexLines().lines(); }

std::optional<std::string> HeadlessCalculator::save(const std::string& path) {
  // Messages of earlier saves stay in the list, so failure shows as growth: from 2 to 3 means this
  // save added the third.
  const size_t before = messages_.shown.size();
  // The answer must be in place before the click, which is what opens the dialog.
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
