#include "qt/save_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMessageBox>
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

class LocalizedFileList final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && (index.column() == kSize || index.column() == kDate))
      if (const auto* files = qobject_cast<QFileSystemModel*>(sourceModel())) {
        const QModelIndex source = mapToSource(index);
        if (index.column() == kDate)
          return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        if (!files->isDir(source)) return QLocale().formattedDataSize(files->size(source));
      }
    return QIdentityProxyModel::data(index, role);
  }
};

}  // namespace

void showDatesAsTexts(QFileDialog* dialog) {
  dialog->setProxyModel(new LocalizedFileList(dialog));
  // The dialog sizes the column for an English date; a Russian one has a four-digit year.
  if (auto* list = dialog->findChild<QTreeView*>()) {
    const QString widest =
        QLocale().toString(QDateTime(QDate(2088, 12, 28), QTime(20, 48)), QLocale::ShortFormat);
    const QFontMetrics metrics(list->font());
    const int needed = metrics.horizontalAdvance(widest) + metrics.horizontalAdvance("MM");
    if (list->header()->sectionSize(kDate) < needed) list->header()->resizeSection(kDate, needed);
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
