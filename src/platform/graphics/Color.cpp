#include "Color.h"

#include <algorithm>
#include <array>

namespace loamgraft {

namespace {

// The standard Windows colour scheme, by system colour index.
constexpr std::array<COLORREF, 31> kStandardScheme = {
    RGB(212, 208, 200),  // scroll bar
    RGB(58, 110, 165),   // desktop
    RGB(10, 36, 106),    // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(212, 208, 200),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(212, 208, 200),  // active border
    RGB(212, 208, 200),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(10, 36, 106),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(212, 208, 200),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(212, 208, 200),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(64, 64, 64),     // 3-D dark shadow
    RGB(212, 208, 200),  // 3-D light
    RGB(0, 0, 0),        // tooltip text
    RGB(255, 255, 225),  // tooltip background
    RGB(0, 0, 0),        // (no colour has this index)
    RGB(0, 0, 128),      // hot-tracked item
    RGB(166, 202, 240),  // gradient of the active caption
    RGB(192, 192, 192),  // gradient of the inactive caption
    RGB(10, 36, 106),    // highlighted menu item
    RGB(212, 208, 200),  // menu bar
};

}  // namespace

COLORREF GetSysColor(int index)
{
    if (index < 0 || index >= static_cast<int>(kStandardScheme.size()))
        return 0;
    return kStandardScheme[static_cast<std::size_t>(index)];
}

TColor ColorToRGB(TColor color) { return color < 0 ? static_cast<TColor>(GetSysColor(color & 0xFF)) : color; }

TColor ShiftColor(TColor color, int amount, bool lighter)
{
    const TColor rgb = ColorToRGB(color);
    auto shift = [&](int channel) { return std::clamp(lighter ? channel + amount : channel - amount, 0, 255); };
    return RGB(shift(GetRValue(rgb)), shift(GetGValue(rgb)), shift(GetBValue(rgb)));
}

}  // namespace loamgraft
