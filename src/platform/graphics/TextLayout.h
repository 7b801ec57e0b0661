#pragma once

// Text on a canvas: the DT_ flags of DrawTextA, the line breaking they ask for, and the hook
// through which the system's fonts measure and draw. The core has no fonts of its own; the
// window's platform layer installs a TextRenderer.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Color.h"
#include "Types.h"

namespace loamgraft {

class TBitmap;
class TFont;

inline constexpr unsigned DT_TOP = 0x0000;
inline constexpr unsigned DT_LEFT = 0x0000;
inline constexpr unsigned DT_CENTER = 0x0001;
inline constexpr unsigned DT_RIGHT = 0x0002;
inline constexpr unsigned DT_VCENTER = 0x0004;
inline constexpr unsigned DT_BOTTOM = 0x0008;
inline constexpr unsigned DT_WORDBREAK = 0x0010;
inline constexpr unsigned DT_SINGLELINE = 0x0020;
inline constexpr unsigned DT_EXPANDTABS = 0x0040;
inline constexpr unsigned DT_NOCLIP = 0x0100;
inline constexpr unsigned DT_CALCRECT = 0x0400;
inline constexpr unsigned DT_NOPREFIX = 0x0800;

// What drawing text needs of the system's fonts. Texts are windows-1252.
class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    // The height of a line of the font: ascent plus descent.
    virtual int LineHeight(const TFont& font) = 0;
    virtual int TextWidth(const TFont& font, std::string_view text) = 0;
    // Draws one line in `color` with the top-left corner of its cell at (x, y), changing no
    // pixel outside `clip`.
    virtual void DrawLine(TBitmap& target, const TFont& font, TColor color, const TRect& clip, int x, int y,
                          std::string_view text) = 0;
};

// The renderer the canvases use: the services' (Services::text). Raises EInvalidOperation when
// there is none.
TextRenderer& CurrentTextRenderer();

struct TextLine {
    std::string text;
    int width = 0;
    friend bool operator==(const TextLine&, const TextLine&) = default;
};

// The lines DrawText shows for `text` in a box `width` pixels wide: broken at line ends unless
// DT_SINGLELINE, and with DT_WORDBREAK also between words where a line would pass the width (a
// word wider than the box keeps a line of its own). Unless DT_NOPREFIX, "&" marks an accelerator
// and is dropped, "&&" gives "&". With DT_EXPANDTABS a tab moves to the next multiple of eight
// characters. `measure` gives the width of a piece of text.
std::vector<TextLine> LayoutText(std::string_view text, unsigned format, int width,
                                 const std::function<int(std::string_view)>& measure);

}  // namespace loamgraft
