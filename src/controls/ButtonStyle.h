#pragma once

// One look of the skinned button: whether its face is a one-pixel chequer of Color, and the
// bevel drawn around it. A button owns three of these (pointer over it, not over it, pressed);
// a style knows nothing of the button, so a change inside one shows at the button's next paint.

#include <cstdint>

#include "platform/graphics/Classes.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Controls.h"

namespace loamgraft {

class TButtonStyle : public TPersistent {
public:
    // Every field starts at zero: no chequer, no bevel, black.
    TButtonStyle() = default;
    TButtonStyle(const TButtonStyle&) = delete;
    TButtonStyle& operator=(const TButtonStyle&) = delete;

    bool Chequered() const { return FChequered; }
    void SetChequered(bool chequered) { FChequered = chequered; }
    TBevelCut Bevel() const { return FBevel; }
    void SetBevel(TBevelCut bevel) { FBevel = bevel; }
    // The colour of the chequer.
    TColor Color() const { return FColor; }
    void SetColor(TColor color) { FColor = color; }

    // Copies the three values of another style. Any other kind of object raises EConvertError.
    void Assign(const TPersistent& Source) override;

private:
    bool FChequered = false;
    TBevelCut FBevel = TBevelCut::bvNone;
    TColor FColor = clBlack;
};

}  // namespace loamgraft
