// Where the day chart's window goes beside the main one, the same on every platform.
#pragma once

#include "elements/controls.h"

namespace tc {

// Where the chart's window goes (outer rectangles, screen pixels): below the main window `main`,
// else beside it on the right, else above, else on the left, at `wanted` size where that fits in
// the screen's work area `screen`, else in the largest of those free strips, shrunk to it but not
// below `minimum` (the least size its texts need; `wanted` is never less). Only when no strip takes
// even the minimum does it overlap the main window: at its least height at the bottom of the
// screen, or the screen's whole height when even that is shorter, the chart then scrolling.
Rect chartWindowPlace(const Rect& main, const Rect& screen, int wantedWidth, int wantedHeight,
                      int minimumWidth, int minimumHeight);

}  // namespace tc
