#pragma once

// Small bitmaps written and read pixel by pixel, for the canvas and control tests.

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

namespace loamgraft::test {

// A bitmap of the format and size holding `pixels` row by row (top row first); missing pixels
// stay white.
inline std::unique_ptr<TBitmap> MakeBitmap(TPixelFormat format, int width, int height,
                                           const std::vector<TColor>& pixels = {})
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(format);
    bitmap->SetSize(width, height);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        bitmap->Canvas()->SetPixels(static_cast<int>(i) % width, static_cast<int>(i) / width, pixels[i]);
    return bitmap;
}

// Every pixel of a bitmap as a colour, row by row.
inline std::vector<TColor> PixelsOf(TBitmap& bitmap)
{
    std::vector<TColor> out;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            out.push_back(bitmap.Canvas()->Pixels(x, y));
    return out;
}

// One row of pixels as text, one character a pixel, by a legend of colours ('?' for others).
inline std::string RowOf(TBitmap& bitmap, int y, const std::vector<std::pair<TColor, char>>& legend)
{
    std::string out;
    for (int x = 0; x < bitmap.Width(); ++x) {
        const TColor c = bitmap.Canvas()->Pixels(x, y);
        char ch = '?';
        for (const auto& [color, symbol] : legend)
            if (color == c)
                ch = symbol;
        out += ch;
    }
    return out;
}

}  // namespace loamgraft::test
