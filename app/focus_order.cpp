/*
 * Works out the Tab order from the focus indexes, placing a container by the least index found on
 * it or below it.
 */
#include "app/focus_order.h"

#include <algorithm>
#include <climits>
#include <map>

namespace tc {

namespace {

int firstIn(const Control& c, std::map<const Control*, int>& known) {
  if (auto it = known.find(&c); it != known.end()) return it->second;
  // INT_MAX stands for no stop: any real index wins in min(), and the sort puts such controls
  // last.
  int at = c.focusIndex() >= 0 ? c.focusIndex() : INT_MAX;
  for (const Control* k : c.children()) at = std::min(at, firstIn(*k, known));
  return known[&c] = at;
}

}  // namespace

std::optional<int> firstFocusWithin(const Control& control) {
  std::map<const Control*, int> known;
  const int at = firstIn(control, known);
  return at == INT_MAX ? std::nullopt : std::optional<int>(at);
}

std::vector<Control*> childrenInFocusOrder(const Control& parent) {
  std::map<const Control*, int> known;
  std::vector<Control*> kids = parent.children();
  // A stable sort keeps children with equal places, such as those without a stop, in their
  // existing order. The shared map spares walking a subtree again at every comparison.
  std::stable_sort(kids.begin(), kids.end(), [&](const Control* a, const Control* b) {
    return firstIn(*a, known) < firstIn(*b, known);
  });
  return kids;
}

Control* firstFocusStop(Control& root) {
  Control* first = nullptr;
  root.forEach([&](Control& c) {
    if (c.focusIndex() >= 0 && (!first || c.focusIndex() < first->focusIndex())) first = &c;
  });
  return first;
}

}  // namespace tc
