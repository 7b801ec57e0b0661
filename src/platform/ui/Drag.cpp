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
    Reset();
    State& state = Current();
    state.source = &source;
    state.started = immediate;
    state.origin = origin;
    state.threshold = threshold < 0 ? kDefaultThreshold : threshold;
    TForm* form = GetParentForm(&source);
    // The window keeps the pointer for the drag (before the capture goes, so that it never lets
    // go in between).
    if (form)
        form->SyncPointerCapture();
    if (source.MouseCapture())
        SetCaptureControl(nullptr);
    if (immediate && form && form->Peer())
        form->Peer()->SetPointerShape(source.DragCursor());
}

void Reset()
{
    TForm* form = GetParentForm(Current().source.Get());
    Current() = {};
    if (form)
        form->SyncPointerCapture();
}

}  // namespace loamgraft::drag
