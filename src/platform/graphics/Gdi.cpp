#include "Gdi.h"

#include "platform/bytes/Services.h"

#include <cstring>

namespace loamgraft {

namespace {

std::uint32_t& LastError()
{
    static std::uint32_t code = 0;
    return code;
}

int DisplayDepth()
{
    const std::function<int()>& query = CurrentServices().displayDepth;
    return query ? query() : 32;
}

}  // namespace

std::uint32_t GetLastError() { return LastError(); }

void SetLastError(std::uint32_t code) { LastError() = code; }

bool BitBlt(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, TCopyMode rop)
{
    if (!dest)
        return false;
    return dest->BlitFrom(Bounds(x, y, w, h), source, {sx, sy}, rop);
}

HBRUSH CreateSolidBrush(COLORREF color) { return {color & 0xFFFFFF}; }

HBRUSH SelectObject(HDC dc, HBRUSH brush) { return dc ? dc->SelectBrush(brush) : HBRUSH{}; }

bool DeleteObject(HBRUSH) { return true; }

bool AlphaBlend(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh, BLENDFUNCTION blend)
{
    if (const std::uint32_t failure = CurrentServices().alphaBlendFailure) {
        SetLastError(failure);
        return false;
    }
    const bool valid = dest && source && blend.BlendOp == AC_SRC_OVER && blend.BlendFlags == 0 &&
                       (blend.AlphaFormat & ~AC_SRC_ALPHA) == 0 &&
                       dest->AlphaBlendFrom(Bounds(x, y, w, h), *source, Bounds(sx, sy, sw, sh),
                                            blend.SourceConstantAlpha, blend.AlphaFormat & AC_SRC_ALPHA);
    if (!valid)
        SetLastError(ERROR_INVALID_PARAMETER);
    return valid;
}

int DrawTextA(HDC dc, std::string_view text, int count, TRect& rect, unsigned format)
{
    if (!dc)
        return 0;
    if (count >= 0 && static_cast<std::size_t>(count) < text.size())
        text = text.substr(0, static_cast<std::size_t>(count));
    return dc->DrawText(text, rect, format);
}

HDC CreateDCA(const char* driver, const char*, const char*, const void*)
{
    if (!driver || std::strcmp(driver, "DISPLAY") != 0)
        return nullptr;
    return new TCanvas(nullptr);
}

bool DeleteDC(HDC dc)
{
    delete dc;
    return dc != nullptr;
}

int GetDeviceCaps(HDC dc, int index)
{
    if (!dc)
        return 0;
    switch (index) {
    case BITSPIXEL: return DisplayDepth();
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return TFont::PixelsPerInch;
    default: return 0;
    }
}

}  // namespace loamgraft
