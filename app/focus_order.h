// The order in which Tab visits the controls, as every front end lays it out: by the models'
// focus places, a container where its first stop is.
#pragma once

#include <optional>
#include <vector>

#include "elements/controls.h"

namespace tc {

// The least focus place of `control` and everything below it; nothing where none is a stop.
std::optional<int> firstFocusWithin(const Control& control);

// The children of `parent` in the order Tab reaches them: by the first focus place within each,
// those without one after, in the order they were made.
std::vector<Control*> childrenInFocusOrder(const Control& parent);

// The control that has the focus when the window first shows: the least focus place of all.
Control* firstFocusStop(Control& root);

}  // namespace tc
