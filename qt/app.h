// The program on Qt: the ports, the views and the message loop given to the program's run.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "app/program.h"

namespace tc::gui {

// Gives the window its views and runs the Qt event loop until the window is closed.
class QtLoop final : public LoopPort {
 public:
  ~QtLoop() override;
  void attach(THIMainForm& window) override;
  void run() override;
  void detach() override;
  QWidget* window() const { return window_; }

 private:
  QPointer<QWidget> window_;
  bool closed_ = false;
  QEventLoop* loop_ = nullptr;
};

// Qt's own texts (file dialogs, message box buttons, a text box's menu) in Russian, as the rest of
// the interface, whatever the user's locale: Qt's Russian translations from `folder`, by default
// the folder Qt's installation keeps them in. False, and nothing changed, when they are missing.
bool installQtTranslations(QCoreApplication& app, const QString& folder = {});

// Once the QApplication is made: the user's own locale for the C library, with the character set
// the user named even where that locale is not installed, and "C" numbers.
void useTheUsersLocale();

// Fusion's group box frame, a PNG in Qt's resources, read with Qt's built-in reader into the pixmap
// cache where the style looks for it first, so that drawing it loads no image format plugin.
// Returns that pixmap; none where the style is another or the frame is in the cache already.
QPixmap preloadGroupBoxFrame();

// The whole program, with a QApplication already made; gives the exit code.
int runQtProgram(int argc, const char* const* argv);

// main(): makes the QApplication and runs the program.
int programMain(int argc, char** argv);

}  // namespace tc::gui
