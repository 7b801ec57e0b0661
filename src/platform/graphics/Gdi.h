#pragma once

// The drawing functions of the system, as far as the skinned controls call them, working on our
// canvases: a device context is a TCanvas.

#include <cstdint>
#include <functional>
#include <string_view>

#include "Canvas.h"
#include "TextLayout.h"

namespace loamgraft {

inline constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;

// The error code the last failing drawing function left; one for the whole program, since only
// the user-interface thread draws.
std::uint32_t GetLastError();
void SetLastError(std::uint32_t code);

// Copies w x h pixels from `source` at (sx, sy) to `dest` at (x, y), combined by the raster
// operation `rop`. `source` may be null for an operation that does not read it. False when the
// operation needs a source and there is none.
bool BitBlt(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, TCopyMode rop);

HBRUSH CreateSolidBrush(COLORREF color);
// Makes `brush` the brush of the context's raster operations and returns the one it replaces.
HBRUSH SelectObject(HDC dc, HBRUSH brush);
// Brushes are values; deleting one releases nothing and always succeeds.
bool DeleteObject(HBRUSH brush);

inline constexpr std::uint8_t AC_SRC_OVER = 0x00;
inline constexpr std::uint8_t AC_SRC_ALPHA = 0x01;

struct BLENDFUNCTION {
    std::uint8_t BlendOp = AC_SRC_OVER;
    std::uint8_t BlendFlags = 0;
    std::uint8_t SourceConstantAlpha = 255;
    std::uint8_t AlphaFormat = 0;
};

// Blends a rectangle of `source` over one of `dest`, stretching to the nearest pixel when the
// sizes differ. With AC_SRC_ALPHA the source has 32 bits a pixel whose colours are already
// multiplied by their alpha: each destination channel becomes S + D * (255 - alpha) / 255.
// Returns false, with ERROR_INVALID_PARAMETER as the last error, for an unknown operation or
// flags, a negative size, a source rectangle reaching outside the source bitmap, or per-pixel
// alpha from a source that has no alpha.
bool AlphaBlend(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh, BLENDFUNCTION blend);

// Our blend never fails on sound arguments, while the system's can (a display driver out of
// resources): so that callers' error paths can be exercised, the services can make every
// AlphaBlend fail with a code of their choice as the last error (Services::alphaBlendFailure).

// DrawText of the system: `count` characters of `text`, or all of it when negative.
int DrawTextA(HDC dc, std::string_view text, int count, TRect& rect, unsigned format);

// Device contexts of the display, for asking about the screen.
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

// A context for the whole display when `driver` is "DISPLAY", else null. Free it with DeleteDC.
HDC CreateDCA(const char* driver, const char* device, const char* output, const void* initData);
bool DeleteDC(HDC dc);
// Planes and bits a pixel of the screen, and its pixels an inch; 0 for anything else.
int GetDeviceCaps(HDC dc, int index);
// The screen's depth comes from the services (Services::displayDepth): the window's platform
// layer asks the display; without one the screen counts as 32 bits a pixel.

}  // namespace loamgraft
