/*
 * Runs a modal Qt dialog for an existing file and returns its absolute path, or nothing on cancel.
 * A dialog is set up once per title; later asks only reset its folder. The process's current
 * folder carries over between asks and is shared with the save dialog.
 */
#include "qt/open_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "qt/save_dialog.h"

namespace tc::gui {

QtOpenDialogPort::QtOpenDialogPort(std::function<QWidget*()> owner) : owner_(std::move(owner)) {}

QtOpenDialogPort::~QtOpenDialogPort() {
  // A dialog already deleted with its parent window reads as null here, so none is deleted twice.
  for (auto& [title, dialog] : dialogs_) delete dialog.data();
}

QFileDialog* QtOpenDialogPort::dialog(const std::string& title) const {
  auto it = dialogs_.find(title);
  return it == dialogs_.end() ? nullptr : it->second.data();
}

std::optional<std::string> QtOpenDialogPort::askOpenPath(const OpenDialogRequest& request) {
  QPointer<QFileDialog>& dialog = dialogs_[request.title];
  // Also null once the parent window has gone, so the dialog is made anew. Otherwise a repeated
  // title keeps its first request's filter and accept text.
  if (!dialog) {
    QWidget* parent = owner_ ? owner_() : QApplication::activeWindow();
    dialog = new QFileDialog(parent);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(QString::fromStdString(request.title));
    dialog->setNameFilters(nameFilters(request.filter));
    if (!request.acceptText.empty())
      dialog->setLabelText(QFileDialog::Accept, QString::fromStdString(request.acceptText));
    showDatesAsTexts(dialog);
  }
  const QString folder = request.initialDir == "." || request.initialDir.empty()
                             ? QDir::currentPath()
                             : QString::fromStdString(request.initialDir);
  dialog->setDirectory(folder);

  const int result = dialog->exec();
  closePopupsOf(dialog);
  // Cancelling leaves the current folder unchanged.
  if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
  const QFileInfo chosen(dialog->selectedFiles().constFirst());
  QDir::setCurrent(chosen.absolutePath());  // the next dialog opens where this one ended
  return chosen.absoluteFilePath().toStdString();
}

}  // namespace tc::gui
