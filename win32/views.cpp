#include "win32/views.h"

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "save/win32_text.h"

namespace tc::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"TimercalcMainForm";
constexpr UINT_PTR kSubclassId = 1;

std::wstring wide(const std::string& utf8) { return toUtf16(utf8).value_or(L"?"); }

std::string utf8Of(HWND hwnd) {
  std::wstring text(size_t(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(size_t(GetWindowTextW(hwnd, text.data(), int(text.size()))));
  return toUtf8(text).value_or("");
}

// Models count carets in bytes of UTF-8, edit controls in UTF-16 units.
int toWidePos(const std::string& text, int bytes) {
  const size_t n = size_t(std::clamp(bytes, 0, int(text.size())));
  return int(wide(text.substr(0, n)).size());
}
int toModelPos(HWND edit, int pos) {
  std::wstring text(size_t(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(size_t(GetWindowTextW(edit, text.data(), int(text.size()))));
  return int(
      toUtf8(text.substr(0, size_t(std::clamp(pos, 0, int(text.size()))))).value_or("").size());
}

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
      SetWindowPos(hwnd_, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    EnableWindow(hwnd_, model_->enabled());
    ShowWindow(hwnd_, model_->visible() ? SW_SHOWNA : SW_HIDE);
  }
  void setText(const std::string& text) {
    if (utf8Of(hwnd_) != text) SetWindowTextW(hwnd_, wide(text).c_str());
  }
  bool fromUser() const { return model_ && !updating_; }

  Control* model_;
  HWND hwnd_;
  bool updating_ = false;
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
  WindowView(THIMainForm& m, HWND hwnd) : View(m, hwnd) {}
  THIMainForm* form() const { return static_cast<THIMainForm*>(model_); }
  std::function<void()> onClosed;

  LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (forChild(msg, wp, lp, result)) return result;
    switch (msg) {
      case WM_GETMINMAXINFO:
        if (form() && form()->limits()) {
          const TrackLimits& l = *form()->limits();
          auto* info = reinterpret_cast<MINMAXINFO*>(lp);
          info->ptMinTrackSize = {l.minWidth, l.minHeight};
          info->ptMaxTrackSize = {l.maxWidth, l.maxHeight};
          info->ptMaxSize = {l.maxWidth, l.maxHeight};
          info->ptMaxPosition = {l.maxLeft, l.maxTop};
          return 0;
        }
        break;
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
      SetWindowPos(hwnd_, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
      placed_ = r;
    }
    EnableWindow(hwnd_, m.enabled());
    ShowWindow(hwnd_, m.visible() ? SW_SHOW : SW_HIDE);
  }

 private:
  Rect placed_{-1, -1, -1, -1};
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
    if (m.autoSize()) {  // sized to its text, from its given top-left corner
      HDC dc = GetDC(hwnd_);
      HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
      const std::wstring text = wide(m.caption());
      SIZE size{};
      GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
      SelectObject(dc, old);
      ReleaseDC(hwnd_, dc);
      SetWindowPos(hwnd_, nullptr, m.rect().left, m.rect().top, size.cx, size.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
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
  }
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

HFONT fontFor(const FontSpec& spec, int dpiY) {
  static std::map<std::tuple<std::string, int, bool, int, int>, HFONT> fonts;
  const auto key = std::make_tuple(spec.name, spec.points, spec.bold, spec.charset, dpiY);
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second;
  // A negative height asks for the character height, not the cell's.
  HFONT font =
      CreateFontW(-fontPixelHeight(spec.points, dpiY), 0, 0, 0, spec.bold ? FW_BOLD : FW_NORMAL,
                  FALSE, FALSE, FALSE, BYTE(spec.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, wide(spec.name).c_str());
  fonts[key] = font;
  return font;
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

  ~Impl() {
    if (window && window->hwnd()) DestroyWindow(window->hwnd());  // its children with it
    views.clear();
    for (auto& [name, bitmap] : bitmaps) DeleteObject(bitmap);
  }

  View* make(Control& c, HWND parent, HFONT font) {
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
        return finish(c, std::move(view), font);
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
        style |= SS_BITMAP;
        break;
    }
    HWND hwnd = CreateWindowExW(exStyle, cls, text.c_str(), style, r.left, r.top, r.width, r.height,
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
    return finish(c, std::move(view), font);
  }

  View* finish(Control& c, std::unique_ptr<View> view, HFONT font) {
    View* v = view.get();
    SetWindowLongPtrW(v->hwnd(), GWLP_USERDATA, LONG_PTR(v));
    SendMessageW(v->hwnd(), WM_SETFONT, WPARAM(font), FALSE);
    views.push_back(std::move(view));
    c.attach(v);
    return v;
  }
};

Views::Views(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Views::~Views() = default;

std::unique_ptr<Views> Views::build(Control& root) {
  const ScreenPort* screen = root.net().platform().screen;
  const int dpiY = screen ? screen->screen().dpiY : dpiOfScreen();
  auto impl = std::make_unique<Impl>();
  std::map<const Control*, HWND> made;
  root.forEach([&](Control& c) {
    auto parent = c.parent() ? made.find(c.parent()) : made.end();
    View* v =
        impl->make(c, parent == made.end() ? nullptr : parent->second, fontFor(c.font(), dpiY));
    made[&c] = v->hwnd();
  });
  return std::unique_ptr<Views>(new Views(std::move(impl)));
}

HWND Views::root() const { return impl_->window ? impl_->window->hwnd() : nullptr; }

HWND Views::hwndOf(const Control& control) {
  auto* v = dynamic_cast<View*>(control.view());
  return v ? v->hwnd() : nullptr;
}

void Views::setCloseHandler(std::function<void()> handler) {
  if (impl_->window) impl_->window->onClosed = std::move(handler);
}

}  // namespace tc::win32
