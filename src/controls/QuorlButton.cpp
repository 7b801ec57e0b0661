#include "QuorlButton.h"

#include "MaskedDrawing.h"

#include "platform/graphics/Gdi.h"
#include "platform/ui/Backend.h"
#include "platform/bytes/MessageBox.h"
#include "strings/MVAStrings.h"

#include <string>
#include <utility>

namespace loamgraft {

using enum TBevelCut;
using enum TMouseButton;
using enum TPixelFormat;

// ---------------------------------------------------------------------------------------------
// State

TQuorlButton::TQuorlButton(TWinControl* parent) : TSpeedButton(parent)
{
    FOverStyle.SetBevel(bvRaised);
    FDownStyle.SetBevel(bvLowered);
    SetBounds(Left(), Top(), 35, 35);
    // The face is mostly the parent's picture, which must be there before the button paints.
    SetControlStyle(ControlStyle().Exclude(TControlStyleItem::csOpaque));
    FPressed = Down();
}

TQuorlButton::~TQuorlButton() = default;

void TQuorlButton::SetMargin(int margin)
{
    FMargin = margin;
    Invalidate();
}

void TQuorlButton::SetMaskColor(TColor color) { ChangeProperty(FMaskColor, color); }

void TQuorlButton::SetOverStyle(const TButtonStyle& style)
{
    FOverStyle.Assign(style);
    Invalidate();
}

void TQuorlButton::SetNotOverStyle(const TButtonStyle& style)
{
    FNotOverStyle.Assign(style);
    Invalidate();
}

void TQuorlButton::SetDownStyle(const TButtonStyle& style)
{
    FDownStyle.Assign(style);
    Invalidate();
}

void TQuorlButton::SetCanLatch(bool canLatch)
{
    if (canLatch == FCanLatch)
        return;
    FCanLatch = canLatch;
    if (!canLatch)
        SetLatched(false);
}

void TQuorlButton::SetLatched(bool latched)
{
    if (latched == FLatched)
        return;
    FLatched = latched;
    FPressed = latched;
    Invalidate();
    // The handler gets a copy: what it does to it changes nothing here.
    bool latch = latched;
    DoLatchChanged(latch);
}

void TQuorlButton::SetMouseOver(bool mouseOver) { ChangeProperty(FMouseOver, mouseOver); }

void TQuorlButton::DoCursorOver()
{
    if (OnCursorOver)
        OnCursorOver(this);
}

void TQuorlButton::DoCursorLeft()
{
    if (OnCursorLeft)
        OnCursorLeft(this);
}

void TQuorlButton::DoLatchChanged(bool& Latch)
{
    if (OnLatchChanged)
        OnLatchChanged(this, Latch);
}

bool TQuorlButton::DoLatchChanging()
{
    bool allow = true;
    if (OnLatchChanging)
        OnLatchChanging(this, allow);
    return allow;
}

bool TQuorlButton::SetMouseInside(bool inside)
{
    if (inside == FMouseInside)
        return true;
    const ComponentPointer<TQuorlButton> self(this);
    if (inside)
        DoCursorOver();
    else
        DoCursorLeft();
    if (!self)
        return false;
    FMouseInside = inside;
    Invalidate();
    return true;
}

void TQuorlButton::MouseMove(TShiftState Shift, int X, int Y)
{
    // Column 0 and row 0 count as outside.
    if (X > 0 && X < Width() && Y > 0 && Y < Height()) {
        if (!MouseCapture())
            SetMouseCapture(true);
        SetMouseInside(true);
        return;
    }
    if (MouseCapture())
        SetMouseCapture(false);
    if (!FLatched && FPressed) {
        // A release at (0, 0), which the speed button counts as over it: the button comes up
        // and clicks as the pointer crosses the edge.
        const ComponentPointer<TQuorlButton> self(this);
        MouseUp(mbLeft, Shift, 0, 0);
        if (!self)
            return;
    }
    SetMouseInside(false);
}

void TQuorlButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const ComponentPointer<TQuorlButton> self(this);
    if (Button == mbLeft) {
        const bool allowed = FCanLatch && DoLatchChanging();
        if (!self)
            return;
        if (allowed) {
            FPressed = !FLatched;
            SetLatched(!FLatched);
            if (!self)
                return;
        } else if (!FPressed) {
            FPressed = true;
            Invalidate();
        }
    } else if (Button == mbRight && FCanDrag) {
        BeginDrag(true);
        if (!SetMouseInside(false))
            return;
    }
    // An unlatching press, and a right or middle press on a button that is up, stay here.
    if (FPressed)
        TSpeedButton::MouseDown(Button, Shift, X, Y);
}

void TQuorlButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        if (!FCanLatch)
            FPressed = false;
        // The pointer counts as gone until the next move over the button.
        if (!SetMouseInside(false))
            return;
        Invalidate();
    }
    TSpeedButton::MouseUp(Button, Shift, X, Y);
}

void TQuorlButton::CMDialogChar(TCMDialogChar& Message)
{
    const TWinControl* parent = Parent();
    if (IsAccel(Message.CharCode, Caption()) && Visible() && parent && parent->Visible())
        TSpeedButton::CMDialogChar(Message);
}

void TQuorlButton::KeyDown(std::uint16_t& Key, TShiftState Shift)
{
    TSpeedButton::KeyDown(Key, Shift);
    if (Shift.Contains(TShiftStateItem::ssAlt) || Shift.Contains(TShiftStateItem::ssCtrl))
        return;
    // While the mouse holds the button its release decides; the keys are taken and do nothing.
    if ((Key == kKeyReturn || Key == kKeySpace) && Tracking()) {
        Key = 0;
        return;
    }
    if (Key == kKeyReturn) {
        Key = 0;
        Click();
        return;
    }
    if (Key != kKeySpace)
        return;
    Key = 0;
    // A held key repeats its KeyDown; the button stays down.
    if (FKeyPressed)
        return;
    FKeyPressed = true;
    FPressed = true;
    Invalidate();
}

void TQuorlButton::KeyUp(std::uint16_t& Key, TShiftState Shift)
{
    TSpeedButton::KeyUp(Key, Shift);
    if (Key != kKeySpace || !FKeyPressed)
        return;
    Key = 0;
    FKeyPressed = false;
    if (Tracking())
        return;
    // A latching button toggles as a left press would; a plain one comes up.
    if (FCanLatch) {
        const ComponentPointer<TQuorlButton> self(this);
        if (DoLatchChanging() && self)
            SetLatched(!FLatched);
        if (!self)
            return;
        FPressed = FLatched;
    } else {
        FPressed = false;
    }
    Invalidate();
    Click();
}

void TQuorlButton::DoExit()
{
    if (FKeyPressed) {
        FKeyPressed = false;
        if (!Tracking())
            FPressed = FCanLatch && FLatched;
    }
    TSpeedButton::DoExit();
}

// ---------------------------------------------------------------------------------------------
// Painting

void TQuorlButton::Paint()
{
    const bool designing = ComponentState().Contains(TComponentStateItem::csDesigning);
    if (Glyph()->PixelFormat() == pf32bit) {
        DrawAlphaGlyph();
        if (FocusShown())
            DrawFocusMark();
        if (designing)
            DrawDesignFrame();
        return;
    }

    if (FColorsPending) {
        const TWinControl* parent = Parent();
        if (FUseParentColor && parent) {
            FHighlightColor = ShadeColor(parent->Brush().Color(), true);
            FShadowColor = ShadeColor(parent->Brush().Color(), false);
            FColorsPending = false;
        } else {
            FHighlightColor = clBtnHighlight;
            FShadowColor = clBtnShadow;
        }
    }

    TButtonStyle style;
    style.Assign(FPressed ? FDownStyle : FMouseInside || FMouseOver ? FOverStyle : FNotOverStyle);
    TCanvas& canvas = *Canvas();
    if (style.Chequered() && Enabled()) {
        DrawChequered(style.Color());
    } else {
        // The parent's picture beneath the button is the face.
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        canvas.FillRect(ClientRect());
    }
    if (Enabled())
        DrawBevel(canvas, style.Bevel());
    DrawCaption(DT_WORDBREAK | DT_CENTER);
    DrawGlyph();
    if (FocusShown())
        DrawFocusMark();
    if (designing)
        DrawDesignFrame();
}

void TQuorlButton::DrawAlphaGlyph()
{
    TBitmap& glyph = *Glyph();
    const int cellWidth = glyph.Width() / NumGlyphs(), height = glyph.Height();
    const int x = (ClientWidth() - cellWidth) / 2, y = (ClientHeight() - height) / 2;
    int cell = 0;
    if (FPressed && NumGlyphs() > 2)
        cell = 2;
    else if ((FMouseInside || FMouseOver) && NumGlyphs() > 1)
        cell = 1;
    else if (!Enabled() && NumGlyphs() > 3)
        cell = 3;

    if (TWinControl* parent = Parent())
        BitBlt(Canvas()->Handle(), 0, 0, Width(), Height(), parent->Canvas()->Handle(), Left(), Top(), SRCCOPY);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    if (!AlphaBlend(Canvas()->Handle(), x, y, cellWidth, height, glyph.Canvas()->Handle(), cell * cellWidth, 0,
                    cellWidth, height, blend))
        MessageBoxA(nullptr, kAlphaErrorText + std::to_string(GetLastError()), kAlphaErrorCaption, MB_OK);
}

TColor TQuorlButton::ShadeColor(TColor color, bool lighter) const
{
    return ShiftColor(color, FShadowStrength, lighter);
}

void TQuorlButton::DrawChequered(TColor color)
{
    TBitmap chequer;
    chequer.SetSize(Width(), Height());
    TCanvas& scratch = *chequer.Canvas();
    scratch.Brush().SetColor(clWhite);
    scratch.FillRect({0, 0, Width(), Height()});
    for (int y = 0; y < Height(); ++y)
        for (int x = 1 - (y & 1); x < Width(); x += 2)
            scratch.SetPixels(x, y, color);
    TCanvas& canvas = *Canvas();
    const TCopyMode copyMode = canvas.CopyMode();
    canvas.SetCopyMode(SRCAND);
    canvas.CopyRect(ClientRect(), scratch, ClientRect());
    canvas.SetCopyMode(copyMode);
}

void TQuorlButton::DrawBevel(TCanvas& canvas, TBevelCut bevel)
{
    if (bevel == bvNone)
        return;
    // Raised: dark at right and bottom, light at left and top; the other kinds the reverse.
    const TColor lowerRight = bevel == bvRaised ? FShadowColor : FHighlightColor;
    const TColor upperLeft = bevel == bvRaised ? FHighlightColor : FShadowColor;
    canvas.Pen().SetStyle(TPenStyle::psSolid);
    canvas.Pen().SetWidth(2);
    const TRect r = ClientRect();
    const TColor penColor = canvas.Pen().Color();
    canvas.Pen().SetColor(lowerRight);
    const TPoint rightAndBottom[] = {{r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
    canvas.Polyline(rightAndBottom);
    canvas.Pen().SetColor(upperLeft);
    const TPoint leftAndTop[] = {{r.Left, r.Bottom}, {r.Left, r.Top}, {r.Right, r.Top}};
    canvas.Polyline(leftAndTop);
    canvas.Pen().SetColor(penColor);
}

void TQuorlButton::DrawCaption(std::uint16_t flags)
{
    const std::string text = Caption().substr(0, 255);
    TCanvas& canvas = *Canvas();
    canvas.Font().Assign(Font());
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    TRect measured{0, 0, Width() - 2 * FMargin, 0};
    DrawTextA(canvas.Handle(), text, -1, measured, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    // The box sits at the bottom of the button, its left side Margin in, the others twice that.
    const int bottom = Height() - 2 * FMargin;
    TRect box{FMargin, bottom - measured.Bottom, Width() - 2 * FMargin, bottom};
    if (FPressed)
        box = OffsetRect(box, 2, 2);
    if (Enabled()) {
        canvas.Font().SetColor(Font().Color());
        DrawTextA(canvas.Handle(), text, -1, box, flags);
        return;
    }
    // Engraved: a light copy one pixel down and right beneath the dark text.
    TRect lightBox = OffsetRect(box, 1, 1);
    canvas.Font().SetColor(FUseParentColor ? FHighlightColor : clBtnHighlight);
    DrawTextA(canvas.Handle(), text, -1, lightBox, flags);
    canvas.Font().SetColor(FUseParentColor ? FShadowColor : clBtnShadow);
    DrawTextA(canvas.Handle(), text, -1, box, flags);
}

void TQuorlButton::DrawGlyph()
{
    const int width = Glyph()->Width(), height = Glyph()->Height();
    const int x = (Width() - width) / 2;
    // Centred in the height left above one line of caption.
    const int captionHeight = Canvas()->TextHeight(Caption());
    const int y = FMargin + (Height() - 2 * FMargin - captionHeight - height) / 2;
    if (Enabled()) {
        const int offset = FPressed ? 2 : 0;
        DrawGlyphMasked(x + offset, y + offset);
    } else if (FDisableGrayed) {
        DrawGlyphGrayed(x, y);
    } else {
        DrawGlyphMasked(x, y);
    }
}

void TQuorlButton::DrawGlyphMasked(int X, int Y)
{
    // The key colour is the glyph's own transparent colour; MaskColor plays no part.
    DrawMasked(*Canvas(), X, Y, *Glyph(), Glyph()->TransparentColor());
}

void TQuorlButton::DrawGlyphGrayed(int X, int Y)
{
    TBitmap& glyph = *Glyph();
    const int width = glyph.Width(), height = glyph.Height();
    const TWinControl* parent = Parent();
    // Without a parent there is no parent colour to take; the system's face colour stands in.
    const TColor face = FUseParentColor && parent ? parent->Brush().Color() : clBtnFace;
    const TColor dark = FUseParentColor ? FShadowColor : clBtnShadow;
    const TColor light = FUseParentColor ? FHighlightColor : clBtnHighlight;
    TCanvas& canvas = *Canvas();
    TBitmap image;
    image.Assign(glyph);
    image.SetPixelFormat(ScreenPixelFormat(canvas));
    TCanvas& imageCanvas = *image.Canvas();
    // M: 0 where the glyph has its transparent colour, 1 elsewhere, and 1 in the extra column
    // and row, which therefore count as glyph.
    TBitmap shape;
    shape.SetMonochrome(true);
    shape.SetSize(width + 1, height + 1);
    TCanvas& shapeCanvas = *shape.Canvas();
    imageCanvas.Brush().SetColor(glyph.TransparentColor());
    shapeCanvas.SetCopyMode(NOTSRCCOPY);
    shapeCanvas.Draw(0, 0, image);

    // The face colour where M(x, y) and M(x + 1, y + 1) are both 1, black elsewhere: a
    // monochrome picture lands as the brush colour for 1 and the font colour for 0.
    imageCanvas.Font().SetColor(clBlack);
    imageCanvas.Brush().SetStyle(TBrushStyle::bsSolid);
    imageCanvas.Brush().SetColor(face);
    imageCanvas.FillRect({0, 0, Width(), Height()});
    imageCanvas.SetCopyMode(SRCAND);
    imageCanvas.Draw(0, 0, shape);
    imageCanvas.Draw(-1, -1, shape);

    // Dark where only the pixel below right is glyph: M(x, y) OR NOT M(x + 1, y + 1) is 0.
    // Light where only the pixel itself is: NOT M(x, y) OR M(x + 1, y + 1) is 0.
    TBitmap darkEdge, lightEdge;
    for (TBitmap* edge : {&darkEdge, &lightEdge}) {
        edge->SetMonochrome(true);
        edge->SetSize(width, height);
    }
    darkEdge.Canvas()->SetCopyMode(NOTSRCCOPY);
    darkEdge.Canvas()->Draw(-1, -1, shape);
    darkEdge.Canvas()->SetCopyMode(SRCPAINT);
    darkEdge.Canvas()->Draw(0, 0, shape);
    lightEdge.Canvas()->SetCopyMode(NOTSRCCOPY);
    lightEdge.Canvas()->Draw(0, 0, shape);
    lightEdge.Canvas()->SetCopyMode(SRCPAINT);
    lightEdge.Canvas()->Draw(-1, -1, shape);

    imageCanvas.Brush().SetColor(clWhite);
    for (const auto& [edge, color] : {std::pair{&darkEdge, dark}, std::pair{&lightEdge, light}}) {
        const HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(color)));
        const HBRUSH previous = SelectObject(imageCanvas.Handle(), brush);
        BitBlt(imageCanvas.Handle(), 0, 0, Width(), Height(), edge->Canvas()->Handle(), 0, 0, kBrushWhereSourceBlack);
        SelectObject(imageCanvas.Handle(), previous);
        DeleteObject(brush);
    }

    // M'(x, y) = M(x, y) OR M(x + 1, y + 1) is everything the picture covers, the extra column
    // and row included; the picture is black wherever M' is 0.
    shapeCanvas.SetCopyMode(SRCPAINT);
    shapeCanvas.Draw(-1, -1, shape);
    DrawThroughShape(canvas, X, Y, shape, image);
}

TPixelFormat TQuorlButton::ScreenPixelFormat(TCanvas& canvas)
{
    switch (GetDeviceCaps(canvas.Handle(), BITSPIXEL)) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 15: return pf15bit;
    case 16: return pf16bit;
    case 24: return pf24bit;
    case 32: return pf32bit;
    default: return pf8bit;
    }
}

void TQuorlButton::DrawFocusMark()
{
    const TWinControl* parent = Parent();
    const TColor ink = ColorToRGB(parent ? parent->Font().Color() : clWindowText);
    TCanvas& canvas = *Canvas();
    // Every other pixel, two pixels inside the edge, so the mark stays apart from the glyph.
    const TRect frame{2, 2, Width() - 2, Height() - 2};
    const auto dot = [&](int x, int y) {
        if ((x + y) % 2 == 0)
            canvas.SetPixels(x, y, ink);
    };
    for (int x = frame.Left; x < frame.Right; ++x) {
        dot(x, frame.Top);
        dot(x, frame.Bottom - 1);
    }
    for (int y = frame.Top + 1; y < frame.Bottom - 1; ++y) {
        dot(frame.Left, y);
        dot(frame.Right - 1, y);
    }
}

void TQuorlButton::DrawDesignFrame()
{
    TCanvas& canvas = *Canvas();
    canvas.Pen().SetColor(clBlack);
    canvas.Pen().SetStyle(TPenStyle::psSolid);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Rectangle(0, 0, Width(), Height());
}

}  // namespace loamgraft
