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

// "Description|pattern|..." pairs as Qt name filters: "All|*.*" gives "All (*.*)".
QStringList nameFilters(const std::string& filter);

}  // namespace tc::gui
