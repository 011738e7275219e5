// The editor of one of the timer's eight switching intervals: a framed group of entries that
// keeps four values ready for the main window, announces every change and pictures the mode.
#pragma once

#include <array>
#include <string>
#include <type_traits>

#include "elements/controls.h"
#include "elements/kinds.h"
#include "intervals/mode_units.h"
#include "intervals/time_units.h"

namespace tc {

// Enables the entries that apply. in 0: run. out 0: 1 when the pulse box is not ticked, else 0
// (the off-time entries); out 1: the box state itself (the pulse entry). din 0: the box state.
class EnableUnit : public TClassMultiBase {
 public:
  explicit EnableUnit(Network& net) : TClassMultiBase(net, 1, 2, 1, 0) {}
  void build() override;
};

// The panel design. Seen from the main window: out 0 fires once per complete computation pass,
// with the pulse text; dout 0 is the value cable, read by wire: 0 on-time text, 1 off-time text,
// 2 pulse text, 3 the pulse box state (0/1) at the moment of reading; any other wire gives
// nothing, and a text not yet computed reads as nothing.
//
// Each of the eight panels is its own class (interval_panels.h), which names the classes of its
// sub-units; the design is the same for all.
class IntervalPanel : public TClassMultiBase {
 public:
  static constexpr int kPanels = 8;
  static constexpr int kStartupMs = 100;
  // The pictures in creation order, which is also the order of their resource numbers, each
  // with the mode it shows.
  struct PictureOf {
    IntervalMode mode;
    const char* name;
  };
  static constexpr std::array<PictureOf, 5> kPictures = {{{kModeOff, "PictureOff"},
                                                          {kModeOnOff, "PictureOnOff"},
                                                          {kModePulse, "PicturePulse"},
                                                          {kModeNone, "PictureNone"},
                                                          {kModeOffOn, "PictureOffOn"}}};

  // n: 1 to 8; the caption is kCaptionWord and the number.
  static constexpr const char* kCaptionWord = "Интервал ";
  static std::string captionOf(int n);
  static int frameLeftOf(int n) { return 10 + 120 * (n - 1); }
  static std::string resourceOf(int n, size_t picture);

  int number() const { return n_; }
  void build() override;

  // The controls, once built. The frame is named "interval1" to "interval8"; the controls in it
  // are named "onHours", "onMinutes", "offHours", "offMinutes", "pulseBox", "pulse" and after
  // the pictures' names.
  THIGroupBox& frame() const { return *frame_; }
  THIEditNumber& onHours() const { return *onHours_; }
  THIEditNumber& onMinutes() const { return *onMinutes_; }
  THIEditNumber& offHours() const { return *offHours_; }
  THIEditNumber& offMinutes() const { return *offMinutes_; }
  THIEditNumber& pulse() const { return *pulse_; }
  THICheckBox& pulseBox() const { return *pulseBox_; }
  // In creation order (kPictures).
  const std::array<THIImage*, 5>& pictures() const { return pictures_; }
  // The picture that shows a mode index.
  THIImage& picture(IntervalMode mode) const;
  // The mode memory: empty until the first pass.
  TData mode() const;

 protected:
  IntervalPanel(Network& net, Control* parent, int n);

  // Creates the panel's own sub-unit classes, through makeUnitsOf.
  virtual void makeUnits() = 0;

  template <class Selector, class OnTime, class PulseText, class Decision, class OffTime,
            class Limit, class Enable>
  void makeUnitsOf() {
    static_assert(
        std::is_base_of_v<PictureSelector, Selector> && std::is_base_of_v<TimeOfDayUnit, OnTime> &&
        std::is_base_of_v<PulseTextUnit, PulseText> &&
        std::is_base_of_v<ModeDecisionUnit, Decision> &&
        std::is_base_of_v<TimeOfDayUnit, OffTime> && std::is_base_of_v<PulseLimitUnit, Limit> &&
        std::is_base_of_v<EnableUnit, Enable>);
    selector_ = &make<Selector>(net());
    onTime_ = &make<OnTime>(net());
    pulseText_ = &make<PulseText>(net());
    decision_ = &make<Decision>(net());
    offTime_ = &make<OffTime>(net());
    limit_ = &make<Limit>(net());
    enable_ = &make<Enable>(net());
  }

 private:
  Control* parent_;
  int n_;

  THIGroupBox* frame_ = nullptr;
  THIEditNumber* onHours_ = nullptr;
  THIEditNumber* onMinutes_ = nullptr;
  THIEditNumber* offHours_ = nullptr;
  THIEditNumber* offMinutes_ = nullptr;
  THIEditNumber* pulse_ = nullptr;
  THICheckBox* pulseBox_ = nullptr;
  std::array<THIImage*, 5> pictures_{};
  THIMemory* modeMemory_ = nullptr;

  PictureSelector* selector_ = nullptr;
  TimeOfDayUnit* onTime_ = nullptr;
  PulseTextUnit* pulseText_ = nullptr;
  ModeDecisionUnit* decision_ = nullptr;
  TimeOfDayUnit* offTime_ = nullptr;
  PulseLimitUnit* limit_ = nullptr;
  EnableUnit* enable_ = nullptr;
};

// Panel n with its own sub-unit classes, in the order the panel creates them.
template <int N, class Selector, class OnTime, class PulseText, class Decision, class OffTime,
          class Limit, class Enable>
class IntervalPanelOf : public IntervalPanel {
  static_assert(N >= 1 && N <= kPanels);

 public:
  IntervalPanelOf(Network& net, Control* parent) : IntervalPanel(net, parent, N) {}

 protected:
  void makeUnits() override {
    makeUnitsOf<Selector, OnTime, PulseText, Decision, OffTime, Limit, Enable>();
  }
};

}  // namespace tc
