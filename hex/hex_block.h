// The HEX block: turns the EEPROM image text into the eight lines for the firmware file and hands
// them out one at a time with their line numbers.
#pragma once

#include "elements/kinds.h"

namespace tc {

// The instruction line that heads the block, and the Intel HEX end-of-file record.
inline constexpr const char* kHexFirstLine = "Замените эти строки в файле прошивки Timer_nolt";
inline constexpr const char* kHexEndRecord = ":00000001FF";

// in 0: build the block from din 0; the arriving value goes on to out 0.
// out 0: fired first in every pass (a new block begins).
// out 1: the number of each finished line, 0 to 7; the line is on dout 0 while it is handled.
//        A pass ends early, without the end record, at the first empty piece of the image text.
// din 0: the EEPROM image text. dout 0: the latest finished line.
class TClassMultiElement_3EE1F80 : public TClassMultiBase {
 public:
  explicit TClassMultiElement_3EE1F80(Network& net) : TClassMultiBase(net, 1, 2, 1, 1) {}
  void build() override;
};

}  // namespace tc
