// timercalc-cli.exe in a console: what the console shows is what a file gets, Cyrillic and the
// chart's blocks included, on standard output and on standard error alike.
#include <windows.h>
// after windows.h
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "save/win32_text.h"

namespace tc {
namespace {

namespace fs = std::filesystem;

std::wstring besideUs(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return (fs::path(self).parent_path() / name).wstring();
}

std::wstring fromUtf8(const std::string& s) {
  std::wstring wide(s.size(), L'\0');
  wide.resize(std::size_t(
      MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), wide.data(), int(s.size()))));
  return wide;
}

std::vector<std::wstring> linesOf(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::wistringstream in(text);
  for (std::wstring line; std::getline(in, line);) {
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    lines.push_back(line.substr(0, line.find_last_not_of(L' ') + 1));
  }
  return lines;
}

struct ConsoleTest : ::testing::Test {
  HANDLE screen = INVALID_HANDLE_VALUE;
  fs::path dir;

  // A screen buffer of this process's console, which the program gets as its output; wide
  // enough that no line wraps.
  void SetUp() override {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    auto make = [&] {
      return CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                       CONSOLE_TEXTMODE_BUFFER, nullptr);
    };
    screen = make();
    if (screen == INVALID_HANDLE_VALUE) {  // none, or one that makes no buffers (wine's headless)
      FreeConsole();
      if (AllocConsole()) screen = make();
    }
    ASSERT_NE(screen, INVALID_HANDLE_VALUE) << "no console: " << GetLastError();
    ASSERT_TRUE(SetConsoleScreenBufferSize(screen, COORD{200, 300})) << GetLastError();
    // The chart is as wide as the console's window, and into a file as $COLUMNS says.
    SMALL_RECT window{0, 0, 79, 24};
    SetConsoleWindowInfo(screen, TRUE, &window);
    SetEnvironmentVariableW(L"COLUMNS", L"80");
    dir = fs::temp_directory_path() /
          (L"timercalc консоль " + std::to_wstring(GetCurrentProcessId()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (screen != INVALID_HANDLE_VALUE) CloseHandle(screen);
    SetEnvironmentVariableW(L"COLUMNS", nullptr);
    fs::remove_all(dir);
  }

  // Runs timercalc-cli.exe with both outputs to `out`; its exit code.
  static DWORD run(const std::wstring& args, HANDLE out) {
    std::wstring line = L"\"" + besideUs(L"timercalc-cli.exe") + L"\" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = si.hStdError = out;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                        &pi))
      return DWORD(-1);
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = DWORD(-1);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
  }

  // The lines the program writes into a file.
  std::vector<std::wstring> intoFile(const std::wstring& args) {
    const fs::path file = dir / L"вывод.txt";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    run(args, h);
    CloseHandle(h);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return linesOf(fromUtf8(bytes.str()));
  }

  // The lines the console shows after the program wrote to it, from the top.
  std::vector<std::wstring> intoConsole(const std::wstring& args) {
    DWORD cleared = 0;
    FillConsoleOutputCharacterW(screen, L' ', 200 * 300, COORD{0, 0}, &cleared);
    SetConsoleCursorPosition(screen, COORD{0, 0});
    run(args, screen);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    EXPECT_TRUE(GetConsoleScreenBufferInfo(screen, &info));
    std::wstring shown;
    for (SHORT y = 0; y < info.dwCursorPosition.Y; ++y) {
      std::wstring row(std::size_t(info.dwSize.X), L' ');
      DWORD read = 0;
      ReadConsoleOutputCharacterW(screen, row.data(), DWORD(row.size()), COORD{0, y}, &read);
      row.resize(read);
      shown += row + L"\n";
    }
    return linesOf(shown);
  }
};

TEST_F(ConsoleTest, ShowsWhatAFileGets) {
  const std::wstring missing = (dir / L"нет такого файла.txt").wstring();
  for (const std::wstring& args : {
           std::wstring(L"-i 1=8:00-20:30 -p 3=10"),
           std::wstring(L"chart -i 1=8:00-20:30 -i 2=22:00-6:00 -p 3=10"),
           L"decode \"" + missing + L"\"",  // an error, on standard error
       }) {
    SCOPED_TRACE(*win32::toUtf8(args));
    const std::vector<std::wstring> file = intoFile(args);
    ASSERT_GT(file.size(), 0u);
    EXPECT_EQ(intoConsole(args), file);
  }
}

}  // namespace
}  // namespace tc
