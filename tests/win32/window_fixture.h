// The native window in process, for the tests: the main form with its views and its commands,
// a message pump that does what the program's loop does, keys as the keyboard gives them, a user
// at the system's dialogs and screenshots for a person to look at.
#pragma once

// clang-format off
#include <windows.h>  // first: the other system headers build on it
#include <dlgs.h>
// clang-format on
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "app/window_commands.h"
#include "save/win32_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scripted_dialog.h"
#include "win32/app.h"
#include "win32/ports.h"
#include "win32/views.h"

namespace tc::wintest {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline std::wstring wide(const std::string& s) { return *win32::toUtf16(s); }
inline std::string textOf(HWND hwnd) {
  std::wstring buf(size_t(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  buf.resize(size_t(GetWindowTextW(hwnd, buf.data(), int(buf.size()))));
  return *win32::toUtf8(buf);
}

// Handles every waiting message as the program's loop does (`views` gives the window's shortcuts
// and dialog keys), until `done` or a generous bound.
template <class F>
bool pumpUntil(F done, int boundMs = 20000, win32::Views* views = nullptr) {
  const auto end = Clock::now() + std::chrono::milliseconds(boundMs);
  while (!done()) {
    if (Clock::now() > end) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (views && views->preTranslate(msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (!done()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// What the display shows in `r`, as build-win/screenshots/NAME.bmp (the test script turns it
// into PNG); nothing without TIMERCALC_SCREENSHOTS.
// The folder as the process started: tests move the current folder about.
inline const std::optional<fs::path> kScreenshotFolder = [] {
  const char* folder = std::getenv("TIMERCALC_SCREENSHOTS");
  return folder ? std::optional<fs::path>(fs::absolute(folder)) : std::nullopt;
}();

inline bool screenshot(const RECT& r, const std::string& name) {
  if (!kScreenshotFolder) return true;
  const fs::path& folder = *kScreenshotFolder;
  const int width = r.right - r.left, height = r.bottom - r.top;
  HDC screenDc = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screenDc);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, as a .bmp file keeps it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screenDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = bitmap && bits;
  if (ok) {
    HGDIOBJ old = SelectObject(mem, bitmap);
    // What the display shows (PrintWindow leaves out the children on wine).
    ok = BitBlt(mem, 0, 0, width, height, screenDc, r.left, r.top, SRCCOPY);
    GdiFlush();
    SelectObject(mem, old);
  }
  DeleteDC(mem);
  ReleaseDC(nullptr, screenDc);
  if (!ok) return false;
  const int stride = ((width * 3 + 3) / 4) * 4;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + DWORD(stride * height);
  fs::create_directories(folder);
  std::ofstream out(folder / (name + ".bmp"), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
  out.write(static_cast<const char*>(bits), stride * height);
  DeleteObject(bitmap);
  return out.good();
}

// Keys pressed and let go through the system's input, as the keyboard gives them.
inline void press(std::initializer_list<WORD> keys) {
  std::vector<INPUT> in;
  for (WORD k : keys) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = k;
    in.push_back(i);
  }
  for (auto it = keys.end(); it != keys.begin();) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = *--it;
    i.ki.dwFlags = KEYEVENTF_KEYUP;
    in.push_back(i);
  }
  SendInput(UINT(in.size()), in.data(), sizeof(INPUT));
}

inline void paintNow(HWND w) {
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// Messages recorded; shown in the real box, owned by the window, only when asked for.
class Messages final : public MessagePort {
 public:
  explicit Messages(std::function<HWND()> owner) : real_(std::move(owner)) {}
  void showMessage(const std::string& text, const std::string& caption) override {
    shown.push_back(text);
    captions.push_back(caption);
    if (showReal) real_.showMessage(text, caption);
  }
  bool showReal = false;
  std::vector<std::string> shown, captions;

 private:
  win32::Win32MessagePort real_;
};

// The scripted dialog or the system's, as a test chooses.
class OpenDialogs final : public OpenDialogPort {
 public:
  explicit OpenDialogs(std::function<HWND()> owner) : real(std::move(owner)) {}
  std::optional<std::string> askOpenPath(const OpenDialogRequest& request) override {
    return useReal ? real.askOpenPath(request) : scripted.askOpenPath(request);
  }
  ScriptedOpenDialog scripted;
  win32::Win32OpenDialogPort real;
  bool useReal = false;
};

struct WindowTest : ::testing::Test {
  win32::Win32TimerPort timers;
  win32::Win32ScreenPort screen;
  std::unique_ptr<win32::Views> views;
  std::function<HWND()> owner{[this] { return views ? views->root() : nullptr; }};
  Messages messages{owner};
  win32::Win32SaveDialogPort dialog{owner};
  OpenDialogs openDialog{owner};
  Network net{Platform{&timers, &messages, &screen, &dialog, &openDialog}};
  TClassMainForm_2577B50 form{net};
  std::optional<WindowCommands> commands;

  static void SetUpTestSuite() { win32::initialise(GetModuleHandleW(nullptr)); }
  void SetUp() override {
    form.build();
    commands.emplace(form);
    views = win32::Views::build(form.window());
    net.makeLive();
    net.runStartup();
    // Every panel's start-up timer ticks from the loop; the code is whole after the eighth.
    ASSERT_TRUE(pumpUntil([&] { return timers.pending() == 0; }));
  }
  void TearDown() override {
    views.reset();
    commands.reset();
  }

  HWND hwnd(const Control& c) const { return win32::Views::hwndOf(c); }
  std::string code() const { return form.codeBox().text(); }
  void pump(int ms) {
    pumpUntil([] { return false; }, ms, views.get());
  }
  // On top and active, so that keys from the system's input reach it.
  void showWindow() {
    HWND w = views->root();
    SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(w);
    SetActiveWindow(w);
    pump(100);
  }

  // Keys as the keyboard gives them to the focused edit.
  void type(HWND edit, const std::wstring& keys) {
    for (wchar_t k : keys) {
      if (k == L'\b') {
        SendMessageW(edit, WM_KEYDOWN, VK_BACK, 0);
        SendMessageW(edit, WM_CHAR, L'\b', 0);
        SendMessageW(edit, WM_KEYUP, VK_BACK, 0);
      } else {
        SendMessageW(edit, WM_CHAR, k, 0);
      }
    }
  }
  void selectAll(HWND edit) { SendMessageW(edit, EM_SETSEL, 0, -1); }
  int caret(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    return int(end);
  }
};

// The user at a dialog of the system: a timer of the window's own thread, ticking inside the
// dialog's modal loop, fills in the name and confirms once the dialog shows.
struct DialogUser {
  static inline std::wstring answer;
  static inline std::wstring offered;
  static inline std::wstring title;
  static inline std::wstring accept;                // the accept button's text
  static inline std::vector<std::wstring> filters;  // the file type list's entries
  static inline HWND owner = nullptr;
  static inline bool answered = false;
  // Boxes that came after the dialog (a replacement question, say) and the button each gets.
  static inline int othersAnswer = IDCANCEL;
  static inline int others = 0;
  static inline std::vector<HWND> seen;
  static inline HWND dialog = nullptr;
  static inline bool cancelled = false;
  static inline int idleTicks = 0;

  static void start(const std::wstring& path, int otherButton) {
    answer = path;
    offered.clear();
    title.clear();
    accept.clear();
    filters.clear();
    owner = nullptr;
    answered = false;
    othersAnswer = otherButton;
    others = 0;
    seen.clear();
    dialog = nullptr;
    cancelled = false;
    idleTicks = 0;
  }
  static HWND newDialog() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM lp) -> BOOL {
          wchar_t cls[16] = {};
          GetClassNameW(w, cls, 16);
          if (std::wstring(cls) == L"#32770" && IsWindowVisible(w) &&
              std::find(seen.begin(), seen.end(), w) == seen.end()) {
            *reinterpret_cast<HWND*>(lp) = w;
            return FALSE;
          }
          return TRUE;
        },
        LPARAM(&found));
    return found;
  }
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND dlg = newDialog();
    if (!dlg) {
      // A "no" to the replacement, or a name the dialog does not take, leaves it open for
      // another name: the user gives up.
      if (answered && !cancelled && IsWindow(dialog) && IsWindowVisible(dialog) &&
          (others > 0 || ++idleTicks > 20)) {
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        cancelled = true;
      }
      return;  // otherwise not yet: the next tick looks again
    }
    seen.push_back(dlg);
    if (answered) {
      ++others;
      PostMessageW(dlg, WM_COMMAND, othersAnswer, 0);
      return;
    }
    // The name box: the edit inside the explorer-style dialog's name combo box, or the
    // old-style edit.
    HWND name = nullptr;
    EnumChildWindows(
        dlg,
        [](HWND c, LPARAM lp) -> BOOL {
          wchar_t cls[16] = {};
          GetClassNameW(c, cls, 16);
          const int id = GetDlgCtrlID(c);
          if (std::wstring(cls) != L"Edit" || (id != cmb13 && id != edt1)) return TRUE;
          *reinterpret_cast<HWND*>(lp) = c;
          return FALSE;
        },
        LPARAM(&name));
    wchar_t buf[300] = {};
    GetWindowTextW(dlg, buf, 300);
    title = buf;
    GetDlgItemTextW(dlg, IDOK, buf, 300);
    accept = buf;
    owner = GetWindow(dlg, GW_OWNER);
    if (HWND types = GetDlgItem(dlg, cmb1)) {
      const int n = int(SendMessageW(types, CB_GETCOUNT, 0, 0));
      for (int i = 0; i < n; ++i) {
        std::wstring item(size_t(SendMessageW(types, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
        item.resize(size_t(SendMessageW(types, CB_GETLBTEXT, i, LPARAM(item.data()))));
        filters.push_back(item);
      }
    }
    if (!name) {
      PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    GetWindowTextW(name, buf, 300);
    offered = buf;
    SetWindowTextW(name, answer.c_str());
    PostMessageW(dlg, WM_COMMAND, IDOK, 0);
    dialog = dlg;
    answered = true;
  }
  // Runs `action`, which opens the dialog, and plays the user until the dialog and its boxes are
  // gone.
  static void during(const std::function<void()>& action, const std::wstring& path,
                     int otherButton) {
    start(path, otherButton);
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &tick);
    action();  // returns when the dialog has closed
    KillTimer(nullptr, timer);
  }
  // Clicks the save button and plays the user.
  static void save(HWND button, const std::wstring& path, int otherButton) {
    during([button] { SendMessageW(button, BM_CLICK, 0, 0); }, path, otherButton);
  }
};

}  // namespace tc::wintest
