// The panel of the time the timer's clock takes at reset: hours and minutes, written as the
// minutes since midnight in four hexadecimal digits.
#pragma once

#include "elements/controls.h"
#include "elements/kinds.h"

namespace tc {

// in 0: recompute from the boxes. out 0: done, with the joined text.
// dout 0: the digits followed by " | " (code-text piece). dout 1: the digits alone (image piece).
// Both are empty until the first computation.
class TClassChildGroupBox_3EE0400 : public TClassMultiBase {
 public:
  TClassChildGroupBox_3EE0400(Network& net, Control* parent)
      : TClassMultiBase(net, 1, 1, 0, 2), parent_(parent) {}

  void build() override;

  THIGroupBox& frame() const { return *frame_; }
  THILabel& titleLabel() const { return *titleLabel_; }
  THIEditNumber& hoursBox() const { return *hoursBox_; }
  THILabel& colonLabel() const { return *colonLabel_; }
  THIEditNumber& minutesBox() const { return *minutesBox_; }

 private:
  Control* parent_;
  THIGroupBox* frame_ = nullptr;
  THILabel* titleLabel_ = nullptr;
  THIEditNumber* hoursBox_ = nullptr;
  THILabel* colonLabel_ = nullptr;
  THIEditNumber* minutesBox_ = nullptr;
};

}  // namespace tc
