#include "win32/day_chart_window.h"

#include "intervals/day_chart.h"
#include "save/win32_text.h"

namespace tc::win32 {
namespace {

constexpr wchar_t kClass[] = L"TimercalcDayChart";
constexpr UINT_PTR kClockTimer = 1;
constexpr UINT kClockMs = 20'000;  // moves the line of the time of day

}  // namespace

DayChartWindow::DayChartWindow(Control& window)
    : feed_(window, [this] {
        if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
      }) {}

DayChartWindow::~DayChartWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

void DayChartWindow::show(HWND owner) {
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
    CreateWindowExW(0, kClass, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                    976, 399, owner, nullptr, GetModuleHandleW(nullptr), this);
  }
  if (!hwnd_) return;
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
}

bool DayChartWindow::takeKey(const MSG& msg, HWND mainWindow) {
  if (msg.message != WM_KEYDOWN || msg.wParam != 'G') return false;
  if (msg.hwnd != mainWindow && !IsChild(mainWindow, msg.hwnd)) return false;
  if (!(GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_SHIFT) & 0x8000) ||
      (GetKeyState(VK_MENU) & 0x8000))
    return false;
  show(mainWindow);
  return true;
}

void DayChartWindow::setTimeOfDay(std::optional<int> second) {
  fixedTime_ = second;
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

int DayChartWindow::secondOfDay() const {
  if (fixedTime_) return *fixedTime_;
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now.wHour * 3600 + now.wMinute * 60 + now.wSecond;
}

void DayChartWindow::paint(HDC dc) const {
  if (!hwnd_) return;
  RECT client;
  GetClientRect(hwnd_, &client);
  const Bitmap b = dayChartBitmap(feed_.day().value_or(Day{}), client.right - client.left,
                                  client.bottom - client.top, secondOfDay());
  if (b.width <= 0 || b.height <= 0) return;
  // 0xAARRGGBB words are the blue, green, red, alpha bytes of a 32-bit top-down DIB.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = b.width;
  info.bmiHeader.biHeight = -b.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, 0, 0, DWORD(b.width), DWORD(b.height), 0, 0, 0, UINT(b.height),
                    b.pixels.data(), &info, DIB_RGB_COLORS);
}

LRESULT CALLBACK DayChartWindow::proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<DayChartWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_NCCREATE: {
      self = static_cast<DayChartWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
      self->hwnd_ = hwnd;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(self));
      break;
    }
    case WM_CREATE:
      SetTimer(hwnd, kClockTimer, kClockMs, nullptr);
      return 0;
    case WM_TIMER:
      if (wp == kClockTimer) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SIZE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the chart covers every pixel
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lp);
      limits->ptMinTrackSize = {256, 159};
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
        DestroyWindow(hwnd);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      KillTimer(hwnd, kClockTimer);
      if (self) self->hwnd_ = nullptr;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace tc::win32
