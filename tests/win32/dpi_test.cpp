// The window at any resolution: every place, size and font is the 96-dpi layout enlarged by
// dpi / 96, at the start and again when the resolution changes, lowered where the window would
// not fit its monitor's work area; and the code box shows its whole text whether or not its
// narrow face is installed. The test script runs these at 96, 120 and 144 dpi, with and without a
// narrow face, and at 144 dpi on a screen 1280 pixels wide.
#include "correction/correction_panel.h"
#include "intervals/interval_panel.h"
#include "tests/win32/window_fixture.h"

namespace tc {
namespace {

using namespace wintest;

int scaled(int v, int dpi) { return MulDiv(v, dpi, 96); }

RECT workAreaOf(HWND hwnd) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcWork;
}

LOGFONTW fontOf(HWND hwnd) {
  LOGFONTW lf{};
  GetObjectW(HFONT(SendMessageW(hwnd, WM_GETFONT, 0, 0)), sizeof lf, &lf);
  return lf;
}

// The width of `text` drawn in the control's font, or in that font one pixel larger.
int widthIn(HWND hwnd, const std::wstring& text, int larger = 0) {
  LOGFONTW lf = fontOf(hwnd);
  lf.lfHeight -= larger;
  HFONT font = CreateFontIndirectW(&lf);
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE s{};
  GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &s);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  DeleteObject(font);
  return int(s.cx);
}

struct DpiTest : WindowTest {
  // Where each control is, relative to its parent's client area, against the layout enlarged.
  void expectLayout(int dpi) {
    ASSERT_EQ(views->dpi(), dpi);
    RECT w;
    GetWindowRect(views->root(), &w);
    EXPECT_EQ(w.right - w.left, scaled(985, dpi));
    EXPECT_EQ(w.bottom - w.top, scaled(460, dpi));
    RECT client;
    GetClientRect(views->root(), &client);
    form.window().forEach([&](Control& c) {
      if (c.kind() == Control::Kind::Window) return;
      HWND h = hwnd(c);
      RECT r;
      GetWindowRect(h, &r);
      MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
      const Rect& m = c.rect();
      EXPECT_EQ(r.left, scaled(m.left, dpi)) << c.name();
      EXPECT_EQ(r.top, scaled(m.top, dpi)) << c.name();
      const bool sizedToText =
          c.kind() == Control::Kind::Label && static_cast<THILabel&>(c).autoSize();
      if (!sizedToText) {
        EXPECT_EQ(r.right - r.left, scaled(m.width, dpi)) << c.name();
        EXPECT_EQ(r.bottom - r.top, scaled(m.height, dpi)) << c.name();
      }
      if (c.kind() != Control::Kind::Image && &c != &form.codeBox()) {
        EXPECT_EQ(fontOf(h).lfHeight, -fontPixelHeight(c.font().points, dpi)) << c.name();
      }
      // Nothing reaches out of the window.
      if (GetParent(h) == views->root()) {
        EXPECT_LE(r.right, client.right) << c.name();
        EXPECT_LE(r.bottom, client.bottom) << c.name();
      }
    });
    expectWholeCode(dpi);
  }
  // The code box's whole text is in view, at its size or at the largest size that fits.
  void expectWholeCode(int dpi) {
    HWND box = hwnd(form.codeBox());
    const std::wstring text = wide(code());
    ASSERT_EQ(text.size(), 153u);
    RECT room{};
    SendMessageW(box, EM_GETRECT, 0, LPARAM(&room));
    EXPECT_LE(widthIn(box, text), room.right - room.left);
    const int full = fontPixelHeight(form.codeBox().font().points, dpi);
    const int height = -fontOf(box).lfHeight;
    EXPECT_LE(height, full);
    if (height < full) {
      EXPECT_GT(widthIn(box, text, 1), room.right - room.left) << height;
    }
    EXPECT_STREQ(fontOf(box).lfFaceName, L"Arial Narrow");
    // Set by the test script: whether the prefix has a narrow face in place of Arial Narrow.
    if (const char* narrow = std::getenv("TIMERCALC_NARROW_FACE")) {
      if (std::string(narrow) == "1") {
        EXPECT_EQ(height, full);
      } else {
        EXPECT_LT(height, full);
      }
    }
  }
};

// The largest resolution at which the window fits; 96 at the least, the layout's own size.
TEST(FittedDpi, LowersTheResolutionUntilTheWindowFits) {
  struct Case {
    int dpi, workWidth, workHeight, fitted;
  } const cases[] = {
      {144, 1600, 1200, 144},  // fits as it is
      {144, 1280, 984, 124},   // 1272 x 594: a 1280-pixel screen less its taskbar
      {144, 1272, 984, 124},   // exactly as wide as the window at 124
      {144, 1271, 984, 123},  {144, 1280, 500, 104},  // the height decides
      {120, 800, 600, 96},                            // too small even at 96: the layout's own size
      {96, 800, 600, 96},
  };
  for (const Case& c : cases) {
    const RECT work{100, 50, 100 + c.workWidth, 50 + c.workHeight};
    EXPECT_EQ(win32::fittedDpi(c.dpi, 985, 460, work), c.fitted)
        << c.workWidth << "x" << c.workHeight;
  }
}

TEST_F(DpiTest, TheLayoutIsThe96DpiLayoutEnlarged) {
  const int dpi = views->dpi();
  const int screenDpi = screen.screen().dpiY;
  EXPECT_EQ(dpi, win32::fittedDpi(screenDpi, 985, 460, workAreaOf(views->root())));
  expectLayout(dpi);
  // Set by the test script when the screen is too narrow for the window at its resolution.
  if (const char* lowered = std::getenv("TIMERCALC_DPI_LOWERED")) {
    EXPECT_EQ(dpi < screenDpi, std::string(lowered) == "1") << dpi;
  }

  // Moved to a monitor of another resolution: everything again, the window where it is told
  // as far as it stays on the work area.
  for (int next : {screenDpi == 144 ? 120 : 144, screenDpi}) {
    RECT suggested{20, 30, 20 + scaled(985, next), 30 + scaled(460, next)};
    SendMessageW(views->root(), WM_DPICHANGED, MAKEWPARAM(next, next), LPARAM(&suggested));
    const RECT work = workAreaOf(views->root());
    const int fitted = win32::fittedDpi(next, 985, 460, work);
    expectLayout(fitted);
    RECT w;
    GetWindowRect(views->root(), &w);
    const int width = scaled(985, fitted), height = scaled(460, fitted);
    EXPECT_EQ(w.left, fitted > 96 ? std::max(work.left, std::min(20L, work.right - width)) : 20);
    EXPECT_EQ(w.top, fitted > 96 ? std::max(work.top, std::min(30L, work.bottom - height)) : 30);
  }
}

TEST_F(DpiTest, TheCodeBoxShowsItsWholeTextAsItChanges) {
  // Letters among the digits, which are wider.
  HWND hours = hwnd(form.interval(4).onHours());
  SetFocus(hours);
  selectAll(hours);
  type(hours, L"23");
  HWND reset = hwnd(form.correctionPanel().entryBox());
  selectAll(reset);
  type(reset, L"$ff");
  expectWholeCode(views->dpi());
}

// The correction's seconds show every digit at the ends of its range, at this resolution and at
// another, their right edge where the layout puts it and clear of the entry box.
TEST_F(DpiTest, TheCorrectionSecondsShowEveryDigit) {
  HWND box = hwnd(form.correctionPanel().entryBox());
  HWND label = hwnd(form.correctionPanel().secondsLabel());
  const Rect m = form.correctionPanel().secondsLabel().rect();
  auto expectWhole = [&](const char* typed, const char* shown) {
    SCOPED_TRACE(typed);
    SetFocus(box);
    selectAll(box);
    type(box, wide(typed));
    pump(50);
    ASSERT_EQ(form.correctionPanel().secondsLabel().caption(), shown);
    const int dpi = views->dpi();
    RECT client, r, entry;
    GetClientRect(label, &client);
    EXPECT_LE(widthIn(label, wide(shown)), client.right - client.left) << dpi;
    GetWindowRect(label, &r);
    MapWindowPoints(nullptr, GetParent(label), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.right, scaled(m.left, dpi) + scaled(m.width, dpi)) << dpi;
    GetWindowRect(box, &entry);
    MapWindowPoints(nullptr, GetParent(label), reinterpret_cast<POINT*>(&entry), 2);
    EXPECT_GE(r.left, entry.right) << dpi;
  };
  const int screenDpi = views->dpi();
  for (int next : {screenDpi, screenDpi == 144 ? 120 : 144}) {
    if (next != screenDpi) {
      RECT suggested{20, 30, 20 + scaled(985, next), 30 + scaled(460, next)};
      SendMessageW(views->root(), WM_DPICHANGED, MAKEWPARAM(next, next), LPARAM(&suggested));
    }
    expectWhole("999", "2634.0633");
    expectWhole("-99", "-261.0333");
  }
  // Back to a short number: the layout's own place and size.
  expectWhole("0", "0");
  RECT r;
  GetWindowRect(label, &r);
  EXPECT_EQ(r.right - r.left, scaled(m.width, views->dpi()));
}

}  // namespace
}  // namespace tc
