/*
 * Turns user actions and network events into changes of a control's fields, then into two kinds of
 * news: notify() has the view and the watchers read the model back, and output points carry the
 * value on to linked elements. Values from the network and texts typed by the user meet in
 * THIEditNumber::changed(), so both follow the same rules for acceptance, undo and firing.
 * Controls form a tree of plain pointers that is filled by construction order, and a child must be
 * destroyed before its parent. The window starts hidden, and its start-up handler fires the
 * created event before showing it.
 */
#include "elements/controls.h"

#include <algorithm>
#include <array>

namespace tc {

Control::Control(Network& net, Kind kind, Control* parent, Rect rect, FontSpec font, Colour colour)
    : Element(net),
      kind_(kind),
      parent_(parent),
      rect_(rect),
      font_(std::move(font)),
      colour_(colour) {
  if (parent_) parent_->children_.push_back(this);
}

// Walks a copy of the watchers, since released() may lead back to removeWatcher() and change the
// list. The last step writes to the parent's child list, which is why the parent must still exist
// here.
Control::~Control() {
  if (view_) view_->released(*this);
  for (ControlView* w : std::vector<ControlView*>(watchers_)) w->released(*this);
  if (parent_) std::erase(parent_->children_, this);
}

void Control::setRect(Rect r) {
  rect_ = r;
  notify();
}

void Control::setEnabled(bool on) {
  enabled_ = on;
  notify();
}

void Control::setVisible(bool on) {
  visible_ = on;
  notify();
}

void Control::setAccessibleName(std::string name) {
  // Equal words end here, so setting the same name again causes no refresh.
  if (name == accessibleName_) return;
  accessibleName_ = std::move(name);
  notify();
}

void Control::setAccessibleDescription(std::string description) {
  if (description == accessibleDescription_) return;
  accessibleDescription_ = std::move(description);
  notify();
}

// A new view is refreshed at once, so it starts from the model's present state. Null detaches the
// view without telling it.
void Control::attach(ControlView* view) {
  view_ = view;
  if (view_) view_->refresh(*this);
}

// Null and a watcher already on the list are ignored, so one removeWatcher() call is enough to
// undo repeated adds.
void Control::addWatcher(ControlView* watcher) {
  if (watcher && std::find(watchers_.begin(), watchers_.end(), watcher) == watchers_.end())
    watchers_.push_back(watcher);
}

void Control::removeWatcher(ControlView* watcher) { std::erase(watchers_, watcher); }

void Control::forEach(const std::function<void(Control&)>& visit) {
  visit(*this);
  for (Control* c : children_) c->forEach(visit);
}

Control* Control::find(std::string_view name) {
  // Depth first, this control before its children, as forEach walks; the first match wins.
  if (this->name() == name) return this;
  for (Control* c : children_)
    if (Control* found = c->find(name)) return found;
  return nullptr;
}

// The view is refreshed before the watchers. A watcher added while the others are told is not in
// the copy and first hears of the next change.
void Control::notify() {
  if (view_) view_->refresh(*this);
  if (watchers_.empty()) return;
  // A watcher may remove itself (or another) while told: tell those of a copy that are still
  // there. The few watchers a control has fit on the stack, so a change allocates nothing.
  auto tell = [&](ControlView* const* first, ControlView* const* last) {
    for (; first != last; ++first)
      if (std::find(watchers_.begin(), watchers_.end(), *first) != watchers_.end())
        (*first)->refresh(*this);
  };
  if (watchers_.size() <= 8) {
    std::array<ControlView*, 8> told;
    std::copy(watchers_.begin(), watchers_.end(), told.begin());
    tell(told.data(), told.data() + watchers_.size());
  } else {
    const std::vector<ControlView*> told(watchers_);
    tell(told.data(), told.data() + told.size());
  }
}

THIGroupBox::THIGroupBox(Network& net, Control* parent, Rect rect, std::string caption,
                         FontSpec font)
    : Control(net, Kind::GroupBox, parent, rect, std::move(font), Colour::ButtonFace),
      caption_(std::move(caption)) {}

THILabel::THILabel(Network& net, Control* parent, Rect rect, std::string caption, FontSpec font,
                   Align align, bool autoSize)
    : Control(net, Kind::Label, parent, rect, std::move(font), Colour::ButtonFace),
      caption_(std::move(caption)),
      align_(align),
      autoSize_(autoSize) {
  addInput<&THILabel::setCaptionFrom>();
}

void THILabel::setCaptionFrom(Event& event) { setCaption(event.value().toStr()); }

void THILabel::setCaption(std::string caption) {
  caption_ = std::move(caption);
  notify();
}

THIEdit::THIEdit(Network& net, Control* parent, Rect rect, std::string text, FontSpec font,
                 bool readOnly)
    : Control(net, Kind::Edit, parent, rect, std::move(font), Colour::Window),
      text_(std::move(text)),
      readOnly_(readOnly) {
  reservePoints(1, 1, 1, 1);
  addOutput();
  addDataInput();
  addInput<&THIEdit::setText>();
  // The data output is tied to the field itself, so a read gives the text of that moment and text_
  // has to remain a member.
  addDataOutput(text_);
}

void THIEdit::setText(Event& event) {
  text_.keepText(din(0).read(event));
  // Keeps the caret inside a shorter text: with the caret at 5, a new text "ab" moves it to 2.
  caret_ = std::min(caret_, int(text().size()));
  out(0).fire(text_);  // before the caret is put back, as the system's box does
  notify();
}

void THIEdit::userCaret(int caret) { caret_ = std::clamp(caret, 0, int(text().size())); }

namespace {
// Empty input counts as a failure. That is what leaves "$", "0x" and a lone sign without a value,
// once the prefix has been cut off.
bool allOf(std::string_view s, bool (*pred)(char)) {
  return !s.empty() && std::all_of(s.begin(), s.end(), pred);
}
bool isDec(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDec(c) || (c >= 'a' && c <= 'f'); }
}  // namespace

// Works on a lower-case copy, so "$1F" and "0X1F" are both read as hex 1f, which is 31. Under
// Syntax::Digits the prefix branches are skipped and "-5" has no value. Plain digits under
// Syntax::Integer fall through to the last test.
std::optional<int32_t> THIEditNumber::parse(std::string_view text, Syntax syntax) {
  std::string t(text);
  for (char& c : t)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  std::string_view s(t);
  if (syntax == Syntax::Integer) {
    if (s.starts_with('$')) {
      if (!allOf(s.substr(1), isHex)) return std::nullopt;
      return readHex(s.substr(1));
    }
    if (s.starts_with('+') || s.starts_with('-')) {
      if (!allOf(s.substr(1), isDec)) return std::nullopt;
      return parseLeadingInt(s);
    }
    if (s.size() > 1 && s.starts_with("0x")) {
      if (!allOf(s.substr(2), isHex)) return std::nullopt;
      return readHex(s.substr(2));
    }
  }
  if (!allOf(s, isDec)) return std::nullopt;
  return parseLeadingInt(s);
}

THIEditNumber::THIEditNumber(Network& net, Control* parent, Rect rect, FontSpec font,
                             size_t maxLength, Syntax syntax)
    : Control(net, Kind::NumberEdit, parent, rect, std::move(font), Colour::Window),
      maxLength_(maxLength),
      syntax_(syntax) {
  reservePoints(2, 1, 0, 1);
  addOutput();
  addInput<&THIEditNumber::setTextFrom>();
  addInput<&THIEditNumber::setEnabledFrom>();
  addDataOutput<&THIEditNumber::valueData>();
}

// A text over the limit leaves the entry untouched, with no refresh and no event. One that fits
// replaces the old text first and is judged afterwards by changed(), which may still put the last
// number back.
void THIEditNumber::setTextFrom(Event& event) {
  std::string t = event.value().toStr();
  if (t.size() > maxLength_) return;  // the edit control refuses what does not fit
  text_ = std::move(t);
  caret_ = std::min(caret_, int(text_.size()));
  selection_ = 0;
  changed();
}

void THIEditNumber::setEnabledFrom(Event& event) { setEnabled(switchesOn(event.value())); }

// Rebuilt from the text on each read. The field exists because the caller gets a reference, which
// shows the new value after the next read.
const TData& THIEditNumber::valueData(int) {
  auto v = value();
  valueData_ = v ? TData(*v) : TData();
  return valueData_;
}

namespace {

// Tells the window's watcher of a user action around it, the chain it starts included.
class UserAction {
 public:
  // Climbs to the root of the tree and takes the watcher only if that root is a window. The
  // pointer is kept, so before() and after() reach the same watcher even if the window is given
  // another one in between. `typed` is a view, so its text must outlive this object.
  UserAction(const Control& target, std::string_view typed) : target_(target), typed_(typed) {
    const Control* top = &target;
    while (top->parent()) top = top->parent();
    if (top->kind() == Control::Kind::Window)
      watcher_ = static_cast<const THIMainForm*>(top)->actionWatcher();
    if (watcher_) watcher_->before(target_);
  }
  ~UserAction() {
    if (watcher_) watcher_->after(target_, typed_);
  }
  UserAction(const UserAction&) = delete;
  UserAction& operator=(const UserAction&) = delete;

 private:
  const Control& target_;
  std::string_view typed_;
  UserActionWatcher* watcher_ = nullptr;
};

}  // namespace

void THIEditNumber::userEdit(const std::string& text, int caret) {
  // Lives to the end of the method, so after() runs on the early return too, and with the text as
  // typed even where the model refused or undid it.
  const UserAction action(*this, text);
  if (text.size() > maxLength_) {
    notify();  // refused: the view shows the model's text again
    return;
  }
  text_ = text;
  caret_ = std::clamp(caret, 0, int(text_.size()));
  selection_ = 0;
  changed();
}

// Sorts the text into four cases: a number, invalid typing, an emptied box, or a prefix still
// waiting for digits. In each case the fields are settled before notify() and fire(), since either
// may lead to code that reads this entry.
void THIEditNumber::changed() {
  if (auto v = value()) {
    lastValid_ = text_;
    lastCaret_ = caret_;
    prefixStands_ = false;
    notify();
    out(0).fire(TData(*v));
    return;
  }
  // A trial "0" separates unfinished from invalid text. "-" becomes "-0" and "0x" becomes "0x0",
  // which parse under Syntax::Integer, so they may stand. "12a" becomes "12a0", which fails, so it
  // is undone. The empty text becomes "0", passes, and is handled further down.
  if (!parse(text_ + "0", syntax_)) {
    // lastValid_ starts as "0" and is only given texts that have a value. If "123" with the caret
    // at 3 was emptied and a letter is then typed, "0" returns with the caret at 1.
    text_ = lastValid_;  // invalid typing is undone silently, the caret put back where it was
    caret_ = std::min(lastCaret_, int(text_.size()));  // with that text, as far as "0" allows
    notify();
    // While a lone sign stood, the chain may have computed with 0; the restored number must
    // count again, or the window would show one value and compute with another.
    if (prefixStands_) {
      prefixStands_ = false;
      out(0).fire(TData(*value()));
    }
    return;
  }
  prefixStands_ = false;
  if (text_.empty()) {
    // The box shows "0" and computes with it, so nothing downstream keeps a value that the
    // window no longer shows. The "0" is selected, so typing replaces it; the caret remembered
    // with the last typed number stays remembered, and a refused key puts it back.
    text_ = lastValid_ = "0";
    caret_ = 0;
    selection_ = 1;
    notify();
    out(0).fire(TData(int32_t(0)));
    return;
  }
  prefixStands_ = true;
  notify();  // a lone sign or prefix: stands as typed, with no value yet
}

THICheckBox::THICheckBox(Network& net, Control* parent, Rect rect, std::string caption,
                         FontSpec font)
    : Control(net, Kind::CheckBox, parent, rect, std::move(font), Colour::ButtonFace),
      caption_(std::move(caption)) {
  addOutput();
  addDataOutput<&THICheckBox::state>();
}

// Refreshed from checked_ on each read, so a click needs no separate update of state_.
const TData& THICheckBox::state(int) {
  state_ = TData(int32_t(checked_ ? 1 : 0));
  return state_;
}

void THICheckBox::userClick() {
  const UserAction action(*this, {});
  // The state flips before the event goes out, so a handler that reads data output 0 during the
  // chain gets the same value as the event carries.
  checked_ = !checked_;
  notify();
  out(0).fire(TData(int32_t(checked_ ? 1 : 0)));
}

THIButton::THIButton(Network& net, Control* parent, Rect rect, std::string caption, FontSpec font,
                     bool wordWrap)
    : Control(net, Kind::Button, parent, rect, std::move(font), Colour::ButtonFace),
      caption_(std::move(caption)),
      wordWrap_(wordWrap) {
  addOutput();
}

void THIButton::userClick() { out(0).fire(); }

THIMainForm::THIMainForm(Network& net, int width, int height, std::string title, std::string icon,
                         FontSpec font)
    : Control(net, Kind::Window, nullptr, Rect{0, 0, width, height}, std::move(font),
              Colour::ButtonFace),
      title_(std::move(title)),
      icon_(std::move(icon)) {
  addOutput();
  addOutput();
  setVisible(false);
  centre();
  // The handler captures this window, so the window must still exist when the network runs its
  // start-up. Firing before setVisible(true) lets the created chain fill the controls while the
  // window is still hidden.
  net.onStartup([this] {
    centre();
    out(0).fire();
    setVisible(true);
  });
}

void THIMainForm::setLimits(const TrackLimits& limits) {
  limits_ = limits;
  notify();
}

// A window larger than the screen gets a negative position: height 800 on a screen of 767 gives
// -33 / 2, so top is -16.
Rect THIMainForm::centred(int width, int height, const ScreenInfo& screen) {
  return Rect{(screen.width - width) / 2, (screen.height - height) / 2, width, height};
}

ScreenInfo THIMainForm::screen() const {
  const ScreenPort* port = net().platform().screen;
  return port ? port->screen() : ScreenInfo{};
}

void THIMainForm::centre() { setRect(centred(rect().width, rect().height, screen())); }

void THIMainForm::setStatus(std::string words) {
  // Stored before the listener is called, so status() already gives the new words inside it.
  status_ = std::move(words);
  if (statusListener_) statusListener_(status_);
}

void THIMainForm::userClose() { out(1).fire(); }

void THIMainForm::userCommand(WindowCommand command) {
  if (commands_) commands_->command(command);
}

void THIMainForm::userDropFile(const std::string& path) {
  if (commands_) commands_->openFile(path);
}

// Hands the limits over once and keeps no link to the window, so a later setLimits() on the window
// replaces them.
THISizeLimiter::THISizeLimiter(Network& net, THIMainForm& window, const TrackLimits& limits)
    : Element(net) {
  window.setLimits(limits);
}

THIImage::THIImage(Network& net, Control* parent, Rect rect, std::string resource)
    : Control(net, Kind::Image, parent, rect, FontSpec{}, Colour::ButtonFace),
      resource_(std::move(resource)) {
  addInput<&THIImage::setVisibleFrom>();
}

void THIImage::setVisibleFrom(Event& event) { setVisible(switchesOn(event.value())); }

}  // namespace tc
