#include "win32/app.h"

#include <commctrl.h>

#include "save/win32_text.h"
#include "win32/ports.h"

namespace tc::win32 {

void initialise(HINSTANCE) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
}

Win32Loop::~Win32Loop() { detach(); }

void Win32Loop::attach(THIMainForm& window) {
  detach();
  closed_ = false;
  views_ = Views::build(window);
  chart_ = std::make_unique<DayChartWindow>(window);
  views_->setCloseHandler([this] {
    closed_ = true;
    PostMessageW(nullptr, WM_NULL, 0, 0);  // wakes the loop to see it
  });
}

void Win32Loop::run() {
  MSG msg;
  while (views_ && !closed_) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) break;  // WM_QUIT, or no queue left
    if (chart_ && chart_->takeKey(msg, views_->root())) continue;
    // Tab and the arrow keys move between the entries as in any dialog.
    if (IsDialogMessageW(views_->root(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void Win32Loop::detach() {
  chart_.reset();
  views_.reset();
}

int runWin32Program(const wchar_t* commandLine) {
  // The command line is split as the program splits it, on its UTF-8 form.
  const std::optional<std::string> line = toUtf8(commandLine ? commandLine : L"");
  const std::optional<std::string> first = firstArgument(splitCommandLine(line.value_or("")));
  Win32TimerPort timers;
  Win32MessagePort messages;
  Win32ScreenPort screen;
  Win32Loop loop;
  Win32SaveDialogPort saveDialog([&loop] { return loop.window(); });
  return runProgram(first, Platform{&timers, &messages, &screen, &saveDialog}, loop);
}

}  // namespace tc::win32
