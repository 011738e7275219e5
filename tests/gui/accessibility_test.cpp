// The window as a screen reader and the keyboard meet it: the table's words on every widget, Tab
// walking the table's order, and every command within reach of the keys.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/accessible_names.h"
#include "intervals/interval_panel.h"
#include "main_window_fixture.h"

namespace tc {
namespace {

QString said(QWidget* w, QAccessible::Text what = QAccessible::Name) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  return a ? a->text(what) : QString();
}

struct AccessibilityTest : MainWindowTest {
  QWidget* widgetAt(const std::string& key) {
    Control* c = findByKey(form.window(), key);
    return c ? gui::widgetOf(*c) : nullptr;
  }
  // The stops that take the focus now, in the table's order.
  std::vector<QWidget*> enabledStops() {
    std::vector<QWidget*> stops;
    for (const AccessibleEntry& e : accessibleTable())
      if (QWidget* w = widgetAt(e.key); e.focus >= 0 && w->isEnabled()) stops.push_back(w);
    return stops;
  }
  void showActive() {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::qWait(150);  // every panel's start-up timer has ticked
  }
  // The name of the popup that `keys` open on `w`, closed again.
  QString menuFrom(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods) {
    QString name = "none";
    QTimer::singleShot(50, [&] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        name = menu->objectName();
        menu->close();
      }
    });
    QTest::keyClick(w, key, mods);
    QTest::qWait(100);
    return name;
  }
};

TEST_F(AccessibilityTest, EveryWidgetSaysTheTablesWords) {
  for (const AccessibleEntry& e : accessibleTable()) {
    QWidget* w = widgetAt(e.key);
    ASSERT_NE(w, nullptr) << e.key;
    if (e.key.find("/Picture") == std::string::npos) {
      EXPECT_EQ(said(w).toStdString(), e.name) << e.key;
    }
    EXPECT_EQ(said(w, QAccessible::Description).toStdString(), e.description) << e.key;
    EXPECT_EQ(w->focusPolicy() != Qt::NoFocus, e.focus >= 0) << e.key;
  }
  // The panels are groups a screen reader enters by their caption.
  auto* frame = QAccessible::queryAccessibleInterface(widgetAt("ResetFrame"));
  EXPECT_EQ(frame->role(), QAccessible::Grouping);
  EXPECT_EQ(frame->text(QAccessible::Name), QString("Время при сбросе"));
}

TEST_F(AccessibilityTest, PictureAndDescriptionFollowTheTyping) {
  auto* onHours = static_cast<QLineEdit*>(widgetAt("interval3/onHours"));
  auto* offHours = static_cast<QLineEdit*>(widgetAt("interval3/offHours"));
  QTest::qWait(150);
  onHours->selectAll();
  QTest::keyClicks(onHours, "8");
  offHours->selectAll();
  QTest::keyClicks(offHours, "17");
  auto shown = [&] {
    for (const auto& [mode, p] : IntervalPanel::kPictures)
      if (QWidget* w = widgetAt(std::string("interval3/") + p); w->isVisibleTo(window.get()))
        return said(w).toStdString();
    return std::string("none");
  };
  EXPECT_EQ(shown(), "Интервал 3: включение в 08:00, отключение в 17:00");
  QTest::keyClicks(offHours, "9");  // "179" is refused: two characters at most
  offHours->selectAll();
  QTest::keyClicks(offHours, "3");
  EXPECT_EQ(shown(), "Интервал 3: отключение в 03:00, включение в 08:00");

  auto* correction = static_cast<QLineEdit*>(widgetAt("CorrectionBox"));
  correction->selectAll();
  QTest::keyClicks(correction, "-1");
  EXPECT_EQ(said(correction, QAccessible::Description), QString("-2.6367 секунд в сутки"));
}

TEST_F(AccessibilityTest, TabWalksPanelByPanelThenResetCorrectionCodeAndSave) {
  showActive();
  std::vector<QWidget*> stops = enabledStops();
  ASSERT_EQ(stops.size(), 45u);  // the eight pulse entries wait for their boxes
  EXPECT_EQ(QApplication::focusWidget(), stops.front());
  QDir().mkpath(TIMERCALC_SCREENSHOTS);
  window->grab().save(QString(TIMERCALC_SCREENSHOTS) + "/keyboard-start.png");
  for (size_t i = 1; i < stops.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), stops[i])
        << i << ": " << said(QApplication::focusWidget()).toStdString();
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), stops.front());  // round to the start
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), stops.back());

  // Ticking a box from the keyboard brings its pulse entry into the walk, right after it.
  auto* box = static_cast<QCheckBox*>(widgetAt("interval2/pulseBox"));
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Space);
  EXPECT_TRUE(box->isChecked());
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), widgetAt("interval2/pulse"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), widgetAt("interval3/onHours"));
}

TEST_F(AccessibilityTest, EveryCommandIsWithinReachOfTheKeys) {
  showActive();
  auto* save = static_cast<QPushButton*>(widgetAt("SaveButton"));
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    const size_t asked = dialog.requests().size();
    save->setFocus();
    QTest::keyClick(save, key);
    QTest::qWait(300);  // a pressed look before the click
    EXPECT_EQ(dialog.requests().size(), asked + 1) << key;
  }
  // The window's menu from the keys where a right click gives it; a text box keeps its own.
  QWidget* box = widgetAt("interval1/pulseBox");
  box->setFocus();
  EXPECT_EQ(menuFrom(box, Qt::Key_F10, Qt::ShiftModifier), QString("WindowMenu"));
  EXPECT_EQ(menuFrom(box, Qt::Key_Menu, Qt::NoModifier), QString("WindowMenu"));
  QWidget* entry = widgetAt("interval1/onHours");
  entry->setFocus();
  const QString own = menuFrom(entry, Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_NE(own, QString("none"));
  EXPECT_NE(own, QString("WindowMenu"));
  EXPECT_EQ(static_cast<QLineEdit*>(entry)->text(), QString("0"));  // the keys typed nothing
}

}  // namespace
}  // namespace tc
