// The panel of the clock-rate correction: a whole number N of correction steps, shown as
// N × 2.6367 seconds a day, and kept as the correction word 32768 − N in four hexadecimal digits.
#pragma once

#include "elements/controls.h"
#include "elements/kinds.h"

namespace tc {

// in 0: recompute from the box. out 0: done, with the four digits.
// dout 0: the four digits (both the code-text and the image piece), empty until the first
// computation.
class TClassChildGroupBox_3EE0560 : public TClassMultiBase {
 public:
  TClassChildGroupBox_3EE0560(Network& net, Control* parent)
      : TClassMultiBase(net, 1, 1, 0, 1), parent_(parent) {}

  void build() override;

  THIGroupBox& frame() const { return *frame_; }
  THILabel& titleLabel() const { return *titleLabel_; }
  THIEditNumber& entryBox() const { return *entryBox_; }
  THILabel& secondsLabel() const { return *secondsLabel_; }
  THILabel& unitLabel() const { return *unitLabel_; }

 private:
  Control* parent_;
  THIGroupBox* frame_ = nullptr;
  THILabel* titleLabel_ = nullptr;
  THIEditNumber* entryBox_ = nullptr;
  THILabel* secondsLabel_ = nullptr;
  THILabel* unitLabel_ = nullptr;
};

}  // namespace tc
