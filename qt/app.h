// The program on Qt: the ports, the views and the message loop given to the program's run.
#pragma once

#include <QEventLoop>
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

// The whole program, with a QApplication already made; gives the exit code.
int runQtProgram(int argc, const char* const* argv);

// main(): makes the QApplication and runs the program.
int programMain(int argc, char** argv);

}  // namespace tc::gui
