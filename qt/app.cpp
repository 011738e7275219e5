#include "qt/app.h"

#include <QEventLoop>

#include "qt/open_dialog.h"
#include "qt/ports.h"
#include "qt/save_dialog.h"
#include "qt/views.h"

namespace tc::gui {

QtLoop::~QtLoop() { detach(); }

void QtLoop::attach(THIMainForm& window) {
  detach();
  closed_ = false;
  window_ = buildViews(window);
  setCloseHandler(window_, [this] {
    closed_ = true;
    if (loop_) loop_->quit();
  });
}

void QtLoop::run() {
  if (!window_ || closed_) return;
  QEventLoop loop;
  loop_ = &loop;
  loop.exec();
  loop_ = nullptr;
}

void QtLoop::detach() { delete window_.data(); }

int runQtProgram(int argc, const char* const* argv) {
  installFontSubstitutions();
  QtTimerPort timers;
  QtMessagePort messages;
  QtScreenPort screen;
  QtLoop loop;
  QtSaveDialogPort saveDialog([&loop] { return loop.window(); });
  QtOpenDialogPort openDialog([&loop] { return loop.window(); });
  return runProgram(firstArgument(argc, argv),
                    Platform{&timers, &messages, &screen, &saveDialog, &openDialog}, loop);
}

}  // namespace tc::gui
