#pragma once

// The display scale a real-window test starts the program at, and the form's pixels on that
// display. Both backends draw the form at 100 % and show it scaled (platform/ui/DisplayScale.h):
// the form's pixel (x, y) covers the display's pixels from x * scale to (x + 1) * scale, so a
// place the tests name in the form's pixels is found on the screen at any scale.
//
// Qt takes the scale from QT_SCREEN_SCALE_FACTORS; a Windows program under wine takes it from
// the dots per inch of its prefix's registry (LogPixels), as Windows takes it from the display
// settings.

#include "XSession.h"

#include <string>

namespace loamgraft::test {

class WindowScale {
public:
    explicit WindowScale(int percent = 100) : FPercent(percent) {}

    // Windows's dots per inch for the scale: 96 at 100 %, 144 at 150 %, 192 at 200 %.
    int Dpi() const { return 96 * FPercent / 100; }
    bool Plain() const { return FPercent == 100; }

    // The display pixel at the middle of the form's pixel at `formX` (or `formY`).
    int Place(int formPixel) const { return (2 * formPixel + 1) * FPercent / 200; }
    // The least and the greatest length a form's length of `formLength` pixels is shown with:
    // a window manager may round a length that is not whole down by a pixel.
    int LeastLength(int formLength) const
    {
        const int length = formLength * FPercent / 100;
        return formLength * FPercent % 100 == 0 ? length : length - 1;
    }
    int GreatestLength(int formLength) const { return (formLength * FPercent + 99) / 100; }
    // The display pixels that show only pixels of the form's rectangle, none beside it: what
    // changes there changed in the rectangle.
    ScreenRect Inside(const ScreenRect& form) const
    {
        const int left = (form.x * FPercent + 99) / 100, top = (form.y * FPercent + 99) / 100;
        const int right = (form.x + form.width) * FPercent / 100;
        const int bottom = (form.y + form.height) * FPercent / 100;
        return {left, top, right - left, bottom - top};
    }
    // A screen that holds the window where it places itself (its form at 455, 184), grown to
    // a height field's client height, with its frame.
    std::string ScreenSize() const
    {
        return std::to_string(1100 * FPercent / 100) + "x" + std::to_string(900 * FPercent / 100);
    }
    // What Qt takes the scale from, "1.5" for 150 %.
    std::string QtFactor() const
    {
        std::string factor = std::to_string(FPercent / 100);
        if (const int rest = FPercent % 100; rest != 0)
            factor +=
                rest % 10 == 0 ? "." + std::to_string(rest / 10) : (rest < 10 ? ".0" : ".") + std::to_string(rest);
        return factor;
    }

private:
    int FPercent;
};

}  // namespace loamgraft::test
