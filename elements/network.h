// Points, links, elements and the network that owns them.
//
// An output point fires its one linked input at once, on the caller's stack, so chains run depth
// first. Data inputs read their linked source at the moment of reading. Nothing fires and nothing
// is read while the network is inert (during construction).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "elements/ports.h"
#include "elements/tdata.h"

namespace tc {

class Network;

// An event entry. The handler gets its own copy of the arriving value; reads may use it up.
class InputPoint {
 public:
  using Handler = std::function<void(TData&)>;
  InputPoint() = default;
  explicit InputPoint(Handler h) : handler_(std::move(h)) {}
  void setHandler(Handler h) { handler_ = std::move(h); }
  void run(TData v = {}) const {
    if (handler_) handler_(v);
  }

 private:
  Handler handler_;
};

class OutputPoint {
 public:
  explicit OutputPoint(const Network& net) : net_(&net) {}
  // An output point holds at most one link; a second one is a wiring mistake.
  void connect(InputPoint& target);
  bool linked() const { return target_ != nullptr; }
  void fire(TData v = {}) const;

 private:
  const Network* net_;
  InputPoint* target_ = nullptr;
};

// A value offered to readers. `wire` names a wire of a multi-wire source (-1 for a plain read);
// plain sources ignore it.
class DataOutput {
 public:
  using Getter = std::function<TData(int wire)>;
  DataOutput() = default;
  explicit DataOutput(Getter g) : getter_(std::move(g)) {}
  void setGetter(Getter g) { getter_ = std::move(g); }
  TData get(int wire = -1) const { return getter_ ? getter_(wire) : TData(); }

 private:
  Getter getter_;
};

class DataInput {
 public:
  explicit DataInput(const Network& net) : net_(&net) {}
  void connect(DataOutput& source);
  bool linked() const { return source_ != nullptr; }

  // The source's value; empty when unlinked, inert, or the source has none.
  TData raw(int wire = -1) const;

  // A reader's value with the fallback of the wiring model: the linked source's value; else the
  // reader's own setting when it is set; else, for an unlinked point, the arriving value, which is
  // then used up; else the setting as given (the empty default of its kind).
  //
  // A linked source without a value never takes the arriving value: an empty piece must stay
  // empty, and an unwritten memory cell must read as nothing, not as whatever event is passing.
  TData read(TData& arriving, const TData& setting = {}) const;
  // For readers with a constant setting (an operand, a position): linked value, else the setting,
  // zero included.
  TData readOr(const TData& setting) const;

 private:
  const Network* net_;
  DataOutput* source_ = nullptr;
};

// Points of one kind, in the order they were added. Each is allocated on its own, so references
// stay valid while more are added; a std::deque gives that too, but allocates a map and a 512-byte
// block even for no point at all, and a network has thousands of point lists.
template <class T>
class PointList {
 public:
  template <class... Args>
  T& emplace_back(Args&&... args) {
    return *items_.emplace_back(std::make_unique<T>(std::forward<Args>(args)...));
  }
  size_t size() const { return items_.size(); }
  T& operator[](size_t i) { return *items_[i]; }
  T& at(size_t i) { return *items_.at(i); }

 private:
  std::vector<std::unique_ptr<T>> items_;
};

// One element of the network: numbered points of four kinds, each kind numbered from 0.
class Element {
 public:
  explicit Element(Network& net) : net_(net) {}
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;
  virtual ~Element() = default;

  Network& net() const { return net_; }

  InputPoint& in(size_t i) { return at(inputs_, i, "input"); }
  OutputPoint& out(size_t i) { return at(outputs_, i, "output"); }
  DataInput& din(size_t i) { return at(dataInputs_, i, "data input"); }
  DataOutput& dout(size_t i) { return at(dataOutputs_, i, "data output"); }
  size_t inputCount() const { return inputs_.size(); }
  size_t outputCount() const { return outputs_.size(); }
  size_t dataInputCount() const { return dataInputs_.size(); }
  size_t dataOutputCount() const { return dataOutputs_.size(); }

 protected:
  InputPoint& addInput(InputPoint::Handler h = {}) { return inputs_.emplace_back(std::move(h)); }
  OutputPoint& addOutput() { return outputs_.emplace_back(net_); }
  DataInput& addDataInput() { return dataInputs_.emplace_back(net_); }
  DataOutput& addDataOutput(DataOutput::Getter g = {}) {
    return dataOutputs_.emplace_back(std::move(g));
  }

 private:
  template <class T>
  static T& at(PointList<T>& points, size_t i, const char* kind) {
    if (i >= points.size()) throw std::out_of_range(std::string("no such ") + kind + " point");
    return points[i];
  }

  Network& net_;
  PointList<InputPoint> inputs_;
  PointList<OutputPoint> outputs_;
  PointList<DataInput> dataInputs_;
  PointList<DataOutput> dataOutputs_;
};

// Link helpers that read like the wiring tables.
inline void link(OutputPoint& from, InputPoint& to) { from.connect(to); }
inline void link(DataInput& reader, DataOutput& source) { reader.connect(source); }

// The live switch, the start-up handlers and the platform's ports.
class Network {
 public:
  explicit Network(Platform platform) : platform_(platform) {}
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  bool live() const { return live_; }
  void makeLive() { live_ = true; }

  // Registered while the network is built; run once, in order, after it is made live.
  void onStartup(std::function<void()> handler);
  void runStartup();
  bool startupDone() const { return startupDone_; }

  const Platform& platform() const { return platform_; }

 private:
  Platform platform_;
  bool live_ = false;
  bool startupDone_ = false;
  std::vector<std::function<void()>> startup_;
};

// A sub-schema: an element of its parent whose numbered points lead to an inner schema that it
// owns. Inner elements are freed in the reverse order of their creation.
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
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    elements_.push_back(std::move(owned));
    return ref;
  }

  // The inner side of the numbered points.
  OutputPoint& entry(size_t i) { return entries_.at(i); }  // fires when input i runs
  InputPoint& exit(size_t j) { return exits_.at(j); }      // fires output j
  DataOutput& param(size_t i) { return params_.at(i); }    // reads what data input i is linked to
  DataInput& result(size_t j) { return results_.at(j); }   // data output j reads through it

 private:
  std::vector<std::unique_ptr<Element>> elements_;
  PointList<OutputPoint> entries_;
  PointList<InputPoint> exits_;
  PointList<DataOutput> params_;
  PointList<DataInput> results_;
};

}  // namespace tc
