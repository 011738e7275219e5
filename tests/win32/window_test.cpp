// The native window in process: typing through window messages reaches the models and comes back
// as the models say; fonts, size limits and pictures; a screenshot; a save through the real
// dialog; and "/ih" in a process of its own.
// clang-format off
#include <windows.h>  // first: the other system headers build on it
#include <dlgs.h>
// clang-format on
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/main_form.h"
#include "correction/correction_panel.h"
#include "intervals/interval_panel.h"
#include "save/file_writer.h"
#include "save/str_list.h"
#include "save/win32_text.h"
#include "win32/app.h"
#include "win32/ports.h"
#include "win32/views.h"

namespace tc {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::wstring wide(const std::string& s) { return *win32::toUtf16(s); }
std::string textOf(HWND hwnd) {
  wchar_t buf[1024] = {};
  GetWindowTextW(hwnd, buf, 1024);
  return *win32::toUtf8(buf);
}

// Handles every waiting message, as the loop would, until `done` or a generous bound.
template <class F>
bool pumpUntil(F done, int boundMs = 20000) {
  const auto end = Clock::now() + std::chrono::milliseconds(boundMs);
  while (!done()) {
    if (Clock::now() > end) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (!done()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

struct WindowTest : ::testing::Test {
  win32::Win32TimerPort timers;
  win32::Win32ScreenPort screen;
  win32::Win32MessagePort messages;
  std::unique_ptr<win32::Views> views;
  win32::Win32SaveDialogPort dialog{[this] { return views ? views->root() : nullptr; }};
  Network net{Platform{&timers, &messages, &screen, &dialog}};
  TClassMainForm_2577B50 form{net};

  static void SetUpTestSuite() { win32::initialise(GetModuleHandleW(nullptr)); }
  void SetUp() override {
    form.build();
    views = win32::Views::build(form.window());
    net.makeLive();
    net.runStartup();
    // Every panel's start-up timer ticks from the loop; the code is whole after the eighth.
    ASSERT_TRUE(pumpUntil([&] { return timers.pending() == 0; }));
  }
  void TearDown() override { views.reset(); }

  HWND hwnd(const Control& c) const { return win32::Views::hwndOf(c); }
  std::string code() const { return form.codeBox().text(); }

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

TEST_F(WindowTest, TypingLimitsAndUndoesAsTheModelSays) {
  ASSERT_EQ(code().size(), 153u);
  EXPECT_EQ(textOf(hwnd(form.codeBox())), code());
  IntervalPanel& p = form.interval(3);
  HWND minutes = hwnd(p.onMinutes());
  HWND hours = hwnd(p.onHours());
  ASSERT_TRUE(minutes && hours);

  SetFocus(minutes);
  selectAll(minutes);
  type(minutes, L"75");
  EXPECT_EQ(textOf(minutes), "59");
  EXPECT_EQ(p.onMinutes().text(), "59");
  EXPECT_EQ(code().substr(26, 4), "003B");
  EXPECT_EQ(textOf(hwnd(form.codeBox())), code());

  SetFocus(hours);
  selectAll(hours);
  type(hours, L"12");
  SendMessageW(hours, EM_SETSEL, 1, 1);
  type(hours, L"a");  // undone, the caret back where it was
  EXPECT_EQ(textOf(hours), "12");
  EXPECT_EQ(caret(hours), 1);
  type(hours, L"9");  // a third digit does not fit
  EXPECT_EQ(textOf(hours), "12");
  EXPECT_EQ(code().substr(26, 4), "030B");  // 12:59

  selectAll(hours);
  type(hours, L"\b");  // emptied: shows "0" and computes with it
  EXPECT_EQ(textOf(hours), "0");
  EXPECT_EQ(code().substr(26, 4), "003B");
  type(hours, L"7");  // the selected "0" is replaced
  EXPECT_EQ(textOf(hours), "7");
  EXPECT_EQ(code().substr(26, 4), "01DF");  // 7:59

  HWND correction = hwnd(form.correctionPanel().entryBox());
  SetFocus(correction);
  selectAll(correction);
  type(correction, L"-5");
  EXPECT_EQ(textOf(correction), "-5");
  // -5 steps of 2.6367 seconds, shown beside the box.
  EXPECT_EQ(textOf(hwnd(form.correctionPanel().secondsLabel())), "-13.1835");
  EXPECT_EQ(form.correctionPanel().secondsLabel().caption(), "-13.1835");
}

TEST_F(WindowTest, PulseBoxSwapsTheEnabledEntriesAndThePicture) {
  IntervalPanel& p = form.interval(8);
  HWND box = hwnd(p.pulseBox());
  HWND pulse = hwnd(p.pulse());
  HWND offHours = hwnd(p.offHours());
  ASSERT_TRUE(box && pulse && offHours);
  EXPECT_FALSE(IsWindowEnabled(pulse));
  EXPECT_TRUE(IsWindowEnabled(offHours));

  SendMessageW(box, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_TRUE(p.pulseBox().checked());
  EXPECT_TRUE(IsWindowEnabled(pulse));
  EXPECT_FALSE(IsWindowEnabled(offHours));
  EXPECT_EQ(code().substr(137, 2), "80");

  // Exactly the model's one visible picture shows, and it has its bitmap.
  int shown = 0;
  form.window().forEach([&](Control& c) {
    if (c.kind() != Control::Kind::Image) return;
    EXPECT_EQ(bool(GetWindowLongPtrW(hwnd(c), GWL_STYLE) & WS_VISIBLE), c.visible()) << c.name();
    EXPECT_NE(SendMessageW(hwnd(c), STM_GETIMAGE, IMAGE_BITMAP, 0), 0) << c.name();
    if (c.visible() && c.parent() == p.pulseBox().parent()) ++shown;
  });
  EXPECT_EQ(shown, 1);

  SendMessageW(box, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_FALSE(IsWindowEnabled(pulse));
}

// The loop hands keys to IsDialogMessageW first: Tab goes into the panels, entry by entry.
TEST_F(WindowTest, TabMovesThroughThePanelsEntries) {
  IntervalPanel& p = form.interval(1);
  SetActiveWindow(views->root());
  SetFocus(hwnd(p.onHours()));
  ASSERT_EQ(GetFocus(), hwnd(p.onHours()));
  MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  ASSERT_TRUE(IsDialogMessageW(views->root(), &tab));
  EXPECT_EQ(GetFocus(), hwnd(p.onMinutes()));
}

TEST_F(WindowTest, FontsSizeAndTexts) {
  const int dpi = screen.screen().dpiY;
  const struct {
    const Control* control;
    const wchar_t* face;
    int points;
    int charset;
  } fonts[] = {
      {&form.codeBox(), L"Arial Narrow", 12, RUSSIAN_CHARSET},
      {&form.codeLabel(), L"Arial", 9, RUSSIAN_CHARSET},
      {&form.saveButton(), L"MS Sans Serif", 8, DEFAULT_CHARSET},
  };
  for (const auto& f : fonts) {
    auto font = HFONT(SendMessageW(hwnd(*f.control), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW lf{};
    GetObjectW(font, sizeof lf, &lf);
    EXPECT_STREQ(lf.lfFaceName, f.face);
    EXPECT_EQ(lf.lfHeight, -((f.points * dpi + 36) / 72)) << lf.lfFaceName;
    EXPECT_EQ(lf.lfCharSet, f.charset) << lf.lfFaceName;
  }
  EXPECT_EQ(textOf(hwnd(form.saveButton())), "Сохранить HEX код для файла прошивки");
  EXPECT_EQ(textOf(hwnd(form.codeLabel())), "Код EEPROM");
  EXPECT_EQ(textOf(views->root()), form.window().title());
  EXPECT_TRUE(GetWindowLongPtrW(hwnd(form.codeBox()), GWL_STYLE) & ES_READONLY);

  RECT r;
  GetWindowRect(views->root(), &r);
  EXPECT_EQ(r.right - r.left, 985);
  EXPECT_EQ(r.bottom - r.top, 460);
  // The frame cannot make it bigger or smaller.
  SetWindowPos(views->root(), nullptr, 0, 0, 1200, 300, SWP_NOMOVE | SWP_NOZORDER);
  GetWindowRect(views->root(), &r);
  EXPECT_EQ(r.right - r.left, 985);
  EXPECT_EQ(r.bottom - r.top, 460);
}

// The window as drawn, for a person to look at: build-win/screenshots/main-window.bmp (the test
// script turns it into PNG).
TEST_F(WindowTest, Screenshot) {
  const char* folder = std::getenv("TIMERCALC_SCREENSHOTS");
  if (!folder) GTEST_SKIP() << "TIMERCALC_SCREENSHOTS not set";
  HWND w = views->root();
  SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  pumpUntil([] { return false; }, 300);  // let everything paint
  RECT r;
  GetWindowRect(w, &r);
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
  ASSERT_TRUE(bitmap && bits);
  HGDIOBJ old = SelectObject(mem, bitmap);
  // What the display shows at the window's place (PrintWindow leaves out the children on wine).
  ASSERT_TRUE(BitBlt(mem, 0, 0, width, height, screenDc, r.left, r.top, SRCCOPY));
  GdiFlush();
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(nullptr, screenDc);

  const int stride = ((width * 3 + 3) / 4) * 4;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + DWORD(stride * height);
  fs::create_directories(folder);
  std::ofstream out(fs::path(folder) / "main-window.bmp", std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
  out.write(static_cast<const char*>(bits), stride * height);
  DeleteObject(bitmap);
  EXPECT_TRUE(out.good());
}

// The user at the save dialog: a timer of the window's own thread, ticking inside the dialog's
// modal loop, fills in the name and confirms once the dialog shows.
struct DialogUser {
  static inline std::wstring answer;
  static inline std::wstring offered;
  static inline std::wstring title;
  static inline bool answered = false;
  // Boxes that came after the save dialog (a replacement question, say) and the button each
  // gets.
  static inline int othersAnswer = IDCANCEL;
  static inline int others = 0;
  static inline std::vector<HWND> seen;
  static inline HWND saveDialog = nullptr;
  static inline bool cancelled = false;
  static inline int idleTicks = 0;

  static void start(const std::wstring& path, int otherButton) {
    answer = path;
    offered.clear();
    title.clear();
    answered = false;
    othersAnswer = otherButton;
    others = 0;
    seen.clear();
    saveDialog = nullptr;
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
      if (answered && !cancelled && IsWindow(saveDialog) && IsWindowVisible(saveDialog) &&
          (others > 0 || ++idleTicks > 20)) {
        PostMessageW(saveDialog, WM_COMMAND, IDCANCEL, 0);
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
    if (!name) {
      PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    GetWindowTextW(name, buf, 300);
    offered = buf;
    SetWindowTextW(name, answer.c_str());
    PostMessageW(dlg, WM_COMMAND, IDOK, 0);
    saveDialog = dlg;
    answered = true;
  }
  // Clicks the save button and plays the user until the dialog and its boxes are gone.
  static void save(HWND button, const std::wstring& path, int otherButton) {
    start(path, otherButton);
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &tick);
    SendMessageW(button, BM_CLICK, 0, 0);  // returns when the dialog has closed
    KillTimer(nullptr, timer);
  }
};

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST_F(WindowTest, SavingThroughTheRealDialogWritesTheLines) {
  wchar_t tempBuf[MAX_PATH];
  GetTempPathW(MAX_PATH, tempBuf);
  const fs::path folder =
      fs::path(tempBuf) / (L"timercalc сохранение " + std::to_wstring(GetCurrentProcessId()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path target = folder / L"таймер";  // no extension: none is added
  HWND hours = hwnd(form.interval(2).onHours());
  HWND button = hwnd(form.saveButton());

  SetFocus(hours);
  selectAll(hours);
  type(hours, L"21");
  DialogUser::save(button, target.wstring(), IDCANCEL);
  ASSERT_TRUE(DialogUser::answered) << "the save dialog had no name box";
  EXPECT_EQ(DialogUser::title, L"Сохранение конфигурации");
  EXPECT_EQ(DialogUser::offered, L"Config_EEPROM_nolt.txt");
  EXPECT_EQ(DialogUser::others, 0);
  ASSERT_EQ(form.hexLines().lines().size(), 8u);
  const std::string first = bytesOf(target);
  EXPECT_EQ(first, linesFileBytes(form.hexLines().lines()));
  EXPECT_NE(first.find(":10420000"), std::string::npos);
  wchar_t here[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, here);
  EXPECT_TRUE(fs::equivalent(here, folder));  // the next dialog opens where this one ended

  // The same name again: the dialog asks before replacing. No keeps the file, yes replaces it.
  type(hours, L"\b");
  DialogUser::save(button, target.wstring(), IDNO);
  EXPECT_EQ(DialogUser::offered, L"Config_EEPROM_nolt.txt");  // offered every time
  EXPECT_EQ(DialogUser::others, 1);
  EXPECT_EQ(bytesOf(target), first);
  DialogUser::save(button, target.wstring(), IDYES);
  EXPECT_EQ(DialogUser::others, 1);
  EXPECT_EQ(bytesOf(target), linesFileBytes(form.hexLines().lines()));
  EXPECT_NE(bytesOf(target), first);

  SetCurrentDirectoryW(tempBuf);
  fs::remove_all(folder);
}

// timercalc.exe beside this test program, started with `arguments`.
struct Started {
  PROCESS_INFORMATION pi{};
  explicit Started(const std::wstring& arguments) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const fs::path program = fs::path(self).parent_path() / L"timercalc.exe";
    std::wstring line = L"\"" + program.wstring() + L"\" " + arguments;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    EXPECT_TRUE(CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &si, &pi));
  }
  ~Started() {
    if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  DWORD exitCode() {
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    return code;
  }
  // A top-level window of the process with this class (a visible one unless `anyToo`), looked
  // for `tries` times.
  HWND window(const wchar_t* cls, int tries = 2000, bool anyToo = false) {
    struct Search {
      DWORD pid;
      const wchar_t* cls;
      bool anyToo;
      HWND found = nullptr;
    } search{pi.dwProcessId, cls, anyToo};
    for (int i = 0; i < tries && !search.found; ++i) {
      EnumWindows(
          [](HWND w, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            wchar_t cls[64] = {};
            GetClassNameW(w, cls, 64);
            if (pid == s->pid && std::wstring(cls) == s->cls && (s->anyToo || IsWindowVisible(w)))
              s->found = w;
            return s->found ? FALSE : TRUE;
          },
          LPARAM(&search));
      if (!search.found && i + 1 < tries) Sleep(10);
    }
    return search.found;
  }
};

TEST(Program, ClosingTheWindowEndsTheRunWithExitCode0) {
  Started run(L"/IH");  // not the switch: the case differs
  HWND w = run.window(L"TimercalcMainForm");
  ASSERT_NE(w, nullptr);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 985);
  PostMessageW(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.exitCode(), 0u);
}

TEST(InfoSwitch, ShowsOnlyTheInformationBox) {
  Started run(L"\"/ih\"");  // quoted: the quotes are taken off
  HWND box = run.window(L"#32770");
  ASSERT_NE(box, nullptr);
  wchar_t text[64] = {};
  GetWindowTextW(box, text, 64);
  EXPECT_EQ(std::wstring(text), L"Info");
  GetDlgItemTextW(box, 0xFFFF, text, 64);  // the message box's text
  EXPECT_EQ(std::wstring(text), wide("Сделано на C++."));
  EXPECT_EQ(run.window(L"TimercalcMainForm", 1, true), nullptr);  // none, not even hidden
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(run.exitCode(), 0u);
}

}  // namespace
}  // namespace tc
