// The window's commands on Windows, through the same code as on Linux: the shortcuts from the
// keyboard, the context menu, a dropped file, the system's open dialog, and the message boxes
// owned by the window.
#include "tests/win32/window_fixture.h"
// after windows.h
#include <shellapi.h>
#include <shlobj.h>

#include "app/day_chart_feed.h"
#include "app/headless.h"
#include "app/manual.h"
#include "intervals/interval_panel.h"
#include "save/file_io.h"
#include "save/str_list.h"
#include "tests/support/window_command_keys.h"
#include "win32/day_chart_window.h"

namespace tc {
namespace {

using namespace wintest;

// A folder of its own with a Cyrillic name, removed at the end.
struct Folder {
  fs::path path;
  explicit Folder(const std::wstring& name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path = fs::path(temp) / (name + L" " + std::to_wstring(GetCurrentProcessId()));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    SetCurrentDirectoryW(temp);
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

std::string utf8(const fs::path& p) { return *win32::toUtf8(p.wstring()); }

// A file list as a file manager hands it over at a drop.
HDROP dropOf(const std::vector<std::wstring>& paths) {
  size_t chars = 1;
  for (const auto& p : paths) chars += p.size() + 1;
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  auto* names = reinterpret_cast<wchar_t*>(drop + 1);
  for (const auto& p : paths) {
    std::copy(p.begin(), p.end(), names);
    names += p.size() + 1;
  }
  GlobalUnlock(memory);
  return HDROP(memory);
}

struct CommandsTest : WindowTest {
  Folder folder{L"timercalc команды"};

  // A saved file of settings that differ from the start values.
  fs::path savedSettings() {
    const fs::path file = folder.path / L"настройки.txt";
    HeadlessCalculator other;
    other.setTimes(2, 7, 30, 22, 5);
    other.setCorrection("-5");
    writeBytes(file, *linesFileBytes(other.lines()));
    expectedCode = other.code();
    return file;
  }
  // A firmware file of the calculator's layout: the six records and the end record.
  fs::path firmware() {
    const fs::path file = folder.path / L"прошивка.hex";
    const std::vector<std::string> lines = HeadlessCalculator().lines();
    std::string text;
    for (size_t i = 1; i < lines.size(); ++i) text += lines[i] + "\r\n";
    writeBytes(file, text);
    return file;
  }
  std::string expectedCode;
};

TEST_F(CommandsTest, ShortcutsFromTheKeyboardAskForTheFilesAndRunTheCommands) {
  const fs::path settings = savedSettings();
  const fs::path hex = firmware();
  showWindow();
  SetFocus(hwnd(form.interval(1).onHours()));  // the shortcuts hold in an entry too
  openDialog.scripted.answer(utf8(settings));
  press({VK_CONTROL, 'O'});
  ASSERT_TRUE(
      pumpUntil([&] { return openDialog.scripted.requests().size() == 1; }, 5000, views.get()));
  EXPECT_EQ(openDialog.scripted.requests()[0], openSettingsRequest());
  EXPECT_EQ(code(), expectedCode);
  EXPECT_EQ(textOf(hwnd(form.interval(2).offHours())), "22");
  EXPECT_EQ(textOf(hwnd(form.interval(1).onHours())), "0");  // no "o" typed into the entry
  EXPECT_TRUE(messages.shown.empty());

  openDialog.scripted.answer(utf8(hex));
  press({VK_CONTROL, VK_SHIFT, 'S'});
  ASSERT_TRUE(
      pumpUntil([&] { return openDialog.scripted.requests().size() == 2; }, 5000, views.get()));
  EXPECT_EQ(openDialog.scripted.requests()[1], writeFirmwareRequest());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.captions[0], kWriteFirmwareCaption);
  EXPECT_EQ(messages.shown[0],
            "Записи EEPROM записаны в файл прошивки «" + utf8(hex) + "» на место прежних.");
  const std::string patched = readBytes(hex);
  for (size_t i = 1; i <= 6; ++i)
    EXPECT_NE(patched.find(form.hexLines().lines()[i] + "\r\n"), std::string::npos) << i;
}

// The context menu: the menu of the system, both items with their shortcuts; an item chosen
// runs its command.
struct MenuUser {
  static inline std::vector<std::wstring> items;
  static inline int keyPresses = 0;  // VK_DOWN presses before Enter; 0 closes the menu
  static inline bool seen = false;
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND menu = FindWindowW(L"#32768", nullptr);
    if (!menu || !IsWindowVisible(menu) || seen) return;
    seen = true;
    HMENU h = HMENU(SendMessageW(menu, MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(h); ++i) {
      wchar_t text[200] = {};
      GetMenuStringW(h, UINT(i), text, 200, MF_BYPOSITION);
      items.push_back(text);
    }
    RECT r;
    GetWindowRect(menu, &r);
    screenshot(r, "context-menu");
    if (keyPresses == 0) {
      EndMenu();
      return;
    }
    for (int i = 0; i < keyPresses; ++i) PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
  }
  static void open(HWND window, POINT at, int downs) {
    items.clear();
    seen = false;
    keyPresses = downs;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &tick);
    ClientToScreen(window, &at);
    SendMessageW(window, WM_CONTEXTMENU, WPARAM(window), MAKELPARAM(at.x, at.y));
    KillTimer(nullptr, timer);
  }
};

TEST_F(CommandsTest, TheContextMenuHoldsBothCommands) {
  const fs::path hex = firmware();
  showWindow();
  paintNow(views->root());
  MenuUser::open(views->root(), {500, 420}, 0);
  ASSERT_TRUE(MenuUser::seen);
  const std::vector<std::wstring> expected{wide(kOpenSettingsItem) + L"\tCtrl+O",
                                           wide(kWriteFirmwareItem) + L"\tCtrl+Shift+S"};
  EXPECT_EQ(MenuUser::items, expected);
  EXPECT_TRUE(openDialog.scripted.requests().empty());  // closed without a choice

  openDialog.scripted.answer(utf8(hex));
  MenuUser::open(views->root(), {500, 420}, 2);  // the second item
  EXPECT_TRUE(MenuUser::seen);
  ASSERT_EQ(openDialog.scripted.requests().size(), 1u);
  EXPECT_EQ(openDialog.scripted.requests()[0].title, kWriteFirmwareCaption);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].find("на место прежних"), std::string::npos);
}

TEST_F(CommandsTest, TheContextMenuOpensTheDayChartAfterTheCommands) {
  int opened = 0;
  views->setDayChartHandler([&] { ++opened; });
  showWindow();
  paintNow(views->root());
  MenuUser::open(views->root(), {500, 420}, 3);  // the arrow keys pass over the separator
  ASSERT_TRUE(MenuUser::seen);
  const std::vector<std::wstring> expected{wide(kOpenSettingsItem) + L"\tCtrl+O",
                                           wide(kWriteFirmwareItem) + L"\tCtrl+Shift+S", L"",
                                           wide(kDayChartItem) + L"\tCtrl+G"};
  EXPECT_EQ(MenuUser::items, expected);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(openDialog.scripted.requests().empty());
}

TEST_F(CommandsTest, ADroppedFileOpensAndABadOneChangesNothing) {
  const fs::path settings = savedSettings();
  const std::string before = code();
  const fs::path bad = folder.path / L"плохой.txt";
  writeBytes(bad, ":10420000\r\n");
  PostMessageW(views->root(), WM_DROPFILES, WPARAM(dropOf({bad.wstring()})), 0);
  ASSERT_TRUE(pumpUntil([&] { return !messages.shown.empty(); }, 5000));
  EXPECT_EQ(messages.captions[0], kOpenSettingsCaption);
  EXPECT_EQ(messages.shown[0].rfind("Настройки из файла «" + utf8(bad) + "» не открыты:\n", 0), 0u)
      << messages.shown[0];
  EXPECT_EQ(code(), before);

  // Two files at once are not taken; one is.
  PostMessageW(views->root(), WM_DROPFILES, WPARAM(dropOf({settings.wstring(), bad.wstring()})), 0);
  pump(200);
  EXPECT_EQ(code(), before);
  EXPECT_EQ(messages.shown.size(), 1u);
  PostMessageW(views->root(), WM_DROPFILES, WPARAM(dropOf({settings.wstring()})), 0);
  ASSERT_TRUE(pumpUntil([&] { return code() != before; }, 5000));
  EXPECT_EQ(code(), expectedCode);
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(GetWindowLongPtrW(views->root(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

TEST_F(CommandsTest, TheSystemsOpenDialogHasTheTitlesAndFiltersOfLinux) {
  const fs::path settings = savedSettings();
  openDialog.useReal = true;
  showWindow();
  DialogUser::during([&] { form.window().userCommand(WindowCommand::OpenSettings); },
                     settings.wstring(), IDCANCEL);
  ASSERT_TRUE(DialogUser::answered) << "the open dialog had no name box";
  EXPECT_EQ(DialogUser::title, L"Открыть настройки");
  EXPECT_NE(DialogUser::accept, L"Записать");  // the system's own
  EXPECT_EQ(DialogUser::owner, views->root());
  const std::vector<std::wstring> openFilters{L"Настройки и прошивка (*.txt *.hex)",
                                              L"Все файлы (*)"};
  EXPECT_EQ(DialogUser::filters, openFilters);
  EXPECT_EQ(DialogUser::others, 0);
  EXPECT_EQ(code(), expectedCode);
  wchar_t here[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, here);
  EXPECT_TRUE(fs::equivalent(here, folder.path));  // the next dialog opens where this one ended

  // Only an existing file is taken: the dialog says so and stays open; the user gives up.
  const std::string before = code();
  DialogUser::during([&] { form.window().userCommand(WindowCommand::WriteFirmware); },
                     (folder.path / L"нет такого.hex").wstring(), IDOK);
  EXPECT_EQ(DialogUser::title, L"Записать в файл прошивки");
  EXPECT_EQ(DialogUser::accept, L"Записать");
  const std::vector<std::wstring> writeFilters{L"Прошивка (*.hex)", L"Все файлы (*)"};
  EXPECT_EQ(DialogUser::filters, writeFilters);
  EXPECT_EQ(DialogUser::others, 1);  // "file not found"
  EXPECT_FALSE(fs::exists(folder.path / L"нет такого.hex"));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(code(), before);
}

// A message stays above the window and keeps it from input until it is closed.
struct BoxUser {
  static inline HWND box = nullptr, owner = nullptr;
  static inline bool windowEnabled = true;
  static inline std::wstring text;
  static inline HWND window = nullptr;
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    if (box) return;
    HWND found = FindWindowW(L"#32770", nullptr);
    if (!found || !IsWindowVisible(found)) return;
    box = found;
    owner = GetWindow(found, GW_OWNER);
    windowEnabled = IsWindowEnabled(window);
    wchar_t buf[1000] = {};
    GetDlgItemTextW(found, 0xFFFF, buf, 1000);
    text = buf;
    paintNow(window);
    paintNow(found);
    RECT r;
    GetWindowRect(window, &r);
    screenshot(r, "message-over-window");
    PostMessageW(found, WM_COMMAND, IDOK, 0);
  }
};

TEST_F(CommandsTest, AMessageIsOwnedByTheWindowAndModalToIt) {
  showWindow();
  messages.showReal = true;
  BoxUser::window = views->root();
  const fs::path missing = folder.path / L"нет такого.txt";
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, &BoxUser::tick);
  PostMessageW(views->root(), WM_DROPFILES, WPARAM(dropOf({missing.wstring()})), 0);
  pumpUntil([&] { return !messages.shown.empty(); }, 10000);
  KillTimer(nullptr, timer);
  ASSERT_NE(BoxUser::box, nullptr);
  EXPECT_EQ(BoxUser::owner, views->root());
  EXPECT_FALSE(BoxUser::windowEnabled);
  EXPECT_EQ(BoxUser::text, wide(messages.shown.at(0)));
  EXPECT_TRUE(IsWindowEnabled(views->root()));  // again, once the box is closed
}

// F1 anywhere in the window asks for the manual; one that is not there is said over the window.
TEST_F(CommandsTest, F1OpensTheManualAndAMissingOneIsSaid) {
  int asked = 0;
  views->setManualHandler([&] { ++asked; });
  showWindow();
  SetFocus(hwnd(form.interval(3).offMinutes()));
  press({VK_F1});
  ASSERT_TRUE(pumpUntil([&] { return asked == 1; }, 5000, views.get()));
  EXPECT_EQ(textOf(hwnd(form.interval(3).offMinutes())), "0");

  BoxUser::box = nullptr;
  BoxUser::window = views->root();
  const fs::path missing = folder.path / wide(kManualFileName);
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, &BoxUser::tick);
  win32::openManual(views->root(), missing.wstring());  // returns when the box is closed
  KillTimer(nullptr, timer);
  ASSERT_NE(BoxUser::box, nullptr);
  EXPECT_EQ(BoxUser::owner, views->root());
  EXPECT_EQ(BoxUser::text, wide(manualMissingText(utf8(missing))));
}

// Whether a popup menu showed, closed again at once.
struct MenuSeen {
  static inline bool seen = false;
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND menu = FindWindowW(L"#32768", nullptr);
    if (!menu || !IsWindowVisible(menu) || seen) return;
    seen = true;
    EndMenu();
  }
};

// The table of shortcuts pressed in both windows, as the program's loop hands each key on: the
// chart's window first, then the main window's views. Each runs its command there and nothing
// else, the manual's and the settings' over the chart too.
TEST_F(CommandsTest, EveryWindowAnswersTheTablesShortcuts) {
  win32::DayChartWindow chart(form.window());
  std::vector<std::string> ran;
  views->setDayChartHandler([&] { chart.show(views->root()); });
  views->setManualHandler([&] { ran.push_back("manual"); });
  chart.setManualHandler([&] { ran.push_back("manual"); });
  showWindow();
  HWND box = hwnd(form.interval(1).pulseBox());
  for (const commandkeys::Row& row : commandkeys::kRows) {
    SCOPED_TRACE(::testing::PrintToString(row));
    const bool inChart = std::string(row.window) == "chart";
    if (inChart) {
      chart.show(views->root());
    } else if (chart.hwnd()) {
      DestroyWindow(chart.hwnd());
      showWindow();  // a menu shows over the window in front
    }
    ASSERT_EQ(chart.hwnd() != nullptr, inChart);
    const std::optional<Shortcut> keys = Shortcut::parse(row.keys);
    ASSERT_TRUE(keys);
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_CONTROL] = keys->ctrl ? 0x80 : 0;
    state[VK_SHIFT] = keys->shift ? 0x80 : 0;
    state[VK_MENU] = keys->alt ? 0x80 : 0;
    SetKeyboardState(state);
    MSG msg{inChart ? chart.hwnd() : box,
            keys->alt || keys->key == Shortcut::Key::F10 ? UINT(WM_SYSKEYDOWN) : UINT(WM_KEYDOWN),
            0,
            0,
            0,
            {}};
    switch (keys->key) {
      case Shortcut::Key::Letter:
        msg.wParam = WPARAM(keys->letter);
        break;
      case Shortcut::Key::F1:
        msg.wParam = VK_F1;
        break;
      case Shortcut::Key::F10:
        msg.wParam = VK_F10;
        break;
      case Shortcut::Key::Menu:
        msg.message = WM_KEYUP;  // the menu key acts as it is let go
        msg.wParam = VK_APPS;
        break;
    }
    ran.clear();
    const size_t asked = openDialog.scripted.requests().size();
    MenuSeen::seen = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &MenuSeen::tick);
    const bool byChart = chart.takeKey(msg, views->root());
    if (!byChart) views->preTranslate(msg);
    KillTimer(nullptr, timer);
    state[VK_CONTROL] = state[VK_SHIFT] = state[VK_MENU] = 0;
    SetKeyboardState(state);
    for (size_t i = asked; i < openDialog.scripted.requests().size(); ++i)
      ran.push_back(openDialog.scripted.requests()[i] == openSettingsRequest() ? "open-settings"
                                                                               : "write-firmware");
    if (MenuSeen::seen) ran.push_back("context-menu");
    if (!inChart && chart.hwnd()) ran.push_back("day-chart");
    const std::string command = row.command;
    if (inChart && command == "day-chart") {  // the chart comes to the front, as it is
      EXPECT_TRUE(byChart);
      EXPECT_EQ(ran, std::vector<std::string>{});
    } else {
      EXPECT_EQ(ran,
                command.empty() ? std::vector<std::string>{} : std::vector<std::string>{command});
    }
    // the chart's own keys: all of them over it, Ctrl+G over the main window
    EXPECT_EQ(byChart, inChart ? !command.empty() : command == "day-chart");
  }
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace tc
