// The first piece of both EEPROM texts: the on- and off-times of the eight intervals.
#pragma once

#include "eeprom/joiners.h"
#include "eeprom/layout.h"

namespace tc {

// Interval joiners 1 to 8: previous text, A(k), S2, B(k), S3.
// clang-format off
class TClassMultiElement_25E9130 : public TPairJoiner { public: explicit TClassMultiElement_25E9130(Network& n) : TPairJoiner(n, eeprom::kS3) {} };
class TClassMultiElement_25E91E0 : public TPairJoiner { public: explicit TClassMultiElement_25E91E0(Network& n) : TPairJoiner(n, eeprom::kS3) {} };
class TClassMultiElement_25E9290 : public TPairJoiner { public: explicit TClassMultiElement_25E9290(Network& n) : TPairJoiner(n, eeprom::kS3) {} };
class TClassMultiElement_25E9340 : public TPairJoiner { public: explicit TClassMultiElement_25E9340(Network& n) : TPairJoiner(n, eeprom::kS3) {} };
class TClassMultiElement_25E93F0 : public TPairJoiner { public: explicit TClassMultiElement_25E93F0(Network& n) : TPairJoiner(n, eeprom::kS3) {} };
class TClassMultiElement_25E94A0 : public TPairJoiner { public: explicit TClassMultiElement_25E94A0(Network& n) : TPairJoiner(n, eeprom::kS3) {} };
class TClassMultiElement_25E9550 : public TPairJoiner { public: explicit TClassMultiElement_25E9550(Network& n) : TPairJoiner(n, eeprom::kS3) {} };
class TClassMultiElement_25E9600 : public TPairJoiner { public: explicit TClassMultiElement_25E9600(Network& n) : TPairJoiner(n, eeprom::kS3) {} };
// The sixteen times without separators.
class TClassMultiElement_25E9760 : public TConcatenation { public: explicit TClassMultiElement_25E9760(Network& n) : TConcatenation(n, 16) {} };
// clang-format on

// The interval time group. in 0: run. out 0: done.
// din 2(k-1), 2(k-1)+1: A(k) and B(k), wires 0 and 1 of interval k's cable.
// dout 0: for k = 1..8 A(k), S2, B(k), S3 (code-text piece). dout 1: A(1) B(1) ... A(8) B(8).
// Both are the texts kept by the last run.
class TClassMultiElement_25E9080 : public TClassMultiBase {
 public:
  explicit TClassMultiElement_25E9080(Network& net) : TClassMultiBase(net, 1, 1, 16, 2) {}
  void build() override;
};

}  // namespace tc
