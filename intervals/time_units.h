// The sub-units that keep an interval panel's entries in range and turn them into the texts the
// panel hands on.
#pragma once

#include "elements/network.h"

namespace tc {

// Checks one time of day and encodes it as minutes since midnight.
// in 0: run. out 0: the new text, after it is stored; out 1: a limit value for the hours entry
// (wire 0) or the minutes entry (wire 1), in which case nothing is computed.
// din 0: minutes, din 1: hours. dout 0: the last minute count; dout 1: the stored text.
class TimeOfDayUnit : public TClassMultiBase {
 public:
  explicit TimeOfDayUnit(Network& net) : TClassMultiBase(net, 1, 2, 2, 2) {}
  void build() override;
};

// The pulse entry's upper limit. in 0: the entry's accepted change. out 0: passed on (in range);
// out 1: 255 for the entry's set-text. din 0: the entry's value.
class PulseLimitUnit : public TClassMultiBase {
 public:
  explicit PulseLimitUnit(Network& net) : TClassMultiBase(net, 1, 2, 1, 0) {}
  void build() override;
};

// The pulse length as two hexadecimal digits. in 0: encode and store; out 0: the stored text.
// din 0: the pulse entry's value. dout 0: the stored text (empty until the first run).
class PulseTextUnit : public TClassMultiBase {
 public:
  explicit PulseTextUnit(Network& net) : TClassMultiBase(net, 1, 1, 1, 1) {}
  void build() override;
};

}  // namespace tc
