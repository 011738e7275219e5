// Qt's own texts in Russian whatever the locale (ctest runs this with LANG=C): the save dialog,
// its replacement question and a text box's menu. Screenshots of all three go to screenshots/.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <fstream>
#include <memory>

#include "qt/app.h"
#include "qt/save_dialog.h"
#include "save/save_dialog.h"

namespace tc {
namespace {

void screenshot(QWidget* w, const char* name) {
  QDir().mkpath(TIMERCALC_SCREENSHOTS);
  w->grab().save(QString(TIMERCALC_SCREENSHOTS) + "/" + name);
}

// What a person reads on a widget: its labels' and buttons' texts and tool tips, without the
// mnemonic marks.
QStringList textsOf(QWidget* w) {
  QStringList texts;
  for (auto* label : w->findChildren<QLabel*>())
    if (label->isVisibleTo(w)) texts << label->text();
  for (auto* button : w->findChildren<QAbstractButton*>())
    if (button->isVisibleTo(w)) texts << button->text() << button->toolTip();
  texts.removeAll(QString());
  for (QString& t : texts) t.remove('&');
  return texts;
}

// Texts with Latin words in them, the file name and the pattern of the filter aside.
QStringList english(const QStringList& texts) {
  static const QRegularExpression latin("[A-Za-z]{2,}");
  QStringList found;
  for (const QString& t : texts) {
    QString rest = t;
    rest.remove("Config_EEPROM_nolt.txt");
    if (rest.contains(latin)) found << t;
  }
  return found;
}

struct QtTranslationsTest : ::testing::Test {
  QString before = QDir::currentPath();
  void TearDown() override { QDir::setCurrent(before); }
};

TEST_F(QtTranslationsTest, QtDialogsAndMenusSpeakRussianWhateverTheLocale) {
  // Missing translations change nothing: the window starts with Qt's English.
  EXPECT_FALSE(gui::installQtTranslations(*qApp, "/nonexistent"));
  EXPECT_EQ(qApp->findChild<QTranslator*>(), nullptr);
  ASSERT_TRUE(gui::installQtTranslations(*qApp))
      << "Qt's Russian translations (qt6-translations-l10n) are not installed";

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QDir::setCurrent(dir.path());
  std::ofstream(QDir(dir.path()).filePath("Config_EEPROM_nolt.txt").toStdString()) << "old\n";

  gui::QtSaveDialogPort port;
  QStringList dialogTexts, questionTexts;
  QString question;
  QTimer::singleShot(0, [&] {
    QFileDialog* d = port.dialog();
    ASSERT_NE(d, nullptr);
    dialogTexts = textsOf(d);
    screenshot(d, "qt-save-dialog.png");
    // The offered name exists: accepting asks whether to replace it. Answer no, then cancel.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      question = box->text();
      questionTexts = textsOf(box);
      screenshot(box, "qt-replace-question.png");
      box->button(QMessageBox::No)->click();
    });
    static_cast<QDialog*>(d)->accept();
    d->reject();
  });
  EXPECT_EQ(port.askSavePath(configSaveDialogRequest()), std::nullopt);

  EXPECT_TRUE(dialogTexts.contains("Сохранить")) << dialogTexts.join(" | ").toStdString();
  EXPECT_TRUE(dialogTexts.contains("Отмена")) << dialogTexts.join(" | ").toStdString();
  EXPECT_EQ(english(dialogTexts), QStringList()) << english(dialogTexts).join(" | ").toStdString();
  EXPECT_TRUE(question.contains("Config_EEPROM_nolt.txt")) << question.toStdString();
  EXPECT_EQ(QLocale::system().language(), QLocale::Russian);  // the list's sizes and dates
  EXPECT_EQ(english(questionTexts), QStringList())
      << english(questionTexts).join(" | ").toStdString();
  EXPECT_TRUE(questionTexts.contains("Да")) << questionTexts.join(" | ").toStdString();

  // A text box's own menu; the shortcuts after the tab stay as keyboards label them.
  QLineEdit box("12");
  box.selectAll();
  std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
  QStringList items;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) items << a->text().section('\t', 0, 0).remove('&');
  EXPECT_TRUE(items.contains("Копировать")) << items.join(" | ").toStdString();
  EXPECT_EQ(english(items), QStringList()) << english(items).join(" | ").toStdString();
  menu->popup(QPoint(0, 0));
  screenshot(menu.get(), "qt-entry-menu.png");
}

}  // namespace
}  // namespace tc
