// The whole window through real widgets: typing into the panels' boxes, the pulse box, saving.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <iterator>

#include "app/focus_order.h"
#include "correction/reset_panel.h"
#include "intervals/interval_panel.h"
#include "main_window_fixture.h"
#include "save/str_list.h"

namespace tc {
namespace {

// Adds to the shared window fixture a wait after its own set-up, so that typing starts on settled
// panels and a complete code.
struct WindowTypingTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    QTest::qWait(150);  // every panel's start-up timer has ticked
  }
  template <class W>
  W* viewOf(const Control& c) {
    return dynamic_cast<W*>(gui::widgetOf(c));
  }
  std::string code() const { return form.codeBox().text(); }
};

TEST_F(WindowTypingTest, TypingLimitsAndUndoesAsTheModelSays) {
  IntervalPanel& p = form.interval(3);
  auto* minutes = viewOf<QLineEdit>(p.onMinutes());
  ASSERT_NE(minutes, nullptr);
  // The full length of the code. The fixed positions used below hold only once it is complete.
  ASSERT_EQ(code().size(), 153u);

  minutes->setFocus();
  minutes->selectAll();
  QTest::keyClicks(minutes, "75");
  EXPECT_EQ(minutes->text(), QString("59"));
  // Interval 3's on time starts at 26, since each interval before it takes 13 characters: two
  // times of 4 digits, 2 spaces between them and " | " after. 59 minutes is 3B hex.
  EXPECT_EQ(code().substr(26, 4), "003B");

  auto* hours = viewOf<QLineEdit>(p.onHours());
  hours->setFocus();
  hours->selectAll();
  QTest::keyClicks(hours, "12");
  // The caret is put between the two digits, so that restoring it differs from leaving it at the
  // end.
  hours->setCursorPosition(1);
  QTest::keyClick(hours, Qt::Key_A);  // undone, the caret back where it was
  EXPECT_EQ(hours->text(), QString("12"));
  EXPECT_EQ(hours->cursorPosition(), 1);
  QTest::keyClick(hours, Qt::Key_Minus);
  EXPECT_EQ(hours->text(), QString("12"));
  QTest::keyClick(hours, Qt::Key_9);  // a third digit does not fit
  EXPECT_EQ(hours->text(), QString("12"));
  EXPECT_EQ(code().substr(26, 4), "030B");  // 12:59

  hours->selectAll();
  QTest::keyClick(hours, Qt::Key_Backspace);  // emptied: shows "0" and computes with it
  EXPECT_EQ(hours->text(), QString("0"));
  EXPECT_EQ(hours->selectedText(), QString("0"));
  EXPECT_EQ(code().substr(26, 4), "003B");
  QTest::keyClicks(hours, "7");  // the selected "0" is replaced
  EXPECT_EQ(hours->text(), QString("7"));
  EXPECT_EQ(code().substr(26, 4), "01DF");  // 7:59
}

// At start the focus is in the first box with its "0" selected, as Tab would leave it: the first
// key typed is the value, not a digit before the "0".
TEST_F(WindowTypingTest, TheFirstKeyTypedIsTheFirstBoxsValue) {
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  auto* hours = viewOf<QLineEdit>(form.interval(1).onHours());
  ASSERT_NE(hours, nullptr);
  ASSERT_EQ(gui::widgetOf(*firstFocusStop(form.window())), hours);
  ASSERT_EQ(QApplication::focusWidget(), hours);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_8);
  EXPECT_EQ(hours->text(), QString("8"));
  EXPECT_EQ(code().substr(0, 4), "01E0");  // 8:00
}

// Interval 8 is the last one, so its pulse length and its flag are checked at the far end of their
// groups in the code.
TEST_F(WindowTypingTest, PulseBoxSwapsTheEnabledEntries) {
  IntervalPanel& p = form.interval(8);
  auto* box = viewOf<QCheckBox>(p.pulseBox());
  auto* pulse = viewOf<QLineEdit>(p.pulse());
  auto* offHours = viewOf<QLineEdit>(p.offHours());
  ASSERT_TRUE(box && pulse && offHours);
  EXPECT_FALSE(pulse->isEnabled());
  EXPECT_TRUE(offHours->isEnabled());

  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_TRUE(box->isChecked());
  EXPECT_TRUE(pulse->isEnabled());
  EXPECT_FALSE(offHours->isEnabled());
  // Each interval has one bit in this byte, the first the lowest: interval 8 is bit 7, which is 80
  // hex.
  EXPECT_EQ(code().substr(137, 2), "80");

  pulse->setFocus();
  pulse->selectAll();
  // The limit acts while typing: 3 and 30 stand, and 300 becomes 255, FF in the code.
  QTest::keyClicks(pulse, "300");
  EXPECT_EQ(pulse->text(), QString("255"));
  EXPECT_EQ(code().substr(132, 2), "FF");
}

TEST_F(WindowTypingTest, SaveButtonWritesTheLinesThroughTheDialog) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto* resetHours = viewOf<QLineEdit>(form.resetPanel().hoursBox());
  resetHours->setFocus();
  resetHours->selectAll();
  QTest::keyClicks(resetHours, "25");  // limited to 23
  EXPECT_EQ(resetHours->text(), QString("23"));

  const std::string path = QDir(dir.path()).filePath("Config_EEPROM_nolt.txt").toStdString();
  dialog.answer(path);
  QTest::mouseClick(widget<QPushButton>("SaveButton"), Qt::LeftButton);
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  std::string expected;
  // The lines are UTF-8 in memory, so this text serves only for its length; the file itself is
  // Windows-1251.
  for (const std::string& line : form.hexLines().lines()) expected += line + "\r\n";
  ASSERT_EQ(form.hexLines().lines().size(), 8u);
  // Each code byte is followed by a zero byte: 00 for the pulse flags, then 05 and 64 for 23 * 60
  // = 1380 minutes.
  EXPECT_EQ(bytes.substr(bytes.find(":10425000"), 20), ":1042500000000500640");  // 23:00 = 0564
  EXPECT_EQ(bytes.size(),
            expected.size() - 31);  // the first line's 31 Cyrillic letters take one byte each
}

}  // namespace
}  // namespace tc
