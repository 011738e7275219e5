#include "qt/app.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QPixmap>

#include "qt/open_dialog.h"
#include "qt/ports.h"
#include "qt/save_dialog.h"
#include "qt/views.h"
#include "resources/bitmap.h"
#include "save/file_writer.h"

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

int programMain(int argc, char** argv) {
  ignoreFileSizeSignal();
  // The toolkit gets the program's name alone: "-style", "-platform", "-reverse" and the like are
  // the program's own arguments, never looked at past the first. The platform comes from
  // QT_QPA_PLATFORM.
  static char fallbackName[] = "timercalc";
  int qtArgc = 1;
  char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
  QApplication app(qtArgc, qtArgv);
  app.setQuitOnLastWindowClosed(false);
  app.setWindowIcon(QIcon(QPixmap::fromImage(toImage(iconResource()))));
  return runQtProgram(argc, argv);
}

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
