/*
 * Checks what the window's status says after a user's action: a changed mode, a value cut to its
 * limit, a refused character, a correction in seconds. Heard subscribes to the status and collects
 * each message in order, and the tests compare that list with the expected one. Settings entered
 * as a whole through enterSettings must stay silent, yet leave the announcements working for the
 * next click.
 */
#include "app/announcements.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/headless.h"
#include "app/main_form.h"
#include "app/settings_entry.h"
#include "correction/correction_panel.h"
#include "correction/reset_panel.h"
#include "intervals/interval_panel.h"

namespace tc {
namespace {

// What the window's status says, set by set, from when it is made.
struct Heard {
  // The callback keeps this pointer, so a Heard must stay where it was built. Messages sent before
  // its construction are not in the list.
  explicit Heard(HeadlessCalculator& calc) {
    calc.form().window().onStatus([this](const std::string& s) { said.push_back(s); });
  }
  std::vector<std::string> said;
};

TEST(AnnouncementsTest, EachActionSaysWhatItChangedBeyondTheEntry) {
  struct Case {
    const char* what;
    std::function<void(TClassMainForm_2577B50&)> act;
    std::vector<std::string> said;
  };
  // Takes the box as a pointer to a getter, because the panel exists only once a case runs. The
  // inner lambda copies n, box and text, so it outlives this call.
  auto typeInPanel = [](int n, THIEditNumber& (IntervalPanel::*box)() const, const char* text) {
    return
        [=](TClassMainForm_2577B50& f) { HeadlessCalculator::type((f.interval(n).*box)(), text); };
  };
  const std::vector<Case> cases = {
      {"a digit that keeps the mode", typeInPanel(3, &IntervalPanel::offMinutes, "0"), {}},
      {"the mode changes",
       typeInPanel(3, &IntervalPanel::onHours, "7"),
       {"Интервал 3: отключение в 00:00, включение в 07:00"}},
      {"minutes over their limit, and the mode with them",
       typeInPanel(2, &IntervalPanel::offMinutes, "75"),
       {"59, наибольшее значение. Интервал 2: включение в 00:00, отключение в 00:59"}},
      {"more digits than fit",
       typeInPanel(1, &IntervalPanel::offHours, "159"),
       {"Не больше 2 цифр"}},
      {"the reset hours over theirs",
       [](TClassMainForm_2577B50& f) {
         // This box takes three digits and cuts 159 to 23, whereas the interval's hours box above
         // refuses the third digit.
         HeadlessCalculator::type(f.resetPanel().hoursBox(), "159");
       },
       {"23, наибольшее значение"}},
      {"a letter", typeInPanel(1, &IntervalPanel::onHours, "x"), {"Не принято: только цифры"}},
      {"an emptied box", typeInPanel(1, &IntervalPanel::onMinutes, ""), {}},
      {"the pulse box",
       [](TClassMainForm_2577B50& f) { f.interval(3).pulseBox().userClick(); },
       {"Интервал 3: без действия"}},
      {"the reset time's limit",
       [](TClassMainForm_2577B50& f) {
         HeadlessCalculator::type(f.resetPanel().minutesBox(), "60");
       },
       {"59, наибольшее значение"}},
      {"a correction",
       [](TClassMainForm_2577B50& f) {
         HeadlessCalculator::type(f.correctionPanel().entryBox(), "-1");
       },
       {"-2.6367 секунд в сутки"}},
      {"a lone sign",
       [](TClassMainForm_2577B50& f) {
         // A sign alone may still become a number, so it is neither refused nor announced.
         HeadlessCalculator::type(f.correctionPanel().entryBox(), "-");
       },
       {}},
      {"a correction refused",
       [](TClassMainForm_2577B50& f) {
         HeadlessCalculator::type(f.correctionPanel().entryBox(), "1x");
       },
       {"Не принято: только целое число"}},
  };
  for (const Case& c : cases) {
    // A new window for each case, since the expected modes start from 00:00 in both times.
    HeadlessCalculator calc;
    Heard heard(calc);
    c.act(calc.form());
    EXPECT_EQ(heard.said, c.said) << c.what;
  }
}

TEST(AnnouncementsTest, TheSameNewsAgainIsSaidAgainAndAFileOfSettingsSaysNothing) {
  HeadlessCalculator calc;
  Heard heard(calc);
  THIEditNumber& minutes = calc.form().interval(5).onMinutes();
  HeadlessCalculator::type(minutes, "99");  // the mode changes, too
  // The value is cut to 59 again but the mode stays as it was, so the limit is said alone.
  HeadlessCalculator::type(minutes, "99");
  EXPECT_EQ(heard.said,
            (std::vector<std::string>{
                "59, наибольшее значение. Интервал 5: отключение в 00:00, включение в 00:59",
                "59, наибольшее значение"}));
  heard.said.clear();
  firmware::TimerSettings settings{};
  // 07:00 with a 10 s pulse would change interval 1's mode if typed, which makes the silence below
  // meaningful.
  settings.intervals[0].on = 7 * 60;
  settings.intervals[0].pulse = true;
  settings.intervals[0].pulseLength = 10;
  settings.correction = 5;
  enterSettings(calc.form(), settings);
  EXPECT_TRUE(heard.said.empty());
  // Still watching after it.
  calc.form().interval(1).pulseBox().userClick();
  // The box was ticked by the settings, so the click clears it and interval 1 leaves the pulse
  // mode: one message.
  EXPECT_EQ(heard.said.size(), 1u);
}

}  // namespace
}  // namespace tc
