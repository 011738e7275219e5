// Native Windows views of the control models: one window of the system's own class per control
// (group box, static, edit, check box, push button, static picture), made by walking the control
// tree, so that any panel added to the tree gets its views without changes here.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/window_commands.h"
#include "elements/controls.h"
#include "resources/bitmap.h"

namespace tc::win32 {

// The font of a control: its face, weight and character set at a character height of
// (points * dpiY + 36) div 72 pixels. Made once per setting and kept for the run. (The code box
// may use a smaller size of its face, so that its whole text fits.)
HFONT fontFor(const FontSpec& spec, int dpiY);

// The resolution the window is laid out for: `dpi`, or the largest below it at which the layout
// (`width` x `height` at 96 dpi) fits in `work`; never below 96, the layout's own size.
int fittedDpi(int dpi, int width, int height, const RECT& work);

// The shortcut a key message gives, with the modifiers held as it came; nothing for other
// messages and keys the commands do not use.
std::optional<Shortcut> shortcutOf(const MSG& msg);

// A 32-bit top-down device-independent bitmap of a picture.
HBITMAP toBitmap(const Bitmap& bitmap);

// The views of one control tree. Destroying it destroys the windows and detaches the views; a
// model freed first is dropped by its view.
class Views {
 public:
  ~Views();
  Views(const Views&) = delete;
  Views& operator=(const Views&) = delete;

  // Builds a view for every control under `root` and attaches it.
  static std::unique_ptr<Views> build(Control& root);

  HWND root() const;
  // The static text that says the window's status.
  HWND status() const;
  // The resolution the views are laid out for: the window's monitor's, in dots per inch, or less
  // where the window would not fit the monitor's work area. The layout is given for 96; every
  // place, size and font is enlarged by dpi / 96.
  int dpi() const;
  // What the message loop does with a message before dispatching it: the window's shortcuts,
  // then the dialog keys. True when the message was handled.
  bool preTranslate(MSG& msg);
  // The window of a control's view, or null.
  static HWND hwndOf(const Control& control);
  // Runs `handler` when the user closes the top-level window.
  void setCloseHandler(std::function<void()> handler);
  // What the context menu's "Суточный график…" does; without one the menu has no such item.
  void setDayChartHandler(std::function<void()> handler);
  // What F1 does: open the manual.
  void setManualHandler(std::function<void()> handler);

  struct Impl;

 private:
  explicit Views(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tc::win32
