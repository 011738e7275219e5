#include "win32/views.h"

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "app/day_chart_feed.h"
#include "app/focus_order.h"
#include "app/text_offsets.h"
#include "app/window_commands.h"
#include "save/win32_text.h"
#include "win32/accessible.h"

namespace tc::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"TimercalcMainForm";
constexpr UINT_PTR kSubclassId = 1;
constexpr UINT_PTR kNamedSubclassId = 2;

// The window's commands beyond its controls come from the core's table; a menu item's id is
// kFirstCommandId + the command.
constexpr WORD kFirstCommandId = 100;
constexpr int kCommandCount = int(Command::ContextMenu) + 1;

std::wstring wide(const std::string& utf8) { return toUtf16(utf8).value_or(L"?"); }

std::string utf8Of(HWND hwnd) {
  std::wstring text(size_t(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(size_t(GetWindowTextW(hwnd, text.data(), int(text.size()))));
  return toUtf8(text).value_or("");
}

// Models count carets in bytes of UTF-8, edit controls in UTF-16 units.
int toWidePos(const std::string& text, int bytes) { return utf16Offset(text, bytes); }
int toModelPos(HWND edit, int pos) { return utf8Offset(utf8Of(edit), pos); }

std::pair<int, int> selectionOf(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
  return {int(start), int(end)};
}

int dpiOfScreen() {
  int dpi = 96;
  if (HDC dc = GetDC(nullptr)) {
    dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
  }
  return dpi;
}

// The resolution of the monitor a window is on; GetDpiForWindow came with Windows 10, before it
// every monitor has the system's.
int dpiOfWindow(HWND hwnd) {
  using GetDpi = UINT(WINAPI*)(HWND);
  static const auto get = reinterpret_cast<GetDpi>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  const int dpi = get && hwnd ? int(get(hwnd)) : 0;
  return dpi > 0 ? dpi : dpiOfScreen();
}

// The window's layout is given for 96 dots per inch; at any other resolution it is enlarged.
int scaled(int v, int dpi) { return MulDiv(v, dpi, 96); }

// The work area (the screen less the taskbar) of the monitor that has most of `r`.
RECT workAreaNear(const RECT& r) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info))
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return info.rcWork;
}

HFONT fontOfHeight(const FontSpec& spec, int pixelHeight) {
  static std::map<std::tuple<std::string, int, bool, int>, HFONT> fonts;
  const auto key = std::make_tuple(spec.name, pixelHeight, spec.bold, spec.charset);
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second;
  // A negative height asks for the character height, not the cell's.
  HFONT font = CreateFontW(-pixelHeight, 0, 0, 0, spec.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                           FALSE, BYTE(spec.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, wide(spec.name).c_str());
  fonts[key] = font;
  return font;
}

int textWidth(HDC dc, HFONT font, const std::wstring& text) {
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
  SelectObject(dc, old);
  return int(size.cx);
}

// A view of one control on one window. Its refresh shows the model's state; while it does, the
// notifications that the window sends back must not reach the model.
class View : public ControlView {
 public:
  View(Control& model, HWND hwnd) : model_(&model), hwnd_(hwnd) {}
  ~View() override {
    if (model_) model_->attach(nullptr);
  }
  HWND hwnd() const { return hwnd_; }
  Control* model() const { return model_; }
  void setDpi(const int* dpi) { dpi_ = dpi; }
  int dpi() const { return dpi_ ? *dpi_ : 96; }
  int scale(int v) const { return scaled(v, dpi()); }

  void refresh(const Control&) override {
    if (!model_ || updating_) return;
    updating_ = true;
    apply();
    updating_ = false;
  }
  void released(const Control&) override { model_ = nullptr; }

  // A notification from the window (WM_COMMAND's code).
  virtual void command(WORD) {}
  // The background brush for WM_CTLCOLOR*, or null for the system's. Most controls stand on
  // the button face of their panel.
  virtual HBRUSH background(HDC dc) {
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return GetSysColorBrush(COLOR_BTNFACE);
  }

 protected:
  virtual void apply() = 0;
  void applyCommon(bool placeToo = true) {
    if (placeToo) {
      const Rect& r = model_->rect();
      SetWindowPos(hwnd_, nullptr, scale(r.left), scale(r.top), scale(r.width), scale(r.height),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
    EnableWindow(hwnd_, model_->enabled());
    ShowWindow(hwnd_, model_->visible() ? SW_SHOWNA : SW_HIDE);
    // A screen reader asks again for words it is told have changed.
    if (model_->accessibleName() != saidName_) {
      saidName_ = model_->accessibleName();
      NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd_, OBJID_CLIENT, CHILDID_SELF);
    }
    if (model_->accessibleDescription() != saidDescription_) {
      saidDescription_ = model_->accessibleDescription();
      NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, hwnd_, OBJID_CLIENT, CHILDID_SELF);
    }
  }
  void setText(const std::string& text) {
    if (utf8Of(hwnd_) != text) SetWindowTextW(hwnd_, wide(text).c_str());
  }
  bool fromUser() const { return model_ && !updating_; }

  Control* model_;
  HWND hwnd_;
  bool updating_ = false;
  const int* dpi_ = nullptr;
  std::string saidName_, saidDescription_;
};

View* viewOf(HWND hwnd) { return reinterpret_cast<View*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

// What a parent does for its children, the main window and the group boxes alike: the children's
// notifications go to their views, and their colours are asked of them.
bool forChild(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_COMMAND:
      if (lp) {
        if (View* v = viewOf(HWND(lp))) {
          v->command(HIWORD(wp));
          result = 0;
          return true;
        }
      }
      return false;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      if (View* v = viewOf(HWND(lp))) {
        if (HBRUSH b = v->background(HDC(wp))) {
          result = LRESULT(b);
          return true;
        }
      }
      return false;
    default:
      return false;
  }
}

// A control's words for a screen reader, asked for whenever one wants them.
LRESULT CALLBACK namedProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  if (msg == WM_GETOBJECT && LONG(lp) == LONG(OBJID_CLIENT)) {
    const LRESULT named = namedAccessibleObject(hwnd, wp, [hwnd] {
      const View* v = viewOf(hwnd);
      const Control* m = v ? v->model() : nullptr;
      return m ? SpokenWords{wide(m->accessibleName()), wide(m->accessibleDescription()),
                             m->accessibleHidden()}
               : SpokenWords{};
    });
    if (named) return named;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK groupProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  LRESULT result = 0;
  if (forChild(msg, wp, lp, result)) return result;
  if (msg == WM_ERASEBKGND) {  // a group box that holds controls paints its own inside
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(HDC(wp), &r, GetSysColorBrush(COLOR_BTNFACE));
    return 1;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

class WindowView final : public View {
 public:
  WindowView(THIMainForm& m, HWND hwnd) : View(m, hwnd) {
    m.onStatus([this](const std::string& words) { showStatus(words); });
  }
  ~WindowView() override {
    if (model_) form()->onStatus(nullptr);
  }
  // The window's status: a static text of no size, last among the controls, whose words a
  // screen reader is told of as they change, as a polite live region's.
  void makeStatus() {
    status_ = CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0, 0, 0, 0,
                              hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (status_)
      SetWindowPos(status_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  HWND status() const { return status_; }
  THIMainForm* form() const { return static_cast<THIMainForm*>(model_); }
  std::function<void()> onClosed;
  std::function<void()> onDayChart;
  std::function<void()> onManual;
  std::function<void(int dpi, const RECT& suggested)> onDpiChanged;
  HWND firstStop = nullptr;  // where the focus goes when the window is first activated

  CommandContext context() const { return {form() && form()->hasCommands(), bool(onDayChart)}; }
  // A command of the window, from its menu or its keys. The menu keys go to the control with the
  // focus, where a right click would: a text box has its own menu, anything else the window's.
  void run(Command c, HWND focus = nullptr) {
    if (!form() || !commandAvailable(c, CommandWindow::Main, context())) return;
    if (const std::optional<WindowCommand> formCommand = commandSpec(c).form)
      form()->userCommand(*formCommand);
    else if (c == Command::DayChart)
      onDayChart();
    else if (c == Command::Manual && onManual)
      onManual();
    else if (c == Command::ContextMenu && focus)
      SendMessageW(focus, WM_CONTEXTMENU, WPARAM(focus), MAKELPARAM(-1, -1));
  }

  // Placed again at the next refresh, at `left`, `top` if given.
  void replace(std::optional<POINT> at) {
    placed_ = Rect{-1, -1, -1, -1};
    at_ = at;
  }

  LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (forChild(msg, wp, lp, result)) return result;
    switch (msg) {
      case WM_GETMINMAXINFO:
        if (form() && form()->limits()) {
          const TrackLimits& l = *form()->limits();
          auto* info = reinterpret_cast<MINMAXINFO*>(lp);
          info->ptMinTrackSize = {scale(l.minWidth), scale(l.minHeight)};
          info->ptMaxTrackSize = {scale(l.maxWidth), scale(l.maxHeight)};
          info->ptMaxSize = {scale(l.maxWidth), scale(l.maxHeight)};
          info->ptMaxPosition = {l.maxLeft, l.maxTop};
          return 0;
        }
        break;
      case WM_COMMAND:  // a menu item (0) or a shortcut (1); the controls' own came above
        if (lp == 0 && (HIWORD(wp) == 0 || HIWORD(wp) == 1)) {
          const WORD id = LOWORD(wp);
          if (id >= kFirstCommandId && id < kFirstCommandId + kCommandCount) {
            run(Command(id - kFirstCommandId));
            return 0;
          }
        }
        break;
      case WM_CONTEXTMENU:  // a right click outside the text boxes, which keep their own menu
        if (form() && !contextMenu(CommandWindow::Main, context()).empty()) {
          showMenu(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
          return 0;
        }
        break;
      case WM_ACTIVATE:  // the focus goes back where it was, at first to the first entry
        if (LOWORD(wp) == WA_INACTIVE) {
          HWND focus = GetFocus();
          if (focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
        } else if (HWND to = lastFocus_ && IsWindow(lastFocus_) ? lastFocus_ : firstStop) {
          SetFocus(to);
          // The first box starts as Tab leaves a box: its text selected, so the first key
          // replaces it rather than going in before the "0".
          if (to == firstStop && !lastFocus_ &&
              (SendMessageW(to, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
            SendMessageW(to, EM_SETSEL, 0, -1);
          return 0;
        }
        break;
      case WM_DROPFILES:
        dropped(HDROP(wp));
        return 0;
      case WM_DPICHANGED:  // moved to a monitor of another resolution, or the setting changed
        if (onDpiChanged) {
          const RECT& suggested = *reinterpret_cast<const RECT*>(lp);
          onDpiChanged(HIWORD(wp), suggested);
        }
        return 0;
      case WM_CLOSE:
        // The loop ends and the views are destroyed with the network; nothing is destroyed here.
        if (form()) form()->userClose();
        if (onClosed) onClosed();
        return 0;
      default:
        break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
  }

 protected:
  void apply() override {
    THIMainForm& m = *form();
    setText(m.title());
    const Rect& r = m.rect();
    if (r != placed_) {  // placed again only when asked to move, so a dragged window stays
      // Enlarged about the same centre, so a centred window stays centred.
      const int width = scale(r.width), height = scale(r.height);
      POINT at{r.left - (width - r.width) / 2, r.top - (height - r.height) / 2};
      if (at_) at = *at_;
      if (dpi() > 96) {  // the enlarged window is kept wholly on its monitor's work area
        const RECT work = workAreaNear(RECT{at.x, at.y, at.x + width, at.y + height});
        at.x = std::max(LONG(work.left), std::min(LONG(at.x), LONG(work.right - width)));
        at.y = std::max(LONG(work.top), std::min(LONG(at.y), LONG(work.bottom - height)));
      }
      SetWindowPos(hwnd_, nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
      placed_ = r;
      at_.reset();
    }
    EnableWindow(hwnd_, m.enabled());
    ShowWindow(hwnd_, m.visible() ? SW_SHOW : SW_HIDE);
  }

 private:
  // The context menu at a point on the screen; (-1, -1) comes from the keyboard and puts it at
  // the focused control, or at the window's corner.
  void showMenu(int x, int y) {
    if (x == -1 && y == -1) {
      RECT r{};
      HWND focus = GetFocus();
      GetWindowRect(focus && IsChild(hwnd_, focus) ? focus : hwnd_, &r);
      x = r.left;
      y = r.bottom;
    }
    HMENU menu = CreatePopupMenu();
    for (const MenuEntry& item : contextMenu(CommandWindow::Main, context())) {
      if (!item.command)
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      else
        AppendMenuW(menu, MF_STRING, kFirstCommandId + UINT_PTR(*item.command),
                    (wide(item.text) + L"\t" + wide(item.keys)).c_str());
    }
    const UINT chosen = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, x,
                                            y, 0, hwnd_, nullptr));
    DestroyMenu(menu);
    if (chosen) handle(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);  // the menu has gone by now
  }
  // A file dragged from a file manager, dropped on the window or on any of its controls: the
  // file is only read, so the drop is always a copy. One file at a time, as on Linux.
  void dropped(HDROP drop) {
    std::optional<std::string> path;
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
      std::wstring name(size_t(DragQueryFileW(drop, 0, nullptr, 0)) + 1, L'\0');
      name.resize(DragQueryFileW(drop, 0, name.data(), UINT(name.size())));
      if (!name.empty()) path = toUtf8(name);
    }
    DragFinish(drop);
    if (path && form() && form()->hasCommands()) form()->userDropFile(*path);
  }

  void showStatus(const std::string& words) {
    if (!status_) return;
    // The same words again are news again: a no-break space that comes and goes makes them new.
    again_ = !again_;
    SetWindowTextW(status_, (wide(words) + (again_ ? L"" : L"\u00a0")).c_str());
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, status_, OBJID_CLIENT, CHILDID_SELF);
    // EVENT_OBJECT_LIVEREGIONCHANGED, from Windows 8 on; the headers give it for 8 only.
    constexpr DWORD kLiveRegionChanged = 0x8019;
    NotifyWinEvent(kLiveRegionChanged, status_, OBJID_CLIENT, CHILDID_SELF);
  }

  Rect placed_{-1, -1, -1, -1};
  std::optional<POINT> at_;
  HWND lastFocus_ = nullptr;
  HWND status_ = nullptr;
  bool again_ = false;
};

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (auto* v = dynamic_cast<WindowView*>(viewOf(hwnd))) return v->handle(msg, wp, lp);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

class GroupBoxView final : public View {
 public:
  using View::View;

 protected:
  void apply() override {
    setText(static_cast<THIGroupBox*>(model_)->caption());
    applyCommon();
  }
};

class LabelView final : public View {
 public:
  using View::View;

 protected:
  void apply() override {
    auto& m = *static_cast<THILabel*>(model_);
    setText(m.caption());
    applyCommon(!m.autoSize());
    const Rect& r = m.rect();
    if (m.autoSize()) {  // sized to its text, from its given top-left corner
      const SIZE size = textSize(m.caption());
      SetWindowPos(hwnd_, nullptr, scale(r.left), scale(r.top), size.cx, size.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (m.align() == Align::Right) {
      // The system's face can be wider than the one the layout was made with: a number that
      // does not fit grows leftwards, its right edge where the layout puts it, rather than lose
      // its first digits.
      const int width = scale(r.width), needed = int(textSize(m.caption()).cx);
      if (needed > width)
        SetWindowPos(hwnd_, nullptr, scale(r.left) - (needed - width), scale(r.top), needed,
                     scale(r.height), SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }

 private:
  // The text drawn in the label's font.
  SIZE textSize(const std::string& caption) const {
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
    const std::wstring text = wide(caption);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    return size;
  }
};

// The code box: read-only, so the system would paint it as a static; it keeps the window colour.
class EditView final : public View {
 public:
  using View::View;
  HBRUSH background(HDC dc) override {
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return GetSysColorBrush(COLOR_WINDOW);
  }
  // The user moved the caret or selected.
  void caretMoved() {
    if (fromUser())
      static_cast<THIEdit*>(model_)->userCaret(toModelPos(hwnd_, selectionOf(hwnd_).first));
  }

 protected:
  void apply() override {
    auto& m = *static_cast<THIEdit*>(model_);
    SendMessageW(hwnd_, EM_SETREADONLY, m.readOnly(), 0);
    if (utf8Of(hwnd_) != m.text()) {  // an unchanged text keeps the user's caret and selection
      SetWindowTextW(hwnd_, wide(m.text()).c_str());
      const int caret = toWidePos(m.text(), m.caret());
      SendMessageW(hwnd_, EM_SETSEL, caret, caret);
    }
    applyCommon();
    fitFont(wide(m.text()));
  }

 private:
  // The whole text in view: the box's face at its size, or where that face is missing (the
  // system then draws a wider one in its place) at the largest size at which the text fits.
  void fitFont(const std::wstring& text) {
    RECT client{};
    GetClientRect(hwnd_, &client);
    auto key = std::make_tuple(text, dpi(), int(client.right));
    if (key == fitted_) return;
    fitted_ = std::move(key);
    const FontSpec& spec = model_->font();
    const auto shown = HFONT(SendMessageW(hwnd_, WM_GETFONT, 0, 0));
    HDC dc = GetDC(hwnd_);
    int height = fontPixelHeight(spec.points, dpi());
    for (; height > 1; --height) {
      HFONT font = fontOfHeight(spec, height);
      if (font != shown) SendMessageW(hwnd_, WM_SETFONT, WPARAM(font), FALSE);  // margins too
      RECT room{};
      SendMessageW(hwnd_, EM_GETRECT, 0, LPARAM(&room));
      if (textWidth(dc, font, text) <= room.right - room.left) break;
    }
    ReleaseDC(hwnd_, dc);
    // Set for good, and drawn, unless the box already had it and kept it throughout.
    HFONT fitted = fontOfHeight(spec, height);
    const auto now = HFONT(SendMessageW(hwnd_, WM_GETFONT, 0, 0));
    if (fitted != shown || now != shown) SendMessageW(hwnd_, WM_SETFONT, WPARAM(fitted), TRUE);
  }

  std::tuple<std::wstring, int, int> fitted_{L"", 0, -1};
};

LRESULT CALLBACK editProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  const LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
  if (msg == WM_KEYUP || msg == WM_LBUTTONUP || msg == EM_SETSEL)
    if (auto* v = dynamic_cast<EditView*>(viewOf(hwnd))) v->caretMoved();
  return result;
}

class NumberEditView final : public View {
 public:
  using View::View;
  HBRUSH background(HDC) override { return nullptr; }  // white, or grey when disabled
  void command(WORD code) override {
    if (code != EN_CHANGE || !fromUser()) return;
    auto& m = *static_cast<THIEditNumber*>(model_);
    m.userEdit(utf8Of(hwnd_), toModelPos(hwnd_, selectionOf(hwnd_).second));
  }

 protected:
  void apply() override {
    auto& m = *static_cast<THIEditNumber*>(model_);
    SendMessageW(hwnd_, EM_SETLIMITTEXT, m.maxLength(), 0);
    // The model undid the typing, limited the value or showed "0": show its text and caret.
    if (utf8Of(hwnd_) != m.text()) {
      SetWindowTextW(hwnd_, wide(m.text()).c_str());
      const int caret = toWidePos(m.text(), m.caret());
      const int end =
          m.selectionLength() > 0 ? toWidePos(m.text(), m.caret() + m.selectionLength()) : caret;
      SendMessageW(hwnd_, EM_SETSEL, caret, end);
    }
    applyCommon();
  }
};

// The model owns the state: a click asks it to toggle, and its refresh shows the result.
class CheckBoxView final : public View {
 public:
  using View::View;
  void command(WORD code) override {
    if (code == BN_CLICKED && fromUser()) static_cast<THICheckBox*>(model_)->userClick();
  }

 protected:
  void apply() override {
    auto& m = *static_cast<THICheckBox*>(model_);
    setText(m.caption());
    SendMessageW(hwnd_, BM_SETCHECK, m.checked() ? BST_CHECKED : BST_UNCHECKED, 0);
    applyCommon();
  }
};

class ButtonView final : public View {
 public:
  using View::View;
  void command(WORD code) override {
    if (code == BN_CLICKED && fromUser()) static_cast<THIButton*>(model_)->userClick();
  }

 protected:
  void apply() override {
    auto& m = *static_cast<THIButton*>(model_);
    setText(m.caption());
    LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    style = m.wordWrap() ? (style | BS_MULTILINE) : (style & ~LONG_PTR(BS_MULTILINE));
    SetWindowLongPtrW(hwnd_, GWL_STYLE, style);
    applyCommon();
  }
};

class ImageView final : public View {
 public:
  ImageView(Control& m, HWND hwnd, std::map<std::string, HBITMAP>& bitmaps)
      : View(m, hwnd), bitmaps_(bitmaps) {}

 protected:
  void apply() override {
    const std::string& name = static_cast<THIImage*>(model_)->resource();
    HBITMAP bitmap = nullptr;
    auto it = bitmaps_.find(name);
    if (it != bitmaps_.end()) {
      bitmap = it->second;
    } else if (auto b = bitmapResource(name)) {
      bitmap = toBitmap(*b);
      bitmaps_[name] = bitmap;
    }
    // A missing picture leaves the place empty.
    SendMessageW(hwnd_, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(bitmap));
    applyCommon();
  }

 private:
  std::map<std::string, HBITMAP>& bitmaps_;
};

HINSTANCE instance() { return GetModuleHandleW(nullptr); }

bool registerWindowClass() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    wc.lpszClassName = kWindowClass;
    wc.hIcon = HICON(LoadImageW(instance(), L"ICON0", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                GetSystemMetrics(SM_CYICON), 0));
    wc.hIconSm = HICON(LoadImageW(instance(), L"ICON0", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                  GetSystemMetrics(SM_CYSMICON), 0));
    return RegisterClassExW(&wc) != 0;
  }();
  return registered;
}

}  // namespace

int fittedDpi(int dpi, int width, int height, const RECT& work) {
  while (dpi > 96 && (scaled(width, dpi) > work.right - work.left ||
                      scaled(height, dpi) > work.bottom - work.top))
    --dpi;
  return dpi;
}

HFONT fontFor(const FontSpec& spec, int dpiY) {
  return fontOfHeight(spec, fontPixelHeight(spec.points, dpiY));
}

HBITMAP toBitmap(const Bitmap& bitmap) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = bitmap.width;
  info.bmiHeader.biHeight = -bitmap.height;  // top-down, as the pixels are kept
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP result = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (result && bits)
    std::copy(bitmap.pixels.begin(), bitmap.pixels.end(), static_cast<uint32_t*>(bits));
  return result;
}

struct Views::Impl {
  std::vector<std::unique_ptr<View>> views;  // in creation order, the window first
  std::map<std::string, HBITMAP> bitmaps;
  WindowView* window = nullptr;
  int dpi = 96;  // the window's, for every view: its monitor's, or less where that does not fit

  // The monitor's resolution, lowered where the enlarged window would not fit its work area.
  int fitting(int monitorDpi, const RECT& work) const {
    const Rect& r = window->form()->rect();
    return fittedDpi(monitorDpi, r.width, r.height, work);
  }

  // Every font and place again at the new resolution; the window goes where the system says.
  void dpiChanged(int newDpi, const RECT& suggested) {
    if (newDpi <= 0) return;
    dpi = fitting(newDpi, workAreaNear(suggested));
    for (auto& v : views)
      if (v->model())
        SendMessageW(v->hwnd(), WM_SETFONT, WPARAM(fontFor(v->model()->font(), dpi)), FALSE);
    window->replace(POINT{suggested.left, suggested.top});
    for (auto& v : views)
      if (v->model()) v->refresh(*v->model());
    RedrawWindow(window->hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }

  ~Impl() {
    if (window && window->hwnd()) DestroyWindow(window->hwnd());  // its children with it
    views.clear();
    for (auto& [name, bitmap] : bitmaps) DeleteObject(bitmap);
    if (com) CoUninitialize();
  }

  // A screen reader's objects are handed over through COM.
  bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));

  View* make(Control& c, HWND parent) {
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    const wchar_t* cls = nullptr;
    std::wstring text;
    const Rect& r = c.rect();
    switch (c.kind()) {
      case Control::Kind::Window: {
        registerWindowClass();
        HWND hwnd = CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass,
                                    wide(static_cast<THIMainForm&>(c).title()).c_str(),
                                    WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, r.left, r.top, r.width,
                                    r.height, nullptr, nullptr, instance(), nullptr);
        auto view = std::make_unique<WindowView>(static_cast<THIMainForm&>(c), hwnd);
        window = view.get();
        RECT placed{};
        GetWindowRect(hwnd, &placed);
        dpi = fitting(dpiOfWindow(hwnd), workAreaNear(placed));
        window->onDpiChanged = [this](int newDpi, const RECT& suggested) {
          dpiChanged(newDpi, suggested);
        };
        DragAcceptFiles(hwnd, TRUE);  // drops on the controls come here too
        return finish(c, std::move(view));
      }
      case Control::Kind::GroupBox:
        cls = WC_BUTTONW;
        style |= BS_GROUPBOX;
        exStyle |= WS_EX_CONTROLPARENT;  // Tab goes on into the panel's entries
        text = wide(static_cast<THIGroupBox&>(c).caption());
        break;
      case Control::Kind::Label:
        cls = WC_STATICW;
        style |= SS_NOPREFIX | (static_cast<THILabel&>(c).align() == Align::Center  ? SS_CENTER
                                : static_cast<THILabel&>(c).align() == Align::Right ? SS_RIGHT
                                                                                    : SS_LEFT);
        break;
      case Control::Kind::Edit:
        cls = WC_EDITW;
        style |= ES_CENTER | ES_AUTOHSCROLL | WS_TABSTOP;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
      case Control::Kind::NumberEdit:
        cls = WC_EDITW;
        style |= ES_CENTER | ES_AUTOHSCROLL | WS_TABSTOP;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
      case Control::Kind::CheckBox:
        cls = WC_BUTTONW;
        style |= BS_CHECKBOX | WS_TABSTOP;  // not automatic: the model decides
        break;
      case Control::Kind::Button:
        cls = WC_BUTTONW;
        style |= BS_PUSHBUTTON | WS_TABSTOP;
        break;
      case Control::Kind::Image:
        cls = WC_STATICW;
        style |= SS_BITMAP | SS_REALSIZECONTROL;  // drawn to the box's size, at any resolution
        break;
    }
    HWND hwnd = CreateWindowExW(exStyle, cls, text.c_str(), style, scaled(r.left, dpi),
                                scaled(r.top, dpi), scaled(r.width, dpi), scaled(r.height, dpi),
                                parent, nullptr, instance(), nullptr);
    std::unique_ptr<View> view;
    switch (c.kind()) {
      case Control::Kind::GroupBox:
        view = std::make_unique<GroupBoxView>(c, hwnd);
        SetWindowSubclass(hwnd, groupProc, kSubclassId, 0);
        break;
      case Control::Kind::Label:
        view = std::make_unique<LabelView>(c, hwnd);
        break;
      case Control::Kind::Edit:
        view = std::make_unique<EditView>(c, hwnd);
        SetWindowSubclass(hwnd, editProc, kSubclassId, 0);
        break;
      case Control::Kind::NumberEdit:
        view = std::make_unique<NumberEditView>(c, hwnd);
        break;
      case Control::Kind::CheckBox:
        view = std::make_unique<CheckBoxView>(c, hwnd);
        break;
      case Control::Kind::Button:
        view = std::make_unique<ButtonView>(c, hwnd);
        break;
      case Control::Kind::Image:
        view = std::make_unique<ImageView>(c, hwnd, bitmaps);
        break;
      case Control::Kind::Window:
        break;
    }
    return finish(c, std::move(view));
  }

  // Tab, and a screen reader reading the window, follow the order of the windows among their
  // siblings: each parent's children are stacked by the first focus place within them, the
  // controls without one after, in the order they were made. Each focus stop gets an invisible
  // label with its name right before it, where a reader that asks no object of the control
  // looks for its name.
  void stackForFocus(Control& root) {
    root.forEach([&](Control& parent) {
      HWND after = HWND_TOP;
      auto stack = [&](HWND h) {
        SetWindowPos(h, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = h;
      };
      for (Control* k : childrenInFocusOrder(parent)) {
        HWND h = Views::hwndOf(*k);
        if (!h) continue;
        if (k->focusIndex() >= 0 && !k->accessibleName().empty()) {
          if (HWND label = CreateWindowExW(0, WC_STATICW, wide(k->accessibleName()).c_str(),
                                           WS_CHILD | SS_NOPREFIX, 0, 0, 0, 0, GetParent(h),
                                           nullptr, instance(), nullptr))
            stack(label);
        }
        stack(h);
      }
    });
    if (Control* first = firstFocusStop(root); first && window)
      window->firstStop = Views::hwndOf(*first);
  }

  View* finish(Control& c, std::unique_ptr<View> view) {
    View* v = view.get();
    if (c.kind() != Control::Kind::Window)
      SetWindowSubclass(v->hwnd(), namedProc, kNamedSubclassId, 0);
    v->setDpi(&dpi);
    SetWindowLongPtrW(v->hwnd(), GWLP_USERDATA, LONG_PTR(v));
    SendMessageW(v->hwnd(), WM_SETFONT, WPARAM(fontFor(c.font(), dpi)), FALSE);
    views.push_back(std::move(view));
    c.attach(v);
    return v;
  }
};

Views::Views(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Views::~Views() = default;

std::unique_ptr<Views> Views::build(Control& root) {
  auto impl = std::make_unique<Impl>();
  impl->dpi = dpiOfScreen();  // until the window is made and says its own
  std::map<const Control*, HWND> made;
  root.forEach([&](Control& c) {
    auto parent = c.parent() ? made.find(c.parent()) : made.end();
    View* v = impl->make(c, parent == made.end() ? nullptr : parent->second);
    made[&c] = v->hwnd();
  });
  impl->stackForFocus(root);
  if (impl->window) impl->window->makeStatus();
  return std::unique_ptr<Views>(new Views(std::move(impl)));
}

HWND Views::status() const { return impl_->window ? impl_->window->status() : nullptr; }

HWND Views::root() const { return impl_->window ? impl_->window->hwnd() : nullptr; }

int Views::dpi() const { return impl_->dpi; }

std::optional<Shortcut> shortcutOf(const MSG& msg) {
  Shortcut s;
  const auto vk = msg.wParam;
  if (msg.message == WM_KEYUP) {  // the menu key acts as it is let go, as the system's does
    if (vk != VK_APPS) return std::nullopt;
    s.key = Shortcut::Key::Menu;
  } else if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) {
    return std::nullopt;
  } else if (vk >= 'A' && vk <= 'Z') {
    s.letter = char(vk);
  } else if (vk == VK_F1) {
    s.key = Shortcut::Key::F1;
  } else if (vk == VK_F10) {
    s.key = Shortcut::Key::F10;
  } else {
    return std::nullopt;
  }
  s.ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  s.shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  s.alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
  return s;
}

bool Views::preTranslate(MSG& msg) {
  HWND top = root();
  if (!top) return false;
  // The shortcuts hold anywhere in the window, the entries included; the menu keys in a control.
  if (msg.hwnd == top || IsChild(top, msg.hwnd)) {
    const std::optional<Shortcut> keys = shortcutOf(msg);
    const std::optional<Command> c =
        keys ? commandForKey(CommandWindow::Main, *keys, impl_->window->context()) : std::nullopt;
    if (c && (*c != Command::ContextMenu || IsChild(top, msg.hwnd))) {
      impl_->window->run(*c, msg.hwnd);
      return true;
    }
  }
  // Enter presses the button with the focus, as Space does; no button here is a default one.
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && IsChild(top, msg.hwnd) &&
      dynamic_cast<ButtonView*>(viewOf(msg.hwnd))) {
    SendMessageW(msg.hwnd, BM_CLICK, 0, 0);
    return true;
  }
  // Tab and the arrow keys move between the entries as in any dialog.
  return IsDialogMessageW(top, &msg);
}

HWND Views::hwndOf(const Control& control) {
  auto* v = dynamic_cast<View*>(control.view());
  return v ? v->hwnd() : nullptr;
}

void Views::setCloseHandler(std::function<void()> handler) {
  if (impl_->window) impl_->window->onClosed = std::move(handler);
}

void Views::setDayChartHandler(std::function<void()> handler) {
  if (impl_->window) impl_->window->onDayChart = std::move(handler);
}

void Views::setManualHandler(std::function<void()> handler) {
  if (impl_->window) impl_->window->onManual = std::move(handler);
}

}  // namespace tc::win32
