/*
 * Drives the main window through its real Qt widgets and compares what they show with the form
 * behind them. The fixture-based cases find widgets by name, send key and mouse events, and read
 * two recorders: the sink on the HEX lines' output and the scripted dialog's list of requests. The
 * last two cases use no fixture and call the program's entry instead. That call returns only once
 * its window is closed, so a polling timer has to be armed first, to look at the window and close
 * it from inside the event loop.
 */
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <vector>

#include "correction/correction_panel.h"
#include "main_window_fixture.h"
#include "qt/app.h"
#include "save/str_list.h"
#include "tests/support/sink.h"

namespace tc {
namespace {

TEST_F(MainWindowTest, FixedSizeTitleAndCentredPosition) {
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->isWindow());
  EXPECT_EQ(window->windowTitle(),
            QString("Калькулятор для суточного циклического таймера на 8 интервалов"));
  EXPECT_FALSE(window->windowIcon().isNull());
  // offscreen windows have no frame, so the client size is the outer size
  EXPECT_EQ(window->size(), QSize(985, 460));
  EXPECT_EQ(window->minimumSize(), QSize(985, 460));
  EXPECT_EQ(window->maximumSize(), QSize(985, 460));
  // Equal minimum and maximum sizes make Qt clamp this request back to 985 by 460.
  window->resize(1200, 600);  // as a drag of the frame would
  EXPECT_EQ(window->size(), QSize(985, 460));

  const QSize s = QGuiApplication::primaryScreen()->size();
  // On a screen narrower than the window the offset is negative: at width 800, (800 - 985) / 2
  // gives -92, as integer division truncates toward zero.
  EXPECT_EQ(window->pos(), QPoint((s.width() - 985) / 2, (s.height() - 460) / 2));
}

TEST_F(MainWindowTest, OwnControlsWhereTheyBelong) {
  const int dpi = screen.screen().dpiY;
  auto* label = widget<QLabel>("CodeLabel");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QString("Код EEPROM"));
  EXPECT_EQ(label->pos(), QPoint(10, 332));
  EXPECT_EQ(label->size(), label->sizeHint()) << "sized to its text";
  EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
  EXPECT_EQ(label->font().pixelSize(), fontPixelHeight(9, dpi));
  // QFontInfo reports the family actually matched, where font().family() would only repeat the one
  // requested, so a missing font fails here.
  EXPECT_EQ(QFontInfo(label->font()).family(), QString("Liberation Sans"));

  auto* box = widget<QLineEdit>("CodeBox");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->geometry(), QRect(10, 360, 950, 25));
  EXPECT_EQ(box->text(), QString("0"));
  EXPECT_TRUE(box->isReadOnly());
  EXPECT_EQ(box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(box->font().pixelSize(), fontPixelHeight(12, dpi));
  EXPECT_EQ(QFontInfo(box->font()).family(), QString("Liberation Sans Narrow"));

  auto* button = widget<QPushButton>("SaveButton");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->geometry(), QRect(10, 395, 245, 20));
  EXPECT_EQ(button->accessibleName(), QString("Сохранить HEX код для файла прошивки"));
  EXPECT_FALSE(button->isDefault());
  EXPECT_FALSE(button->autoDefault());
  EXPECT_EQ(button->font().pixelSize(), fontPixelHeight(8, dpi));
  EXPECT_EQ(QFontInfo(button->font()).family(), QString("Liberation Sans"));
  // QPushButton does not wrap its own text, so the caption is a child label and the button's
  // wording is checked through the accessible name.
  auto* caption = button->findChild<QLabel*>();
  ASSERT_NE(caption, nullptr);
  EXPECT_TRUE(caption->wordWrap());
  EXPECT_LE(caption->heightForWidth(caption->width()), button->height()) << "caption not clipped";
}

TEST_F(MainWindowTest, CodeBoxFiresOnEverySetKeepsTheCaretAndTakesNoTyping) {
  QTest::qWait(150);  // every panel's start-up timer has ticked
  // Every set of the code box rebuilds the HEX lines, whose own changed output is free.
  Sink& changed = linesChanged;
  changed.got.clear();  // of the start
  auto* box = widget<QLineEdit>("CodeBox");
  ASSERT_NE(box, nullptr);
  const auto shows = [&] { return box->text().toStdString(); };
  ASSERT_EQ(form.codeBox().text().size(), 153u);
  EXPECT_EQ(shows(), form.codeBox().text());

  box->setFocus();
  // QLineEdit::setText puts the caret at the end, 153 for this text, so a caret still at 5 shows
  // that the refresh preserves it.
  box->setCursorPosition(5);
  form.correctionPanel().in(0).run();  // the same code text again
  // One set may signal more than once, so the first run's count is the unit: if it gives 3, the
  // total after the second must be 6.
  const size_t once = changed.got.size();
  EXPECT_GT(once, 0u);
  form.correctionPanel().in(0).run();
  EXPECT_EQ(changed.got.size(), 2 * once);
  EXPECT_EQ(box->cursorPosition(), 5);

  form.correctionPanel().entryBox().userEdit("5", 1);
  EXPECT_TRUE(form.codeBox().text().ends_with("7FFB"));
  EXPECT_EQ(shows(), form.codeBox().text());
  EXPECT_EQ(box->cursorPosition(), 5);
  const std::string text = shows();
  // Taken after the edit above, so any later growth can come only from the keys sent to the box.
  const size_t sets = changed.got.size();

  QTest::keyClicks(box, "12");
  QTest::keyClick(box, Qt::Key_Return);
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(shows(), text);
  EXPECT_EQ(changed.got.size(), sets);

  // Read-only still has to allow selecting and copying the whole code.
  box->selectAll();
  box->copy();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), text);
}

TEST_F(MainWindowTest, SaveButtonClickOpensTheSaveDialog) {
  auto* button = widget<QPushButton>("SaveButton");
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);  // the scripted dialog cancels
  ASSERT_EQ(dialog.requests().size(), 1u);
  EXPECT_EQ(dialog.requests()[0].offeredName, "Config_EEPROM_nolt.txt");
}

TEST_F(MainWindowTest, Screenshot) {
  QTest::qWait(150);  // after the start-up runs, so the code box shows the whole text
  const QDir dir(TIMERCALC_SCREENSHOTS);
  ASSERT_TRUE(dir.mkpath("."));
  EXPECT_TRUE(window->grab().save(dir.filePath("main-window.png")));
  EXPECT_TRUE(gui::toImage(iconResource()).save(dir.filePath("icon.png")));
}

// Closes the first visible top-level widget that `pick` accepts, once it is up.
void closeWhenShown(std::function<bool(QWidget*)> pick, std::vector<QString>* seen) {
  // The timer has no parent because it outlives this function; it deletes itself after the first
  // match. Until then `seen` and whatever `pick` captures by reference must stay alive.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, pick, seen] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible()) continue;
      if (!pick(w)) continue;
      // Titles of all visible windows are taken before the close, so an unexpected second window
      // shows up in `seen`.
      for (QWidget* t : QApplication::topLevelWidgets())
        if (t->isVisible()) seen->push_back(t->windowTitle());
      w->close();
      // Deletion is deferred because this code runs inside the timer's own signal.
      poll->deleteLater();
      return;
    }
  });
  poll->start(10);
}

TEST(ProgramOnQtTest, InfoSwitchShowsOnlyTheInfoBox) {
  std::vector<QString> seen;
  QString text;
  closeWhenShown(
      [&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box) text = box->text();
        return box != nullptr;
      },
      &seen);
  const char* argv[] = {"timercalc", "/ih"};
  EXPECT_EQ(gui::runQtProgram(2, argv), 0);
  EXPECT_EQ(seen, std::vector<QString>{"Info"});
  EXPECT_EQ(text, QString("Сделано на C++."));
}

TEST(ProgramOnQtTest, OtherArgumentsOpenTheWindowAndClosingItEndsTheRun) {
  // Neither list counts as the info switch: the first differs in case, the second has it in second
  // place.
  for (std::vector<const char*> argv : {std::vector<const char*>{"timercalc", "/IH"},
                                        std::vector<const char*>{"timercalc", "x", "/ih"}}) {
    std::vector<QString> seen;
    closeWhenShown([](QWidget* w) { return w->objectName() == "MainForm"; }, &seen);
    EXPECT_EQ(gui::runQtProgram(int(argv.size()), argv.data()), 0);
    EXPECT_EQ(seen, std::vector<QString>{
                        "Калькулятор для суточного циклического таймера на 8 интервалов"});
    // Hidden widgets are listed here too, so a window merely closed but not destroyed would fail.
    for (QWidget* w : QApplication::topLevelWidgets())
      EXPECT_NE(w->objectName(), QString("MainForm")) << "the window's views are gone";
  }
}

}  // namespace
}  // namespace tc
