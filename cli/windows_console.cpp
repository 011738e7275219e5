#include "cli/windows_console.h"

// clang-format off
#include <windows.h>  // first: the other system headers build on it
#include <shellapi.h>
// clang-format on
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "save/win32_text.h"

namespace tc::cli {

namespace {

bool isConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

}  // namespace

WindowsConsole::WindowsConsole(int& argc, char**& argv) {
  // The CRT's argv is in the ANSI code page and loses every other character of a path.
  int n = 0;
  if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n)) {
    for (int i = 0; i < n; ++i) {
      // A lone surrogate cannot come from a keyboard; it becomes U+FFFD, which no option takes.
      args_.push_back(win32::toUtf8(wide[i]).value_or("\xEF\xBF\xBD"));
    }
    LocalFree(wide);
    for (std::string& a : args_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    argc = n;
    argv = argv_.data();
  }
  // The bytes written are the bytes meant: LF stays LF, as files made by scripts expect, and
  // input is read as it is.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // The text is UTF-8; a console shows it as such for this run.
  if (isConsole(STD_OUTPUT_HANDLE) || isConsole(STD_ERROR_HANDLE)) {
    oldOutputCodePage_ = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
  }
}

WindowsConsole::~WindowsConsole() {
  std::fflush(stdout);
  std::fflush(stderr);
  if (oldOutputCodePage_ != 0) SetConsoleOutputCP(oldOutputCodePage_);
}

}  // namespace tc::cli
