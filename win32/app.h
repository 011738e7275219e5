// The program on Windows: the ports, the views and the message loop given to the program's run.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "app/program.h"
#include "win32/day_chart_window.h"
#include "win32/views.h"

namespace tc::win32 {

// Registers the window classes and the common controls; once per process.
void initialise(HINSTANCE instance);

// The manual beside the running program, Руководство.html.
std::wstring manualPath();
// Opens `path` in the default browser; when it is not there or nothing opens it, a message box
// over `owner` says so.
void openManual(HWND owner, const std::wstring& path);

// Gives the window its views and runs the message loop until the window is closed.
class Win32Loop final : public LoopPort {
 public:
  ~Win32Loop() override;
  void attach(THIMainForm& window) override;
  void run() override;
  void detach() override;
  HWND window() const { return views_ ? views_->root() : nullptr; }
  bool closed() const { return closed_; }

 private:
  std::unique_ptr<Views> views_;
  std::unique_ptr<DayChartWindow> chart_;  // Ctrl+G
  bool closed_ = false;
};

// The whole program from the process's command line (UTF-16, split as the program splits it);
// gives the exit code.
int runWin32Program(const wchar_t* commandLine);

}  // namespace tc::win32
