// The save-file dialog on Qt.
#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "elements/ports.h"
class QWidget;

namespace tc::gui {

// One dialog, made on the first ask and kept, so the filter the user last chose stays chosen.
// It opens in the process's current folder and makes the chosen folder the current one.
class QtSaveDialogPort final : public SaveDialogPort {
 public:
  // `owner` gives the window the dialog is modal to (none: the active window).
  explicit QtSaveDialogPort(std::function<QWidget*()> owner = {});
  ~QtSaveDialogPort() override;
  std::optional<std::string> askSavePath(const SaveDialogRequest& request) override;

  // The kept dialog, for tests; null before the first ask.
  QFileDialog* dialog() const { return dialog_; }

 private:
  std::function<QWidget*()> owner_;
  QPointer<QFileDialog> dialog_;
};

// Closes what `dialog` left open and keeps it closed: once the folder it was waiting for has been
// read, the name completion brings its list up even after the dialog has closed, over the window,
// where it takes the next click. Called when the dialog's exec() has returned; the name box
// takes its completion back when it has the focus again.
void closePopupsOf(QFileDialog* dialog);

// The file list's sizes, types and dates in Russian (the dates in the default locale, not the
// system one), and its size, type and date columns as wide as their texts. Once per dialog,
// before it is first shown.
void showDatesAsTexts(QFileDialog* dialog);

// A file's size as the list shows it: "1 байт", "332 байта", "1,15 КиБ".
QString russianSize(qint64 bytes);

// "Description|pattern|..." pairs as Qt name filters: "All|*.*" gives "All (*.*)".
QStringList nameFilters(const std::string& filter);

}  // namespace tc::gui
