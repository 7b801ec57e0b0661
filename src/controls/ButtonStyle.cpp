/*
 * Copies one button style's values into another, leaving a source of any other type to the base
 * class.
 */
#include "ButtonStyle.h"

namespace loamgraft {

void TButtonStyle::Assign(const TPersistent& Source)
{
    const auto* style = dynamic_cast<const TButtonStyle*>(&Source);
    if (!style) {
        TPersistent::Assign(Source);
        return;
    }
    FColor = style->FColor;
    FChequered = style->FChequered;
    FBevel = style->FBevel;
}

}  // namespace loamgraft
