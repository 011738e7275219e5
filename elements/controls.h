// Visible controls as elements: models that hold their state and behave as the system needs.
// A front end attaches a view; user actions enter through the model, which pushes its state back.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "elements/network.h"

namespace tc {

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

struct FontSpec {
  std::string name = "MS Sans Serif";
  int points = 8;
  bool bold = false;
  int charset = 1;  // 1 default, 204 Cyrillic
  bool operator==(const FontSpec&) const = default;
};

// A point size becomes this many pixels of character height.
inline int fontPixelHeight(int points, int dpiY) { return (points * dpiY + 36) / 72; }

enum class Colour { ButtonFace, Window };
enum class Align { Left, Center, Right };

class Control;

class ControlView {
 public:
  virtual ~ControlView() = default;
  // The model's state changed; read it back.
  virtual void refresh(const Control& model) = 0;
  // The model is being freed: drop every reference to it.
  virtual void released(const Control&) {}
};

class Control : public Element {
 public:
  enum class Kind { Window, GroupBox, Label, Edit, NumberEdit, CheckBox, Button, Image };

  Control(Network& net, Kind kind, Control* parent, Rect rect, FontSpec font, Colour colour);
  ~Control() override;

  Kind kind() const { return kind_; }
  Control* parent() const { return parent_; }
  const std::vector<Control*>& children() const { return children_; }
  const Rect& rect() const { return rect_; }
  const FontSpec& font() const { return font_; }
  Colour colour() const { return colour_; }
  bool enabled() const { return enabled_; }
  bool visible() const { return visible_; }
  // A control is given a name where tests or the front end need to find it.
  const std::string& name() const { return name_; }
  Control& setName(std::string n) {
    name_ = std::move(n);
    return *this;
  }
  std::string_view elementName() const override { return name_; }

  void setRect(Rect r);
  void setEnabled(bool on);
  void setVisible(bool on);

  // What a screen reader says for the control, what it adds where that helps, and the control's
  // place in the keyboard's focus order (-1: not a stop). Changing the words tells the view.
  const std::string& accessibleName() const { return accessibleName_; }
  const std::string& accessibleDescription() const { return accessibleDescription_; }
  int focusIndex() const { return focusIndex_; }
  void setAccessibleName(std::string name);
  void setAccessibleDescription(std::string description);
  void setFocusIndex(int index) { focusIndex_ = index; }
  // Left out of what a screen reader reads, where other controls' words say it already. Set
  // before the views are made.
  bool accessibleHidden() const { return accessibleHidden_; }
  void setAccessibleHidden(bool hidden) { accessibleHidden_ = hidden; }

  void attach(ControlView* view);
  ControlView* view() const { return view_; }
  // Watchers beside the view, told of every change as it is and of the model's end, in the order
  // they were added; a watcher may remove itself while told.
  void addWatcher(ControlView* watcher);
  void removeWatcher(ControlView* watcher);

  // Every control in the tree below, this one first, in creation order.
  void forEach(const std::function<void(Control&)>& visit);
  Control* find(std::string_view name);

 protected:
  void notify();

 private:
  Kind kind_;
  Control* parent_;
  std::vector<Control*> children_;
  Rect rect_;
  FontSpec font_;
  Colour colour_;
  bool enabled_ = true;
  bool visible_ = true;
  std::string name_;
  std::string accessibleName_;
  std::string accessibleDescription_;
  int focusIndex_ = -1;
  bool accessibleHidden_ = false;
  ControlView* view_ = nullptr;
  std::vector<ControlView*> watchers_;
};

// "Any value other than the integer 0" switches a state on.
inline bool switchesOn(const TData& v) { return !(v.isInt() && v.toInt() == 0); }

class THIGroupBox : public Control {
 public:
  THIGroupBox(Network& net, Control* parent, Rect rect, std::string caption, FontSpec font);
  const std::string& caption() const { return caption_; }

 private:
  std::string caption_;
};

// in 0: set the caption to the arriving value as text.
class THILabel : public Control {
 public:
  THILabel(Network& net, Control* parent, Rect rect, std::string caption, FontSpec font,
           Align align = Align::Left, bool autoSize = true);
  const std::string& caption() const { return caption_; }
  Align align() const { return align_; }
  bool autoSize() const { return autoSize_; }
  void setCaption(std::string caption);

 private:
  void setCaptionFrom(Event& event);
  std::string caption_;
  Align align_;
  bool autoSize_;
};

// A single-line text box. in 0: set the text read from din 0 (unlinked: the arriving value); the
// caret stays. out 0: changed, fired with the whole text on every set, an identical one included.
// dout 0: the text.
class THIEdit : public Control {
 public:
  THIEdit(Network& net, Control* parent, Rect rect, std::string text, FontSpec font, bool readOnly);
  const std::string& text() const { return text_.str(); }
  int caret() const { return caret_; }
  bool readOnly() const { return readOnly_; }
  // The user moved the caret or selected (read-only boxes allow selecting and copying).
  void userCaret(int caret);

 private:
  void setText(Event& event);
  TData text_;  // always a string
  int caret_ = 0;
  bool readOnly_;
};

// A numeric entry: keeps only texts with a number value. Invalid typing is undone with the caret
// put back; an emptied box shows "0" and counts as a change to 0. Text that only lacks its digits
// (a lone sign or prefix) stands without a value and without an event; invalid typing over it
// puts the last number back and counts as a change to that number.
//
// in 0: set text (the decimal text of the arriving value), handled like the user's change.
// in 1: enabled (any value but the integer 0). out 0: accepted change with the integer value.
// dout 0: the integer value of the text, empty when it has none.
class THIEditNumber : public Control {
 public:
  enum class Syntax {
    Digits,   // one or more decimal digits
    Integer,  // also "+n", "-n", "$hex", "0xhex"
  };
  THIEditNumber(Network& net, Control* parent, Rect rect, FontSpec font, size_t maxLength,
                Syntax syntax);

  static std::optional<int32_t> parse(std::string_view text, Syntax syntax);

  const std::string& text() const { return text_; }
  int caret() const { return caret_; }
  // Characters selected from the caret on; the emptied box selects its "0" so typing replaces it.
  int selectionLength() const { return selection_; }
  size_t maxLength() const { return maxLength_; }
  Syntax syntax() const { return syntax_; }
  std::optional<int32_t> value() const { return parse(text_, syntax_); }

  // The user's edit: the new text and the caret after it. Longer texts than the limit never
  // reach the entry (the edit control refuses them).
  void userEdit(const std::string& text, int caret);

 private:
  void changed();
  void setTextFrom(Event& event);
  void setEnabledFrom(Event& event);
  const TData& valueData(int wire);

  TData valueData_;  // what dout 0 last gave
  size_t maxLength_;
  Syntax syntax_;
  std::string text_ = "0";
  int caret_ = 0;
  int selection_ = 0;
  std::string lastValid_ = "0";
  int lastCaret_ = 0;
  bool prefixStands_ = false;
};

// out 0: clicked, with the new state (1 ticked, 0 not). dout 0: the state.
class THICheckBox : public Control {
 public:
  THICheckBox(Network& net, Control* parent, Rect rect, std::string caption, FontSpec font);
  const std::string& caption() const { return caption_; }
  bool checked() const { return checked_; }
  void userClick();

 private:
  const TData& state(int wire);
  std::string caption_;
  bool checked_ = false;
  TData state_;
};

// out 0: clicked, with an empty value.
class THIButton : public Control {
 public:
  THIButton(Network& net, Control* parent, Rect rect, std::string caption, FontSpec font,
            bool wordWrap);
  const std::string& caption() const { return caption_; }
  bool wordWrap() const { return wordWrap_; }
  void userClick();

 private:
  std::string caption_;
  bool wordWrap_;
};

// How far a window may be sized: outer sizes, and where it goes when maximized.
struct TrackLimits {
  int minWidth = 0, minHeight = 0;
  int maxWidth = 0, maxHeight = 0;
  int maxLeft = 0, maxTop = 0;
  bool operator==(const TrackLimits&) const = default;
};

// Told around each action of the user's on a control of a window: before the model takes it, and
// once the whole chain it started has run. `typed` is the text the user left in an entry.
class UserActionWatcher {
 public:
  virtual ~UserActionWatcher() = default;
  virtual void before(const Control& target) = 0;
  virtual void after(const Control& target, std::string_view typed) = 0;
};

// What the window offers beyond its controls: shortcuts, a context menu and dropped files.
enum class WindowCommand { OpenSettings, WriteFirmware };

class WindowCommandHandler {
 public:
  virtual ~WindowCommandHandler() = default;
  virtual void command(WindowCommand command) = 0;
  virtual void openFile(const std::string& path) = 0;
};

// The top-level window. Its rect is the outer rectangle on the screen, frame and title included.
// It is made hidden and centred on the primary screen; its start-up handler centres it again,
// fires out 0 and shows it. out 0: created. out 1: closed by the user.
class THIMainForm : public Control {
 public:
  THIMainForm(Network& net, int width, int height, std::string title, std::string icon,
              FontSpec font);
  const std::string& title() const { return title_; }
  const std::string& icon() const { return icon_; }
  const std::optional<TrackLimits>& limits() const { return limits_; }
  void setLimits(const TrackLimits& limits);

  // Left and top are (screen - size) div 2, truncated toward zero; negative stays negative.
  static Rect centred(int width, int height, const ScreenInfo& screen);
  void centre();
  // The screen the window is placed on; the platform's, or a plain default without one.
  ScreenInfo screen() const;
  void userClose();

  // The commands go to `handler`, if any; none makes them do nothing.
  void setCommandHandler(WindowCommandHandler* handler) { commands_ = handler; }
  bool hasCommands() const { return commands_ != nullptr; }
  void userCommand(WindowCommand command);
  void userDropFile(const std::string& path);

  // The user's actions on the window's controls go to `watcher`, if any.
  void setActionWatcher(UserActionWatcher* watcher) { actions_ = watcher; }
  UserActionWatcher* actionWatcher() const { return actions_; }

  // A short status for a screen reader to speak once, politely: what the user's last action
  // changed beyond the control itself. The front end's listener is told of every set, the same
  // words again included, since they are news again.
  const std::string& status() const { return status_; }
  void setStatus(std::string words);
  void onStatus(std::function<void(const std::string&)> listener) {
    statusListener_ = std::move(listener);
  }

 private:
  WindowCommandHandler* commands_ = nullptr;
  UserActionWatcher* actions_ = nullptr;
  std::string status_;
  std::function<void(const std::string&)> statusListener_;
  std::string title_;
  std::string icon_;
  std::optional<TrackLimits> limits_;
};

// Keeps a window's tracking size within fixed limits; the window's view enforces them.
class THISizeLimiter : public Element {
 public:
  THISizeLimiter(Network& net, THIMainForm& window, const TrackLimits& limits);
};

// A picture from a named bitmap resource. in 0: visible (any value but the integer 0).
class THIImage : public Control {
 public:
  THIImage(Network& net, Control* parent, Rect rect, std::string resource);
  const std::string& resource() const { return resource_; }

 private:
  void setVisibleFrom(Event& event);
  std::string resource_;
};

}  // namespace tc
