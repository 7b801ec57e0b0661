#pragma once

// The drag of a control under way, one for the whole program as there is one pointer. The
// control starts it (TControl::BeginDrag); the form whose window gets the pointer's moves and
// the release carries it on and ends it (FormInput).

#include "Controls.h"

namespace loamgraft::drag {

struct State {
    ComponentPointer<TControl> source;
    // False while the pointer has not yet moved the threshold.
    bool started = false;
    // Where the drag was asked for, in the source's form's client pixels.
    TPoint origin;
    int threshold = 0;
    // The control asked last whether it takes the source.
    ComponentPointer<TControl> target;
};

// The class library's distance the pointer moves before a drag that waits for it starts.
inline constexpr int kDefaultThreshold = 5;

State& Current();
// Starts a drag of `source`, ending one under way without telling anybody. The source gives up
// the mouse capture: the moves belong to the drag now.
void Begin(TControl& source, bool immediate, int threshold, TPoint origin);
// Forgets the drag without telling anybody.
void Reset();

}  // namespace loamgraft::drag
