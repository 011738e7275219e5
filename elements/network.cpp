#include "elements/network.h"

namespace tc {

void OutputPoint::connect(InputPoint& target) {
  if (target_) throw std::logic_error("an output point holds at most one link");
  target_ = &target;
}

void OutputPoint::fire(TData v) const {
  if (target_ && net_->live()) target_->run(std::move(v));
}

void DataInput::connect(DataOutput& source) {
  if (source_) throw std::logic_error("a data input point holds at most one link");
  source_ = &source;
}

TData DataInput::raw(int wire) const {
  if (!source_ || !net_->live()) return {};
  return source_->get(wire);
}

TData DataInput::read(TData& arriving, const TData& setting) const {
  if (source_) {
    TData v = raw();
    return v.empty() ? setting : v;
  }
  if (!setting.isBlankSetting()) return setting;
  if (!arriving.empty()) {
    TData v = std::move(arriving);
    arriving = TData();
    return v;
  }
  return setting;
}

TData DataInput::readOr(const TData& setting) const {
  TData v = raw();
  return v.empty() ? setting : v;
}

void Network::onStartup(std::function<void()> handler) {
  if (!startupDone_) startup_.push_back(std::move(handler));
}

void Network::runStartup() {
  auto handlers = std::move(startup_);
  startup_.clear();
  startupDone_ = true;
  for (auto& h : handlers) h();
}

TClassMultiBase::TClassMultiBase(Network& net, size_t inputs, size_t outputs, size_t dataInputs,
                                 size_t dataOutputs)
    : Element(net) {
  for (size_t i = 0; i < inputs; ++i) {
    OutputPoint& inner = entries_.emplace_back(net);
    addInput([&inner](TData& v) { inner.fire(std::move(v)); });  // v is this crossing's own copy
  }
  for (size_t j = 0; j < outputs; ++j) {
    OutputPoint& outer = addOutput();
    exits_.emplace_back([&outer](TData& v) { outer.fire(std::move(v)); });
  }
  for (size_t i = 0; i < dataInputs; ++i) {
    DataInput& outer = addDataInput();
    params_.emplace_back([&outer](int wire) { return outer.raw(wire); });
  }
  for (size_t j = 0; j < dataOutputs; ++j) {
    DataInput& inner = results_.emplace_back(net);
    addDataOutput([&inner](int wire) { return inner.raw(wire); });
  }
}

TClassMultiBase::~TClassMultiBase() {
  while (!elements_.empty()) elements_.pop_back();
}

}  // namespace tc
