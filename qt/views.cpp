#include "qt/views.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QPixmapCache>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>

#include "app/focus_order.h"
#include "app/text_offsets.h"
#include "app/window_commands.h"
#include "qt/day_chart_window.h"
#include "qt/manual.h"

namespace tc::gui {

namespace {

QString qs(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Models count carets in bytes of UTF-8, Qt in UTF-16 units.
int toQtPos(const std::string& text, int bytes) { return utf16Offset(text, bytes); }
int toModelPos(const QString& text, int pos) { return utf8Offset(text.toStdString(), pos); }

QKeySequence keysOf(const Shortcut& s) {
  Qt::Key key = Qt::Key_Menu;
  switch (s.key) {
    case Shortcut::Key::Letter:
      key = Qt::Key(Qt::Key_A + (s.letter - 'A'));
      break;
    case Shortcut::Key::F1:
      key = Qt::Key_F1;
      break;
    case Shortcut::Key::F10:
      key = Qt::Key_F10;
      break;
    case Shortcut::Key::Menu:
      break;
  }
  Qt::KeyboardModifiers mods;
  if (s.ctrl) mods |= Qt::ControlModifier;
  if (s.shift) mods |= Qt::ShiftModifier;
  if (s.alt) mods |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(mods, key));
}

// The shortcut a key press gives, if it is one the commands know.
std::optional<Shortcut> shortcutOf(const QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  if (mods & ~(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) return std::nullopt;
  Shortcut s;
  if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
    s.letter = char('A' + (e->key() - Qt::Key_A));
  else if (e->key() == Qt::Key_F1)
    s.key = Shortcut::Key::F1;
  else if (e->key() == Qt::Key_F10)
    s.key = Shortcut::Key::F10;
  else if (e->key() == Qt::Key_Menu)
    s.key = Shortcut::Key::Menu;
  else
    return std::nullopt;
  s.ctrl = mods & Qt::ControlModifier;
  s.shift = mods & Qt::ShiftModifier;
  s.alt = mods & Qt::AltModifier;
  return s;
}

// The actions' names, by which tests and tools find them.
const char* actionName(Command c) {
  switch (c) {
    case Command::OpenSettings:
      return "OpenSettingsAction";
    case Command::WriteFirmware:
      return "WriteFirmwareAction";
    case Command::DayChart:
      return "DayChartAction";
    case Command::Manual:
      return "ManualAction";
    case Command::ContextMenu:
      break;
  }
  return "ContextMenuAction";
}

Qt::Alignment horizontal(Align a) {
  switch (a) {
    case Align::Center:
      return Qt::AlignHCenter;
    case Align::Right:
      return Qt::AlignRight;
    case Align::Left:
      break;
  }
  return Qt::AlignLeft;
}

QIcon iconFor(const std::string& resource) {
  if (resource == "ICON0") return QIcon(QPixmap::fromImage(toImage(iconResource())));
  if (auto b = bitmapResource(resource)) return QIcon(QPixmap::fromImage(toImage(*b)));
  return {};
}

QRect qrect(const Rect& r) { return QRect(r.left, r.top, r.width, r.height); }

// A view of model M on widget W. It shows the model's state on every refresh; while it does, the
// widget's own signals must not reach back into the model.
template <class W, class M>
class View : public W, public ControlView {
 public:
  View(M& model, QWidget* parent, const QFont& font) : W(parent), model_(&model) {
    W::setFont(font);
  }
  ~View() override {
    if (model_) model_->attach(nullptr);
  }
  void refresh(const Control&) override {
    if (!model_ || updating_) return;
    updating_ = true;
    apply(*model_);
    updating_ = false;
  }
  void released(const Control&) override { model_ = nullptr; }

 protected:
  virtual void apply(M& m) = 0;
  void applyCommon(const Control& m, bool placeToo = true) {
    if (placeToo) W::setGeometry(qrect(m.rect()));
    W::setEnabled(m.enabled());
    W::setVisible(m.visible());
    // Set only when changed: each set is announced to a screen reader.
    if (const QString name = qs(m.accessibleName()); !name.isEmpty() && name != W::accessibleName())
      W::setAccessibleName(name);
    if (const QString about = qs(m.accessibleDescription()); about != W::accessibleDescription())
      W::setAccessibleDescription(about);
  }
  // The user acted on the widget, and it is not our own update echoing back.
  M* fromUser() const { return updating_ ? nullptr : model_; }

  M* model_;
  bool updating_ = false;
};

// The single local file of a drag, if that is what it carries.
std::optional<std::string> droppedFile(const QMimeData* mime) {
  if (!mime || !mime->hasUrls() || mime->urls().size() != 1) return std::nullopt;
  const QUrl url = mime->urls().constFirst();
  if (!url.isLocalFile() || url.toLocalFile().isEmpty()) return std::nullopt;
  return url.toLocalFile().toStdString();
}

// A control that other controls' words say already: there for a screen reader, but as a thing
// not shown, which it leaves out when it reads the window.
class HiddenAccessible final : public QAccessibleWidget {
 public:
  explicit HiddenAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.invisible = true;
    return s;
  }
};

const char* const kHiddenProperty = "timercalcAccessibleHidden";
const char* const kStatusProperty = "timercalcStatus";

// The window's status speaks as a notification does: Orca says a notification as it shows, while
// a changed name it says only for the control with the focus.
QAccessibleInterface* ownAccessible(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  auto* w = static_cast<QWidget*>(object);
  if (object->property(kStatusProperty).toBool())
    return new QAccessibleWidget(w, QAccessible::Notification);
  if (object->property(kHiddenProperty).toBool()) return new HiddenAccessible(w);
  return nullptr;
}

class WindowView final : public View<QWidget, THIMainForm> {
 public:
  WindowView(THIMainForm& m, const QFont& font) : View(m, nullptr, font) {
    setWindowIcon(iconFor(m.icon()));
    setAttribute(Qt::WA_QuitOnClose, false);
    // The commands beyond the window's controls: window-wide shortcuts, so they work with the
    // focus in an entry too, and the same actions in the context menu. The menu keys are the
    // controls' own (keyboardMenu).
    for (const CommandSpec& spec : commandTable()) {
      if (spec.command == Command::ContextMenu) continue;
      auto* action = new QAction(spec.item ? qs(spec.item) : QString(), this);
      action->setObjectName(actionName(spec.command));
      QList<QKeySequence> keys;
      for (const Shortcut& k : spec.keys) keys << keysOf(k);
      action->setShortcuts(keys);
      action->setShortcutContext(Qt::WindowShortcut);
      connect(action, &QAction::triggered, this, [this, c = spec.command] { run(c); });
      addAction(action);
      actions_[spec.command] = action;
    }
    setAcceptDrops(true);
    m.onStatus([this](const std::string& words) { showStatus(words); });
  }
  ~WindowView() override {
    if (model_) model_->onStatus(nullptr);
  }
  // Made after the controls, so that it comes last when the window is read in order.
  void makeStatus() {
    status_ = new QWidget(this);
    status_->setObjectName("Status");
    status_->setProperty(kStatusProperty, true);
    status_->setGeometry(0, 0, 1, 1);  // nothing drawn, but on show
    status_->setFocusPolicy(Qt::NoFocus);
    status_->setAttribute(Qt::WA_TransparentForMouseEvents);
    status_->hide();
  }
  // A file dropped on any control counts as dropped on the window: entry boxes would otherwise
  // take the path as typed text.
  void watchDrops() {
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  }
  void setCloseHandler(std::function<void()> handler) { onClosed_ = std::move(handler); }
  // Shown afresh with its words, so that the same words again are said again.
  void showStatus(const std::string& words) {
    if (!status_) return;
    status_->hide();
    status_->setAccessibleName(qs(words));
    status_->show();
  }

 protected:
  void apply(THIMainForm& m) override {
    setWindowTitle(qs(m.title()));
    place(m);
    setEnabled(m.enabled());
    setVisible(m.visible());
  }
  void showEvent(QShowEvent* e) override {
    QWidget::showEvent(e);
    replaceForFrame();
    // The first box starts as Tab leaves a box: its text selected, so the first key replaces
    // it rather than going in before the "0".
    if (!shown_) {
      shown_ = true;
      if (auto* edit = qobject_cast<QLineEdit*>(focusWidget())) edit->selectAll();
    }
  }
  // The frame's size is known only once the window manager has framed the window.
  void moveEvent(QMoveEvent* e) override {
    QWidget::moveEvent(e);
    replaceForFrame();
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    replaceForFrame();
  }
  void closeEvent(QCloseEvent* e) override {
    e->accept();
    if (model_) model_->userClose();
    if (onClosed_) onClosed_();
  }
  // Reaches here from anywhere but a text box, which keeps its own menu.
  void contextMenuEvent(QContextMenuEvent* e) override {
    if (!model_) {
      e->ignore();
      return;
    }
    const std::vector<MenuEntry> items = contextMenu(CommandWindow::Main, context());
    if (items.empty()) {
      e->ignore();
      return;
    }
    QMenu menu(this);
    menu.setObjectName("WindowMenu");
    for (const MenuEntry& item : items) {
      if (item.command)
        menu.addAction(actions_.at(*item.command));
      else
        menu.addSeparator();
    }
    menu.exec(e->globalPos());
  }
  void dragEnterEvent(QDragEnterEvent* e) override { fileDrop(e); }
  void dragMoveEvent(QDragMoveEvent* e) override { fileDrop(e); }
  void dropEvent(QDropEvent* e) override { fileDrop(e); }
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        return fileDrop(static_cast<QDropEvent*>(e));
      case QEvent::KeyPress:
        return keyboardMenu(watched, static_cast<QKeyEvent*>(e));
      default:
        return QWidget::eventFilter(watched, e);
    }
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (!keyboardMenu(this, e)) QWidget::keyPressEvent(e);
  }

 private:
  // The day chart is the view's own, a second window over the same models: always there.
  CommandContext context() const { return {model_ && model_->hasCommands(), true}; }

  void run(Command c) {
    if (!model_ || !commandAvailable(c, CommandWindow::Main, context())) return;
    if (const std::optional<WindowCommand> form = commandSpec(c).form) {
      model_->userCommand(*form);
    } else if (c == Command::DayChart) {
      showDayChart();
    } else if (c == Command::Manual) {
      QWidget* active = QApplication::activeWindow();
      openManual(active == chart_ ? active : this, manualPath());
    }
  }
  // Takes a drag of one local file; the file is opened once the drop is over, so that a message
  // about it does not hold the dragging program up. The drop is always a copy, whatever the source
  // proposes: a source told "moved" may delete the user's file.
  bool fileDrop(QDropEvent* e) {
    const std::optional<std::string> path =
        model_ && model_->hasCommands() && (e->possibleActions() & Qt::CopyAction)
            ? droppedFile(e->mimeData())
            : std::nullopt;
    if (!path) {
      e->ignore();
      return false;
    }
    e->setDropAction(Qt::CopyAction);
    e->accept();
    if (e->type() == QEvent::Drop)
      QTimer::singleShot(0, this, [this, p = *path] {
        if (model_) model_->userDropFile(p);
      });
    return true;
  }

  // The Menu key and Shift+F10 open the menu of the control with the focus, where a right click
  // on it would: a text box its own, anything else the window's.
  bool keyboardMenu(QObject* watched, QKeyEvent* e) {
    const std::optional<Shortcut> keys = shortcutOf(e);
    auto* w = qobject_cast<QWidget*>(watched);
    if (!keys || !w || commandForKey(CommandWindow::Main, *keys, context()) != Command::ContextMenu)
      return false;
    const QPoint at = w->rect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &menu);
    return true;
  }

  QMargins frame() const { return windowHandle() ? windowHandle()->frameMargins() : QMargins(); }
  void replaceForFrame() {
    if (model_ && !updating_ && frame() != margins_) {
      updating_ = true;
      place(*model_);
      updating_ = false;
    }
  }
  // The model's sizes are outer sizes; Qt's are of the client area.
  void place(const THIMainForm& m) {
    const QMargins f = frame();
    const int fw = f.left() + f.right(), fh = f.top() + f.bottom();
    if (const auto& l = m.limits()) {
      setMinimumSize(std::max(0, l->minWidth - fw), std::max(0, l->minHeight - fh));
      setMaximumSize(std::max(0, l->maxWidth - fw), std::max(0, l->maxHeight - fh));
    }
    // Placed again only when asked to move or reframed, so a window the user has dragged stays.
    if (m.rect() != placed_ || f != margins_) {
      resize(std::max(0, m.rect().width - fw), std::max(0, m.rect().height - fh));
      move(m.rect().left, m.rect().top);  // a window's position is that of its frame
      placed_ = m.rect();
      margins_ = f;
    }
  }

  // One chart window, made when first asked for and kept (hidden when closed) until this window
  // goes.
  void showDayChart() {
    if (!model_) return;
    if (!chart_) {
      chart_ = new DayChartWindow(*model_, this);
      // The commands that hold over the chart too: the same actions, so the same keys.
      for (const auto& [c, action] : actions_)
        if (commandSpec(c).inChart) chart_->addAction(action);
    }
    // Opened anew beside the window, never over its panels; once open, where the user put it.
    if (!chart_->isVisible()) chart_->placeBeside(this);
    chart_->show();
    chart_->raise();
    chart_->activateWindow();
  }

  std::function<void()> onClosed_;
  QWidget* status_ = nullptr;
  std::map<Command, QAction*> actions_;
  DayChartWindow* chart_ = nullptr;
  Rect placed_{-1, -1, -1, -1};
  QMargins margins_{-1, -1, -1, -1};
  bool shown_ = false;
};

class GroupBoxView final : public View<QGroupBox, THIGroupBox> {
 public:
  using View::View;

 protected:
  void apply(THIGroupBox& m) override {
    setTitle(qs(m.caption()));
    applyCommon(m);
  }
};

class LabelView final : public View<QLabel, THILabel> {
 public:
  LabelView(THILabel& m, QWidget* parent, const QFont& font) : View(m, parent, font) {
    setTextFormat(Qt::PlainText);
  }

 protected:
  void apply(THILabel& m) override {
    setText(qs(m.caption()));
    setAlignment(horizontal(m.align()) | Qt::AlignTop);
    applyCommon(m, !m.autoSize());
    if (m.autoSize()) {  // sized to its text, from its given top-left corner
      move(m.rect().left, m.rect().top);
      resize(sizeHint());
    }
  }
};

// Every edit box of the system centres its text.
class EditView final : public View<QLineEdit, THIEdit> {
 public:
  EditView(THIEdit& m, QWidget* parent, const QFont& font) : View(m, parent, font) {
    setAlignment(Qt::AlignCenter);
    auto caret = [this] {
      if (auto* model = fromUser())
        model->userCaret(
            toModelPos(text(), hasSelectedText() ? selectionStart() : cursorPosition()));
    };
    connect(this, &QLineEdit::cursorPositionChanged, this, caret);
    connect(this, &QLineEdit::selectionChanged, this, caret);
  }

 protected:
  void apply(THIEdit& m) override {
    setReadOnly(m.readOnly());
    const QString t = qs(m.text());
    if (t != text()) {  // an unchanged text keeps the user's caret and selection
      setText(t);
      setCursorPosition(toQtPos(m.text(), m.caret()));
    }
    applyCommon(m);
  }
};

class NumberEditView final : public View<QLineEdit, THIEditNumber> {
 public:
  NumberEditView(THIEditNumber& m, QWidget* parent, const QFont& font) : View(m, parent, font) {
    setAlignment(Qt::AlignCenter);
    setMaxLength(int(m.maxLength()));
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
      if (auto* model = fromUser())
        model->userEdit(t.toStdString(), toModelPos(t, cursorPosition()));
    });
  }

 protected:
  void apply(THIEditNumber& m) override {
    const QString t = qs(m.text());
    // The model undid the typing, limited the value or showed "0": show its text and caret.
    if (t != text()) {
      setText(t);
      const int caret = toQtPos(m.text(), m.caret());
      if (m.selectionLength() > 0)
        setSelection(caret, toQtPos(m.text(), m.caret() + m.selectionLength()) - caret);
      else
        setCursorPosition(caret);
    }
    applyCommon(m);
  }
};

class CheckBoxView final : public View<QCheckBox, THICheckBox> {
 public:
  using View::View;

 protected:
  void apply(THICheckBox& m) override {
    setText(qs(m.caption()));
    setChecked(m.checked());
    applyCommon(m);
  }
  // The model owns the state: a click asks it to toggle, and its refresh shows the result.
  void nextCheckState() override {
    if (auto* model = fromUser()) model->userClick();
  }
};

// A push button whose caption may wrap to several lines.
class ButtonView final : public View<QPushButton, THIButton> {
 public:
  ButtonView(THIButton& m, QWidget* parent, const QFont& font)
      : View(m, parent, font), caption_(new QLabel(this)) {
    setAutoDefault(false);
    setDefault(false);
    caption_->setTextFormat(Qt::PlainText);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption_->setProperty(kHiddenProperty, true);  // the button's name says it
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 1, 3, 1);
    layout->addWidget(caption_);
    connect(this, &QPushButton::clicked, this, [this] {
      if (auto* model = fromUser()) model->userClick();
    });
  }

 protected:
  // Enter presses the button with the focus, as Space does; it is no dialog's default button.
  void keyPressEvent(QKeyEvent* e) override {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        e->modifiers() == Qt::NoModifier) {
      animateClick();
      return;
    }
    QPushButton::keyPressEvent(e);
  }

  void apply(THIButton& m) override {
    caption_->setText(qs(m.caption()));
    caption_->setWordWrap(m.wordWrap());
    if (m.accessibleName().empty()) setAccessibleName(caption_->text());
    applyCommon(m);
  }

 private:
  QLabel* caption_;
};

// The five mode pictures, each drawn once for all the panels that show it.
QPixmap sharedPicture(const std::string& resource) {
  const std::optional<int> n = pictureNumber(resource);
  if (!n) return {};
  const QString key = QStringLiteral("timercalc-picture-%1").arg(*n);
  QPixmap pixmap;
  if (!QPixmapCache::find(key, &pixmap)) {
    if (auto b = bitmapResource(resource)) pixmap = QPixmap::fromImage(toImage(*b));
    QPixmapCache::insert(key, pixmap);
  }
  return pixmap;
}

class ImageView final : public View<QLabel, THIImage> {
 public:
  using View::View;

 protected:
  void apply(THIImage& m) override {
    // Drawn when first shown: a panel shows one of its five pictures at a time. Later refreshes
    // only show or hide it.
    if (m.visible() && (!drawn_ || *drawn_ != m.resource())) {
      if (const QPixmap picture = sharedPicture(m.resource()); !picture.isNull())
        setPixmap(picture);
      else
        clear();  // a missing picture leaves the place empty
      drawn_ = m.resource();
    }
    applyCommon(m);
  }

 private:
  std::optional<std::string> drawn_;
};

template <class V, class M>
QWidget* attachView(Control& c, QWidget* parent, const QFont& font) {
  auto* view = new V(static_cast<M&>(c), parent, font);
  view->setObjectName(qs(c.name()));
  // Before the first words reach a screen reader, which makes the control's object.
  if (c.accessibleHidden()) view->setProperty(kHiddenProperty, true);
  c.attach(view);
  return view;
}

QWidget* makeView(Control& c, QWidget* parent, const QFont& font) {
  switch (c.kind()) {
    case Control::Kind::Window: {
      auto* view = new WindowView(static_cast<THIMainForm&>(c), font);
      view->setObjectName(qs(c.name()));
      c.attach(view);
      return view;
    }
    case Control::Kind::GroupBox:
      return attachView<GroupBoxView, THIGroupBox>(c, parent, font);
    case Control::Kind::Label:
      return attachView<LabelView, THILabel>(c, parent, font);
    case Control::Kind::Edit:
      return attachView<EditView, THIEdit>(c, parent, font);
    case Control::Kind::NumberEdit:
      return attachView<NumberEditView, THIEditNumber>(c, parent, font);
    case Control::Kind::CheckBox:
      return attachView<CheckBoxView, THICheckBox>(c, parent, font);
    case Control::Kind::Button:
      return attachView<ButtonView, THIButton>(c, parent, font);
    case Control::Kind::Image:
      return attachView<ImageView, THIImage>(c, parent, font);
  }
  return nullptr;
}

// Tab walks the controls in the models' focus order; only they take the focus, and the first
// has it when the window first shows.
void setFocusOrder(Control& root) {
  std::map<int, QWidget*> stops;
  root.forEach([&](Control& c) {
    QWidget* w = widgetOf(c);
    if (!w || c.kind() == Control::Kind::Window) return;
    if (c.focusIndex() < 0)
      w->setFocusPolicy(Qt::NoFocus);
    else
      stops[c.focusIndex()] = w;
  });
  QWidget* before = nullptr;
  for (auto& [index, w] : stops) {
    if (before) QWidget::setTabOrder(before, w);
    before = w;
  }
  if (Control* first = firstFocusStop(root))
    if (QWidget* w = widgetOf(*first)) w->setFocus(Qt::OtherFocusReason);
}

}  // namespace

void installFontSubstitutions() {
  // "MS Sans Serif" and "Microsoft Sans Serif" are close to Arial; Liberation Sans matches Arial's
  // metrics, and Liberation Sans Narrow those of Arial Narrow.
  QFont::insertSubstitutions("MS Sans Serif", {"Microsoft Sans Serif", "Arial", "Liberation Sans"});
  QFont::insertSubstitution("Microsoft Sans Serif", "Liberation Sans");
  QFont::insertSubstitution("Arial", "Liberation Sans");
  QFont::insertSubstitution("Arial Narrow", "Liberation Sans Narrow");
}

QFont fontFor(const FontSpec& spec, int dpiY) {
  QFont f(qs(spec.name));
  f.setPixelSize(std::max(1, fontPixelHeight(spec.points, dpiY)));
  f.setBold(spec.bold);
  return f;
}

QImage toImage(const Bitmap& bitmap) {
  // ARGB32 rows hold 0xAARRGGBB words, as the bitmap does: copy row by row.
  QImage image(bitmap.width, bitmap.height, QImage::Format_ARGB32);
  const auto width = std::size_t(bitmap.width);
  for (int y = 0; y < bitmap.height; ++y)
    std::memcpy(image.scanLine(y), bitmap.pixels.data() + std::size_t(y) * width,
                width * sizeof(std::uint32_t));
  return image;
}

QWidget* buildViews(Control& root) {
  static const bool ownObjects = (QAccessible::installFactory(ownAccessible), true);
  (void)ownObjects;
  const ScreenPort* screen = root.net().platform().screen;
  const int dpiY = (screen ? screen->screen() : ScreenInfo{}).dpiY;
  std::map<const Control*, QWidget*> made;
  // A window has a handful of distinct fonts over its many controls: one QFont for each.
  std::deque<std::pair<FontSpec, QFont>> fonts;  // stable while more are added
  auto fontOf = [&](const FontSpec& spec) -> const QFont& {
    for (const auto& [s, f] : fonts)
      if (s == spec) return f;
    return fonts.emplace_back(spec, fontFor(spec, dpiY)).second;
  };
  QWidget* top = nullptr;
  // A text box lays its empty text out in the application's font as it is made, before it takes
  // its own: with the window's font standing in meanwhile, no face is loaded that nothing shows.
  // QGuiApplication's setter leaves the per-class fonts alone.
  const QFont applicationFont = QGuiApplication::font();
  QGuiApplication::setFont(fontOf(root.font()));
  root.forEach([&](Control& c) {
    auto parent = c.parent() ? made.find(c.parent()) : made.end();
    QWidget* w = makeView(c, parent == made.end() ? nullptr : parent->second, fontOf(c.font()));
    made[&c] = w;
    if (!top) top = w;
  });
  QGuiApplication::setFont(applicationFont);
  // A screen reader reads the window's panels in the order of the widget's children: Tab's.
  // The panels do not overlap, so stacking them so changes no pixel.
  for (Control* k : childrenInFocusOrder(root))
    if (QWidget* w = widgetOf(*k)) w->raise();
  if (auto* window = dynamic_cast<WindowView*>(top)) {
    window->makeStatus();
    window->watchDrops();
  }
  setFocusOrder(root);
  return top;
}

QWidget* widgetOf(const Control& control) { return dynamic_cast<QWidget*>(control.view()); }

QWidget* findWidget(Control& root, const std::string& name) {
  Control* c = root.find(name);
  return c ? widgetOf(*c) : nullptr;
}

void setCloseHandler(QWidget* window, std::function<void()> handler) {
  if (auto* view = dynamic_cast<WindowView*>(window)) view->setCloseHandler(std::move(handler));
}

}  // namespace tc::gui
