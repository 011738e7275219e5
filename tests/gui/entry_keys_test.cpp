// The table of key sequences through the Qt window's real line edits, offscreen: each row ends
// with the same text as in the headless models and the Windows window.
#include "tests/support/entry_keys.h"

#include <QLineEdit>
#include <QTest>

#include "main_window_fixture.h"

namespace tc {
namespace {

struct EntryKeysTest : MainWindowTest, ::testing::WithParamInterface<entrykeys::Row> {};

void press(QLineEdit* edit, char k) {
  switch (k) {
    case '*':
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      return;
    case '<':
      QTest::keyClick(edit, Qt::Key_Backspace);
      return;
    case '>':
      QTest::keyClick(edit, Qt::Key_Delete);
      return;
    case '[':
      QTest::keyClick(edit, Qt::Key_Home);
      return;
    case ']':
      QTest::keyClick(edit, Qt::Key_End);
      return;
    case '{':
      QTest::keyClick(edit, Qt::Key_Left);
      return;
    case '}':
      QTest::keyClick(edit, Qt::Key_Right);
      return;
    default:
      QTest::keyClicks(edit, QString(QChar(k)));
  }
}

TEST_P(EntryKeysTest, EndsWithTheRowsText) {
  const entrykeys::Row& row = GetParam();
  QTest::qWait(150);  // every panel's start-up timer has ticked
  if (std::string(row.entry) == "pulse") form.interval(1).pulseBox().userClick();
  THIEditNumber& entry = entrykeys::entryOf(form, row.entry);
  auto* edit = dynamic_cast<QLineEdit*>(gui::widgetOf(entry));
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->isEnabled());
  for (const char* k = row.keys; *k; ++k) press(edit, *k);
  EXPECT_EQ(edit->text().toStdString(), row.text);
  EXPECT_EQ(entry.text(), row.text);
}

INSTANTIATE_TEST_SUITE_P(Rows, EntryKeysTest, ::testing::ValuesIn(entrykeys::kRows));

}  // namespace
}  // namespace tc
