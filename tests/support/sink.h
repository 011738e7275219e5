// A test element that keeps every value fired at its input 0.
#pragma once

#include <functional>
#include <vector>

#include "elements/network.h"

namespace tc {

class Sink : public Element {
 public:
  explicit Sink(Network& net) : Element(net) {
    addInput([this](TData& v) {
      got.push_back(v);
      if (onGot) onGot();
    });
  }
  std::vector<TData> got;
  std::function<void()> onGot;  // runs inside the firing, after the value is kept
};

}  // namespace tc
