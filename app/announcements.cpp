/*
 * Turns each user action into at most one status text. before() notes the mode picture each panel
 * shows and the seconds caption; after() compares them with the state the action left and joins
 * the differences, the entry acted on first, then the panels by number, then the seconds. The two
 * calls must come in pairs, since depth_ counts the nesting.
 */
#include "app/announcements.h"

#include "app/accessible_names.h"
#include "app/main_form.h"
#include "correction/correction_panel.h"
#include "intervals/interval_panel.h"

namespace tc {

// With 75 typed and 59 shown, 59 < 75 picks the largest-value words. Equal numbers would get the
// smallest-value words, so call it only where the two differ.
std::string limitSpeech(int32_t shown, int32_t typed) {
  return std::to_string(shown) +
         (shown < typed ? ", наибольшее значение" : ", наименьшее значение");
}

std::string refusedSpeech(const THIEditNumber& box) {
  return box.syntax() == THIEditNumber::Syntax::Digits ? "Не принято: только цифры"
                                                       : "Не принято: только целое число";
}

std::string tooLongSpeech(const THIEditNumber& box) {
  return "Не больше " + std::to_string(box.maxLength()) +
         (box.syntax() == THIEditNumber::Syntax::Digits ? " цифр" : " знаков");
}

Announcements::Announcements(TClassMainForm_2577B50& form) : form_(form) {
  form_.window().setActionWatcher(this);
}

Announcements::~Announcements() { form_.window().setActionWatcher(nullptr); }

int Announcements::shownMode(int n) const {
  const IntervalPanel& panel = form_.interval(n);
  for (int32_t m = kModeNone; m <= kModePulse; ++m)
    if (panel.picture(IntervalMode(m)).visible()) return m;
  return -1;
}

void Announcements::before(const Control&) {
  if (depth_++ > 0) return;
  for (int n = 1; n <= IntervalPanel::kPanels; ++n) modes_[size_t(n - 1)] = shownMode(n);
  seconds_ = form_.correctionPanel().secondsLabel().caption();
}

void Announcements::after(const Control& target, std::string_view typed) {
  if (--depth_ > 0) return;
  std::string words;
  auto say = [&](const std::string& part) {
    if (part.empty()) return;
    if (!words.empty()) words += ". ";
    words += part;
  };
  if (target.kind() == Control::Kind::NumberEdit) {
    const auto& box = static_cast<const THIEditNumber&>(target);
    const auto typedValue = THIEditNumber::parse(typed, box.syntax());
    // Length is tested first, so text both too long and unreadable is reported as too long. Text
    // that parses once a 0 is added, such as a lone sign where signs are accepted, counts as
    // unfinished and stays silent.
    if (typed.size() > box.maxLength())
      say(tooLongSpeech(box));
    else if (!typedValue && !typed.empty() &&
             !THIEditNumber::parse(std::string(typed) + "0", box.syntax()))
      say(refusedSpeech(box));
    else if (typedValue && box.value() && *box.value() != *typedValue)
      say(limitSpeech(*box.value(), *typedValue));
  }
  for (int n = 1; n <= IntervalPanel::kPanels; ++n) {
    const int mode = shownMode(n);
    // -1 means that no picture is visible, so there is no name to speak.
    if (mode >= 0 && mode != modes_[size_t(n - 1)])
      say(form_.interval(n).picture(IntervalMode(mode)).accessibleName());
  }
  const std::string& seconds = form_.correctionPanel().secondsLabel().caption();
  if (seconds != seconds_) say(secondsSpeech(seconds));
  if (!words.empty()) form_.window().setStatus(std::move(words));
}

}  // namespace tc
