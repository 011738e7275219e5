// Qt's own texts in Russian whatever the locale (ctest runs this with LANG=C): the save dialog
// with its list's dates, its replacement question and a text box's menu. Screenshots of all three
// go to screenshots/.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <fstream>
#include <map>
#include <memory>

#include "app/window_commands.h"
#include "qt/app.h"
#include "qt/open_dialog.h"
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

// A file's row in a dialog's list as it shows: its size, its date and how wide the date column is.
struct Listed {
  QString size, date;
  int dateWidth = 0, dateColumn = 0;
};

Listed listedFile(QFileDialog* d, const QString& name) {
  Listed listed;
  auto* list = d->findChild<QTreeView*>();
  if (!list) return listed;
  // The folder is read in the background.
  QModelIndex row;
  QDeadlineTimer deadline(5000);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const QModelIndex root = list->rootIndex();
    for (int r = 0; r < list->model()->rowCount(root) && !row.isValid(); ++r)
      if (list->model()->index(r, 0, root).data().toString() == name)
        row = list->model()->index(r, 0, root);
    if (row.isValid()) break;
  }
  if (!row.isValid()) return listed;
  listed.size = row.siblingAtColumn(1).data().toString();
  listed.date = row.siblingAtColumn(3).data().toString();
  listed.dateWidth = list->fontMetrics().horizontalAdvance(listed.date);
  listed.dateColumn = list->header()->sectionSize(3);
  return listed;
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
  Listed listed;
  QString question;
  QTimer::singleShot(0, [&] {
    QFileDialog* d = port.dialog();
    ASSERT_NE(d, nullptr);
    dialogTexts = textsOf(d);
    listed = listedFile(d, "Config_EEPROM_nolt.txt");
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
  // Russian dates in full, the locale's own or none (ctest runs this with LC_ALL=C).
  EXPECT_TRUE(QRegularExpression(R"(^\d\d\.\d\d\.\d{4} \d\d:\d\d$)").match(listed.date).hasMatch())
      << listed.date.toStdString();
  EXPECT_GE(listed.dateColumn, listed.dateWidth) << listed.date.toStdString();
  EXPECT_TRUE(QRegularExpression("^4 [а-я]+$").match(listed.size).hasMatch())
      << listed.size.toStdString();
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

TEST(RussianSizeTest, SaysTheSizeWithTheRightWordForEachNumber) {
  const struct {
    qint64 bytes;
    const char* text;
  } cases[] = {
      {0, "0 байт"},
      {1, "1 байт"},
      {2, "2 байта"},
      {4, "4 байта"},
      {5, "5 байт"},
      {11, "11 байт"},
      {12, "12 байт"},
      {14, "14 байт"},
      {21, "21 байт"},
      {22, "22 байта"},
      {111, "111 байт"},
      {112, "112 байт"},
      {332, "332 байта"},
      {1023, "1023 байта"},
      {1024, "1,00 КиБ"},
      {1180, "1,15 КиБ"},
      {1048576, "1,00 МиБ"},
      {qint64(3) << 30, "3,00 ГиБ"},
      {qint64(1) << 62, "4,00 ЭиБ"},
  };
  for (const auto& c : cases) EXPECT_EQ(gui::russianSize(c.bytes).toStdString(), c.text) << c.bytes;
}

// The list of a wide dialog as it shows: a folder's type and the files' sizes and types in
// Russian, and each column as wide as what it shows.
TEST_F(QtTranslationsTest, TheFileListShowsItsColumnsWholeInRussian) {
  ASSERT_TRUE(gui::installQtTranslations(*qApp));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QDir(dir.path()).mkdir("Прошивки");
  std::ofstream(QDir(dir.path()).filePath("малый.txt").toStdString()) << std::string(332, 'x');
  std::ofstream(QDir(dir.path()).filePath("большой.txt").toStdString()) << std::string(1180, 'x');
  QDir::setCurrent(dir.path());

  // Qt keeps a dialog's columns between runs, in the user's settings: the test starts from
  // Qt's own widths and from narrow ones kept from an earlier dialog, and puts the user's back.
  QSettings qtSettings(QSettings::UserScope, "QtProject");
  const QString key = "FileDialog/treeViewHeader";
  const QVariant users = qtSettings.value(key);
  for (const bool narrowKept : {false, true}) {
    SCOPED_TRACE(narrowKept ? "narrow columns kept" : "Qt's own widths");
    qtSettings.remove(key);
    if (narrowKept) {
      auto earlier = std::make_unique<QFileDialog>();
      earlier->setOption(QFileDialog::DontUseNativeDialog);
      if (auto* list = earlier->findChild<QTreeView*>())
        for (int c : {1, 2, 3}) list->header()->resizeSection(c, 30);
    }  // saved as it closes
    qtSettings.sync();

    std::map<QString, QStringList> rows;  // a name's size and type
    QStringList headers, cut;
    {
      gui::QtOpenDialogPort port;
      QTimer::singleShot(0, [&] {
        QFileDialog* d = port.dialog(openSettingsRequest().title);
        ASSERT_NE(d, nullptr);
        d->resize(1500, 700);
        auto* list = d->findChild<QTreeView*>();
        ASSERT_NE(list, nullptr);
        QDeadlineTimer deadline(5000);  // the folder is read in the background
        while (!deadline.hasExpired() && list->model()->rowCount(list->rootIndex()) < 3)
          QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
        const QAbstractItemModel* model = list->model();
        const QModelIndex root = list->rootIndex();
        for (int c = 0; c < model->columnCount(root); ++c)
          headers << model->headerData(c, Qt::Horizontal).toString();
        // The list's and its header's context menus.
        for (const QWidget* w :
             {static_cast<QWidget*>(list), static_cast<QWidget*>(list->header())})
          for (const QAction* a : w->actions()) headers << QString(a->text()).remove('&');
        const QFontMetrics metrics(list->font());
        const int margin =
            list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        for (int r = 0; r < model->rowCount(root); ++r) {
          const QModelIndex name = model->index(r, 0, root);
          for (int c : {1, 2, 3}) {
            const QString text = model->index(r, c, root).data().toString();
            rows[name.data().toString()] << text;
            // The column holds the text within the margins a cell draws it in: none is elided.
            if (list->header()->sectionSize(c) < metrics.horizontalAdvance(text) + 2 * margin)
              cut << text;
          }
        }
        // And the places beside the list show their names whole.
        if (auto* places = d->findChild<QListView*>("sidebar"))
          if (places->viewport()->width() < places->sizeHintForColumn(0))
            cut << places->model()->index(0, 0).data().toString();
        screenshot(d, narrowKept ? "qt-open-dialog-kept.png" : "qt-open-dialog-list.png");
        d->reject();
      });
      EXPECT_EQ(port.askOpenPath(openSettingsRequest()), std::nullopt);
    }

    ASSERT_EQ(rows.size(), 3u) << headers.join(" | ").toStdString();
    EXPECT_EQ(rows["Прошивки"].at(1), "Папка");
    EXPECT_EQ(rows["малый.txt"].at(0), "332 байта");
    EXPECT_EQ(rows["большой.txt"].at(0), "1,15 КиБ");
    for (const auto& [name, texts] : rows)
      EXPECT_EQ(english(texts), QStringList()) << name.toStdString();
    EXPECT_EQ(english(headers), QStringList()) << headers.join(" | ").toStdString();
    EXPECT_EQ(cut, QStringList()) << cut.join(" | ").toStdString();
  }
  if (users.isValid())
    qtSettings.setValue(key, users);
  else
    qtSettings.remove(key);
}

}  // namespace
}  // namespace tc
