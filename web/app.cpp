// The program in a browser: the ports and a view for every control model, each a call into the
// page's script (web/library.js, web/page.js), and the calls the page makes back for the user's
// actions. The page never closes its window, so the network lives as long as the page.
#include <emscripten.h>
#include <emscripten/bind.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/day_chart_feed.h"
#include "app/focus_order.h"
#include "app/json_text.h"
#include "app/main_form.h"
#include "app/program.h"
#include "app/text_offsets.h"
#include "app/window_commands.h"
#include "elements/controls.h"
#include "elements/ports.h"
#include "intervals/day_chart.h"
#include "resources/bitmap.h"
#include "save/file_io.h"
#include "save/save_dialog.h"
#include "save/web_files.h"

// The page's side (web/library.js). The binding and each control's description are JSON
// objects, so that the page reads every value by its name.
extern "C" {
void tc_page_bind(const char* binding);
void tc_page_make(const char* control);
void tc_page_show(int id, const char* text, int caret, int selection, int enabled, int visible,
                  int checked);
void tc_page_speak(int id, const char* name, const char* description, int focus);
void tc_page_status(const char* words);
void tc_page_picture(int id, const uint32_t* pixels, int width, int height);
void tc_page_icon(const uint32_t* pixels, int width, int height);
void tc_page_order(int id, const char* children);
void tc_page_first_focus(int id);
void tc_page_ready(int commands, const char* commandTable, const char* openCaption,
                   const char* writeCaption, double inputLimit, const char* chartTitle);
void tc_page_chart_changed();
void tc_page_message(const char* text, const char* caption);
void tc_page_timer_start(double id, int milliseconds);
void tc_page_timer_cancel(double id);
int tc_page_download(const char* name, const char* bytes, int length);
}

namespace tc::web {
namespace {

constexpr int kDpiY = 96;  // CSS pixels: a point is 96/72 of them

// The names the page knows the core's values by. A value without a name here is a fault the
// compiler reports (-Wswitch); nullptr marks the end of an enumeration.
const char* kindName(Control::Kind kind) {
  switch (kind) {
    case Control::Kind::Window:
      return "window";
    case Control::Kind::GroupBox:
      return "group";
    case Control::Kind::Label:
      return "label";
    case Control::Kind::Edit:
      return "edit";
    case Control::Kind::NumberEdit:
      return "number";
    case Control::Kind::CheckBox:
      return "check";
    case Control::Kind::Button:
      return "button";
    case Control::Kind::Image:
      return "image";
  }
  return nullptr;
}

const char* colourName(Colour colour) {
  switch (colour) {
    case Colour::ButtonFace:
      return "buttonFace";
    case Colour::Window:
      return "window";
  }
  return nullptr;
}

// CSS's own words for text-align.
const char* alignName(Align align) {
  switch (align) {
    case Align::Left:
      return "left";
    case Align::Center:
      return "center";
    case Align::Right:
      return "right";
  }
  return nullptr;
}

const char* syntaxName(THIEditNumber::Syntax syntax) {
  switch (syntax) {
    case THIEditNumber::Syntax::Digits:
      return "digits";
    case THIEditNumber::Syntax::Integer:
      return "integer";
  }
  return nullptr;
}

// The page's font stacks for the window's faces: each face, then those with its metrics that a
// browser is likelier to have, then the generic family.
struct FaceStack {
  const char* face;
  const char* css;
};
constexpr FaceStack kFaceStacks[] = {
    {"Arial", R"("Arial", "Liberation Sans", sans-serif)"},
    {"Arial Narrow", R"("Arial Narrow", "Liberation Sans Narrow", sans-serif)"},
    {"MS Sans Serif", R"("MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", sans-serif)"},
};

// One JSON object, written member by member.
class JsonObject {
 public:
  JsonObject& number(std::string_view name, int value) { return raw(name, std::to_string(value)); }
  JsonObject& flag(std::string_view name, bool value) {
    return raw(name, value ? "true" : "false");
  }
  JsonObject& text(std::string_view name, std::string_view value) {
    return raw(name, jsonString(value));
  }
  JsonObject& raw(std::string_view name, std::string_view json) {
    text_ += (text_.size() > 1 ? "," : "") + jsonString(name) + ":" + std::string(json);
    return *this;
  }
  std::string str() const { return text_ + "}"; }

 private:
  std::string text_ = "{";
};

// The names of an enumeration's values, 0 upwards.
template <typename Enum>
std::string namesOf(const char* (*name)(Enum)) {
  std::string json = "[";
  for (int i = 0; const char* n = name(Enum(i)); ++i) json += (i ? "," : "") + jsonString(n);
  return json + "]";
}

// What the page takes from the core before the first control: the names of the values that
// describe controls, the window's size, the font stacks and the caption of what it says of a save.
std::string bindingJson() {
  JsonObject faces;
  for (const FaceStack& f : kFaceStacks) faces.text(f.face, f.css);
  return JsonObject()
      .raw("kinds", namesOf(kindName))
      .raw("colours", namesOf(colourName))
      .raw("aligns", namesOf(alignName))
      .raw("syntaxes", namesOf(syntaxName))
      .raw("window", JsonObject()
                         .number("width", TClassMainForm_2577B50::kWidth)
                         .number("height", TClassMainForm_2577B50::kHeight)
                         .str())
      .raw("fonts", JsonObject().text("default", FontSpec{}.name).raw("faces", faces.str()).str())
      .text("saveCaption", kSaveCaption)
      .str();
}

class Timers final : public TimerPort {
 public:
  TimerId startOneShot(int milliseconds, std::function<void()> tick) override {
    const TimerId id = next_++;
    pending_.emplace(id, std::move(tick));
    tc_page_timer_start(double(id), milliseconds < 0 ? 0 : milliseconds);
    return id;
  }
  void cancel(TimerId id) override {
    if (pending_.erase(id)) tc_page_timer_cancel(double(id));
  }
  void tick(TimerId id) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    std::function<void()> f = std::move(it->second);
    pending_.erase(it);
    f();
  }

 private:
  TimerId next_ = 1;
  std::map<TimerId, std::function<void()>> pending_;
};

// A modal dialog of the page; the chain that asked goes on at once, as nothing waits for its OK.
class Messages final : public MessagePort {
 public:
  void showMessage(const std::string& text, const std::string& caption) override {
    tc_page_message(text.c_str(), caption.c_str());
  }
};

class Screen final : public ScreenPort {
 public:
  ScreenInfo screen() const override {
    ScreenInfo s;
    s.width = EM_ASM_INT({ return screen.width | 0; });
    s.height = EM_ASM_INT({ return screen.height | 0; });
    s.dpiY = kDpiY;
    return s;
  }
};

// The save dialog's offered name is the download's name.
class SaveDialog final : public SaveDialogPort {
 public:
  std::optional<std::string> askSavePath(const SaveDialogRequest& request) override {
    return request.offeredName;
  }
};

// The page's file picker runs before the command: the dialog answers with the file it picked.
class OpenDialog final : public OpenDialogPort {
 public:
  std::optional<std::string> askOpenPath(const OpenDialogRequest&) override {
    std::optional<std::string> picked = std::move(picked_);
    picked_.reset();
    return picked;
  }
  void pick(std::string name) { picked_ = std::move(name); }

 private:
  std::optional<std::string> picked_;
};

class View final : public ControlView {
 public:
  explicit View(int id) : id_(id) {}
  void refresh(const Control& c) override {
    std::string text;
    int caret = 0, selection = 0, checked = 0;
    switch (c.kind()) {
      case Control::Kind::Window:
        text = static_cast<const THIMainForm&>(c).title();
        break;
      case Control::Kind::GroupBox:
        text = static_cast<const THIGroupBox&>(c).caption();
        break;
      case Control::Kind::Label:
        text = static_cast<const THILabel&>(c).caption();
        break;
      case Control::Kind::Edit: {
        const auto& e = static_cast<const THIEdit&>(c);
        text = e.text();
        caret = e.caret();
        break;
      }
      case Control::Kind::NumberEdit: {
        const auto& e = static_cast<const THIEditNumber&>(c);
        text = e.text();
        caret = e.caret();
        selection = e.selectionLength();
        break;
      }
      case Control::Kind::CheckBox: {
        const auto& b = static_cast<const THICheckBox&>(c);
        text = b.caption();
        checked = b.checked() ? 1 : 0;
        break;
      }
      case Control::Kind::Button:
        text = static_cast<const THIButton&>(c).caption();
        break;
      case Control::Kind::Image:
        break;
    }
    // The page counts carets in UTF-16 units.
    const int start = utf16Offset(text, caret), end = utf16Offset(text, caret + selection);
    tc_page_show(id_, text.c_str(), start, end - start, c.enabled() ? 1 : 0, c.visible() ? 1 : 0,
                 checked);
    if (!spoken_ || c.accessibleName() != name_ || c.accessibleDescription() != description_) {
      spoken_ = true;
      name_ = c.accessibleName();
      description_ = c.accessibleDescription();
      tc_page_speak(id_, name_.c_str(), description_.c_str(), c.focusIndex());
    }
  }

 private:
  int id_;
  // What the page was last told a screen reader should say.
  bool spoken_ = false;
  std::string name_, description_;
};

struct Page {
  Timers timers;
  Messages messages;
  Screen screen;
  SaveDialog saveDialog;
  OpenDialog openDialog;
  Platform platform{&timers, &messages, &screen, &saveDialog, &openDialog};
  std::unique_ptr<Network> net;
  std::unique_ptr<TClassMainForm_2577B50> form;
  std::unique_ptr<WindowCommands> commands;
  std::vector<Control*> controls;  // by the page's id
  std::vector<std::unique_ptr<View>> views;
  std::unique_ptr<DayChartFeed> chart;  // made when the chart is first asked for
  std::string chartSvg;                 // the last one drawn, while the page reads it
};

Page& page() {
  static Page* p = new Page;  // lives as long as the page; never freed
  return *p;
}

// Makes an element of the page for every control under the window, parents first.
void buildViews(THIMainForm& window) {
  Page& p = page();
  std::map<const Control*, int> ids;
  window.forEach([&](Control& c) {
    const int id = int(p.controls.size());
    ids[&c] = id;
    p.controls.push_back(&c);
    const Rect& r = c.rect();
    JsonObject d;
    d.number("id", id)
        .number("parent", c.parent() ? ids.at(c.parent()) : -1)
        .text("kind", kindName(c.kind()))
        .text("name", c.name())
        .number("left", r.left)
        .number("top", r.top)
        .number("width", r.width)
        .number("height", r.height)
        .text("font", c.font().name)
        .number("fontPx", fontPixelHeight(c.font().points, kDpiY))
        .flag("bold", c.font().bold)
        .text("colour", colourName(c.colour()))
        .flag("hidden", c.accessibleHidden());
    switch (c.kind()) {
      case Control::Kind::NumberEdit: {
        const auto& e = static_cast<THIEditNumber&>(c);
        d.number("maxLength", int(e.maxLength())).text("syntax", syntaxName(e.syntax()));
        break;
      }
      case Control::Kind::Edit:
        d.flag("readOnly", static_cast<THIEdit&>(c).readOnly());
        break;
      case Control::Kind::Label: {
        const auto& l = static_cast<THILabel&>(c);
        d.text("align", alignName(l.align())).flag("autoSize", l.autoSize());
        break;
      }
      case Control::Kind::Button:
        d.flag("wordWrap", static_cast<THIButton&>(c).wordWrap());
        break;
      default:
        break;
    }
    tc_page_make(d.str().c_str());
    if (c.kind() == Control::Kind::Image) {
      if (auto b = bitmapResource(static_cast<THIImage&>(c).resource()))
        tc_page_picture(id, b->pixels.data(), b->width, b->height);
    }
    p.views.push_back(std::make_unique<View>(id));
    c.attach(p.views.back().get());
  });
}

// The order in which Tab reaches each container's controls.
void orderViews(THIMainForm& window) {
  Page& p = page();
  std::map<const Control*, int> ids;
  for (size_t i = 0; i < p.controls.size(); ++i) ids[p.controls[i]] = int(i);
  window.forEach([&](Control& c) {
    if (c.children().empty()) return;
    std::string order;
    for (const Control* k : childrenInFocusOrder(c))
      order += (order.empty() ? "" : ",") + std::to_string(ids.at(k));
    tc_page_order(ids.at(&c), order.c_str());
  });
}

// The control that has the focus when the page opens.
void focusFirst(THIMainForm& window) {
  Page& p = page();
  Control* first = firstFocusStop(window);
  for (size_t i = 0; first && i < p.controls.size(); ++i)
    if (p.controls[i] == first) tc_page_first_focus(int(i));
}

Control* control(int id) {
  Page& p = page();
  return id >= 0 && size_t(id) < p.controls.size() ? p.controls[size_t(id)] : nullptr;
}

}  // namespace
}  // namespace tc::web

using tc::web::page;

extern "C" {

// The carets come in the page's UTF-16 units.
EMSCRIPTEN_KEEPALIVE void tc_user_edit(int id, const char* text, int caret) {
  if (auto* c = tc::web::control(id); c && c->kind() == tc::Control::Kind::NumberEdit)
    static_cast<tc::THIEditNumber*>(c)->userEdit(text, tc::utf8Offset(text, caret));
}

EMSCRIPTEN_KEEPALIVE void tc_user_caret(int id, int caret) {
  if (auto* c = tc::web::control(id); c && c->kind() == tc::Control::Kind::Edit) {
    auto* edit = static_cast<tc::THIEdit*>(c);
    edit->userCaret(tc::utf8Offset(edit->text(), caret));
  }
}

EMSCRIPTEN_KEEPALIVE void tc_user_click(int id) {
  tc::Control* c = tc::web::control(id);
  if (!c) return;
  if (c->kind() == tc::Control::Kind::CheckBox) static_cast<tc::THICheckBox*>(c)->userClick();
  if (c->kind() == tc::Control::Kind::Button) static_cast<tc::THIButton*>(c)->userClick();
}

EMSCRIPTEN_KEEPALIVE void tc_timer_tick(double id) {
  page().timers.tick(tc::TimerPort::TimerId(id));
}

// A file the user handed the page. command 0: a dropped file; 1: open settings (Ctrl+O or the
// context menu); 2: write into firmware. The window's own commands do the rest.
EMSCRIPTEN_KEEPALIVE void tc_hand_in(const char* name, const char* bytes, int length, int command) {
  tc::web::Page& p = page();
  if (!p.form) return;
  tc::web::handInFile(name, std::string(bytes, size_t(length)));
  tc::THIMainForm& window = p.form->window();
  if (command == 0) {
    window.userDropFile(name);
  } else {
    p.openDialog.pick(name);
    window.userCommand(command == 1 ? tc::WindowCommand::OpenSettings
                                    : tc::WindowCommand::WriteFirmware);
  }
  tc::web::letGoOfFile();
}

// The day chart as SVG text, width x height units, its type textSize units high, with a grey line
// at the second of the day `now` (none if negative). Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* tc_day_chart(int width, int height, int now, int textSize) {
  tc::web::Page& p = page();
  if (!p.form) return "";
  if (!p.chart)
    p.chart = std::make_unique<tc::DayChartFeed>(p.form->window(), [] { tc_page_chart_changed(); });
  const std::optional<int> line = now < 0 ? std::nullopt : std::optional<int>(now);
  p.chartSvg = tc::dayChartSvg(p.chart->day().value_or(tc::Day{}), width, height, line, textSize);
  return p.chartSvg.c_str();
}

}  // extern "C"

// The window's placement rule for the chart's panel, with the page's viewport as the screen, and
// the least size the chart's texts need; the window's words for a firmware file that changed while
// it was written.
EMSCRIPTEN_BINDINGS(timercalc_page) {
  emscripten::value_object<tc::Rect>("Rect")
      .field("left", &tc::Rect::left)
      .field("top", &tc::Rect::top)
      .field("width", &tc::Rect::width)
      .field("height", &tc::Rect::height);
  emscripten::function("chartWindowPlace", &tc::chartWindowPlace);
  // The least size of a chart `width` wide (0: with the legend on one line) in type `textSize`
  // units high, below which the panel scrolls it.
  emscripten::value_object<tc::DayChartSize>("DayChartSize")
      .field("width", &tc::DayChartSize::width)
      .field("height", &tc::DayChartSize::height);
  emscripten::function(
      "chartMinimum", +[](int textSize, int width) {
        tc::DayChartType type;
        type.size = textSize;
        return tc::dayChartMinimum(type, width);
      });
  emscripten::function("firmwareChangedMessage", &tc::firmwareChangedMessage);
}

int main(int argc, char** argv) {
  tc::web::Page& p = page();
  const std::optional<std::string> first = tc::firstArgument(argc, argv);
  if (tc::isInfoSwitch(first)) {
    p.messages.showMessage(tc::kInfoText, tc::kInfoCaption);
    return 0;
  }
  tc_page_bind(tc::web::bindingJson().c_str());
  tc::web::setDownload([](const std::string& name, std::string_view bytes) {
    return tc_page_download(name.c_str(), bytes.data(), int(bytes.size())) != 0;
  });
  const tc::Bitmap icon = tc::iconResource();
  tc_page_icon(icon.pixels.data(), icon.width, icon.height);

  // As runProgram does, but the page's loop is the browser's own and never ends.
  p.net = std::make_unique<tc::Network>(p.platform);
  p.form = std::make_unique<tc::TClassMainForm_2577B50>(*p.net);
  p.form->build();
  p.commands = std::make_unique<tc::WindowCommands>(*p.form);
  tc::web::buildViews(p.form->window());
  tc::web::orderViews(p.form->window());
  p.form->window().onStatus([](const std::string& words) { tc_page_status(words.c_str()); });
  p.net->makeLive();
  p.net->runStartup();
  tc_page_ready(p.form->window().hasCommands() ? 1 : 0, tc::commandTableJson().c_str(),
                tc::kOpenSettingsCaption, tc::kWriteFirmwareCaption, double(tc::kMaxInputBytes),
                tc::kDayChartTitle);
  tc::web::focusFirst(p.form->window());
  return 0;
}
