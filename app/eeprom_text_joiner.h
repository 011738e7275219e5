// The EEPROM text joiner: the five image-text pieces followed by "FFFFFF" (EEPROM bytes 45 to 47)
// make the EEPROM image text that the HEX block cuts into records.
#pragma once

#include "elements/kinds.h"

namespace tc {

// in 0: join (the arriving value is not used). out 0: the EEPROM image text, once per join.
// din 0..4: the image-text pieces, in the order of the code-text pieces; a missing one joins as
// the empty string. dout 0: the kept image text (empty before the first join).
class TClassMultiElement_3EE1ED0 : public TClassMultiBase {
 public:
  explicit TClassMultiElement_3EE1ED0(Network& net) : TClassMultiBase(net, 1, 1, 5, 1) {}
  void build() override;
};

}  // namespace tc
