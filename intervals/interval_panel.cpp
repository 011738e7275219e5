/*
 * Builds one interval's editor as a network of linked elements. Changes of the entries and the
 * pulse box meet in one hub, which runs the on-time, off-time and pulse text units in turn. Only a
 * pass that gets through all three fires the panel's output and redraws the mode picture. Event
 * links carry that run, while data links let each unit read the entries and the other units'
 * results.
 */
#include "intervals/interval_panel.h"

#include <stdexcept>
#include <string>

namespace tc {

// A ticked box reads as 1, which goes unchanged to out 1 for the pulse entry. The two channels are
// wired crosswise into invert, so the same 1 leaves out 0 as 0 for the off-time entries.
void EnableUnit::build() {
  auto& readBox = make<THIDoData>(net());
  auto& hub = make<THIHub>(net(), 1, 2);
  auto& toChannel = make<THIIndexToChanel>(net(), 2);
  auto& invert = make<THIChanelToIndex>(net(), 2);

  link(entry(0), readBox.in(0));
  link(readBox.out(0), hub.in(0));
  link(hub.out(0), toChannel.in(0));
  link(hub.out(1), exit(1));
  link(toChannel.out(0), invert.in(1));  // not ticked: 1
  link(toChannel.out(1), invert.in(0));  // ticked: 0
  link(invert.out(0), exit(0));
  link(readBox.din(0), param(0));
}

IntervalPanel::IntervalPanel(Network& net, Control* parent, int n)
    : TClassMultiBase(net, 0, 1, 0, 1), parent_(parent), n_(n) {}

std::string IntervalPanel::captionOf(int n) { return kCaptionWord + std::to_string(n); }

// Numbers run on from panel to panel, five each: panel 3, picture 2 gives 5 * 2 + 2, "BITMAP12".
// Reordering kPictures therefore changes which resource each mode shows.
std::string IntervalPanel::resourceOf(int n, size_t picture) {
  return "BITMAP" + std::to_string(5 * (n - 1) + int(picture));
}

// Searches by mode because kPictures is in resource order, not mode order. Call it after build():
// until then the pointers are null.
THIImage& IntervalPanel::picture(IntervalMode mode) const {
  // the selector's outputs 0..4 drive these, by mode index
  for (size_t i = 0; i < kPictures.size(); ++i)
    if (kPictures[i].mode == mode) return *pictures_[i];
  throw std::out_of_range("no picture shows mode " + std::to_string(int(mode)));
}

TData IntervalPanel::mode() const { return modeMemory_->value(); }

void IntervalPanel::build() {
  const FontSpec arial{"Arial", 9, false, 204};
  const FontSpec heading{"Arial", 9, true, 204};
  const FontSpec frameFont{"MS Sans Serif", 10, false, 1};
  const FontSpec boxFont{"MS Sans Serif", 8, false, 1};

  // Controls, in creation order; all but the frame sit in the frame.
  frame_ = &make<THIGroupBox>(net(), parent_, Rect{frameLeftOf(n_), 10, 110, 295}, captionOf(n_),
                              frameFont);
  frame_->setName("interval" + std::to_string(n_));
  auto entry = [&](THIEditNumber*& slot, Rect r, size_t maxLength, const char* name) {
    slot = &make<THIEditNumber>(net(), frame_, r, arial, maxLength, THIEditNumber::Syntax::Digits);
    slot->setName(name);
  };
  auto label = [&](Rect r, const char* text, const FontSpec& font) {
    make<THILabel>(net(), frame_, r, text, font);
  };
  entry(onHours_, {13, 50, 50, 20}, 2, "onHours");
  entry(onMinutes_, {13, 75, 50, 20}, 2, "onMinutes");
  entry(offHours_, {13, 135, 50, 20}, 2, "offHours");
  entry(offMinutes_, {13, 160, 50, 20}, 2, "offMinutes");
  label({70, 137, 36, 19}, "часов", arial);
  label({70, 162, 37, 19}, "минут", arial);
  label({20, 107, 78, 19}, "Отключить в", heading);
  label({20, 22, 72, 19}, "Включить в", heading);
  label({70, 52, 36, 19}, "часов", arial);
  label({70, 77, 37, 19}, "минут", arial);
  pulseBox_ = &make<THICheckBox>(net(), frame_, Rect{15, 195, 80, 20}, "импульс", boxFont);
  pulseBox_->setName("pulseBox");
  // Three digits admit up to 999, so limit_ has to hold the value to 255, the most two hexadecimal
  // digits can carry.
  entry(pulse_, {13, 220, 50, 20}, 3, "pulse");
  label({70, 222, 23, 19}, "сек", arial);
  // All five share one rectangle, so the selector must keep all but the current one hidden.
  for (size_t i = 0; i < pictures_.size(); ++i) {
    pictures_[i] = &make<THIImage>(net(), frame_, Rect{15, 255, 85, 25}, resourceOf(n_, i));
    pictures_[i]->setName(kPictures[i].name);
  }

  // Connecting elements.
  auto& startupTimer = make<THITimer>(net(), kStartupMs);
  auto& changeHub = make<THIHub>(net(), 7, 2);
  auto& announceHub = make<THIHub>(net(), 1, 2);
  auto& onClamp = make<THIEventSplit>(net(), 2);
  auto& offClamp = make<THIEventSplit>(net(), 2);
  auto& modeToIndex = make<THIChanelToIndex>(net(), 5);
  modeMemory_ = &make<THIMemory>(net());
  auto& enableHub = make<THIHub>(net(), 1, 2);
  auto& valueCable = make<THIDataBundle>(net(), 4);

  // Must precede the links, which dereference the unit pointers set here.
  makeUnits();

  // Event links.
  link(onHours_->out(0), changeHub.in(0));
  link(onMinutes_->out(0), changeHub.in(1));
  link(offHours_->out(0), changeHub.in(2));
  link(offMinutes_->out(0), changeHub.in(3));
  // The pulse entry passes its limit before the hub: 40 goes on, while 300 sends 255 back to the
  // entry instead.
  link(pulse_->out(0), limit_->in(0));
  link(limit_->out(0), changeHub.in(4));
  link(limit_->out(1), pulse_->in(0));
  // Starts a first pass without waiting for an edit.
  link(startupTimer.out(0), changeHub.in(5));
  link(pulseBox_->out(0), changeHub.in(6));
  link(changeHub.out(0), onTime_->in(0));
  link(changeHub.out(1), enable_->in(0));
  // Off-time runs only once on-time has stored its text. A value out of range leaves by out 1
  // instead, back to its own entry, and that pass ends unannounced.
  link(onTime_->out(0), offTime_->in(0));
  link(onTime_->out(1), onClamp.in(0));
  link(onClamp.out(0), onHours_->in(0));
  link(onClamp.out(1), onMinutes_->in(0));
  link(offTime_->out(0), pulseText_->in(0));
  link(offTime_->out(1), offClamp.in(0));
  link(offClamp.out(0), offHours_->in(0));
  link(offClamp.out(1), offMinutes_->in(0));
  link(pulseText_->out(0), announceHub.in(0));
  link(announceHub.out(0), exit(0));
  link(announceHub.out(1), decision_->in(0));
  for (size_t k = 0; k < 5; ++k) link(decision_->out(k), modeToIndex.in(k));
  // Mode 0 is signalled before any other, so a pulse stores 0 and then its own index; the picture
  // of the last one stays.
  link(modeToIndex.out(0), modeMemory_->in(0));
  link(modeMemory_->out(0), selector_->in(0));
  for (int32_t k = kModeNone; k <= kModePulse; ++k)
    link(selector_->out(size_t(k)), picture(IntervalMode(k)).in(0));
  link(enable_->out(0), enableHub.in(0));
  link(enableHub.out(0), offHours_->in(1));
  link(enableHub.out(1), offMinutes_->in(1));
  link(enable_->out(1), pulse_->in(1));

  // Data links.
  link(onTime_->din(0), onMinutes_->dout(0));
  // Minutes are input 0 and hours input 1, the reverse of the limit wires above, where 0 means
  // hours.
  link(onTime_->din(1), onHours_->dout(0));
  link(offTime_->din(0), offMinutes_->dout(0));
  link(offTime_->din(1), offHours_->dout(0));
  link(pulseText_->din(0), pulse_->dout(0));
  link(limit_->din(0), pulse_->dout(0));
  link(decision_->din(0), onTime_->dout(0));
  link(decision_->din(1), offTime_->dout(0));
  link(decision_->din(2), pulseBox_->dout(0));
  link(decision_->din(3), pulse_->dout(0));
  link(selector_->din(0), modeMemory_->dout(0));
  link(enable_->din(0), pulseBox_->dout(0));
  link(valueCable.din(0), onTime_->dout(1));
  link(valueCable.din(1), offTime_->dout(1));
  link(valueCable.din(2), pulseText_->dout(0));
  link(valueCable.din(3), pulseBox_->dout(0));
  link(result(0), valueCable.dout(0));

  // makeUnits() only constructed the units; their inner elements are made here, so a new unit must
  // join this list too.
  for (TClassMultiBase* unit : std::initializer_list<TClassMultiBase*>{
           selector_, onTime_, pulseText_, decision_, offTime_, limit_, enable_})
    unit->build();
}

}  // namespace tc
