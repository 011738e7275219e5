// The third piece of both EEPROM texts: the pulse flags number in two hexadecimal digits.
#pragma once

#include "elements/kinds.h"

namespace tc {

// The flags group. in 0: run (its value is not used). out 0: done, with the joined text.
// din 0: the pulse flags number. dout 0: the digits followed by " | " (code-text piece).
// dout 1: the digits alone (image piece). Both empty until the first run.
class TClassMultiElement_25EA050 : public TClassMultiBase {
 public:
  explicit TClassMultiElement_25EA050(Network& net) : TClassMultiBase(net, 1, 1, 1, 2) {}
  void build() override;
};

}  // namespace tc
