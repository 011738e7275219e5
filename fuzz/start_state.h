// One headless window for every fuzz input, brought back between inputs to the state a fresh one
// starts in: building a network for each input costs more than most inputs themselves.
#pragma once

#include <string>
#include <vector>

#include "app/headless.h"
#include "correction/correction_panel.h"
#include "correction/reset_panel.h"
#include "elements/controls.h"
#include "intervals/interval_panel.h"

namespace tc::fuzz {

// What a user can see of every control and what an entry's next edit starts from, one line each.
inline void describeControls(const Control& c, std::string& out) {
  out += std::to_string(int(c.kind())) + (c.enabled() ? " on" : " off") +
         (c.visible() ? " shown" : " hidden");
  if (auto* l = dynamic_cast<const THILabel*>(&c)) out += " label \"" + l->caption() + "\"";
  if (auto* e = dynamic_cast<const THIEdit*>(&c))
    out += " text \"" + e->text() + "\" caret " + std::to_string(e->caret());
  if (auto* n = dynamic_cast<const THIEditNumber*>(&c))
    out += " number \"" + n->text() + "\" caret " + std::to_string(n->caret()) + " selection " +
           std::to_string(n->selectionLength());
  if (auto* b = dynamic_cast<const THICheckBox*>(&c)) out += b->checked() ? " ticked" : " clear";
  if (auto* i = dynamic_cast<const THIImage*>(&c)) out += " image " + i->resource();
  out += "\n";
  for (const Control* child : c.children()) describeControls(*child, out);
}

inline std::string describe(HeadlessCalculator& calc) {
  std::string out;
  describeControls(calc.form().window(), out);
  out += calc.code() + "\n";
  for (const std::string& line : calc.lines()) out += line + "\n";
  return out;
}

class ReusedCalculator {
 public:
  ReusedCalculator() {
    auto& f = calc_.form();
    for (int k = 1; k <= 8; ++k) {
      IntervalPanel& p = f.interval(k);
      for (THIEditNumber* e : {&p.onHours(), &p.onMinutes(), &p.offHours(), &p.offMinutes()})
        start_.push_back({e, e->text(), e->caret(), e->selectionLength()});
      pulses_.push_back(
          {&p.pulse(), p.pulse().text(), p.pulse().caret(), p.pulse().selectionLength()});
      ticked_.push_back(p.pulseBox().checked());
    }
    for (THIEditNumber* e : {&f.resetPanel().hoursBox(), &f.resetPanel().minutesBox(),
                             &f.correctionPanel().entryBox()})
      start_.push_back({e, e->text(), e->caret(), e->selectionLength()});
  }

  // The window as a fresh one starts: every entry that shows another text, caret or selection is
  // typed back to its start text with its start caret, so that a refused key puts back what it
  // would put back in a fresh window, and every pulse box is as it started. An entry that shows
  // its start state is left alone: typing costs as much as the user's own actions. A pulse length
  // takes typing only while its box is ticked.
  HeadlessCalculator& fresh() {
    auto& f = calc_.form();
    for (int k = 1; k <= 8; ++k) {
      THICheckBox& box = f.interval(k).pulseBox();
      const Entry& p = pulses_[std::size_t(k - 1)];
      if (!p.shown()) {
        if (!box.checked()) box.userClick();
        p.box->userEdit(p.text, p.caret);
      }
      if (box.checked() != ticked_[std::size_t(k - 1)]) box.userClick();
    }
    for (const Entry& e : start_)
      if (!e.shown()) e.box->userEdit(e.text, e.caret);
    return calc_;
  }

 private:
  struct Entry {
    THIEditNumber* box;
    std::string text;
    int caret;
    int selection;
    bool shown() const {
      return box->text() == text && box->caret() == caret && box->selectionLength() == selection;
    }
  };
  HeadlessCalculator calc_;
  std::vector<Entry> start_, pulses_;
  std::vector<bool> ticked_;
};

}  // namespace tc::fuzz
