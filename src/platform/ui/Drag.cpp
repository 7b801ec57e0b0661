#include "Drag.h"

#include "Backend.h"
#include "Forms.h"

namespace loamgraft::drag {

State& Current()
{
    static State state;
    return state;
}

void Begin(TControl& source, bool immediate, int threshold, TPoint origin)
{
    State& state = Current();
    state = {};
    state.source = &source;
    state.started = immediate;
    state.origin = origin;
    state.threshold = threshold < 0 ? kDefaultThreshold : threshold;
    if (source.MouseCapture())
        SetCaptureControl(nullptr);
    if (!immediate)
        return;
    if (TForm* form = GetParentForm(&source); form && form->Peer())
        form->Peer()->SetPointerShape(source.DragCursor());
}

void Reset() { Current() = {}; }

}  // namespace loamgraft::drag
