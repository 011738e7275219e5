/*
 * Builds the points of each element kind and defines what happens when an event reaches it.
 * Constructors add points in the order that handlers later address them by number, and bind inputs
 * and computed data outputs to member functions. A handler reads its data inputs at the moment it
 * runs, with settings as fallback, then fires on the caller's stack. Kept results are written
 * before the firing, so elements down the line can already read them. A chain may lead back to the
 * same element, so some handlers copy a value before overwriting what it refers to.
 */
#include "elements/kinds.h"

#include <algorithm>

namespace tc {

THIHub::THIHub(Network& net, size_t inputs, size_t outputs) : Element(net) {
  reservePoints(inputs, outputs, 0, 0);
  for (size_t j = 0; j < outputs; ++j) addOutput();
  for (size_t i = 0; i < inputs; ++i) addInput<&THIHub::pass>();
}

void THIHub::pass(Event& event) {
  const size_t n = outputCount();
  // With one output there is no later output that a changed source could affect, so the reference
  // goes on without a held copy.
  if (n == 1) {
    ownOut(0).fire(event.value(), event.wire());
    return;
  }
  const TData held = event.value();  // shares a text: no copy of its characters
  for (size_t j = 0; j < n; ++j) ownOut(j).fire(held, event.wire());
}

THIMemory::THIMemory(Network& net, TData initial) : Element(net), value_(std::move(initial)) {
  reservePoints(1, 1, 0, 1);
  addOutput();
  addInput<&THIMemory::store>();
  addDataOutput(value_);
}

void THIMemory::store(Event& event) {
  // Stored before firing, so an element down the line that reads dout 0 already sees the new
  // value. The firing drops the event's wire and uses the default -1.
  value_.keep(event.value());
  ownOut(0).fire(value_);
}

THIDoData::THIDoData(Network& net, TData dflt) : Element(net), default_(std::move(dflt)) {
  reservePoints(1, 1, 1, 0);
  addOutput();
  addDataInput();
  addInput<&THIDoData::fireValue>();
}

// The arriving value only triggers the read and is not used. The default also applies when din 0
// is linked but its source is empty.
void THIDoData::fireValue(Event&) { ownOut(0).fire(ownDin(0).readOr(default_)); }

THIStrCat::THIStrCat(Network& net, std::string first, std::string second)
    : Element(net), first_(std::move(first)), second_(std::move(second)) {
  reservePoints(1, 1, 2, 1);
  addOutput();
  addDataInput();
  addDataInput();
  addInput<&THIStrCat::join>();
  addDataOutput(result_);
}

// Din 0 is read first and so has first claim on the arriving value, which an event gives out once.
// With both inputs unlinked and both settings blank, an arriving "ab" gives "ab", not "abab".
void THIStrCat::join(Event& event) {
  const TData& a = ownDin(0).read(event, first_);
  const TData& b = ownDin(1).read(event, second_);
  // The result may be wired back to an input. With the old result "ab" on din 0 and "c" on din 1,
  // the copies keep "ab" readable after makeText, giving "abc".
  if (result_.sharesText(a) || result_.sharesText(b)) {
    const TData x = a, y = b;  // the result's own buffer is about to be rewritten
    std::string& text = result_.makeText();
    x.appendTo(text);
    y.appendTo(text);
  } else {
    std::string& text = result_.makeText();
    a.appendTo(text);
    b.appendTo(text);
  }
  ownOut(0).fire(result_);
}

namespace {

// Where a cut starts (0-based) and how long it is, clipped to the text; n <= 0 for nothing.
inline std::pair<int64_t, int64_t> cutRange(int64_t len, THICopy::From from, int32_t position,
                                            int32_t count) {
  // Widened to 64 bits before any arithmetic, so extreme positions and counts cannot overflow.
  int64_t start = position;
  int64_t n = count;
  // Position 1 is the last character, and the piece still reads left to right. In "abcde",
  // position 2 and count 2 give start 5 - 2 - 2 + 2 = 3, which is "cd".
  if (from == THICopy::From::Right) start = len - n - position + 2;
  if (start < 1) {
    // Places before the text use up their share of the count: position -1 with count 5 spans -1 to
    // 3, so n becomes 3 and the cut starts at 1.
    n -= 1 - start;
    start = 1;
  }
  // Start 0 is valid for any text, while substr throws for a start beyond the end.
  if (n <= 0 || start > len) return {0, 0};
  return {start - 1, std::min(n, len - start + 1)};
}

}  // namespace

std::string THICopy::cut(const std::string& text, From from, int32_t position, int32_t count) {
  auto [start, n] = cutRange(int64_t(text.size()), from, position, count);
  return text.substr(size_t(start), size_t(n));
}

THICopy::THICopy(Network& net, From from, int32_t position, int32_t count)
    : Element(net), from_(from), position_(position), count_(count) {
  reservePoints(1, 1, 3, 0);
  addOutput();
  addDataInput();
  addDataInput();
  addDataInput();
  addInput<&THICopy::run>();
}

void THICopy::run(Event& event) {
  const TData& source = ownDin(0).read(event);
  // An empty source stops here: nothing fires and the old result stays. A text that is not empty
  // but whose range is clipped away still fires, with an empty piece.
  if (source.empty() || (source.isStr() && source.str().empty())) return;
  // Position and count use readOr, so neither can take the arriving value meant for the text.
  const int32_t pos = ownDin(1).readOr(position_).toInt();
  const int32_t n = ownDin(2).readOr(count_).toInt();
  if (source.isStr() && !result_.sharesText(source)) {
    // Another value's text: cut straight from it into the result's own buffer.
    const std::string& text = source.str();
    auto [start, length] = cutRange(int64_t(text.size()), from_, pos, n);
    std::string& piece = result_.makeText();
    if (length > 0) piece.assign(text, size_t(start), size_t(length));
    ownOut(0).fire(result_);
    return;
  }
  // This element's own result, whose buffer is about to be rewritten, or a number: cut from a copy.
  const TData held = source.isStr() ? source : TData(source.toStr());
  const std::string& text = held.str();
  auto [start, length] = cutRange(int64_t(text.size()), from_, pos, n);
  std::string& piece = result_.makeText();
  if (length > 0) piece.assign(text, size_t(start), size_t(length));
  ownOut(0).fire(result_);
}

namespace {

// A constant operand that is a whole number is held as an integer: it converts to the same
// double, and lets integer operands take the exact integer path.
TData operand(double v) {
  // The range test must precede the cast, since converting an out-of-range double to int32_t is
  // undefined. NaN fails the test and stays a real.
  if (v >= -2147483648.0 && v <= 2147483647.0 && double(int32_t(v)) == v) return int32_t(v);
  return v;
}

}  // namespace

THIMath::THIMath(Network& net, Op op, double first, double second, Result result)
    : Element(net), op_(op), kind_(result), first_(operand(first)), second_(operand(second)) {
  result_ = result == Result::Integer ? TData(int32_t(0)) : TData(0.0);
  reservePoints(1, 1, 2, 1);
  addOutput();
  addDataInput();
  addDataInput();
  addInput<&THIMath::run>();
  addDataOutput(result_);
}

void THIMath::run(Event&) {
  const TData& x = ownDin(0).readOr(first_);
  const TData& y = ownDin(1).readOr(second_);
  if (x.isInt() && y.isInt()) {
    // Exact in 64 bits; where a double holds it exactly too, it is the same result.
    const int64_t a = x.toInt(), b = y.toInt();
    // Products of 32-bit operands reach at most 2^62, so this cannot overflow. Results beyond 2^53
    // in size fall through to the double path.
    const int64_t r = op_ == Op::Add ? a + b : op_ == Op::Sub ? a - b : a * b;
    if (r >= -(int64_t(1) << 53) && r <= (int64_t(1) << 53)) {
      // For an integer result, 2147483647 + 1 is kept as -2147483648.
      if (kind_ == Result::Integer)
        result_ = TData(int32_t(uint32_t(uint64_t(r))));  // wrapped to 32 bits
      else
        result_ = TData(double(r));
      ownOut(0).fire(result_);
      return;
    }
  }
  const double a = x.toReal(), b = y.toReal();
  const double r = op_ == Op::Add ? a + b : op_ == Op::Sub ? a - b : a * b;
  result_ = kind_ == Result::Integer ? TData(roundHalfEven(r)) : TData(r);
  ownOut(0).fire(result_);
}

// The first operand's kind picks the comparison, so swapping operands can change the answer. As
// texts, "10" is less than "9"; as integers it is greater.
bool THICompare::compare(const TData& a, const TData& b, Op op) {
  int c;
  switch (a.kind()) {
    case TData::Kind::Str: {
      std::string converted;
      const std::string& y = b.isStr() ? b.str() : (converted = b.toStr());
      int r = a.str().compare(y);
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

THICompare::THICompare(Network& net, Op op, TData second)
    : Element(net), op_(op), second_(std::move(second)) {
  reservePoints(1, 2, 2, 0);
  addOutput();
  addOutput();
  addDataInput();
  addDataInput();
  addInput<&THICompare::run>();
}

void THICompare::run(Event& event) {
  // Neither read takes the arriving value, so an unlinked din 0 compares as an empty value.
  const bool yes = compare(ownDin(0).readOr(TData::none()), ownDin(1).readOr(second_), op_);
  ownOut(yes ? 0 : 1).fire(event.value(), event.wire());
}

THIConvertor::THIConvertor(Network& net, Mode mode, int digits)
    : Element(net), mode_(mode), digits_(digits) {
  reservePoints(1, 1, 1, 1);
  addOutput();
  addDataInput();
  addInput<&THIConvertor::run>();
  addDataOutput(result_);
}

void THIConvertor::run(Event& event) {
  const TData& x = ownDin(0).read(event);
  if (mode_ == Mode::IntToHex) {
    // Read out before makeText, because x may refer to result_ itself when the output is wired
    // back.
    const int32_t n = x.toInt();
    appendHex(result_.makeText(), n, digits_);
  } else {
    result_ = TData(readHex(x.isStr() ? std::string_view(x.str()) : x.toStr()));
  }
  ownOut(0).fire(result_);
}

THIChanelToIndex::THIChanelToIndex(Network& net, size_t channels) : Element(net) {
  reservePoints(channels, 1, 0, 0);
  addOutput();
  for (size_t k = 0; k < channels; ++k) addInput<&THIChanelToIndex::run>();
}

// The channel is the input's tag, which defaults to its point number, so in 2 fires the integer 2.
// The arriving value is dropped.
void THIChanelToIndex::run(size_t channel, Event&) { ownOut(0).fire(TData(int32_t(channel))); }

THIIndexToChanel::THIIndexToChanel(Network& net, size_t channels) : Element(net) {
  reservePoints(1, channels, 0, 0);
  for (size_t k = 0; k < channels; ++k) addOutput();
  addInput<&THIIndexToChanel::run>();
}

void THIIndexToChanel::run(Event& event) {
  const int32_t k = event.value().toInt();
  // ownOut has no range check, so this test guards it. With 4 channels, both -1 and 4 fire
  // nothing.
  if (k >= 0 && size_t(k) < outputCount()) ownOut(size_t(k)).fire(event.value(), event.wire());
}

THIEventJoin::THIEventJoin(Network& net, size_t wires) : Element(net) {
  reservePoints(wires, 1, 0, 0);
  addOutput();
  for (size_t w = 0; w < wires; ++w) addInput<&THIEventJoin::run>();
}

// A wire number the event already carried is replaced by the number of the input it reached.
void THIEventJoin::run(size_t wire, Event& event) { ownOut(0).fire(event.value(), int(wire)); }

THIEventSplit::THIEventSplit(Network& net, size_t wires) : Element(net) {
  reservePoints(1, wires, 0, 0);
  for (size_t w = 0; w < wires; ++w) addOutput();
  addInput<&THIEventSplit::run>();
}

void THIEventSplit::run(Event& event) {
  const int w = event.wire();
  // An event without a wire carries -1 and is dropped here.
  if (w >= 0 && size_t(w) < outputCount()) ownOut(size_t(w)).fire(event.value());
}

THIDataCable::THIDataCable(Network& net, size_t wires) : Element(net) {
  reservePoints(0, 0, 1, wires);
  addDataInput();
  for (size_t w = 0; w < wires; ++w) addDataOutput<&THIDataCable::wireValue>();
}

// The tag chooses the wire, and the wire the reader asked for is ignored. A source that simply
// holds a value ignores the number, so every dout then gives that same value.
const TData& THIDataCable::wireValue(size_t wire, int) { return ownDin(0).raw(int(wire)); }

THIDataBundle::THIDataBundle(Network& net, size_t wires) : Element(net) {
  reservePoints(0, 0, wires, 1);
  for (size_t w = 0; w < wires; ++w) addDataInput();
  addDataOutput<&THIDataBundle::wireValue>();
}

const TData& THIDataBundle::wireValue(int wire) {
  if (wire < 0 || size_t(wire) >= dataInputCount()) return TData::none();
  return ownDin(size_t(wire)).raw();
}

THIBitsToNumber::THIBitsToNumber(Network& net, size_t bits) : Element(net) {
  reservePoints(1, 1, bits, 1);
  addOutput();
  for (size_t i = 0; i < bits; ++i) addDataInput();
  addInput<&THIBitsToNumber::run>();
  addDataOutput<&THIBitsToNumber::number>();
}

void THIBitsToNumber::run(Event&) { ownOut(0).fire(TData(compute())); }

// The member backs the returned reference, so the next read overwrites what an earlier one
// returned. Firing uses its own temporary and leaves it alone.
const TData& THIBitsToNumber::number(int) {
  number_ = TData(compute());
  return number_;
}

int32_t THIBitsToNumber::compute() {
  uint32_t n = 0;
  // Din i sets bit i: non-zero values on din 0 and din 2 alone give 1 + 4 = 5. Unlinked or empty
  // inputs count as zero.
  for (size_t i = 0; i < dataInputCount(); ++i)
    if (ownDin(i).readOr(zero_).toInt() != 0) n |= 1u << i;
  return int32_t(n);
}

THITimer::THITimer(Network& net, int milliseconds) : Element(net) {
  addOutput();
  // Without a timer port the element is still built, but its output never fires.
  if (TimerPort* timers = net.platform().timers) {
    running_ = true;
    id_ = timers->startOneShot(milliseconds, [this] {
      // Cleared before firing, so the destructor does not cancel a timer that has already expired.
      running_ = false;
      ownOut(0).fire();
    });
  }
}

// The callback holds this element's address, so a pending timer has to be cancelled before the
// element goes.
THITimer::~THITimer() {
  if (running_) net().platform().timers->cancel(id_);
}

}  // namespace tc
