/*
 * Shows the day chart in a window with its own scroll bar, tool tip and clock timer. show() makes
 * the window and passes the object through CreateWindowExW, so that proc can store it in the
 * window and send later messages to its methods. Painting, tips and sizes start from the same
 * measured font, so they agree on where a row lies. A change in the feed, a tick of the timer or a
 * scroll merely invalidates the window, and the next WM_PAINT builds the chart anew. Closing
 * destroys the window but not the object, which can be shown again.
 */
#include "win32/day_chart_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "app/window_commands.h"
#include "save/win32_text.h"
#include "win32/views.h"

namespace tc::win32 {
namespace {

constexpr wchar_t kClass[] = L"TimercalcDayChart";
constexpr UINT_PTR kClockTimer = 1;
constexpr UINT kClockMs = 20'000;  // moves the line of the time of day
constexpr int kWidth = 960, kHeight = 360, kMinWidth = 240, kMinHeight = 120;  // client, at 96 dpi

// The resolution of the monitor a window is on; GetDpiForWindow came with Windows 10.
int dpiOf(HWND hwnd) {
  using GetDpi = UINT(WINAPI*)(HWND);
  // Looked up once at run time, because a direct import would stop the program from loading on a
  // Windows without this function. Where it is missing, or gives 0, the screen's own resolution is
  // used, and 96 after that.
  static const auto get = reinterpret_cast<GetDpi>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  int dpi = get && hwnd ? int(get(hwnd)) : 0;
  if (dpi <= 0) {
    HDC dc = GetDC(nullptr);
    dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(nullptr, dc);
  }
  return dpi > 0 ? dpi : 96;
}

// The two formats hold red and blue in opposite order, so the bytes can't be passed as they are:
// 0xFF112233 becomes RGB(0x11, 0x22, 0x33), which is 0x00332211. The alpha is dropped.
COLORREF colourOf(uint32_t argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

std::wstring wide(const std::string& text) { return toUtf16(text).value_or(L""); }

// The outer size of a client area of w x h pixels.
SIZE outerPixels(HWND hwnd, int w, int h) {
  // AdjustWindowRectEx leaves room for the frame and title but none for a scroll bar, so callers
  // that need one add SM_CXVSCROLL to the width first.
  RECT r{0, 0, w, h};
  AdjustWindowRectEx(&r, DWORD(GetWindowLongW(hwnd, GWL_STYLE)), FALSE,
                     DWORD(GetWindowLongW(hwnd, GWL_EXSTYLE)));
  return {r.right - r.left, r.bottom - r.top};
}

// The outer size of a client area of w x h units of 96 dpi, at the window's resolution.
SIZE outerSize(HWND hwnd, int w, int h) {
  // At 144 dpi a width of 960 units becomes 1440 pixels before the frame is added.
  const int dpi = dpiOf(hwnd);
  return outerPixels(hwnd, MulDiv(w, dpi, 96), MulDiv(h, dpi, 96));
}

}  // namespace

// The feed may report a change while the chart is closed, hence the test of hwnd_. form_ is null
// when `window` is not a THIMainForm, and takeKey() then offers no form commands.
DayChartWindow::DayChartWindow(Control& window)
    : feed_(window,
            [this] {
              if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
            }),
      form_(dynamic_cast<THIMainForm*>(&window)) {}

// DestroyWindow sends its last messages to proc before it returns, so it has to run here, while
// the members still exist. If the owner took the window down earlier, WM_NCDESTROY has already set
// hwnd_ to null.
DayChartWindow::~DayChartWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
  if (font_) DeleteObject(font_);
}

// Keeps one font and replaces it when the window's resolution changes. The old handle is deleted
// then, so callers select the font for a short time and put the former object back, never storing
// the handle.
HFONT DayChartWindow::font() const {
  const int dpi = dpiOf(hwnd_);
  if (font_ && fontDpi_ == dpi) return font_;
  if (font_) DeleteObject(font_);
  // The message font's face, at nine points for this window's resolution.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  LOGFONTW face{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    face = metrics.lfMessageFont;
  else
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof face, &face);
  // A negative height asks for the size of the characters without the internal leading. Nine
  // points give -12 at 96 dpi and -18 at 144 dpi.
  face.lfHeight = -MulDiv(9, dpi, 72);
  face.lfWidth = 0;
  face.lfQuality = CLEARTYPE_QUALITY;
  font_ = CreateFontIndirectW(&face);
  fontDpi_ = dpi;
  return font_;
}

void DayChartWindow::show(HWND owner) {
  // The class is registered on the first call and the result kept for the whole process; after a
  // failure later calls make no window either.
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &DayChartWindow::proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), L"ICON0");
    wc.lpszClassName = kClass;
    return RegisterClassExW(&wc) != 0;
  }();
  if (!hwnd_ && registered) {
    const std::wstring title = toUtf16(kDayChartTitle).value_or(L"");
    // The returned handle is not needed: WM_NCCREATE sets hwnd_ during this call, and WM_NCDESTROY
    // clears it again if creation fails later on. With an owner, the size given here is replaced
    // below.
    CreateWindowExW(0, kClass, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                    976, 399, owner, nullptr, GetModuleHandleW(nullptr), this);
    if (hwnd_ && owner) {
      // Beside the main window, never over its panels, and on its monitor's work area.
      RECT main{}, work{};
      GetWindowRect(owner, &main);
      MONITORINFO monitor{};
      monitor.cbSize = sizeof monitor;
      if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor))
        work = monitor.rcWork;
      else
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
      // Worked out after creation, since both the frame's styles and the resolution are read from
      // the existing window.
      const SIZE wanted = outerSize(hwnd_, kWidth, kHeight);
      // Never shorter than the chart's texts need: beyond the screen's height it scrolls.
      const DayChartSize chart = chartMinimum();
      const SIZE least =
          outerPixels(hwnd_, chart.width + GetSystemMetrics(SM_CXVSCROLL), chart.height);
      const Rect place =
          chartWindowPlace({main.left, main.top, main.right - main.left, main.bottom - main.top},
                           {work.left, work.top, work.right - work.left, work.bottom - work.top},
                           wanted.cx, wanted.cy, least.cx, least.cy);
      SetWindowPos(hwnd_, nullptr, place.left, place.top, place.width, place.height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (!hwnd_) return;
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
}

// Meant for the message loop, before the message is dispatched. Messages of windows other than
// these two and their children are left alone.
bool DayChartWindow::takeKey(const MSG& msg, HWND mainWindow) {
  const bool inChart = hwnd_ && (msg.hwnd == hwnd_ || IsChild(hwnd_, msg.hwnd));
  const bool inMain = mainWindow && (msg.hwnd == mainWindow || IsChild(mainWindow, msg.hwnd));
  if (!inChart && !inMain) return false;
  const std::optional<Shortcut> keys = shortcutOf(msg);
  if (!keys) return false;
  const CommandContext context{form_ && form_->hasCommands(), true};
  const std::optional<Command> c =
      commandForKey(inChart ? CommandWindow::Chart : CommandWindow::Main, *keys, context);
  // From the main window just the chart's own command is taken, so its other shortcuts still reach
  // it. From the chart every command found is taken, and the key is consumed even when it is the
  // manual's and no handler is set.
  if (!c || (!inChart && *c != Command::DayChart)) return false;  // the main window's own
  if (const std::optional<WindowCommand> formCommand = commandSpec(*c).form)
    form_->userCommand(*formCommand);
  else if (*c == Command::DayChart)
    show(mainWindow);
  else if (*c == Command::Manual && onManual_)
    onManual_();
  return true;
}

// An empty value returns the line to the clock.
void DayChartWindow::setTimeOfDay(std::optional<int> second) {
  fixedTime_ = second;
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

int DayChartWindow::secondOfDay() const {
  if (fixedTime_) return *fixedTime_;
  SYSTEMTIME now;
  GetLocalTime(&now);
  // 14:30:05 gives 50400 + 1800 + 5 = 52205.
  return now.wHour * 3600 + now.wMinute * 60 + now.wSecond;
}

DayChartType DayChartWindow::type(HDC dc) const {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  DayChartType type;
  type.size = metrics.tmHeight;
  // The function keeps `dc` and measures with whatever font is selected there, so it must be used
  // before the caller restores the old font and releases the context.
  type.measure = [dc](const std::string& text) {
    const std::wstring w = wide(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, w.c_str(), int(w.size()), &size);
    return int(size.cx);
  };
  return type;
}

DayChartSize DayChartWindow::chartMinimum() const {
  HDC screen = GetDC(hwnd_);
  // The former font goes back before the release; a font still selected into a context could not
  // be deleted when font() replaces it.
  HGDIOBJ old = SelectObject(screen, font());
  const DayChartSize least = dayChartMinimum(type(screen));
  SelectObject(screen, old);
  ReleaseDC(hwnd_, screen);
  return least;
}

DayChartList DayChartWindow::list() const {
  RECT client{};
  if (hwnd_) GetClientRect(hwnd_, &client);
  HDC screen = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(screen, font());
  const DayChartType t = type(screen);
  // The layout never gets lower than the texts need: with a least height of 300 and a client
  // height of 200 it is 300 high, and scrollTop_ picks the part to show. With no records for a
  // day, an empty Day is laid out.
  const int height = std::max(int(client.bottom), dayChartMinimum(t).height);
  DayChartList list =
      dayChartList(feed_.day().value_or(Day{}), client.right, height, t, secondOfDay());
  SelectObject(screen, old);
  ReleaseDC(hwnd_, screen);
  return list;
}

// Runs after each change of size. With a least height of 300 and a client height of 200 the range
// is 0 to 299 and the page 200, so the last position is 100; a scrollTop_ of 150 is pulled back to
// that, and to 0 once everything fits.
void DayChartWindow::fit() {
  if (!hwnd_) return;
  RECT client{};
  GetClientRect(hwnd_, &client);
  const int least = chartMinimum().height;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = least - 1;
  info.nPage = UINT(std::max(0L, client.bottom));
  scrollTop_ = std::clamp(scrollTop_, 0, std::max(0, least - int(client.bottom)));
  info.nPos = scrollTop_;
  SetScrollInfo(hwnd_, SB_VERT, &info, TRUE);  // hidden while the page holds it all
  InvalidateRect(hwnd_, nullptr, FALSE);
}

// Takes any position and clamps it, so callers may overshoot in either direction. Nothing is
// redrawn when the position stays the same.
void DayChartWindow::scrollTo(int top) {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const int most = std::max(0, chartMinimum().height - int(client.bottom));
  top = std::clamp(top, 0, most);
  if (top == scrollTop_) return;
  scrollTop_ = top;
  SetScrollPos(hwnd_, SB_VERT, top, TRUE);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void DayChartWindow::paint(HDC dc) const {
  if (!hwnd_) return;
  const DayChartList chart = list();
  const int w = chart.layout.width, h = chart.layout.height;
  if (w <= 0 || h <= 0) return;
  // Drawn off the screen and put there at once, so that a redraw never flickers.
  HDC mem = CreateCompatibleDC(dc);
  // Made from `dc` and not from `mem`, because a new memory context holds a one-pixel monochrome
  // bitmap and would give a monochrome one.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
  for (const DayChartBox& b : chart.boxes) {
    HBRUSH brush = CreateSolidBrush(colourOf(b.colour));
    const RECT r{b.x, b.y, b.x + b.w, b.y + b.h};
    FillRect(mem, &r, brush);
    DeleteObject(brush);
  }
  HGDIOBJ oldFont = SelectObject(mem, font());
  SetBkMode(mem, TRANSPARENT);
  SetTextColor(mem, colourOf(kChartText));
  for (const DayChartText& t : chart.texts) {
    const std::wstring text = wide(t.text);
    RECT r{t.x, t.y, t.x + t.w, t.y + t.h};
    const UINT align = t.align == DayChartAlign::Start    ? DT_LEFT
                       : t.align == DayChartAlign::Middle ? DT_CENTER
                                                          : DT_RIGHT;
    DrawTextW(mem, text.c_str(), int(text.size()), &r,
              align | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
  }
  // The bitmap holds the whole chart, and the scrolled part is copied: with h = 300 and scrollTop_
  // = 100, rows 100 to 299 land at the top of the window.
  BitBlt(dc, 0, 0, w, h - scrollTop_, mem, 0, scrollTop_, SRCCOPY);
  // The old objects go back first, since a bitmap can't be deleted while selected and font_ has to
  // stay free for font() to delete.
  SelectObject(mem, oldFont);
  SelectObject(mem, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(mem);
}

void DayChartWindow::trackTip(int x, int y) {
  if (!tip_) return;
  // The pointer's y counts from the top of the client area, while the chart's rows count from its
  // own top, so the scrolled distance is added.
  const std::wstring text = wide(list().tipAt(x, y + scrollTop_).value_or(""));
  // Mouse moves within one row end here, so the tip is not updated again and again.
  if (text == tipText_) return;
  tipText_ = text;
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // hwnd and uId together name the tool and must match those given in WM_CREATE.
  tool.hwnd = hwnd_;
  tool.uId = 1;
  tool.lpszText = tipText_.data();
  SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, LPARAM(&tool));
  // Over a place without words the tip is switched off rather than shown empty.
  SendMessageW(tip_, TTM_ACTIVATE, !tipText_.empty(), 0);
}

LRESULT CALLBACK DayChartWindow::proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Null until WM_NCCREATE has stored the object and again after WM_NCDESTROY, which is why the
  // cases below test it.
  auto* self = reinterpret_cast<DayChartWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_NCCREATE: {
      self = static_cast<DayChartWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
      self->hwnd_ = hwnd;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(self));
      break;
    }
    case WM_CREATE: {
      SetTimer(hwnd, kClockTimer, kClockMs, nullptr);
      // One tool over the whole client area; its text follows the row under the pointer.
      self->tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX,
                                   0, 0, 0, 0, hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
      if (self->tip_) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = hwnd;
        tool.uId = 1;
        // Large enough for any client size in practice, so the tool needs no update when the
        // window is resized.
        tool.rect = {0, 0, 32767, 32767};
        tool.lpszText = self->tipText_.data();
        SendMessageW(self->tip_, TTM_ADDTOOLW, 0, LPARAM(&tool));
        SendMessageW(self->tip_, TTM_ACTIVATE, FALSE, 0);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      // The casts to short keep the sign of the coordinates.
      if (self) self->trackTip(short(LOWORD(lp)), short(HIWORD(lp)));
      break;
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lp);
      SetWindowPos(hwnd, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_TIMER:
      if (wp == kClockTimer) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SIZE:
      if (self) self->fit();
      return 0;
    case WM_VSCROLL:
      if (self) {
        RECT client{};
        GetClientRect(hwnd, &client);
        // A line is nine points high, 12 pixels at 96 dpi.
        const int line = std::max(1, MulDiv(9, dpiOf(hwnd), 72)), page = client.bottom;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        // The thumb's position is asked for because the message itself carries just 16 bits of it.
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(hwnd, SB_VERT, &info);
        const int top = self->scrollTop_;
        switch (LOWORD(wp)) {
          case SB_LINEUP:
            self->scrollTo(top - line);
            break;
          case SB_LINEDOWN:
            self->scrollTo(top + line);
            break;
          case SB_PAGEUP:
            self->scrollTo(top - page);
            break;
          case SB_PAGEDOWN:
            self->scrollTo(top + page);
            break;
          case SB_TOP:
            self->scrollTo(0);
            break;
          case SB_BOTTOM:
            // Simply far beyond the end; scrollTo() brings it back to the last position.
            self->scrollTo(1 << 20);
            break;
          case SB_THUMBTRACK:
          case SB_THUMBPOSITION:
            self->scrollTo(info.nTrackPos);
            break;
          default:
            break;
        }
      }
      return 0;
    case WM_MOUSEWHEEL:
      if (self)
        self->scrollTo(self->scrollTop_ -
                       GET_WHEEL_DELTA_WPARAM(wp) * 3 * MulDiv(9, dpiOf(hwnd), 72) / WHEEL_DELTA);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the chart covers every pixel
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lp);
      // As narrow as the legend's line allows; shorter than the rows need, it scrolls.
      const SIZE small = outerSize(hwnd, kMinWidth, kMinHeight);
      // This message also comes before WM_NCCREATE, when there is no object to measure with, so
      // the fixed minimum is used then.
      const SIZE least =
          self && self->hwnd_
              ? outerPixels(hwnd, self->chartMinimum().width + GetSystemMetrics(SM_CXVSCROLL), 0)
              : small;
      limits->ptMinTrackSize = {std::max(small.cx, least.cx), small.cy};
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (self) self->paint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      if (self) self->paint(HDC(wp));
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_ESCAPE) {
        // WM_NCDESTROY is handled inside this call, so hwnd_ is already null when it returns.
        DestroyWindow(hwnd);
        return 0;
      }
      if (self && (wp == VK_UP || wp == VK_DOWN || wp == VK_PRIOR || wp == VK_NEXT ||
                   wp == VK_HOME || wp == VK_END)) {
        const WORD code = wp == VK_UP      ? SB_LINEUP
                          : wp == VK_DOWN  ? SB_LINEDOWN
                          : wp == VK_PRIOR ? SB_PAGEUP
                          : wp == VK_NEXT  ? SB_PAGEDOWN
                          : wp == VK_HOME  ? SB_TOP
                                           : SB_BOTTOM;
        // Keys take the scroll bar's path, so both move by the same steps and limits.
        SendMessageW(hwnd, WM_VSCROLL, code, 0);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      KillTimer(hwnd, kClockTimer);
      if (self) {
        // Back to the state before show(), which makes a new window when hwnd_ is null. The font
        // and a fixed time of day are kept for it.
        self->hwnd_ = nullptr;
        self->tip_ = nullptr;  // destroyed with its owner
        self->tipText_.clear();
        self->scrollTop_ = 0;
      }
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace tc::win32
