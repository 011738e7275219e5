/*
 * Carries events and data reads between linked elements, across the boundaries of nested
 * sub-schemas, and checks the wiring before use. Elements make their points and are linked first.
 * Network::makeLive() then verifies that sub-schemas are linked inside, follows each link through
 * its boundaries to the final handler or source, stores the result in the point and closes the
 * network to new links. runStartup() calls the registered handlers once. Points refer to each
 * other by plain address, so they must stay where they are once linked, and much of their storage
 * comes from the network's arena. Wiring faults found by the network's checks end the process with
 * a description of the place.
 */
#include "elements/network.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>
#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

namespace tc {

namespace {

// Callers rely on this not returning: the loops that follow boundaries have no other way out of a
// circle. The flush comes first because abort() need not write out buffered output.
[[noreturn]] void wiringError(const std::string& message) {
  std::fprintf(stderr, "timercalc: wiring error: %s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

// Sub-schema boundaries lead on to at most this many others before a point that handles or
// answers: more means they lead round in a circle.
constexpr int kMaxBoundaries = 10000;

}  // namespace

// A boundary point hands the event to the output point on its other side. A point with neither a
// boundary nor a function drops it.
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
  const Network& net = target.self_->net();
  // Links are followed once, in makeLive(), so one added later would have no resolved handler. The
  // network is taken from the target because an output point has no element of its own before it
  // is resolved.
  if (net.live())
    wiringError(net.describe(this) + " linked to " + net.describe(&target) + " on a live network");
  if (target_) throw std::logic_error("an output point holds at most one link");
  target_ = &target;
}

// Hops from boundary to boundary until a point without one is reached. An output linked to an
// element two sub-schemas deep takes two hops. Null means the chain ends at an unlinked point.
const InputPoint* OutputPoint::handler(const Network& net) const {
  const InputPoint* t = target_;
  for (int n = 0; t && t->through_; ++n) {
    if (n == kMaxBoundaries)
      wiringError(net.describe(this) + " leads round in a circle of sub-schema boundaries");
    t = t->through_->target_;
  }
  return t;
}

// Copies the handler's function, element and tag into this point, so the boundaries need not be
// walked again to find them. Afterwards self_ names the receiving element, not the one that owns
// the output.
void OutputPoint::resolve(const Network& net) {
  const InputPoint* t = handler(net);
  fn_ = t ? t->fn_ : nullptr;
  self_ = t ? t->self_ : nullptr;
  tag_ = t ? t->tag_ : 0;
}

// The order matters: a boundary passes the read on, a tied field is returned directly, and a
// function is asked last. With none of these the answer is the empty value.
const TData& DataOutput::get(int wire) const {
  if (through_) return through_->raw(wire);
  if (value_) return *value_;
  if (fn_) return fn_(*self_, tag_, wire);
  return TData::none();
}

void DataInput::connect(DataOutput& source) {
  const Network& net = source.self_->net();
  if (net.live())
    wiringError(net.describe(this) + " linked to " + net.describe(&source) + " on a live network");
  if (source_) throw std::logic_error("a data input point holds at most one link");
  source_ = &source;
}

const DataOutput* DataInput::answerer(const Network& net) const {
  const DataOutput* s = source_;
  for (int n = 0; s && s->through_; ++n) {
    if (n == kMaxBoundaries)
      wiringError(net.describe(this) + " reads round in a circle of sub-schema boundaries");
    s = s->through_->source_;
  }
  return s;
}

// At most one of the two pointers is set: held_ for a source that is a plain field, answer_ for
// one that has to be computed. Both are null when the chain ends at an unlinked point.
void DataInput::resolve(const Network& net) {
  const DataOutput* s = answerer(net);
  held_ = s ? s->value_ : nullptr;
  answer_ = s && !s->value_ && s->fn_ ? s : nullptr;
}

TData DataInput::read(TData& arriving, const TData& setting) const {
  Event event(arriving, -1);
  const TData& v = read(event, setting);
  // Copied before the next step, because v may refer to the arriving value itself. Comparing
  // addresses tells that case from a linked source or the setting, and then the caller's value is
  // emptied.
  TData result = v;
  if (&v == &arriving) arriving = TData();  // used up
  return result;
}

// Releases the raw blocks and runs no destructors, so objects placed in them must have been ended
// by their owners before.
Arena::~Arena() {
  for (void* b : blocks_) std::free(b);
}

void* Arena::allocate(size_t size, size_t align) {
  // The outer remainder turns a full step into none: with align 8, an address 4 past a multiple of
  // 8 gets pad 4, and an aligned one gets 0 instead of 8.
  size_t pad = (align - reinterpret_cast<uintptr_t>(next_) % align) % align;
  if (pad + size > left_) {
    // Blocks grow, so a network of any size takes a handful of them.
    size_t block = std::max(blockSize_, size + align);
    // Doubles the size for the next block, up to 1 MiB. The current block was sized above, with
    // `align` spare bytes so that padding fits even for a request larger than the usual block.
    // What was left of the previous block is given up.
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

// The index kept in place_ lets forget() clear the entry without a search. It stays correct
// because entries are appended or dropped at the end, not shifted.
Element::Element(Network& net) : net_(net), place_(net.elements_.size()) {
  net.elements_.push_back(this);
}

Element::~Element() { net_.forget(this); }

void Element::resolveLinks() {
  for (size_t i = 0; i < outputs_.size(); ++i) outputs_[i].resolve(net_);
  for (size_t i = 0; i < dataInputs_.size(); ++i) dataInputs_[i].resolve(net_);
}

InputPoint& Element::addInput(InputPoint::Fn fn, size_t tag) {
  const size_t index = inputs_.size();
  // A tag of size_t(-1) stands for "use the point's own index", so one function can serve several
  // inputs and tell them apart.
  return inputs_.emplace_back(net_.arena(), fn, this, tag == size_t(-1) ? index : tag);
}

InputPoint& Element::addInput(Handler h) {
  if (!functions_) functions_ = std::make_unique<Functions>();
  functions_->handlers.push_back(std::move(h));
  // The tag here is the index into the handler list, not the input's number. An index stays valid
  // when the vector grows, while an address would not.
  return addInput(&runHandler, functions_->handlers.size() - 1);
}

void Element::runHandler(Element& e, size_t tag, Event& event) {
  // The handler gets a value it may change or use up without touching the event's.
  TData own = event.value();  // shares a text: no copy of its characters
  e.functions_->handlers[tag](own);
}

OutputPoint& Element::addOutput() { return outputs_.emplace_back(net_.arena()); }

DataInput& Element::addDataInput() { return dataInputs_.emplace_back(net_.arena()); }

// Keeps the address, not a copy: reads see later changes, and the value must live as long as the
// point is read.
DataOutput& Element::addDataOutput(const TData& value) {
  return dataOutputs_.emplace_back(net_.arena(), &value, this);
}

DataOutput& Element::addDataOutput(DataOutput::Fn fn, size_t tag) {
  const size_t index = dataOutputs_.size();
  return dataOutputs_.emplace_back(net_.arena(), fn, this, tag == size_t(-1) ? index : tag);
}

// The counts come on top of the points already made. Reserving before linking matters because a
// list that grows can move its points, and links hold their addresses.
void Element::reservePoints(size_t inputs, size_t outputs, size_t dataInputs, size_t dataOutputs) {
  // Taken in the order a handler uses them: its outputs and data inputs beside its fields.
  Arena& arena = net_.arena();
  outputs_.reserve(arena, outputs_.size() + outputs);
  dataInputs_.reserve(arena, dataInputs_.size() + dataInputs);
  inputs_.reserve(arena, inputs_.size() + inputs);
  dataOutputs_.reserve(arena, dataOutputs_.size() + dataOutputs);
}

// With elements 0, 1 and 2, ending 1 leaves a gap, and ending 2 then drops both entries. The gaps
// are why loops over elements_ test for null.
void Network::forget(const Element* e) {
  // Its place stays empty until the places after it are gone too: elements mostly end in the
  // reverse order of their making.
  elements_[e->place_] = nullptr;
  while (!elements_.empty() && !elements_.back()) elements_.pop_back();
}

// Runs in three steps: collect the boundaries that links lead to, report sub-schemas with loose
// inner points, then resolve the links. Nothing is resolved until the check has passed.
void Network::makeLive() {
  // Every sub-schema boundary a link leads to, to find the inner points that nothing leads to.
  std::vector<const void*> targets;
  auto lead = [&](const auto* to) {
    if (to && to->through_) targets.push_back(to);
  };
  for (Element* e : elements_) {
    if (!e) continue;
    for (size_t i = 0; i < e->outputs_.size(); ++i) lead(e->outputs_[i].target_);
    for (size_t i = 0; i < e->dataInputs_.size(); ++i) lead(e->dataInputs_[i].source_);
    if (TClassMultiBase* s = e->asSchema()) {
      for (size_t i = 0; i < s->entries_.size(); ++i) lead(s->entries_[i].target_);
      for (size_t j = 0; j < s->results_.size(); ++j) lead(s->results_[j].source_);
    }
  }
  // Sorted for the binary search in `targeted`, which is asked once for each exit and parameter.
  std::sort(targets.begin(), targets.end());
  auto targeted = [&](const void* p) {
    return std::binary_search(targets.begin(), targets.end(), p);
  };

  std::string unbuilt;
  for (Element* e : elements_) {
    TClassMultiBase* s = e ? e->asSchema() : nullptr;
    if (!s) continue;
    std::string unlinked;
    // Builds the list with its opening bracket, such as " (in 0, din 1". The closing words are
    // added after the loops.
    auto note = [&](bool linked, const char* side, size_t i) {
      if (linked) return;
      unlinked += unlinked.empty() ? " (" : ", ";
      unlinked += side + std::to_string(i);
    };
    // Entries and results hold their link themselves and can be asked. Exits and parameters are
    // the ends that links lead to, so they count as linked when they were found among the targets.
    for (size_t i = 0; i < s->entries_.size(); ++i) note(s->entries_[i].linked(), "in ", i);
    for (size_t j = 0; j < s->exits_.size(); ++j) note(targeted(&s->exits_[j]), "out ", j);
    for (size_t i = 0; i < s->params_.size(); ++i) note(targeted(&s->params_[i]), "din ", i);
    for (size_t j = 0; j < s->results_.size(); ++j) note(s->results_[j].linked(), "dout ", j);
    // A sub-schema without inner elements is accepted if it has points and they are linked
    // straight through, for example an entry to an exit.
    const bool empty =
        s->elementCount_ == 0 &&
        s->inputCount() + s->outputCount() + s->dataInputCount() + s->dataOutputCount() == 0;
    if (unlinked.empty() && !empty) continue;
    if (!unbuilt.empty()) unbuilt += "; ";
    unbuilt += describe(*s);
    unbuilt += unlinked.empty() ? " (nothing made)" : unlinked + " not linked inside)";
  }
  // Reported after the loop, so one run names the whole list of unfinished sub-schemas.
  if (!unbuilt.empty()) wiringError("sub-schemas not built: " + unbuilt);

  for (Element* e : elements_)
    if (e) e->resolveLinks();
  // Set last; from here on both connect() methods refuse new links.
  live_ = true;
}

namespace {

// typeid gives a mangled name on some platforms. The demangler returns memory from malloc, hence
// free(); if it fails, the raw name is used.
std::string kindOf(const Element& e) {
  const char* mangled = typeid(e).name();
  std::string kind = mangled;
#if __has_include(<cxxabi.h>)
  int status = 0;
  if (char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status)) {
    kind = plain;
    std::free(plain);
  }
#endif
  if (kind.starts_with("tc::")) kind.erase(0, 4);
  return kind;
}

}  // namespace

// Climbs one level per round by looking for the sub-schema whose list holds the current element,
// and stops when none does. The text reads like: THIMemory "total" #3 in Outer. It searches the
// whole network at each level, which suits error messages but not regular use.
std::string Network::describe(const Element& e) const {
  std::string text = kindOf(e);
  if (!e.elementName().empty()) text += " \"" + std::string(e.elementName()) + "\"";
  // Where it sits: its number among the elements of the sub-schema that made it, and so on up.
  const Element* inner = &e;
  for (bool found = true; found;) {
    found = false;
    for (Element* o : elements_) {
      const TClassMultiBase* s = o ? o->asSchema() : nullptr;
      if (!s) continue;
      for (size_t k = 0; k < s->elementCount_; ++k) {
        if (s->elements_[k] != inner) continue;
        text += " #" + std::to_string(k) + " in " + kindOf(*s);
        inner = s;
        found = true;
        break;
      }
      if (found) break;
    }
  }
  return text;
}

// Finds the owner by address, trying the outer points of an element before the inner side of a
// sub-schema.
std::string Network::describe(const void* point) const {
  for (Element* e : elements_) {
    if (!e) continue;
    struct Side {
      ptrdiff_t index;
      const char* name;
    };
    const Side sides[] = {{e->inputs_.indexOf(point), "input "},
                          {e->outputs_.indexOf(point), "output "},
                          {e->dataInputs_.indexOf(point), "data input "},
                          {e->dataOutputs_.indexOf(point), "data output "}};
    for (const Side& side : sides)
      if (side.index >= 0) return side.name + std::to_string(side.index) + " of " + describe(*e);
    if (const TClassMultiBase* s = e->asSchema()) {
      const Side inner[] = {{s->entries_.indexOf(point), "input "},
                            {s->exits_.indexOf(point), "output "},
                            {s->params_.indexOf(point), "data input "},
                            {s->results_.indexOf(point), "data output "}};
      for (const Side& side : inner)
        if (side.index >= 0)
          return "the inner side of " + std::string(side.name) + std::to_string(side.index) +
                 " of " + describe(*e);
    }
  }
  return "a point of no element of this network";
}

void Network::tooDeep(const OutputPoint& from) {
  // self_ was filled in by resolve(), so this works for a resolved output. The handler is looked
  // up again because the point keeps its function but not its address.
  const Network& net = from.self_->net();
  wiringError("fires and reads nest deeper than " + std::to_string(kMaxDepth) + " at " +
              net.describe(&from) + " firing into " + net.describe(from.handler(net)) +
              ": a loop in the wiring?");
}

void Network::tooDeep(const DataInput& reader) {
  // Needs answer_ to be set, which holds for sources that compute their value; a plain field is
  // read without going deeper.
  const Network& net = reader.answer_->self_->net();
  wiringError("fires and reads nest deeper than " + std::to_string(kMaxDepth) + " at " +
              net.describe(&reader) + " reading " + net.describe(reader.answerer(net)) +
              ": a loop in the wiring?");
}

void Network::onStartup(std::function<void()> handler) {
  // A handler registered once start-up has begun is dropped, not run late.
  if (!startupDone_) startup_.push_back(std::move(handler));
}

void Network::runStartup() {
  // The list is moved out and the flag set before the first call, so a handler that registers
  // another cannot change the list being walked. Handlers run in the order they were registered.
  auto handlers = std::move(startup_);
  startup_.clear();
  startupDone_ = true;
  for (auto& h : handlers) h();
}

// Builds each boundary as a pair of points joined by through_. Events run from an outer input to
// an inner entry, and from an inner exit to an outer output. Reads go the opposite way to the
// data: an inner parameter asks the outer data input, and an outer data output asks the inner
// result.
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
  for (size_t i = 0; i < inputs; ++i) {
    OutputPoint& inner = entries_.emplace_back(arena);
    addInput().through_ = &inner;
  }
  for (size_t j = 0; j < outputs; ++j) {
    OutputPoint& outer = addOutput();
    // The function is null because an exit only forwards. It still needs this element as its
    // owner, since connect() finds the network through it.
    exits_.emplace_back(arena, InputPoint::Fn(nullptr), this, j).through_ = &outer;
  }
  for (size_t i = 0; i < dataInputs; ++i) {
    DataInput& outer = addDataInput();
    params_.emplace_back(arena, DataOutput::Fn(nullptr), this, i).through_ = &outer;
  }
  for (size_t j = 0; j < dataOutputs; ++j) {
    DataInput& inner = results_.emplace_back(arena);
    addDataOutput().through_ = &inner;
  }
}

// The base resolves the outer outputs and data inputs. Entries and results are links of the same
// kinds on the inner side and would otherwise stay unresolved.
void TClassMultiBase::resolveLinks() {
  Element::resolveLinks();
  for (size_t i = 0; i < entries_.size(); ++i) entries_[i].resolve(net());
  for (size_t j = 0; j < results_.size(); ++j) results_[j].resolve(net());
}

// Capacity goes 8, 16, 32 and so on. The old array is left in the arena, which gives memory back
// only as a whole.
void TClassMultiBase::growElements() {
  const size_t capacity = elementCapacity_ ? 2 * elementCapacity_ : 8;
  auto** grown = static_cast<Element**>(
      net().arena().allocate(capacity * sizeof(Element*), alignof(Element*)));
  std::copy(elements_, elements_ + elementCount_, grown);
  elements_ = grown;
  elementCapacity_ = capacity;
}

// Ends the inner elements in the reverse order of their making, so a control goes before the
// parent it was built on. Only the destructor is called; the memory is not freed here. The count
// drops first, so an element being destroyed is no longer listed.
TClassMultiBase::~TClassMultiBase() {
  while (elementCount_ > 0) elements_[--elementCount_]->~Element();
}

}  // namespace tc
