// One table of key sequences for the numeric entries, run through the headless models, the Qt
// window and the Windows window: every front end must end with the same text. Each row starts on
// a freshly started window.
//
// Keys: '*' selects all, '<' is Backspace, '>' Delete, '[' Home, ']' End, '{' and '}' the left
// and right arrows; any other character is typed.
#pragma once

#include <algorithm>
#include <ostream>
#include <string>

#include "app/main_form.h"
#include "correction/correction_panel.h"
#include "correction/reset_panel.h"
#include "elements/controls.h"
#include "intervals/interval_panel.h"

namespace tc::entrykeys {

struct Row {
  const char* entry;  // "on hours", "on minutes", "pulse" (its box ticked first), "correction",
                      // "reset hours"
  const char* keys;
  const char* text;  // what the entry shows at the end
};

inline constexpr Row kRows[] = {
    // limits written back ("*" first: the start "0" selected, so typing replaces it)
    {"on minutes", "*75", "59"},
    {"on hours", "*24", "23"},
    {"on hours", "*2[9", "23"},
    {"pulse", "*300", "255"},
    {"pulse", "*25]5", "255"},
    // the length limit: the box refuses what does not fit
    {"pulse", "*9999", "255"},
    {"on minutes", "*123", "12"},
    {"reset hours", "*1234", "23"},
    // leading zeros stand
    {"on hours", "*07", "07"},
    // refused keys: the last valid text back, with the caret remembered with it
    {"on minutes", "*5*x9", "59"},
    {"on minutes", "*1{a2", "12"},
    {"correction", "*12a3", "123"},
    {"correction", "*0xg5", "05"},
    // emptied boxes: "0", selected, so typing replaces it
    {"on minutes", "*7<3", "3"},
    {"on minutes", "*<<7", "7"},
    {"on minutes", "*<>7", "7"},
    {"on hours", "*12[<", "12"},
    {"correction", "*<-", "-"},
    // a refused key in an emptied box: the "0" back with the caret of the last typed number, as
    // far as the one character allows (none typed yet: the start, 0)
    {"on minutes", "*<x75", "59"},
    {"on minutes", "*45*<x75", "07"},
    {"pulse", "*<*q999", "255"},
    {"pulse", "*123*<*q999", "099"},
    {"reset hours", "*12*<x5", "05"},
    // signs and prefixes stand without a value until a digit follows
    {"correction", "*-5", "-5"},
    {"correction", "*$ff", "$ff"},
    {"correction", "*-*x", "0"},
};

// Rows name themselves in test reports.
inline void PrintTo(const Row& row, std::ostream* out) {
  *out << row.entry << " \"" << row.keys << "\" -> \"" << row.text << "\"";
}

inline THIEditNumber& entryOf(TClassMainForm_2577B50& form, const std::string& name) {
  IntervalPanel& p = form.interval(1);
  if (name == "on hours") return p.onHours();
  if (name == "on minutes") return p.onMinutes();
  if (name == "pulse") return p.pulse();
  if (name == "correction") return form.correctionPanel().entryBox();
  return form.resetPanel().hoursBox();
}

// A single-line edit control of the system, as far as the entries use it: a selection, a caret,
// a length limit that refuses what does not fit; every change of text goes to the model, which
// then shows its own text, caret and selection.
class SimulatedEdit {
 public:
  explicit SimulatedEdit(THIEditNumber& model) : model_(model) { show(); }

  void key(char k) {
    const int n = int(text_.size());
    switch (k) {
      case '*':
        anchor_ = 0;
        caret_ = n;
        return;
      case '[':
      case ']':
        caret_ = anchor_ = (k == '[' ? 0 : n);
        return;
      case '{':
      case '}': {
        const int to = hasSelection() ? (k == '{' ? start() : end())
                                      : std::clamp(caret_ + (k == '{' ? -1 : 1), 0, n);
        caret_ = anchor_ = to;
        return;
      }
      case '<':
      case '>':
        if (hasSelection()) {
          replace("");
        } else if (k == '<' && caret_ > 0) {
          anchor_ = caret_ - 1;
          replace("");
        } else if (k == '>' && caret_ < n) {
          anchor_ = caret_ + 1;
          replace("");
        }
        return;
      default:
        if (text_.size() - size_t(end() - start()) + 1 > model_.maxLength()) return;  // refused
        replace(std::string(1, k));
    }
  }
  const std::string& text() const { return text_; }

 private:
  bool hasSelection() const { return anchor_ != caret_; }
  int start() const { return std::min(anchor_, caret_); }
  int end() const { return std::max(anchor_, caret_); }
  void replace(const std::string& with) {
    const int at = start();
    const std::string next = text_.substr(0, size_t(at)) + with + text_.substr(size_t(end()));
    if (next == text_ && with.empty()) return;  // nothing deleted; typing always counts
    text_ = next;
    caret_ = anchor_ = at + int(with.size());
    model_.userEdit(text_, caret_);
    show();
  }
  void show() {
    text_ = model_.text();
    anchor_ = model_.caret();
    caret_ = anchor_ + model_.selectionLength();
    if (model_.selectionLength() == 0) caret_ = anchor_;
  }

  THIEditNumber& model_;
  std::string text_;
  int anchor_ = 0, caret_ = 0;
};

}  // namespace tc::entrykeys
