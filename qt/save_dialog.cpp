#include "qt/save_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QMessageBox>
#include <QSplitter>
#include <QTreeView>

namespace tc::gui {

QtSaveDialogPort::QtSaveDialogPort(std::function<QWidget*()> owner) : owner_(std::move(owner)) {}

QtSaveDialogPort::~QtSaveDialogPort() { delete dialog_.data(); }

namespace {

// A save dialog that refuses, and stays open, when the folder of the chosen path does not exist.
// A name of an existing folder is not a choice either: the dialog opens that folder, as file
// dialogs do.
class PathCheckingDialog final : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  bool folderMustExist = true;

  void accept() override {
    const QStringList files = selectedFiles();
    if (folderMustExist && !files.isEmpty()) {
      const QFileInfo chosen(files.constFirst());
      if (!chosen.isDir() && !chosen.absoluteDir().exists()) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("%1\nПапка не существует.\n"
                                            "Проверьте путь и повторите попытку.")
                                 .arg(QDir::toNativeSeparators(chosen.absolutePath())));
        return;
      }
    }
    QFileDialog::accept();
  }
};

// The list's columns as the file model numbers them.
enum Column { kName, kSize, kType, kDate };

// Qt 6.4's Russian lacks the words for a folder, a drive, a link and an unknown type, and its
// locale data gives sizes as "332 байты" and "1,15 KiB".
QString russianType(const QString& english) {
  if (english == QLatin1String("Folder")) return QStringLiteral("Папка");
  if (english == QLatin1String("Drive")) return QStringLiteral("Диск");
  if (english == QLatin1String("Shortcut")) return QStringLiteral("Ярлык");
  if (english == QLatin1String("Unknown")) return QStringLiteral("Неизвестный тип");
  return english;
}

class LocalizedFileList final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && index.column() != kName)
      if (const auto* files = qobject_cast<QFileSystemModel*>(sourceModel())) {
        const QModelIndex source = mapToSource(index);
        if (index.column() == kDate)
          return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        if (index.column() == kType)
          return russianType(QIdentityProxyModel::data(index, role).toString());
        if (index.column() == kSize && !files->isDir(source))
          return russianSize(files->size(source));
      }
    return QIdentityProxyModel::data(index, role);
  }
};

// Keeps the size, type and date columns as wide as what they show and gives the name the room
// left, as the folder is read, its sizes come in and the dialog is resized; never narrower than
// Qt's own width for the name, so that a small dialog scrolls rather than cut names short.
class ColumnFitter final : public QObject {
 public:
  explicit ColumnFitter(QTreeView* list) : QObject(list), list_(list) {
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    // Set again: the dialog brings back the modes of its last run with its widths.
    header->setSectionResizeMode(QHeaderView::Interactive);
    nameWidth_ = list->fontMetrics().horizontalAdvance(QString(26, 'w'));  // as Qt starts it
    list->viewport()->installEventFilter(this);
    const QAbstractItemModel* model = list->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &ColumnFitter::fit);
    connect(model, &QAbstractItemModel::dataChanged, this, &ColumnFitter::fit);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnFitter::fit);
    connect(model, &QAbstractItemModel::modelReset, this, &ColumnFitter::fit);
    connect(list, &QAbstractItemView::iconSizeChanged, this, &ColumnFitter::fit);
    fit();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) fit();
    return QObject::eventFilter(watched, event);
  }

 private:
  void fit() {
    if (fitting_) return;
    fitting_ = true;
    QHeaderView* header = list_->header();
    const QAbstractItemView* view = list_;  // the tree's own measure, public here
    int others = 0;
    for (int column : {kSize, kType, kDate}) {
      const int width = std::max(view->sizeHintForColumn(column), header->sectionSizeHint(column));
      if (header->sectionSize(column) != width) header->resizeSection(column, width);
      others += width;
    }
    const int name = std::max(nameWidth_, list_->viewport()->width() - others);
    if (header->sectionSize(kName) != name) header->resizeSection(kName, name);
    fitting_ = false;
  }

  QTreeView* list_;
  int nameWidth_ = 0;
  bool fitting_ = false;
};

}  // namespace

QString russianSize(qint64 bytes) {
  if (bytes < 1024) {
    // 1, 21 байт; 2, 3, 4, 22 байта; 0, 5…20, 25 байт (the singular and the many are alike).
    const qint64 tens = bytes % 100, ones = bytes % 10;
    const bool few = ones >= 2 && ones <= 4 && !(tens >= 12 && tens <= 14);
    return QString::number(bytes) + QString::fromUtf8(few ? " байта" : " байт");
  }
  static const char* const units[] = {"КиБ", "МиБ", "ГиБ", "ТиБ", "ПиБ", "ЭиБ"};
  double value = double(bytes);
  int unit = -1;
  while (value >= 1024 && unit < 5) {
    value /= 1024;
    ++unit;
  }
  return QLocale(QLocale::Russian, QLocale::Russia).toString(value, 'f', 2) + ' ' +
         QString::fromUtf8(units[unit]);
}

void showDatesAsTexts(QFileDialog* dialog) {
  dialog->setProxyModel(new LocalizedFileList(dialog));
  // Qt sizes the columns for short English texts and lets the last one take the room left.
  if (auto* list = dialog->findChild<QTreeView*>()) new ColumnFitter(list);
  // The places beside the list are as wide as their longest name ("Компьютер"), within reason.
  auto* splitter = dialog->findChild<QSplitter*>("splitter");
  auto* places = dialog->findChild<QListView*>("sidebar");
  if (splitter && places && splitter->count() == 2) {
    const int needed = std::min(places->sizeHintForColumn(0) + 2 * places->frameWidth() + 8, 250);
    QList<int> sizes = splitter->sizes();
    if (sizes[0] < needed) {
      sizes[1] = std::max(0, sizes[1] - (needed - sizes[0]));
      sizes[0] = needed;
      splitter->setSizes(sizes);
    }
  }
}

void closePopupsOf(QFileDialog* dialog) {
  for (QCompleter* completer : dialog->findChildren<QCompleter*>()) {
    completer->setWidget(nullptr);  // no completion without a box to complete
    completer->popup()->hide();
  }
}

QStringList nameFilters(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    filters << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
  return filters;
}

std::optional<std::string> QtSaveDialogPort::askSavePath(const SaveDialogRequest& request) {
  if (!dialog_) {
    QWidget* parent = owner_ ? owner_() : QApplication::activeWindow();
    dialog_ = new PathCheckingDialog(parent);
    // Qt's own dialog everywhere, so that the path checks above hold on every desktop.
    dialog_->setOption(QFileDialog::DontUseNativeDialog);
    dialog_->setAcceptMode(QFileDialog::AcceptSave);
    dialog_->setFileMode(QFileDialog::AnyFile);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setNameFilters(nameFilters(request.filter));
    showDatesAsTexts(dialog_);
  }
  static_cast<PathCheckingDialog*>(dialog_.data())->folderMustExist = request.folderMustExist;
  dialog_->setWindowTitle(QString::fromStdString(request.title));
  dialog_->setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
  dialog_->setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  const QString folder = request.initialDir == "." || request.initialDir.empty()
                             ? QDir::currentPath()
                             : QString::fromStdString(request.initialDir);
  dialog_->setDirectory(folder);
  dialog_->selectFile(QString::fromStdString(request.offeredName));

  const int result = dialog_->exec();
  closePopupsOf(dialog_);
  if (result != QDialog::Accepted || dialog_->selectedFiles().isEmpty()) return {};
  const QFileInfo chosen(dialog_->selectedFiles().constFirst());
  QDir::setCurrent(chosen.absolutePath());  // the next dialog opens where this one ended
  return chosen.absoluteFilePath().toStdString();
}

}  // namespace tc::gui
