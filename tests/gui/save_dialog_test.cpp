#include "qt/save_dialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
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

}  // namespace
}  // namespace tc
