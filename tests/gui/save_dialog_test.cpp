#include "qt/save_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include "save/save_dialog.h"

namespace tc {
namespace {

// Restores the process's current folder, which a confirmed dialog moves.
struct SaveDialogPortTest : ::testing::Test {
  QString before = QDir::currentPath();
  void TearDown() override { QDir::setCurrent(before); }
};

TEST(SaveDialogFilterTest, PairsBecomeNameFilters) {
  EXPECT_EQ(gui::nameFilters("All|*.*"), QStringList{"All (*.*)"});
  EXPECT_EQ(gui::nameFilters("Text|*.txt|All|*.*"), (QStringList{"Text (*.txt)", "All (*.*)"}));
}

TEST_F(SaveDialogPortTest, OffersTheNameInTheCurrentFolderAndMovesThereOnConfirm) {
  QTemporaryDir start, elsewhere;
  ASSERT_TRUE(start.isValid() && elsewhere.isValid());
  QDir::setCurrent(start.path());
  gui::QtSaveDialogPort port;
  const SaveDialogRequest request = configSaveDialogRequest();

  // First ask: cancelled, after checking what the dialog offers.
  QString offeredDir, offeredName, title;
  QTimer::singleShot(0, [&] {
    QFileDialog* d = port.dialog();
    ASSERT_NE(d, nullptr);
    offeredDir = d->directory().absolutePath();
    offeredName = d->selectedFiles().value(0);
    title = d->windowTitle();
    d->reject();
  });
  EXPECT_EQ(port.askSavePath(request), std::nullopt);
  EXPECT_EQ(offeredDir, QDir(start.path()).absolutePath());
  EXPECT_TRUE(offeredName.endsWith("/Config_EEPROM_nolt.txt"));
  EXPECT_EQ(title, QString("Сохранение конфигурации"));
  QFileDialog* kept = port.dialog();
  EXPECT_EQ(kept->testOption(QFileDialog::DontConfirmOverwrite), false);
  EXPECT_TRUE(kept->defaultSuffix().isEmpty());

  // Second ask: the same dialog, confirmed in another folder with a name without extension.
  const QString chosen = QDir(elsewhere.path()).filePath("eeprom");
  QTimer::singleShot(0, [&] {
    QFileDialog* d = port.dialog();
    d->setDirectory(elsewhere.path());
    auto* name = d->findChild<QLineEdit*>("fileNameEdit");  // as the user types it
    ASSERT_NE(name, nullptr);
    name->setText("eeprom");
    static_cast<QDialog*>(d)->accept();  // as the Save button does
  });
  EXPECT_EQ(port.askSavePath(request), chosen.toStdString());
  EXPECT_EQ(port.dialog(), kept);
  EXPECT_EQ(QDir::currentPath(), QDir(elsewhere.path()).absolutePath());
}

// A path in a folder that does not exist is refused with a message and the dialog stays open for
// a correction; the name of an existing folder opens that folder.
TEST_F(SaveDialogPortTest, APathInAMissingFolderIsRefusedAndTheDialogStaysOpen) {
  QTemporaryDir start;
  ASSERT_TRUE(start.isValid());
  QDir::setCurrent(start.path());
  QDir(start.path()).mkdir("sub");
  gui::QtSaveDialogPort port;

  struct Try {
    QString typed;
    QString message;  // what a message box said; empty when none came
    bool stillOpen = false;
    QString folder;  // where the dialog stands afterwards
  };
  std::vector<Try> tries(3);
  tries[0].typed = "nosub/y.txt";
  tries[1].typed = "/some/missing/folder/x.txt";
  tries[2].typed = "sub";
  QString chosenAtLast;
  QTimer::singleShot(0, [&] {
    QFileDialog* d = port.dialog();
    auto* name = d->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    for (Try& t : tries) {
      // The refusal's message box is modal: answer it from inside its own loop.
      QTimer::singleShot(0, [&t] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          t.message = box->windowTitle() + "|" + box->text();
          box->accept();
        }
      });
      name->setText(t.typed);
      static_cast<QDialog*>(d)->accept();
      QApplication::processEvents();
      t.stillOpen = d->isVisible();
      t.folder = d->directory().absolutePath();
      d->setDirectory(start.path());
    }
    name->setText("ok.txt");
    static_cast<QDialog*>(d)->accept();
  });
  const std::optional<std::string> chosen = port.askSavePath(configSaveDialogRequest());

  const QString here = QDir(start.path()).absolutePath();
  EXPECT_TRUE(tries[0].message.startsWith("Сохранение конфигурации|" + here + "/nosub\n"))
      << tries[0].message.toStdString();
  EXPECT_TRUE(tries[0].message.contains("Папка не существует."));
  EXPECT_TRUE(tries[1].message.contains("/some/missing/folder\nПапка не существует."));
  EXPECT_EQ(tries[2].message, "");
  EXPECT_EQ(tries[2].folder, here + "/sub");
  for (const Try& t : tries) EXPECT_TRUE(t.stillOpen) << t.typed.toStdString();
  EXPECT_EQ(chosen, (here + "/ok.txt").toStdString());
}

}  // namespace
}  // namespace tc
