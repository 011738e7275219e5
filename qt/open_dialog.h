// The dialog that picks an existing file, on Qt.
#pragma once

#include <QFileDialog>
#include <QPointer>
#include <functional>
#include <map>
#include <string>

#include "elements/ports.h"
class QWidget;

namespace tc::gui {

// One kept dialog per title, so each command's dialog keeps the filter the user last chose. It
// opens in the process's current folder and makes the chosen file's folder the current one, as
// the save dialog does.
class QtOpenDialogPort final : public OpenDialogPort {
 public:
  // `owner` gives the window the dialog is modal to (none: the active window).
  explicit QtOpenDialogPort(std::function<QWidget*()> owner = {});
  ~QtOpenDialogPort() override;
  std::optional<std::string> askOpenPath(const OpenDialogRequest& request) override;

  // The kept dialog of a title, for tests; null before its first ask.
  QFileDialog* dialog(const std::string& title) const;

 private:
  std::function<QWidget*()> owner_;
  std::map<std::string, QPointer<QFileDialog>> dialogs_;
};

}  // namespace tc::gui
