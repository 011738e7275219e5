// The window "Суточный график" on Windows: Ctrl+G in the main window opens it, owned by the
// main window and not modal; it draws the core's chart at its size from the records after every
// change typed into the main window; Esc closes it.
// clang-format off
#include <windows.h>  // first: the other system headers build on it
// clang-format on
#include "intervals/day_chart.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/main_form.h"
#include "intervals/interval_panel.h"
#include "save/win32_text.h"
#include "win32/app.h"
#include "win32/day_chart_window.h"
#include "win32/ports.h"
#include "win32/views.h"

namespace tc {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
// Drives a chart window with native window messages and checks it by the pixels it paints. The
// fixture builds a form, its native views and a chart on the same form, then pumps messages until
// the code box is filled, so a test starts from a settled state. Text typed into the native edits
// changes the form; the chart's own layout then gives the point to sample in a fresh off-screen
// rendering. The chart has to be shown before it is sampled, as it has no window handle until
// then. Times along the day are in seconds.
constexpr int H = 3600;

// Drains the whole queue, then looks at the clock again. PeekMessageW returns at once on an empty
// queue, where GetMessageW would block past the deadline.
void pumpFor(int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // With no handles given, this waits on the message queue alone: it wakes for new input or
    // after 10 ms, so the loop neither spins nor sleeps far past its end.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// The client area as the window draws it, top-down 0x00RRGGBB words.
struct Drawn {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  // Rows follow each other without padding, so (x, y) is word y * width + x; the caller keeps both
  // in range. The mask drops the top byte, which GDI does not keep meaningful.
  uint32_t at(int x, int y) const {
    return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF;
  }
};

// Has the window paint into a memory bitmap instead of reading the screen, so a window covered by
// another still gives its full picture. SendMessageW returns only after the window has painted.
Drawn drawnOf(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  Drawn d{r.right, r.bottom, {}};
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = d.width;
  // A negative height makes the rows top-down, the order Drawn::at counts in.
  info.bmiHeader.biHeight = -d.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bitmap);
  SendMessageW(hwnd, WM_PRINTCLIENT, WPARAM(mem), PRF_CLIENT);
  // GDI may batch its calls; they must be finished before the bitmap's memory is read directly.
  GdiFlush();
  const auto* p = static_cast<const uint32_t*>(bits);
  // Copied now, because deleting the bitmap below frees the memory that bits points to.
  d.pixels.assign(p, p + size_t(d.width) * size_t(d.height));
  // A bitmap still selected into a device context cannot be deleted, so the old one goes back
  // first.
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return d;
}

// Member order matters: net holds pointers to timers and screen, and form refers to net, so each
// is declared after what it uses and destroyed before it.
struct DayChartWindowTest : ::testing::Test {
  win32::Win32TimerPort timers;
  win32::Win32ScreenPort screen;
  std::unique_ptr<win32::Views> views;
  Network net{Platform{&timers, nullptr, &screen, nullptr}};
  TClassMainForm_2577B50 form{net};
  std::unique_ptr<win32::DayChartWindow> chart;

  static void SetUpTestSuite() { win32::initialise(GetModuleHandleW(nullptr)); }
  // The views and the chart are both made from form.window(), so form.build() comes first; the
  // network goes live only when they exist. If the code box has not reached 153 characters within
  // 20 seconds, the assertion fails and the test body is not run.
  void SetUp() override {
    form.build();
    views = win32::Views::build(form.window());
    chart = std::make_unique<win32::DayChartWindow>(form.window());
    net.makeLive();
    net.runStartup();
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (form.codeBox().text().size() != 153 && Clock::now() < end) pumpFor(20);
    ASSERT_EQ(form.codeBox().text().size(), 153u);
  }
  // The views are declared before the form and would outlive it if left to the destructors, so
  // they are released here, after the chart.
  void TearDown() override {
    chart.reset();
    views.reset();
  }

  // The key as the message loop sees it, with Ctrl held or not.
  bool press(HWND target, WPARAM key, bool ctrl) {
    // Starts from the thread's real key state and changes only Ctrl; 0x80 is the bit that marks a
    // key as held down.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
    MSG msg{target, WM_KEYDOWN, key, 0, 0, {}};
    const bool taken = chart->takeKey(msg, views->root());
    // Ctrl is let go again, so that what a test types later is not taken as a shortcut.
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    return taken;
  }
  // Selects the old text first, so the first character replaces it. Each character is sent, not
  // posted, so the edit has handled them all on return.
  void type(const Control& entry, const std::wstring& text) {
    HWND edit = win32::Views::hwndOf(entry);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (wchar_t k : text) SendMessageW(edit, WM_CHAR, k, 0);
  }
  // Here k counts from 1, while at() counts rows from 0: interval 1 is row 0 and interval 3 is row
  // 2.
  void typeTimes(int k, const std::wstring& onH, const std::wstring& onM, const std::wstring& offH,
                 const std::wstring& offM) {
    IntervalPanel& p = form.interval(k);
    type(p.onHours(), onH);
    type(p.onMinutes(), onM);
    type(p.offHours(), offH);
    type(p.offMinutes(), offM);
  }
  // Renders anew on every call, so it sees the latest state. It samples one pixel right of the
  // second's position, off the edge where a bar begins, and halfway down the bar.
  uint32_t at(int second, int row) {
    const Drawn d = drawnOf(chart->hwnd());
    const DayChartLayout g = chart->list().layout;
    return d.at(g.xOf(second) + 1, (g.barTop(row) + g.barBottom(row)) / 2);
  }
};

// Keys that are not the shortcut must be left untaken and must not create a window: G without
// Ctrl, and Ctrl with another letter.
TEST_F(DayChartWindowTest, CtrlGOpensAnOwnedResizableWindowThatEscCloses) {
  HWND entry = win32::Views::hwndOf(form.interval(2).offMinutes());
  EXPECT_FALSE(press(entry, 'G', false));
  EXPECT_FALSE(press(entry, 'H', true));
  EXPECT_EQ(chart->hwnd(), nullptr);
  ASSERT_TRUE(press(entry, 'G', true));  // with the focus in an entry
  HWND w = chart->hwnd();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(IsWindowVisible(w));
  wchar_t title[64] = {};
  GetWindowTextW(w, title, 64);
  EXPECT_EQ(*win32::toUtf8(title), "Суточный график");
  EXPECT_EQ(GetWindow(w, GW_OWNER), views->root());
  EXPECT_TRUE(GetWindowLongW(w, GWL_STYLE) & WS_THICKFRAME);
  EXPECT_TRUE(IsWindowEnabled(views->root()));  // not modal
  // once more: the same window
  ASSERT_TRUE(press(views->root(), 'G', true));
  EXPECT_EQ(chart->hwnd(), w);

  // Sent straight to the window, so it is already closed on return. The chart object outlives its
  // window: hwnd() is null again, and the shortcut can open a new one.
  SendMessageW(w, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(chart->hwnd(), nullptr);
  EXPECT_FALSE(IsWindow(w));
  ASSERT_TRUE(press(entry, 'G', true));
  EXPECT_NE(chart->hwnd(), nullptr);
}

TEST_F(DayChartWindowTest, FollowsTypingAtAnySize) {
  chart->show(views->root());
  ASSERT_NE(chart->hwnd(), nullptr);
  // A fixed time, 43205 seconds, well away from every second sampled below.
  chart->setTimeOfDay(12 * H + 5);
  // Masked to 24 bits like the result of Drawn::at; with a top byte left in they could never be
  // equal.
  const uint32_t red = kChartOn & 0xFFFFFF, blue = kChartOff & 0xFFFFFF,
                 white = kChartPlot & 0xFFFFFF, green = kChartPulse & 0xFFFFFF;
  EXPECT_EQ(at(0, 0), blue);  // at start: switch off at 00:00
  typeTimes(1, L"8", L"0", L"20", L"30");
  EXPECT_EQ(at(9 * H, 0), red);
  EXPECT_EQ(at(21 * H, 0), white);
  // Only the off hour changes and the minutes stay 30. Off is now earlier than on, so the interval
  // runs through midnight: 21:00 becomes on, and only 07:30 to 08:00 stays off. The 07:45 sample
  // (25200 + 2700 s) falls in that gap.
  type(form.interval(1).offHours(), L"7");  // 08:00-07:30, across midnight
  EXPECT_EQ(at(21 * H, 0), red);
  EXPECT_EQ(at(7 * H + 2700, 0), white);

  IntervalPanel& three = form.interval(3);
  typeTimes(3, L"6", L"15", L"0", L"0");
  SendMessageW(win32::Views::hwndOf(three.pulseBox()), BM_CLICK, 0, 0);
  ASSERT_TRUE(three.pulseBox().checked());
  type(three.pulse(), L"10");
  // 21600 + 900 seconds is 06:15, the on time typed above, so the sample lies just inside the
  // start of the pulse.
  EXPECT_EQ(at(6 * H + 900, 2), green);

  // 520 by 260 is the outer size; the frame takes its part, hence a client width below 520. The
  // same seconds are then sampled through the new layout and must keep their colours.
  SetWindowPos(chart->hwnd(), nullptr, 0, 0, 520, 260, SWP_NOMOVE | SWP_NOZORDER);
  const Drawn small = drawnOf(chart->hwnd());
  RECT r;
  GetClientRect(chart->hwnd(), &r);
  EXPECT_EQ(small.width, r.right);
  EXPECT_LT(small.width, 520);
  EXPECT_EQ(at(9 * H, 0), red);
  EXPECT_EQ(at(6 * H + 900, 2), green);
}

TEST_F(DayChartWindowTest, OpensBesideTheMainWindowWithWordsInTheDialogFont) {
  SetWindowPos(views->root(), nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  chart->show(views->root());
  ASSERT_NE(chart->hwnd(), nullptr);
  RECT main{}, placed{}, overlap{};
  GetWindowRect(views->root(), &main);
  GetWindowRect(chart->hwnd(), &placed);
  // IntersectRect returns zero when the rectangles share no area, so windows that only touch along
  // an edge pass.
  EXPECT_FALSE(IntersectRect(&overlap, &main, &placed))
      << placed.left << "," << placed.top << " " << placed.right << "," << placed.bottom;
  MONITORINFO monitor{};
  // GetMonitorInfoW fails unless the size is filled in beforehand.
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(
      GetMonitorInfoW(MonitorFromWindow(views->root(), MONITOR_DEFAULTTONEAREST), &monitor));
  EXPECT_GE(placed.left, monitor.rcWork.left);
  EXPECT_GE(placed.top, monitor.rcWork.top);
  EXPECT_LE(placed.right, monitor.rcWork.right);
  EXPECT_LE(placed.bottom, monitor.rcWork.bottom);

  typeTimes(1, L"8", L"0", L"20", L"30");
  const DayChartList list = chart->list();
  const std::vector<std::string> meanings = list.textsOf(DayChartRole::Meaning);
  const std::vector<std::string> legend = list.textsOf(DayChartRole::Legend);
  ASSERT_EQ(meanings.size(), 8u);
  EXPECT_EQ(meanings[0], "08:00–20:30");
  EXPECT_EQ(legend, (std::vector<std::string>{"включено", "импульс", "выключение"}));
  // the type is the window's: nine points at its resolution
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  // Nine points are 9 * dpi / 72 pixels: 12 at 96 dpi, 18 at 144.
  EXPECT_GE(list.layout.textSize, MulDiv(9, dpi, 72));
  // the words are drawn: dark pixels right of the day, in row 1
  const Drawn d = drawnOf(chart->hwnd());
  int dark = 0;
  const DayChartLayout& g = list.layout;
  for (int y = g.rowTop(0); y < g.rowTop(1); ++y)
    for (int x = g.plotLeft + g.plotWidth + 2; x < d.width; ++x) dark += d.at(x, y) < 0x404040;
  // A threshold and not an exact count, as the number of dark pixels varies with the font and its
  // smoothing.
  EXPECT_GT(dark, 20);
  EXPECT_EQ(list.tipAt(g.xOf(12 * H), (g.rowTop(0) + g.rowTop(1)) / 2), "Интервал 1: 08:00–20:30");
}

// For a person to look at, and the manual's picture: a day with every kind of row, as
// build-win/screenshots/day-chart.bmp (the test script makes it PNG).
// The folder as the process started: other tests move the current folder about.
const std::optional<fs::path> kShotFolder = [] {
  // Without the variable the optional stays empty, and the screenshot test skips itself.
  const char* folder = std::getenv("TIMERCALC_SCREENSHOTS");
  return folder ? std::optional<fs::path>(fs::absolute(folder)) : std::nullopt;
}();

bool saveBmp(const Drawn& d, const fs::path& file) {
  const int stride = d.width * 4;
  BITMAPFILEHEADER header{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = d.width;
  info.biHeight = -d.height;
  info.biPlanes = 1;
  info.biBitCount = 32;
  header.bfType = 0x4D42;
  header.bfOffBits = sizeof header + sizeof info;
  header.bfSize = header.bfOffBits + DWORD(stride * d.height);
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  out.write(reinterpret_cast<const char*>(d.pixels.data()), stride * d.height);
  return out.good();
}

TEST_F(DayChartWindowTest, Screenshot) {
  if (!kShotFolder) GTEST_SKIP() << "TIMERCALC_SCREENSHOTS not set";
  const fs::path folder = *kShotFolder;
  typeTimes(1, L"8", L"0", L"20", L"30");
  typeTimes(2, L"22", L"0", L"6", L"0");
  typeTimes(3, L"6", L"15", L"0", L"0");
  SendMessageW(win32::Views::hwndOf(form.interval(3).pulseBox()), BM_CLICK, 0, 0);
  type(form.interval(3).pulse(), L"10");
  typeTimes(4, L"23", L"0", L"23", L"0");
  typeTimes(5, L"7", L"10", L"9", L"20");
  typeTimes(6, L"23", L"59", L"0", L"0");
  SendMessageW(win32::Views::hwndOf(form.interval(6).pulseBox()), BM_CLICK, 0, 0);
  type(form.interval(6).pulse(), L"255");
  typeTimes(7, L"12", L"0", L"18", L"45");
  SendMessageW(win32::Views::hwndOf(form.interval(8).pulseBox()), BM_CLICK, 0, 0);
  chart->show(views->root());
  chart->setTimeOfDay(15 * H + 40 * 60);
  pumpFor(200);
  const Drawn d = drawnOf(chart->hwnd());
  ASSERT_GT(d.width, 0);
  EXPECT_TRUE(saveBmp(d, folder / "day-chart.bmp"));
}

// On any screen and at any resolution the window opens with every text apart and the legend: at
// the least height they need, or the screen's height with the chart scrolling.
TEST_F(DayChartWindowTest, OpensWithTheLegendAndNoTextOverAnother) {
  SetWindowPos(views->root(), nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  typeTimes(1, L"8", L"0", L"20", L"30");
  chart->show(views->root());
  ASSERT_NE(chart->hwnd(), nullptr);
  pumpFor(50);
  RECT client{}, placed{};
  GetClientRect(chart->hwnd(), &client);
  GetWindowRect(chart->hwnd(), &placed);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(
      GetMonitorInfoW(MonitorFromWindow(chart->hwnd(), MONITOR_DEFAULTTONEAREST), &monitor));
  const DayChartSize least = chart->chartMinimum();
  const bool scrolls = client.bottom < least.height;
  if (scrolls) {  // only where the screen is too short for the least height
    EXPECT_EQ(placed.bottom - placed.top, monitor.rcWork.bottom - monitor.rcWork.top);
  }
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  const bool bar = GetScrollInfo(chart->hwnd(), SB_VERT, &info) && info.nMax >= int(info.nPage);
  EXPECT_EQ(bar, scrolls) << client.bottom << " of " << least.height;

  const DayChartList list = chart->list();
  EXPECT_GE(list.layout.height, least.height);
  EXPECT_EQ(list.textsOf(DayChartRole::Legend),
            (std::vector<std::string>{"включено", "импульс", "выключение"}));
  // each text's box is its measured width (a row's column, a meaning's strip), at the type's
  // height centred in it
  const int t = list.layout.textSize;
  std::vector<RECT> ink;
  for (const DayChartText& text : list.texts) {
    const int top = text.y + (text.h - t) / 2;
    const RECT r{text.x, top, text.x + text.w, top + t};
    for (const RECT& other : ink) {
      RECT both{};
      EXPECT_FALSE(IntersectRect(&both, &r, &other)) << text.text << " at " << r.top;
    }
    EXPECT_LE(r.bottom, list.layout.height) << text.text;
    ink.push_back(r);
  }
  if (scrolls) {  // the legend reached by scrolling
    SendMessageW(chart->hwnd(), WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(chart->scrollTop(), least.height - client.bottom);
  }
  if (kShotFolder) {
    EXPECT_TRUE(saveBmp(drawnOf(chart->hwnd()),
                        *kShotFolder / ("day-chart-opened-" + std::to_string(t) + "px.bmp")));
  }

  // made shorter than that by hand: the chart keeps its height and scrolls, the legend at its end
  SetWindowPos(chart->hwnd(), nullptr, 0, 0, placed.right - placed.left, least.height / 2,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  pumpFor(50);
  GetClientRect(chart->hwnd(), &client);
  ASSERT_LT(client.bottom, least.height);
  info.fMask = SIF_RANGE | SIF_PAGE;
  ASSERT_TRUE(GetScrollInfo(chart->hwnd(), SB_VERT, &info));
  EXPECT_GE(info.nMax, int(info.nPage));
  EXPECT_EQ(chart->list().layout.height, least.height);
  EXPECT_TRUE(chart->list().layout.legend);
  SendMessageW(chart->hwnd(), WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(chart->scrollTop(), least.height - client.bottom);
  const Drawn scrolled = drawnOf(chart->hwnd());
  const DayChartLayout g = chart->list().layout;
  EXPECT_EQ(scrolled.at(g.plotLeft + 2, g.legendTop + g.textSize - chart->scrollTop()),
            kChartOn & 0xFFFFFF);
}

}  // namespace
}  // namespace tc
