// The native window in process: typing through window messages reaches the models and comes back
// as the models say; fonts, size limits and pictures; a screenshot; a save through the real
// dialog; and "/ih" in a process of its own.
#include "app/focus_order.h"
#include "correction/correction_panel.h"
#include "intervals/interval_panel.h"
#include "save/file_io.h"
#include "save/str_list.h"
#include "tests/win32/window_fixture.h"

namespace tc {
namespace {

using namespace wintest;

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

// At start the focus is in the first box with its "0" selected, as Tab would leave it: the first
// key typed is the value, not a digit before the "0".
TEST_F(WindowTest, TheFirstKeyTypedIsTheFirstBoxsValue) {
  HWND hours = hwnd(form.interval(1).onHours());
  ASSERT_EQ(hwnd(*firstFocusStop(form.window())), hours);
  showWindow();
  ASSERT_EQ(GetFocus(), hours);
  press({'8'});
  pump(100);
  EXPECT_EQ(textOf(hours), "8");
  EXPECT_EQ(code().substr(0, 4), "01E0");  // 8:00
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
    if (f.control != &form.codeBox()) {  // which may be smaller: see DpiTest
      EXPECT_EQ(lf.lfHeight, -((f.points * dpi + 36) / 72)) << lf.lfFaceName;
    }
    EXPECT_EQ(lf.lfCharSet, f.charset) << lf.lfFaceName;
  }
  EXPECT_EQ(textOf(hwnd(form.saveButton())), "Сохранить HEX код для файла прошивки");
  EXPECT_EQ(textOf(hwnd(form.codeLabel())), "Код EEPROM");
  EXPECT_EQ(textOf(views->root()), form.window().title());
  EXPECT_TRUE(GetWindowLongPtrW(hwnd(form.codeBox()), GWL_STYLE) & ES_READONLY);

  RECT r;
  GetWindowRect(views->root(), &r);
  EXPECT_EQ(r.right - r.left, MulDiv(985, dpi, 96));
  EXPECT_EQ(r.bottom - r.top, MulDiv(460, dpi, 96));
  // The frame cannot make it bigger or smaller.
  SetWindowPos(views->root(), nullptr, 0, 0, 1200, 300, SWP_NOMOVE | SWP_NOZORDER);
  GetWindowRect(views->root(), &r);
  EXPECT_EQ(r.right - r.left, MulDiv(985, dpi, 96));
  EXPECT_EQ(r.bottom - r.top, MulDiv(460, dpi, 96));
}

// The window as drawn, for a person to look at: build-win/screenshots/main-window.bmp (the test
// script turns it into PNG).
TEST_F(WindowTest, Screenshot) {
  if (!std::getenv("TIMERCALC_SCREENSHOTS")) GTEST_SKIP() << "TIMERCALC_SCREENSHOTS not set";
  HWND w = views->root();
  SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  pumpUntil([] { return false; }, 300);  // let everything paint
  RECT r;
  GetWindowRect(w, &r);
  // main-window.png at 96 dpi, main-window-120dpi.png and so on at the others.
  const int dpi = views->dpi();
  EXPECT_TRUE(
      screenshot(r, dpi == 96 ? "main-window" : "main-window-" + std::to_string(dpi) + "dpi"));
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
  const std::string first = readBytes(target);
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
  EXPECT_EQ(readBytes(target), first);
  DialogUser::save(button, target.wstring(), IDYES);
  EXPECT_EQ(DialogUser::others, 1);
  EXPECT_EQ(readBytes(target), linesFileBytes(form.hexLines().lines()));
  EXPECT_NE(readBytes(target), first);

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
