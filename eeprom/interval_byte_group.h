// The second piece of both EEPROM texts: the pulse lengths of the eight intervals.
#pragma once

#include "eeprom/joiners.h"
#include "eeprom/layout.h"

namespace tc {

// Joiners 1 to 3: previous, C(2j-1), S2, C(2j), S2. Joiner 4: previous, C(7), S2.
// Joiner 5: previous, C(8), S3.
// clang-format off
class TClassMultiElement_25E9AD0 : public TPairJoiner { public: explicit TClassMultiElement_25E9AD0(Network& n) : TPairJoiner(n, eeprom::kS2) {} };
class TClassMultiElement_25E9B80 : public TPairJoiner { public: explicit TClassMultiElement_25E9B80(Network& n) : TPairJoiner(n, eeprom::kS2) {} };
class TClassMultiElement_25E9C30 : public TPairJoiner { public: explicit TClassMultiElement_25E9C30(Network& n) : TPairJoiner(n, eeprom::kS2) {} };
class TClassMultiElement_25E9CE0 : public TSingleJoiner { public: explicit TClassMultiElement_25E9CE0(Network& n) : TSingleJoiner(n, eeprom::kS2) {} };
class TClassMultiElement_25E9D90 : public TSingleJoiner { public: explicit TClassMultiElement_25E9D90(Network& n) : TSingleJoiner(n, eeprom::kS3) {} };
// The eight pulse lengths without separators.
class TClassMultiElement_25E9EF0 : public TConcatenation { public: explicit TClassMultiElement_25E9EF0(Network& n) : TConcatenation(n, 8) {} };
// clang-format on

// The interval byte group. in 0: run. out 0: done. din k-1: C(k), wire 2 of interval k's cable.
// dout 0: C(1), S2, ..., S2, C(8), S3 (code-text piece). dout 1: C(1) ... C(8).
// Both are the texts kept by the last run.
class TClassMultiElement_25E9A20 : public TClassMultiBase {
 public:
  explicit TClassMultiElement_25E9A20(Network& net) : TClassMultiBase(net, 1, 1, 8, 2) {}
  void build() override;
};

}  // namespace tc
