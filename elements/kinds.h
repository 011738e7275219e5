// The ready-made element kinds. Settings are fixed at construction.
//
// Point numbering, each kind counted from 0, is documented per class as
//   in: input points, out: output points, din: data inputs, dout: data outputs.
#pragma once

#include <string>

#include "elements/network.h"

namespace tc {

// in 0..n-1: any; out 0..m-1 fired in order with the arriving value, as it arrived: a handler
// down the line that changes the hub's source does not change what the later outputs get.
class THIHub : public Element {
 public:
  THIHub(Network& net, size_t inputs, size_t outputs);

 private:
  void pass(Event& event);
};

// in 0: store and fire on. out 0: the stored value. dout 0: the stored (or initial) value.
class THIMemory : public Element {
 public:
  explicit THIMemory(Network& net, TData initial = {});
  const TData& value() const { return value_; }

 private:
  void store(Event& event);
  TData value_;
};

// in 0: fire the value read from din 0; an unlinked din 0 gives the default, zero included.
class THIDoData : public Element {
 public:
  explicit THIDoData(Network& net, TData dflt = {});

 private:
  void fireValue(Event& event);
  TData default_;
};

// in 0: join din 0 + din 1 (or the default texts), keep and fire. dout 0: the kept result.
class THIStrCat : public Element {
 public:
  THIStrCat(Network& net, std::string first = {}, std::string second = {});

 private:
  void join(Event& event);
  TData first_, second_;
  TData result_;
};

// in 0: cut `count` characters from the 1-based `position` of the text, clipped; nothing for an
// empty text. din 0 text (unlinked: the arriving value), din 1 position, din 2 count. out 0.
class THICopy : public Element {
 public:
  enum class From { Left, Right };
  THICopy(Network& net, From from, int32_t position, int32_t count);
  static std::string cut(const std::string& text, From from, int32_t position, int32_t count);

 private:
  void run(Event& event);
  From from_;
  TData position_, count_;
  TData result_;
};

// in 0: first op second in double precision, kept and fired; an integer result is rounded half
// to even. din 0, din 1 the operands (unlinked: the constant operand). dout 0: the kept result.
class THIMath : public Element {
 public:
  enum class Op { Add, Sub, Mul };
  enum class Result { Integer, Real };
  THIMath(Network& net, Op op, double first, double second, Result result);

 private:
  void run(Event& event);
  Op op_;
  Result kind_;
  TData first_, second_;
  TData result_;
};

// in 0: compare din 0 with din 1 (unlinked: the constant) in the first operand's kind; out 0 on
// true, out 1 on false, each with the arriving value.
class THICompare : public Element {
 public:
  enum class Op { Equal, Less, Greater, LessEqual, GreaterEqual, NotEqual };
  THICompare(Network& net, Op op, TData second);
  static bool compare(const TData& a, const TData& b, Op op);

 private:
  void run(Event& event);
  Op op_;
  TData second_;
};

// in 0: convert din 0 (unlinked: the arriving value) and fire it on out 0. dout 0: the last result.
class THIConvertor : public Element {
 public:
  enum class Mode { IntToHex, HexToInt };
  THIConvertor(Network& net, Mode mode, int digits = 0);

 private:
  void run(Event& event);
  Mode mode_;
  int digits_;
  TData result_;
};

// in k (k < channels): fire out 0 with the integer k.
class THIChanelToIndex : public Element {
 public:
  THIChanelToIndex(Network& net, size_t channels);

 private:
  void run(size_t channel, Event& event);
};

// in 0: an integer k fires out k with the arriving value when 0 <= k < channels.
class THIIndexToChanel : public Element {
 public:
  THIIndexToChanel(Network& net, size_t channels);

 private:
  void run(Event& event);
};

// in w (wire 0 or 1): fire out 0 with the value tagged with its wire number.
class THIEventJoin : public Element {
 public:
  explicit THIEventJoin(Network& net, size_t wires = 2);

 private:
  void run(size_t wire, Event& event);
};

// in 0: a value tagged with wire w fires out w with the plain value.
class THIEventSplit : public Element {
 public:
  explicit THIEventSplit(Network& net, size_t wires = 2);

 private:
  void run(Event& event);
};

// din 0: a multi-wire source; dout w reads wire w of it at that moment. Stores nothing.
class THIDataCable : public Element {
 public:
  explicit THIDataCable(Network& net, size_t wires = 4);

 private:
  const TData& wireValue(size_t wire, int);
};

// din 0..wires-1 bundled into one multi-wire source: dout 0 answers a read of wire w with din w at
// that moment; any other wire, a plain read included, gives nothing. Stores nothing.
class THIDataBundle : public Element {
 public:
  explicit THIDataBundle(Network& net, size_t wires = 4);

 private:
  const TData& wireValue(int wire);
};

// din 0..bits-1 read as bits (non-zero integer sets the bit). in 0: compute and fire out 0.
// dout 0 computes afresh on every read.
class THIBitsToNumber : public Element {
 public:
  explicit THIBitsToNumber(Network& net, size_t bits = 8);
  int32_t compute();

 private:
  void run(Event& event);
  const TData& number(int wire);
  TData number_;
  TData zero_ = int32_t(0);
};

// A one-shot timer that starts when built and fires out 0 once when it expires.
class THITimer : public Element {
 public:
  THITimer(Network& net, int milliseconds);
  ~THITimer() override;

 private:
  TimerPort::TimerId id_ = 0;
  bool running_ = false;
};

}  // namespace tc
