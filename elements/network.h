// Points, links, elements and the network that owns them.
//
// An output point fires its one linked input at once, on the caller's stack, so chains run depth
// first. Data inputs read their linked source at the moment of reading. Nothing fires and nothing
// is read while the network is inert (during construction). Links are made only while it is inert;
// making it live resolves each of them once, so a firing or a read follows one pointer.
//
// Values travel by reference: a handler gets the value its source holds, and copies it only to
// keep it. A sub-schema's points lead straight through to the inner points they are linked to,
// so crossing a sub-schema's boundary costs no call.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "elements/ports.h"
#include "elements/tdata.h"

namespace tc {

class Network;
class Element;
class OutputPoint;
class DataInput;
class TClassMultiBase;

// What an input point's handler gets: the arriving value, by reference, and the wire it came on
// (-1 for none). An unlinked data input that falls back to the arriving value uses it up.
class Event {
 public:
  Event(const TData& value, int wire) : value_(&value), wire_(wire) {}
  const TData& value() const { return *value_; }
  int wire() const { return wire_; }
  // The arriving value once, when it is not empty; then nothing.
  const TData* take() {
    if (used_ || value_->empty()) return nullptr;
    used_ = true;
    return value_;
  }

 private:
  const TData* value_;
  int wire_;
  bool used_ = false;
};

// An event entry: a handler with its element, or a way through to an inner or outer output.
class InputPoint {
 public:
  using Fn = void (*)(Element& self, size_t tag, Event& event);
  InputPoint() = default;
  InputPoint(Fn fn, Element* self, size_t tag) : fn_(fn), self_(self), tag_(tag) {}
  void run(const TData& v = TData::none(), int wire = -1) const;

 private:
  friend class OutputPoint;
  friend class TClassMultiBase;
  friend class Network;
  Fn fn_ = nullptr;
  Element* self_ = nullptr;  // its element, which also tells a link the network
  size_t tag_ = 0;
  const OutputPoint* through_ = nullptr;  // a sub-schema's boundary: fire this instead
};

class OutputPoint {
 public:
  // An output point holds at most one link; a second one is a wiring mistake, and so is a link
  // made on a live network.
  void connect(InputPoint& target);
  bool linked() const { return target_ != nullptr; }
  void fire(const TData& v = TData::none(), int wire = -1) const;

 private:
  friend class InputPoint;
  friend class Element;
  friend class TClassMultiBase;
  friend class Network;
  // The input that handles a firing, found through sub-schema boundaries; null for none.
  const InputPoint* handler(const Network& net) const;
  void resolve(const Network& net);
  const InputPoint* target_ = nullptr;
  // That input's handler, copied here when the network goes live so that firing touches no other
  // point.
  InputPoint::Fn fn_ = nullptr;
  Element* self_ = nullptr;
  size_t tag_ = 0;
};

// A value offered to readers: a value the element holds, read without a call, or a getter with
// its element. `wire` names a wire of a multi-wire source (-1 for a plain read); plain sources
// ignore it.
class DataOutput {
 public:
  using Fn = const TData& (*)(Element& self, size_t tag, int wire);
  DataOutput() = default;
  DataOutput(const TData* value, Element* self) : value_(value), self_(self) {}
  DataOutput(Fn fn, Element* self, size_t tag) : fn_(fn), self_(self), tag_(tag) {}
  const TData& get(int wire = -1) const;

 private:
  friend class DataInput;
  friend class TClassMultiBase;
  friend class Network;
  const TData* value_ = nullptr;
  Fn fn_ = nullptr;
  Element* self_ = nullptr;  // its element, which also tells a link the network
  size_t tag_ = 0;
  const DataInput* through_ = nullptr;  // a sub-schema's boundary: read this instead
};

class DataInput {
 public:
  // One link at most, made while the network is inert, as for an output point.
  void connect(DataOutput& source);
  bool linked() const { return source_ != nullptr; }

  // The source's value; empty when unlinked, inert, or the source has none. The reference holds
  // until the source changes: a reader that fires before it is done with a value copies it.
  const TData& raw(int wire = -1) const;

  // A reader's value with the fallback of the wiring model: the linked source's value; else the
  // reader's own setting when it is set; else, for an unlinked point, the arriving value, which is
  // then used up; else the setting as given (the empty default of its kind).
  //
  // A linked source without a value never takes the arriving value: an empty piece must stay
  // empty, and an unwritten memory cell must read as nothing, not as whatever event is passing.
  const TData& read(Event& event, const TData& setting = TData::none()) const;
  const TData& read(Event&, TData&&) const = delete;  // the setting must outlive the reference
  // The same for a value held by the caller (used up by moving it out).
  TData read(TData& arriving, const TData& setting = {}) const;
  // For readers with a constant setting (an operand, a position): linked value, else the setting,
  // zero included.
  const TData& readOr(const TData& setting) const;
  const TData& readOr(TData&&) const = delete;

 private:
  friend class DataOutput;
  friend class Element;
  friend class TClassMultiBase;
  friend class Network;
  // The output that answers a read, found through sub-schema boundaries; null for none.
  const DataOutput* answerer(const Network& net) const;
  void resolve(const Network& net);
  const DataOutput* source_ = nullptr;
  // What answers, found when the network goes live: a value the source holds, or its getter.
  const TData* held_ = nullptr;
  const DataOutput* answer_ = nullptr;
};

// Memory for a network's points and elements, taken from the system in a few large blocks and
// given back all at once with the network.
class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();
  void* allocate(size_t size, size_t align);
  // Bytes handed out so far, padding included.
  size_t used() const { return used_; }

 private:
  size_t used_ = 0;
  std::vector<void*> blocks_;
  char* next_ = nullptr;
  size_t left_ = 0;
  size_t blockSize_ = 16 * 1024;
};

// Points of one kind, in the order they were added, in the network's arena. An element adds its
// points while it is built; the list may move them until then.
template <class T>
class PointList {
 public:
  PointList() = default;
  PointList(const PointList&) = delete;
  PointList& operator=(const PointList&) = delete;
  ~PointList() {
    for (size_t i = 0; i < size_; ++i) items_[i].~T();
  }
  void reserve(Arena& arena, size_t n) {
    if (n <= capacity_) return;
    T* moved = static_cast<T*>(arena.allocate(n * sizeof(T), alignof(T)));
    for (size_t i = 0; i < size_; ++i) {
      new (moved + i) T(std::move(items_[i]));
      items_[i].~T();
    }
    items_ = moved;
    capacity_ = uint32_t(n);
  }
  template <class... Args>
  T& emplace_back(Arena& arena, Args&&... args) {
    if (size_ == capacity_) reserve(arena, capacity_ ? 2 * capacity_ : 2);
    T* p = new (items_ + size_) T(std::forward<Args>(args)...);
    ++size_;
    return *p;
  }
  size_t size() const { return size_; }
  T& operator[](size_t i) { return items_[i]; }
  const T& operator[](size_t i) const { return items_[i]; }
  T& at(size_t i) {
    if (i >= size_) throw std::out_of_range("no such point");
    return items_[i];
  }
  // The number of the point at p, or -1 when it is not one of these.
  ptrdiff_t indexOf(const void* p) const {
    for (size_t i = 0; i < size_; ++i)
      if (static_cast<const void*>(items_ + i) == p) return ptrdiff_t(i);
    return -1;
  }

 private:
  // Counts in 32 bits keep the head of an element small.
  T* items_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
};

namespace detail {
template <class>
struct MethodOf;
template <class T, class R, class... A>
struct MethodOf<R (T::*)(A...)> {
  using Class = T;
};
}  // namespace detail

// One element of the network: numbered points of four kinds, each kind numbered from 0.
class Element {
 public:
  explicit Element(Network& net);
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;
  virtual ~Element();

  Network& net() const { return net_; }

  InputPoint& in(size_t i) { return at(inputs_, i, "input"); }
  OutputPoint& out(size_t i) { return at(outputs_, i, "output"); }
  DataInput& din(size_t i) { return at(dataInputs_, i, "data input"); }
  DataOutput& dout(size_t i) { return at(dataOutputs_, i, "data output"); }
  size_t inputCount() const { return inputs_.size(); }
  size_t outputCount() const { return outputs_.size(); }
  size_t dataInputCount() const { return dataInputs_.size(); }
  size_t dataOutputCount() const { return dataOutputs_.size(); }

  // What a wiring error calls the element beside its kind; empty for none.
  virtual std::string_view elementName() const { return {}; }

  // A handler that gets its own copy of the arriving value, which its reads may use up.
  using Handler = std::function<void(TData&)>;

 protected:
  // An input handled by a member function of the element, `void (T::*)(Event&)` or
  // `void (T::*)(size_t tag, Event&)`; the tag is the point's number unless given.
  template <auto Method>
  InputPoint& addInput(size_t tag = size_t(-1)) {
    return addInput(&handle<Method>, tag);
  }
  InputPoint& addInput(InputPoint::Fn fn, size_t tag = size_t(-1));
  InputPoint& addInput(Handler h);
  InputPoint& addInput() { return addInput(InputPoint::Fn(nullptr)); }
  OutputPoint& addOutput();
  DataInput& addDataInput();
  // A data output that offers a value the element holds.
  DataOutput& addDataOutput(const TData& value);
  DataOutput& addDataOutput(TData&&) = delete;  // the value must live as long as the element
  // A data output answered by a member function, `const TData& (T::*)(int wire)` or
  // `const TData& (T::*)(size_t tag, int wire)`.
  template <auto Method>
  DataOutput& addDataOutput(size_t tag = size_t(-1)) {
    return addDataOutput(&answer<Method>, tag);
  }
  DataOutput& addDataOutput(DataOutput::Fn fn, size_t tag = size_t(-1));
  DataOutput& addDataOutput() { return addDataOutput(DataOutput::Fn(nullptr)); }

  // The element's own points by the numbers it made them with: no range check on the hot path.
  OutputPoint& ownOut(size_t i) { return outputs_[i]; }
  DataInput& ownDin(size_t i) { return dataInputs_[i]; }

  // Room for this many more points of each kind, so that they are taken in one piece.
  void reservePoints(size_t inputs, size_t outputs, size_t dataInputs, size_t dataOutputs);

 private:
  friend class TClassMultiBase;
  friend class Network;

  // Resolves the links of the points this element reads and fires through.
  virtual void resolveLinks();
  virtual TClassMultiBase* asSchema() { return nullptr; }

  template <auto Method>
  static void handle(Element& e, size_t tag, Event& event) {
    using T = typename detail::MethodOf<decltype(Method)>::Class;
    if constexpr (std::is_invocable_v<decltype(Method), T&, size_t, Event&>)
      (static_cast<T&>(e).*Method)(tag, event);
    else
      (static_cast<T&>(e).*Method)(event);
  }
  template <auto Method>
  static const TData& answer(Element& e, size_t tag, int wire) {
    using T = typename detail::MethodOf<decltype(Method)>::Class;
    if constexpr (std::is_invocable_v<decltype(Method), T&, size_t, int>)
      return (static_cast<T&>(e).*Method)(tag, wire);
    else
      return (static_cast<T&>(e).*Method)(wire);
  }
  static void runHandler(Element& e, size_t tag, Event& event);

  template <class T>
  static T& at(PointList<T>& points, size_t i, const char* kind) {
    if (i >= points.size()) throw std::out_of_range(std::string("no such ") + kind + " point");
    return points[i];
  }

  // Handlers given as std::function, for the rare element written that way.
  struct Functions {
    std::vector<Handler> handlers;
  };

  // What a handler reaches for first (its outputs and data inputs) comes first, so that a
  // firing touches one line of the element's head.
  PointList<OutputPoint> outputs_;
  PointList<DataInput> dataInputs_;
  PointList<InputPoint> inputs_;
  PointList<DataOutput> dataOutputs_;
  Network& net_;
  size_t place_;  // in the network's list of its elements
  std::unique_ptr<Functions> functions_;
};

// Link helpers that read like the wiring tables.
inline void link(OutputPoint& from, InputPoint& to) { from.connect(to); }
inline void link(DataInput& reader, DataOutput& source) { reader.connect(source); }

// The live switch, the start-up handlers, the platform's ports and the memory of the points.
//
// A wiring error (a link made on a live network, a sub-schema left unbuilt, a loop that nests
// without end) ends the program with a message on stderr that names the element: the network's
// state is then no longer what its code says, and nothing written from it could be trusted.
class Network {
 public:
  explicit Network(Platform platform) : platform_(platform) {}
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  bool live() const { return live_; }
  // Checks that every sub-schema was built, resolves every link, then lets events flow.
  void makeLive();

  // How deep fires and reads through getters may nest. The window's deepest chain nests 478
  // levels (a HEX record's checksum, byte by byte); a loop in the wiring stops here, with a
  // message, well before the stack runs out: the smallest it runs on, a browser's for the page,
  // takes over 7000 levels of each built-in kind.
  static constexpr int kMaxDepth = 4000;

  // Registered while the network is built; run once, in order, after it is made live.
  void onStartup(std::function<void()> handler);
  void runStartup();
  bool startupDone() const { return startupDone_; }

  const Platform& platform() const { return platform_; }
  Arena& arena() { return arena_; }

 private:
  friend class Element;
  friend class OutputPoint;
  friend class DataInput;
  friend class Nesting;

  // How a wiring error names things, for its message.
  std::string describe(const Element& e) const;
  std::string describe(const void* point) const;
  [[noreturn]] static void tooDeep(const OutputPoint& from);
  [[noreturn]] static void tooDeep(const DataInput& reader);
  void forget(const Element* e);

  Arena arena_;  // first, so it outlives everything the network holds
  Platform platform_;
  bool live_ = false;
  bool startupDone_ = false;
  std::vector<Element*> elements_;  // in order of creation; null where one has ended
  std::vector<std::function<void()>> startup_;
};

// Takes one level of the room for nested fires and reads for as long as it lives.
class Nesting {
 public:
  template <class Point>
  explicit Nesting(const Point& point) {
    if (--room_ == 0) [[unlikely]]
      Network::tooDeep(point);
  }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;
  ~Nesting() { ++room_; }

 private:
  // The levels left, counted down as that takes one instruction on the way in. One count for
  // every network, as the stack it guards is one: networks run on the thread of the window.
  static inline int room_ = Network::kMaxDepth + 1;
};

// A sub-schema: an element of its parent whose numbered points lead to an inner schema that it
// owns. Inner elements live in the network's arena and are ended in the reverse order of their
// creation.
class TClassMultiBase : public Element {
 public:
  TClassMultiBase(Network& net, size_t inputs, size_t outputs, size_t dataInputs,
                  size_t dataOutputs);
  ~TClassMultiBase() override;

  // Builds the inner schema. The parent calls it once its own level is complete, so that a
  // schema's inner parts are made after all of its own elements and links.
  virtual void build() = 0;

 protected:
  template <class T, class... Args>
  T& make(Args&&... args) {
    if (elementCount_ == elementCapacity_) growElements();
    void* place = net().arena().allocate(sizeof(T), alignof(T));
    T* made = new (place) T(std::forward<Args>(args)...);
    elements_[elementCount_++] = made;
    return *made;
  }

  // The inner side of the numbered points. A built schema has linked each of them.
  OutputPoint& entry(size_t i) { return entries_.at(i); }  // fires when input i runs
  InputPoint& exit(size_t j) { return exits_.at(j); }      // fires output j
  DataOutput& param(size_t i) { return params_.at(i); }    // reads what data input i is linked to
  DataInput& result(size_t j) { return results_.at(j); }   // data output j reads through it

 private:
  friend class Network;
  void resolveLinks() override;
  TClassMultiBase* asSchema() override { return this; }
  void growElements();

  Element** elements_ = nullptr;
  size_t elementCount_ = 0;
  size_t elementCapacity_ = 0;
  PointList<OutputPoint> entries_;
  PointList<InputPoint> exits_;
  PointList<DataOutput> params_;
  PointList<DataInput> results_;
};

// The paths every event and every read takes, kept where the compiler can inline them.

inline void OutputPoint::fire(const TData& v, int wire) const {
  if (fn_) {
    Nesting nesting(*this);
    Event event(v, wire);
    fn_(*self_, tag_, event);
  }
}

inline const TData& DataInput::raw(int wire) const {
  if (held_) return *held_;
  if (answer_) {
    Nesting nesting(*this);
    return answer_->fn_(*answer_->self_, answer_->tag_, wire);
  }
  return TData::none();
}

inline const TData& DataInput::read(Event& event, const TData& setting) const {
  if (source_) {
    const TData& v = raw();
    return v.empty() ? setting : v;
  }
  if (!setting.isBlankSetting()) return setting;
  if (const TData* arriving = event.take()) return *arriving;
  return setting;
}

inline const TData& DataInput::readOr(const TData& setting) const {
  const TData& v = raw();
  return v.empty() ? setting : v;
}

}  // namespace tc
