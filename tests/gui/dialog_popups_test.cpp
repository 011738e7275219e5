// No popup of a file dialog outlives the dialog: a name typed quickly and confirmed with Enter,
// before the dialog has read its folder, used to bring the completion list up once the folder was
// read, over the window, where it took the next click.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "app/window_commands.h"
#include "qt/open_dialog.h"
#include "qt/save_dialog.h"
#include "save/save_dialog.h"

namespace tc {
namespace {

struct DialogPopupsTest : ::testing::Test {
  QString before = QDir::currentPath();
  void TearDown() override { QDir::setCurrent(before); }
};

// Visible top-level widgets other than `window`.
QWidgetList strays(QWidget* window) {
  QWidgetList found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != window && w->isVisible()) found << w;
  return found;
}

// Types `name` into the dialog's name box and presses Enter, all before the folder is read.
void typeAndEnter(QFileDialog* d, const QString& name, QList<QCompleter*>& completers) {
  auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(edit, nullptr);
  completers = d->findChildren<QCompleter*>();
  edit->setFocus();
  QTest::keyClicks(edit, name);
  QTest::keyClick(edit, Qt::Key_Return);
}

TEST_F(DialogPopupsTest, NoCompletionListOutlivesItsDialog) {
  QWidget window;
  window.resize(300, 200);
  window.show();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    QTemporaryDir dir;  // a folder the dialogs have not read yet
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"timer_a.txt", "timer_b.txt", "tiles.txt"})
      std::ofstream(QDir(dir.path()).filePath(name).toStdString()) << "x\n";
    QDir::setCurrent(dir.path());

    gui::QtOpenDialogPort open([&] { return &window; });
    QList<QCompleter*> completers;
    QTimer::singleShot(0, [&] {
      typeAndEnter(open.dialog(openSettingsRequest().title), "timer_a.txt", completers);
    });
    EXPECT_EQ(open.askOpenPath(openSettingsRequest()),
              QDir(dir.path()).filePath("timer_a.txt").toStdString());
    // Long enough for the folder to be read and a completion to come back.
    QTest::qWait(300);
    EXPECT_FALSE(completers.isEmpty());
    for (QCompleter* c : completers) EXPECT_FALSE(c->popup()->isVisible());
    EXPECT_EQ(strays(&window), QWidgetList());

    // The kept dialog completes names again when it is next shown.
    bool completed = false;
    QTimer::singleShot(0, [&] {
      QFileDialog* d = open.dialog(openSettingsRequest().title);
      auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
      edit->setFocus();
      QTest::keyClicks(edit, "timer_");
      completed = QTest::qWaitFor(
          [&] {
            for (QCompleter* c : d->findChildren<QCompleter*>())
              if (c->popup()->isVisible()) return true;
            return false;
          },
          2000);
      d->reject();
    });
    EXPECT_EQ(open.askOpenPath(openSettingsRequest()), std::nullopt);
    EXPECT_TRUE(completed);
    EXPECT_EQ(strays(&window), QWidgetList());

    QDir::setCurrent(dir.path());
    gui::QtSaveDialogPort save([&] { return &window; });
    QTimer::singleShot(0, [&] { typeAndEnter(save.dialog(), "new.txt", completers); });
    EXPECT_EQ(save.askSavePath(configSaveDialogRequest()),
              QDir(dir.path()).filePath("new.txt").toStdString());
    QTest::qWait(300);
    EXPECT_EQ(strays(&window), QWidgetList());
  }
}

}  // namespace
}  // namespace tc
