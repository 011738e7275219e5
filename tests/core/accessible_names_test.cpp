/*
 * Checks the words and the focus order that a screen reader meets in the window. Tests drive a
 * fresh HeadlessCalculator and compare its controls with accessibleTable() or with literal Russian
 * sentences. The wording of a mode is tested both straight from modeSpeech and through the one
 * visible picture of a panel after typing. The later tests follow the correction box's
 * description, tie hidden captions to the entries beside them, and count the refreshes that
 * changed words cause.
 */
#include "app/accessible_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/headless.h"
#include "correction/correction_panel.h"
#include "intervals/interval_panel.h"

namespace tc {
namespace {

// The picture a user can see in panel n.
const THIImage* shownPicture(const IntervalPanel& panel) {
  const THIImage* shown = nullptr;
  for (const THIImage* p : panel.pictures())
    if (p->visible()) {
      // The scan goes on after a hit so that a second visible picture is reported; with none
      // visible the result is null.
      EXPECT_EQ(shown, nullptr) << "two pictures shown in " << panel.number();
      shown = p;
    }
  return shown;
}

TEST(AccessibleNamesTest, EveryStopOfTheWindowHasItsOwnWordsAndPlace) {
  HeadlessCalculator calc;
  Control& window = calc.form().window();
  std::set<std::string> names;
  int stops = 0;
  for (const AccessibleEntry& e : accessibleTable()) {
    Control* c = findByKey(window, e.key);
    // An assertion, since the control is dereferenced right after it.
    ASSERT_NE(c, nullptr) << e.key;
    if (e.key.find("/Picture") == std::string::npos) {  // pictures speak their mode; see below
      EXPECT_EQ(c->accessibleName(), e.name) << e.key;
      EXPECT_EQ(c->accessibleDescription(), e.description) << e.key;
    }
    EXPECT_EQ(c->focusIndex(), e.focus) << e.key;
    EXPECT_TRUE(names.insert(e.name).second) << "said twice: " << e.name;
    if (e.focus >= 0) {
      // Focus indexes must run 0, 1, 2 in table order with no gap or repeat; rows with a negative
      // index are passed over.
      EXPECT_EQ(e.focus, stops++) << e.key;
    }
  }
  // 44 text boxes, 8 pulse boxes and the save button, and nothing else takes the focus.
  EXPECT_EQ(stops, 53);
  // The table cannot reveal a control it omits, so this second pass starts from the controls
  // themselves.
  int focusable = 0;
  window.forEach([&](Control& c) {
    const bool input = c.kind() == Control::Kind::Edit || c.kind() == Control::Kind::NumberEdit ||
                       c.kind() == Control::Kind::CheckBox || c.kind() == Control::Kind::Button;
    // Fails both ways: an input kind without a focus index, or another kind that has one.
    EXPECT_EQ(input, c.focusIndex() >= 0) << c.name() << " " << c.accessibleName();
    focusable += input;
  });
  EXPECT_EQ(focusable, 53);
}

TEST(AccessibleNamesTest, TheFocusWalksPanelByPanelThenTheWindowsOwnControls) {
  const auto& t = accessibleTable();
  // Each panel takes six entries, so interval 3 starts at t[12], and the window's own controls
  // start at t[48], after 8 * 6.
  EXPECT_EQ(t[0].name, "Интервал 1, включить в, часов");
  EXPECT_EQ(t[1].name, "Интервал 1, включить в, минут");
  EXPECT_EQ(t[15].name, "Интервал 3, отключить в, минут");
  EXPECT_EQ(t[16].name, "Интервал 3, импульс");
  EXPECT_EQ(t[17].name, "Интервал 3, длительность импульса, сек");
  EXPECT_EQ(t[47].key, "interval8/pulse");
  EXPECT_EQ(t[48].name, "Время при сбросе, часов");
  EXPECT_EQ(t[49].name, "Время при сбросе, минут");
  EXPECT_EQ(t[50].name, "Коррекция хода, шагов");
  EXPECT_EQ(t[51].name, "Код EEPROM");
  EXPECT_EQ(t[52].key, "SaveButton");
}

TEST(AccessibleNamesTest, ModeWordsSayTheTimes) {
  // Times are minutes of the day: 735 is 12 * 60 + 15, said as 12:15. The earlier switch is said
  // first, as in 1320 and 360, where the off time leads.
  struct Case {
    IntervalMode mode;
    int on, off, pulse;
    const char* said;
  } cases[] = {
      {kModeOff, 735, 735, 0, "Интервал 3: отключение в 12:15"},
      {kModeOnOff, 480, 1050, 0, "Интервал 3: включение в 08:00, отключение в 17:30"},
      {kModeOffOn, 1320, 360, 0, "Интервал 3: отключение в 06:00, включение в 22:00"},
      {kModePulse, 425, 0, 10, "Интервал 3: импульс в 07:05, 10 с"},
      {kModeNone, 425, 0, 0, "Интервал 3: без действия"},
  };
  for (const Case& c : cases) EXPECT_EQ(modeSpeech(3, c.mode, c.on, c.off, c.pulse), c.said);
}

TEST(AccessibleNamesTest, TheShownPictureFollowsTyping) {
  HeadlessCalculator calc;
  IntervalPanel& panel = calc.form().interval(3);
  EXPECT_EQ(shownPicture(panel)->accessibleName(), "Интервал 3: отключение в 00:00");

  calc.setTimes(3, 8, 0, 17, 30);
  EXPECT_EQ(shownPicture(panel)->accessibleName(),
            "Интервал 3: включение в 08:00, отключение в 17:30");
  calc.setPulse(3, 10, true);
  calc.setTimes(3, 7, 5, 17, 30);  // the off time no longer matters
  EXPECT_EQ(shownPicture(panel)->accessibleName(), "Интервал 3: импульс в 07:05, 10 с");
  // A limit written back is what is said: 300 s becomes 255.
  HeadlessCalculator::type(panel.pulse(), "300");
  EXPECT_EQ(shownPicture(panel)->accessibleName(), "Интервал 3: импульс в 07:05, 255 с");
  // Hours are cut to 23 while the minutes keep their 05, hence 23:05.
  HeadlessCalculator::type(panel.onHours(), "30");
  EXPECT_EQ(shownPicture(panel)->accessibleName(), "Интервал 3: импульс в 23:05, 255 с");
  // Other panels keep their words.
  EXPECT_EQ(shownPicture(calc.form().interval(4))->accessibleName(),
            "Интервал 4: отключение в 00:00");
}

TEST(AccessibleNamesTest, TheCorrectionBoxIsDescribedByItsSecondsADay) {
  HeadlessCalculator calc;
  THIEditNumber& box = calc.form().correctionPanel().entryBox();
  EXPECT_EQ(box.accessibleDescription(), "0 секунд в сутки");
  calc.setCorrection("-1");
  EXPECT_EQ(box.accessibleDescription(), "-2.6367 секунд в сутки");
  // One step is 2.6367 seconds a day, and 999 * 2.6367 is 2634.0633.
  calc.setCorrection("999");
  EXPECT_EQ(box.accessibleDescription(), "2634.0633 секунд в сутки");
}

// A caption is left out of what a screen reader reads only because the entries say its words: the
// names and descriptions of the stops in its own panel hold each one, whatever its case.
TEST(AccessibleNamesTest, EveryCaptionIsLeftOutAndSaidByItsEntries) {
  HeadlessCalculator calc;
  calc.setCorrection("5");
  auto lower = [](std::string s) {
    // The captions' capitals are Cyrillic А to Я, or Latin.
    for (size_t i = 0; i + 1 < s.size(); ++i) {
      auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
      // In UTF-8, А to П stay under the lead byte D0 when lowered, while Р to Я move to D1: D0 A0
      // becomes D1 80. Other bytes pass unchanged.
      if (a == 0xD0 && b >= 0x90 && b <= 0x9F) s[i + 1] = char(b + 0x20);
      if (a == 0xD0 && b >= 0xA0 && b <= 0xAF) s[i] = char(0xD1), s[i + 1] = char(b - 0x20);
    }
    return s;
  };
  int captions = 0;
  calc.form().window().forEach([&](Control& c) {
    if (c.kind() != Control::Kind::Label) {
      EXPECT_FALSE(c.accessibleHidden()) << c.name() << " " << c.accessibleName();
      return;
    }
    ++captions;
    EXPECT_TRUE(c.accessibleHidden()) << static_cast<THILabel&>(c).caption();
    const std::string words = lower(static_cast<THILabel&>(c).caption());
    if (words == ":") return;
    std::string said;
    // The bar after each text keeps a caption from matching across the end of one text and the
    // start of the next.
    for (Control* k : c.parent()->children())
      if (k->focusIndex() >= 0)
        said += lower(k->accessibleName()) + "|" + lower(k->accessibleDescription()) + "|";
    EXPECT_NE(said.find(words), std::string::npos) << words << " in " << said;
  });
  // The exact count also fails a walk that meets no labels, where the checks above would pass
  // unseen.
  EXPECT_EQ(captions, 8 * 7 + 1 + 2 + 3);
}

// A view is told when words change, and only then.
TEST(AccessibleNamesTest, ChangedWordsReachTheView) {
  HeadlessCalculator calc;
  struct Count : ControlView {
    int n = 0;
    void refresh(const Control&) override { ++n; }
  } view;
  Control& box = calc.form().saveButton();
  box.attach(&view);
  // The baseline is taken after attaching, so a refresh made by attach itself does not count.
  const int attached = view.n;
  box.setAccessibleName(box.accessibleName());
  EXPECT_EQ(view.n, attached);
  box.setAccessibleDescription("x");
  EXPECT_EQ(view.n, attached + 1);
  // The view is destroyed before the calculator, so the box must let go of it first.
  box.attach(nullptr);
}

}  // namespace
}  // namespace tc
