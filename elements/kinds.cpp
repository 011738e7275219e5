#include "elements/kinds.h"

#include <algorithm>

namespace tc {

THIHub::THIHub(Network& net, size_t inputs, size_t outputs) : Element(net) {
  for (size_t j = 0; j < outputs; ++j) addOutput();
  for (size_t i = 0; i < inputs; ++i) {
    addInput([this](TData& v) {
      for (size_t j = 0; j < outputCount(); ++j) out(j).fire(v);
    });
  }
}

THIMemory::THIMemory(Network& net, TData initial) : Element(net), value_(std::move(initial)) {
  addOutput();
  addInput([this](TData& v) {
    value_ = v.onWire(-1);
    out(0).fire(value_);
  });
  addDataOutput([this](int) { return value_; });
}

THIDoData::THIDoData(Network& net, TData dflt) : Element(net), default_(std::move(dflt)) {
  addOutput();
  addDataInput();
  addInput([this](TData&) { out(0).fire(din(0).readOr(default_)); });
}

THIStrCat::THIStrCat(Network& net, std::string first, std::string second) : Element(net) {
  addOutput();
  addDataInput();
  addDataInput();
  addInput([this, first = TData(std::move(first)), second = TData(std::move(second))](TData& v) {
    std::string a = din(0).read(v, first).toStr();
    std::string b = din(1).read(v, second).toStr();
    result_ = a + b;
    out(0).fire(result_);
  });
  addDataOutput([this](int) { return result_; });
}

std::string THICopy::cut(const std::string& text, From from, int32_t position, int32_t count) {
  int64_t len = int64_t(text.size());
  int64_t start = position;
  int64_t n = count;
  if (from == From::Right) start = len - n - position + 2;
  if (start < 1) {
    n -= 1 - start;
    start = 1;
  }
  if (n <= 0 || start > len) return {};
  n = std::min(n, len - start + 1);
  return text.substr(size_t(start - 1), size_t(n));
}

THICopy::THICopy(Network& net, From from, int32_t position, int32_t count) : Element(net) {
  addOutput();
  addDataInput();
  addDataInput();
  addDataInput();
  addInput([this, from, position, count](TData& v) {
    std::string text = din(0).read(v).toStr();
    if (text.empty()) return;
    int32_t pos = din(1).readOr(position).toInt();
    int32_t n = din(2).readOr(count).toInt();
    out(0).fire(cut(text, from, pos, n));
  });
}

THIMath::THIMath(Network& net, Op op, double first, double second, Result result)
    : Element(net) {
  result_ = result == Result::Integer ? TData(int32_t(0)) : TData(0.0);
  addOutput();
  addDataInput();
  addDataInput();
  addInput([this, op, first, second, result](TData&) {
    double a = din(0).readOr(first).toReal();
    double b = din(1).readOr(second).toReal();
    double r = op == Op::Add ? a + b : op == Op::Sub ? a - b : a * b;
    result_ = result == Result::Integer ? TData(roundHalfEven(r)) : TData(r);
    out(0).fire(result_);
  });
  addDataOutput([this](int) { return result_; });
}

bool THICompare::compare(const TData& a, const TData& b, Op op) {
  int c;
  switch (a.kind()) {
    case TData::Kind::Str: {
      int r = a.toStr().compare(b.toStr());
      c = r < 0 ? -1 : r > 0 ? 1 : 0;
      break;
    }
    case TData::Kind::Real: {
      double x = a.toReal(), y = b.toReal();
      c = x < y ? -1 : x > y ? 1 : 0;
      break;
    }
    default: {
      int32_t x = a.toInt(), y = b.toInt();
      c = x < y ? -1 : x > y ? 1 : 0;
      break;
    }
  }
  switch (op) {
    case Op::Equal:
      return c == 0;
    case Op::Less:
      return c < 0;
    case Op::Greater:
      return c > 0;
    case Op::LessEqual:
      return c <= 0;
    case Op::GreaterEqual:
      return c >= 0;
    case Op::NotEqual:
      return c != 0;
  }
  return false;
}

THICompare::THICompare(Network& net, Op op, TData second) : Element(net) {
  addOutput();
  addOutput();
  addDataInput();
  addDataInput();
  addInput([this, op, second](TData& v) {
    TData a = din(0).readOr(TData());
    TData b = din(1).readOr(second);
    out(compare(a, b, op) ? 0 : 1).fire(v);
  });
}

THIConvertor::THIConvertor(Network& net, Mode mode, int digits) : Element(net) {
  addOutput();
  addDataInput();
  addInput([this, mode, digits](TData& v) {
    TData x = din(0).read(v);
    result_ = mode == Mode::IntToHex ? TData(hexText(x.toInt(), digits))
                                     : TData(readHex(x.toStr()));
    out(0).fire(result_);
  });
  addDataOutput([this](int) { return result_; });
}

THIChanelToIndex::THIChanelToIndex(Network& net, size_t channels) : Element(net) {
  addOutput();
  for (size_t k = 0; k < channels; ++k) addInput([this, k](TData&) { out(0).fire(int32_t(k)); });
}

THIIndexToChanel::THIIndexToChanel(Network& net, size_t channels) : Element(net) {
  for (size_t k = 0; k < channels; ++k) addOutput();
  addInput([this](TData& v) {
    int32_t k = v.toInt();
    if (k >= 0 && size_t(k) < outputCount()) out(size_t(k)).fire(v);
  });
}

THIEventJoin::THIEventJoin(Network& net, size_t wires) : Element(net) {
  addOutput();
  for (size_t w = 0; w < wires; ++w)
    addInput([this, w](TData& v) { out(0).fire(v.onWire(int(w))); });
}

THIEventSplit::THIEventSplit(Network& net, size_t wires) : Element(net) {
  for (size_t w = 0; w < wires; ++w) addOutput();
  addInput([this](TData& v) {
    int w = v.wire();
    if (w >= 0 && size_t(w) < outputCount()) out(size_t(w)).fire(v.onWire(-1));
  });
}

THIDataCable::THIDataCable(Network& net, size_t wires) : Element(net) {
  addDataInput();
  for (size_t w = 0; w < wires; ++w)
    addDataOutput([this, w](int) { return din(0).raw(int(w)); });
}

THIDataBundle::THIDataBundle(Network& net, size_t wires) : Element(net) {
  for (size_t w = 0; w < wires; ++w) addDataInput();
  addDataOutput([this](int wire) {
    if (wire < 0 || size_t(wire) >= dataInputCount()) return TData();
    return din(size_t(wire)).raw();
  });
}

THIBitsToNumber::THIBitsToNumber(Network& net, size_t bits) : Element(net) {
  addOutput();
  for (size_t i = 0; i < bits; ++i) addDataInput();
  addInput([this](TData&) { out(0).fire(compute()); });
  addDataOutput([this](int) { return TData(compute()); });
}

int32_t THIBitsToNumber::compute() {
  uint32_t n = 0;
  for (size_t i = 0; i < dataInputCount(); ++i)
    if (din(i).readOr(int32_t(0)).toInt() != 0) n |= 1u << i;
  return int32_t(n);
}

THITimer::THITimer(Network& net, int milliseconds) : Element(net) {
  addOutput();
  if (TimerPort* timers = net.platform().timers) {
    running_ = true;
    id_ = timers->startOneShot(milliseconds, [this] {
      running_ = false;
      out(0).fire();
    });
  }
}

THITimer::~THITimer() {
  if (running_) net().platform().timers->cancel(id_);
}

}  // namespace tc
