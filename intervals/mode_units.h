// The sub-units behind an interval panel's mode picture: which mode the entries describe, and
// which picture shows it.
#pragma once

#include "elements/network.h"
#include "firmware/settings.h"

namespace tc {

// in 0: decide. out k: mode k. Mode 0 is always signalled first, then at most one other.
// din 0: on-time minute count, din 1: off-time minute count, din 2: pulse box state (0/1),
// din 3: pulse entry value.
class ModeDecisionUnit : public TClassMultiBase {
 public:
  explicit ModeDecisionUnit(Network& net) : TClassMultiBase(net, 1, 5, 4, 0) {}
  void build() override;
};

// in 0: redraw. out k (k = 0..9): 0 hides picture k; then the picture of the mode index gets 1.
// din 0: the mode index.
class PictureSelector : public TClassMultiBase {
 public:
  static constexpr size_t kOutputs = 10;
  explicit PictureSelector(Network& net) : TClassMultiBase(net, 1, kOutputs, 1, 0) {}
  void build() override;
};

}  // namespace tc
