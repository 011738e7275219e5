#include "win32/app.h"

#include <commctrl.h>
#include <shellapi.h>

#include <filesystem>

#include "app/manual.h"
#include "save/win32_text.h"
#include "win32/ports.h"

namespace tc::win32 {

void initialise(HINSTANCE) {
  // Aware of each monitor's resolution (the manifest says so too): the views lay themselves out
  // for it, and the system does not stretch the window's bitmap. Older systems know less.
  using SetContext = BOOL(WINAPI*)(HANDLE);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const auto setContext = reinterpret_cast<SetContext>(
      reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
  const auto perMonitorV2 = reinterpret_cast<HANDLE>(LONG_PTR(-4));
  if (!setContext || !setContext(perMonitorV2)) SetProcessDPIAware();
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
}

std::wstring manualPath() {
  std::wstring self(MAX_PATH, L'\0');
  for (;;) {  // a program may sit deeper than MAX_PATH
    const DWORD n = GetModuleFileNameW(nullptr, self.data(), DWORD(self.size()));
    if (n < self.size()) {
      self.resize(n);
      break;
    }
    self.resize(self.size() * 2);
  }
  return (std::filesystem::path(self).parent_path() / *toUtf16(kManualFileName)).wstring();
}

void openManual(HWND owner, const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  std::string text;
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    text = manualMissingText(toUtf8(path).value_or("?"));
  else if (INT_PTR(ShellExecuteW(owner, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) <=
           32)
    text = manualNotOpenedText(toUtf8(path).value_or("?"));
  if (!text.empty())
    MessageBoxW(owner, toUtf16(text).value_or(L"?").c_str(),
                toUtf16(kManualCaption).value_or(L"?").c_str(), MB_OK | MB_ICONWARNING);
}

Win32Loop::~Win32Loop() { detach(); }

void Win32Loop::attach(THIMainForm& window) {
  detach();
  closed_ = false;
  views_ = Views::build(window);
  chart_ = std::make_unique<DayChartWindow>(window);
  views_->setDayChartHandler([this] { chart_->show(views_->root()); });
  views_->setManualHandler([this] { openManual(views_->root(), manualPath()); });
  chart_->setManualHandler(
      [this] { openManual(chart_->hwnd() ? chart_->hwnd() : views_->root(), manualPath()); });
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
    if (views_->preTranslate(msg)) continue;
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
  Win32ScreenPort screen;
  Win32Loop loop;
  // The boxes and dialogs belong to the main window while it is there ("/ih" has none).
  const auto owner = [&loop] { return loop.window(); };
  Win32MessagePort messages(owner);
  Win32SaveDialogPort saveDialog(owner);
  Win32OpenDialogPort openDialog(owner);
  return runProgram(first, Platform{&timers, &messages, &screen, &saveDialog, &openDialog}, loop);
}

}  // namespace tc::win32
