// Chains of string joiners that the code groups are made of. Each runs on in 0, fires out 0
// when done and keeps its text for dout 0 until it runs again. A value that has none joins as
// nothing, so its separators stand alone.
#pragma once

#include <string>

#include "elements/kinds.h"

namespace tc {

// din 0 previous, din 1 first, din 2 second: keeps previous, first, S2, second, tail.
class TPairJoiner : public TClassMultiBase {
 public:
  TPairJoiner(Network& net, std::string tail)
      : TClassMultiBase(net, 1, 1, 3, 1), tail_(std::move(tail)) {}
  void build() override;

 private:
  std::string tail_;
};

// din 0 previous, din 1 value: keeps previous, value, tail.
class TSingleJoiner : public TClassMultiBase {
 public:
  TSingleJoiner(Network& net, std::string tail)
      : TClassMultiBase(net, 1, 1, 2, 1), tail_(std::move(tail)) {}
  void build() override;

 private:
  std::string tail_;
};

// din 0..n-1: keeps them concatenated in order, by a chain of n-1 joiners.
class TConcatenation : public TClassMultiBase {
 public:
  TConcatenation(Network& net, size_t wires) : TClassMultiBase(net, 1, 1, wires, 1) {}
  void build() override;
};

}  // namespace tc
