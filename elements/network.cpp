/*
 * Carries events and reads between linked points, and provides the memory those points live in.
 * Connecting stores an address and raises the network's link generation; the next firing or read
 * sees the new number, follows sub-schema boundaries to the real handler or value, and caches it.
 * An inert network resolves to nothing, and going live raises the number again. Since links are
 * plain addresses, points must not move once linked, which is why room is reserved first.
 */
#include "elements/network.h"

#include <algorithm>
#include <cstdlib>

namespace tc {

// A boundary input passes the event to the output behind it. An input with neither a way through
// nor a handler ignores it.
void InputPoint::run(const TData& v, int wire) const {
  if (through_) {
    through_->fire(v, wire);
    return;
  }
  if (fn_) {
    Event event(v, wire);
    fn_(*self_, tag_, event);
  }
}

void OutputPoint::connect(InputPoint& target) {
  // Checked before anything changes, so a refused second link leaves the first intact.
  if (target_) throw std::logic_error("an output point holds at most one link");
  target_ = &target;
  net_->linksChanged();
}

// Each step goes from a boundary input to the output behind it and on to that output's target. If
// a boundary output is unlinked the walk ends in null, and firing does nothing until links change
// again.
void OutputPoint::resolve() const {
  const InputPoint* t = nullptr;
  if (net_->live()) {
    t = target_;
    while (t && t->through_) t = t->through_->target_;
  }
  fn_ = t ? t->fn_ : nullptr;
  self_ = t ? t->self_ : nullptr;
  tag_ = t ? t->tag_ : 0;
  resolvedAt_ = net_->linkGeneration();
}

const TData& DataOutput::get(int wire) const {
  if (through_) return through_->raw(wire);
  if (value_) return *value_;
  if (fn_) return fn_(*self_, tag_, wire);
  return TData::none();
}

void DataInput::connect(DataOutput& source) {
  if (source_) throw std::logic_error("a data input point holds at most one link");
  source_ = &source;
  net_->linksChanged();
}

void DataInput::resolve() const {
  const DataOutput* s = nullptr;
  if (net_->live()) {
    s = source_;
    while (s && s->through_) s = s->through_->source_;
  }
  // The address is cached, not the value, so later changes at the source show without resolving
  // again. A held value takes precedence over a getter.
  held_ = s ? s->value_ : nullptr;
  answer_ = s && !s->value_ && s->fn_ ? s : nullptr;
  resolvedAt_ = net_->linkGeneration();
}

TData DataInput::read(TData& arriving, const TData& setting) const {
  Event event(arriving, -1);
  const TData& v = read(event, setting);
  // Copied before the clearing below, because v may refer to arriving itself.
  TData result = v;
  if (&v == &arriving) arriving = TData();  // used up
  return result;
}

// Frees raw memory without running destructors; the point lists and sub-schemas must have ended
// their objects by then.
Arena::~Arena() {
  for (void* b : blocks_) std::free(b);
}

void* Arena::allocate(size_t size, size_t align) {
  // The outer remainder turns a full step into none: with align 8, an address ending in 5 past a
  // multiple needs 3 bytes, an exact multiple 0.
  size_t pad = (align - reinterpret_cast<uintptr_t>(next_) % align) % align;
  if (pad + size > left_) {
    // Blocks grow, so a network of any size takes a handful of them.
    size_t block = std::max(blockSize_, size + align);
    // Takes effect from the next block: 16 KiB first, then 32, up to 1 MiB. A larger request still
    // gets a block that fits it.
    blockSize_ = std::min<size_t>(blockSize_ * 2, 1024 * 1024);
    void* b = std::malloc(block);
    if (!b) throw std::bad_alloc();
    blocks_.push_back(b);
    next_ = static_cast<char*>(b);
    left_ = block;
    pad = (align - reinterpret_cast<uintptr_t>(next_) % align) % align;
  }
  void* p = next_ + pad;
  used_ += pad + size;
  next_ += pad + size;
  left_ -= pad + size;
  return p;
}

Element::Element(Network& net) : net_(net) {}

Element::~Element() = default;

InputPoint& Element::addInput(InputPoint::Fn fn, size_t tag) {
  const size_t index = inputs_.size();
  return inputs_.emplace_back(net_.arena(), fn, this, tag == size_t(-1) ? index : tag);
}

InputPoint& Element::addInput(Handler h) {
  if (!functions_) functions_ = std::make_unique<Functions>();
  functions_->handlers.push_back(std::move(h));
  // The tag is the handler's place in the list, not the point's number: after two method inputs,
  // the first such handler is point 2 with tag 0.
  return addInput(&runHandler, functions_->handlers.size() - 1);
}

void Element::runHandler(Element& e, size_t tag, Event& event) {
  TData own = event.value();  // shares a text: no copy of its characters
  e.functions_->handlers[tag](own);
}

OutputPoint& Element::addOutput() { return outputs_.emplace_back(net_.arena(), net_); }

DataInput& Element::addDataInput() { return dataInputs_.emplace_back(net_.arena(), net_); }

DataOutput& Element::addDataOutput(const TData& value) {
  return dataOutputs_.emplace_back(net_.arena(), &value);
}

DataOutput& Element::addDataOutput(DataOutput::Fn fn, size_t tag) {
  const size_t index = dataOutputs_.size();
  return dataOutputs_.emplace_back(net_.arena(), fn, this, tag == size_t(-1) ? index : tag);
}

DataOutput& Element::addDataOutput(Getter g) {
  if (!functions_) functions_ = std::make_unique<Functions>();
  functions_->getters.push_back(std::move(g));
  return addDataOutput(&runGetter, functions_->getters.size() - 1);
}

// Map entries stay put when others are added, so a reference for one wire survives reads of other
// wires.
const TData& Element::runGetter(Element& e, size_t tag, int wire) {
  TData& answer = e.functions_->answers[{tag, wire}];
  answer = e.functions_->getters[tag](wire);
  return answer;
}

// Counts are added to the points already present. Adding more than reserved can move the list and
// invalidate addresses held by links.
void Element::reservePoints(size_t inputs, size_t outputs, size_t dataInputs, size_t dataOutputs) {
  // Taken in the order a handler uses them: its outputs and data inputs beside its fields.
  Arena& arena = net_.arena();
  outputs_.reserve(arena, outputs_.size() + outputs);
  dataInputs_.reserve(arena, dataInputs_.size() + dataInputs);
  inputs_.reserve(arena, inputs_.size() + inputs);
  dataOutputs_.reserve(arena, dataOutputs_.size() + dataOutputs);
}

void Network::onStartup(std::function<void()> handler) {
  // A handler registered after start-up is dropped, not run late.
  if (!startupDone_) startup_.push_back(std::move(handler));
}

void Network::runStartup() {
  // Taken out and flagged done before any handler runs, so registrations made by a handler cannot
  // alter the list being walked.
  auto handlers = std::move(startup_);
  startup_.clear();
  startupDone_ = true;
  for (auto& h : handlers) h();
}

TClassMultiBase::TClassMultiBase(Network& net, size_t inputs, size_t outputs, size_t dataInputs,
                                 size_t dataOutputs)
    : Element(net) {
  // Every point is made before any is pointed at, so none moves after.
  Arena& arena = net.arena();
  reservePoints(inputs, outputs, dataInputs, dataOutputs);
  entries_.reserve(arena, inputs);
  exits_.reserve(arena, outputs);
  params_.reserve(arena, dataInputs);
  results_.reserve(arena, dataOutputs);
  // Events go inwards here, from outer input to inner entry; the next loop leads them outwards.
  // The two data loops do the same for reads.
  for (size_t i = 0; i < inputs; ++i) {
    OutputPoint& inner = entries_.emplace_back(arena, net);
    addInput().through_ = &inner;
  }
  for (size_t j = 0; j < outputs; ++j) {
    OutputPoint& outer = addOutput();
    exits_.emplace_back(arena).through_ = &outer;
  }
  for (size_t i = 0; i < dataInputs; ++i) {
    DataInput& outer = addDataInput();
    params_.emplace_back(arena).through_ = &outer;
  }
  for (size_t j = 0; j < dataOutputs; ++j) {
    DataInput& inner = results_.emplace_back(arena, net);
    addDataOutput().through_ = &inner;
  }
}

// Capacity runs 8, 16, 32; outgrown arrays stay in the arena until the network ends.
void TClassMultiBase::growElements() {
  const size_t capacity = elementCapacity_ ? 2 * elementCapacity_ : 8;
  auto** grown = static_cast<Element**>(
      net().arena().allocate(capacity * sizeof(Element*), alignof(Element*)));
  std::copy(elements_, elements_ + elementCount_, grown);
  elements_ = grown;
  elementCapacity_ = capacity;
}

// Inner elements end before the boundary point lists, which are members destroyed after this body.
// Their memory stays with the arena.
TClassMultiBase::~TClassMultiBase() {
  while (elementCount_ > 0) elements_[--elementCount_]->~Element();
}

}  // namespace tc
