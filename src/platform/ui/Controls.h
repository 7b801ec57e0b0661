#pragma once

// The class library's controls, on no toolkit. A control has a place in its parent, flags, a
// caption and a font, and paints into a TBitmap of its own size in Paint; its logic lives in
// the library's methods (MouseDown, MouseMove, MouseUp, Click, CMDialogChar, KeyDown, the
// property writers), which the form's input routing calls, so that tests can drive them
// directly.
//
// - TWinControl (windowed): holds other controls, takes the keyboard focus, and its canvas keeps
//   what it painted; it paints again only after Invalidate or a change of size. Its windowless
//   children copy their background from it.
// - TGraphicControl (windowless): paints after its parent; unless its ControlStyle holds
//   csOpaque, its canvas starts every paint with the parent's pixels beneath it.
//
// The form (Forms.h) puts the pictures together into its back buffer and routes the input.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Component.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

namespace loamgraft {

class TForm;
class TWinControl;

enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
enum class TShiftStateItem : std::uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;
enum class TControlStyleItem : std::uint8_t {
    csAcceptsControls,
    csCaptureMouse,
    csClickEvents,
    csSetCaption,
    csOpaque,
    csDoubleClicks,
};
using TControlStyle = TSet<TControlStyleItem>;
enum class TDragState : std::uint8_t { dsDragEnter, dsDragLeave, dsDragMove };
// The edge drawn around a panel or a button face.
enum class TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
// Where a control keeps itself in its parent: where it was put, or over the parent's whole
// client area, following its size.
enum class TAlign : std::uint8_t { alNone, alClient };

using TCursor = std::int16_t;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHandPoint = -21;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;
// A key by its virtual key code; a handler that sets Key to 0 has used it.
using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;
// A typed character; a handler that sets Key to 0 has used it.
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

// The message a window sends its controls, one after the other, with a typed character until
// one of them takes it as its accelerator (Result not 0).
inline constexpr unsigned CM_DIALOGCHAR = 0xB006;
struct TCMDialogChar {
    unsigned Msg = CM_DIALOGCHAR;
    std::uint16_t CharCode = 0;
    std::int32_t KeyData = 0;
    std::int32_t Result = 0;
};

// Whether `key` is the accelerator of `caption`: the character after a single "&" (the last
// such one), letter case ignored. "&&" stands for "&" itself.
bool IsAccel(unsigned key, const std::string& caption);

class TControl : public TComponent {
public:
    // A control on `parent`, which owns it and shows it with itself. A control without a parent
    // is shown nowhere; it can still be painted and driven directly.
    explicit TControl(TWinControl* parent = nullptr);
    ~TControl() override;

    // Place and size, in pixels of the parent's client area. For a form, Left and Top place its
    // window's frame on the screen, while Width and Height are those of its client area: the
    // frame belongs to the window system.
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
    void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
    void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
    void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
    // Negative sizes count as 0. A change repaints what the control covered and covers now.
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    virtual TRect ClientRect() const { return {0, 0, Width(), Height()}; }
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    void SetClientWidth(int width) { SetWidth(width); }
    void SetClientHeight(int height) { SetHeight(height); }
    TAlign Align() const { return FAlign; }
    // alClient places the control over its parent's client area at once and after every
    // change of the parent's size.
    void SetAlign(TAlign align);

    // The control's own flags, whatever its parent's are. Changing them repaints. A control
    // that is disabled or hidden gives up the mouse capture and the keyboard focus, also when
    // one of its children holds them.
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool enabled);
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool visible);
    // Visible, and so is every parent up to a form that is shown.
    bool Showing() const;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    TColor Color() const { return FColor; }
    virtual void SetColor(TColor color);
    // Changes of the font repaint.
    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    void SetFont(const TFont& font) { FFont.Assign(font); }
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& hint);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool show);

    TWinControl* Parent() const { return FParent; }
    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle style) { FControlStyle = style; }

    // Asks for a repaint later. Tests and subclasses may count the requests.
    virtual void Invalidate();
    // Puts what is waiting to be painted on the form's back buffer now.
    void Update();
    // Invalidate, then Update.
    void Repaint();

    // The canvas Paint draws on; between paints it holds what was painted last.
    TCanvas* Canvas() { return FSurface.Canvas(); }
    // Makes the canvas ready (sized, with its background) and runs Paint.
    void PaintToCanvas();

    // The top-left corner of the control in its form's client area (in its parent's, up to the
    // last parent, when there is no form).
    TPoint FormOrigin() const;

    // The mouse goes to the control that holds the capture, wherever the pointer is.
    bool MouseCapture() const;
    void SetMouseCapture(bool capture);

    // Starts dragging the control: at once, or once the pointer has moved `threshold` pixels
    // (5 when negative, the class library's distance). The drag ends at the next button
    // release, over the control under the pointer. Needs a form.
    void BeginDrag(bool immediate, int threshold = -1);
    bool Dragging() const;
    // The pointer's shape while it is over the control, or while the control holds the mouse
    // capture (crDefault: the system's arrow).
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor) { FCursor = cursor; }
    TCursor DragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor cursor) { FDragCursor = cursor; }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TDragDropEvent OnDragDrop;
    TDragOverEvent OnDragOver;
    TEndDragEvent OnEndDrag;

    // What the form calls on the user's actions; X and Y are relative to the control.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void Click();
    virtual void DblClick();
    virtual void CMDialogChar(TCMDialogChar& Message);
    // The pointer came over the control, or left it (the control under the pointer that takes
    // input, whoever holds the capture).
    virtual void CMMouseEnter();
    virtual void CMMouseLeave();
    // Drag and drop: a control asked whether it takes `Source`, given it, and the source told
    // where it went (Target null when nobody took it).
    virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
    virtual void DragDrop(TObject* Source, int X, int Y);
    virtual void DoEndDrag(TObject* Target, int X, int Y);

protected:
    // Draws the control on Canvas(). The base draws nothing.
    virtual void Paint() {}
    // Sizes the canvas to the control before Paint.
    virtual void PrepareCanvas();
    // Whether the canvas must be painted again before it is shown.
    virtual bool NeedsPaint() const { return true; }
    bool CanvasMatchesSize() const { return FSurface.Width() == Width() && FSurface.Height() == Height(); }
    // Asks for the form's back buffer to be put together anew over `rect` (in the control's
    // pixels), clipped to what of the control can show; nothing is painted again by this alone.
    void InvalidateArea(const TRect& rect) const;
    // The caption changed; a form shows it as its title.
    virtual void CaptionChanged() {}
    // The hint or ShowHint changed.
    void HintChanged();

    // Stores a new value of a property that shows, and repaints; an unchanged value changes
    // nothing. True when the value changed.
    template <typename T>
    bool ChangeProperty(T& field, const T& value)
    {
        if (field == value)
            return false;
        field = value;
        Invalidate();
        return true;
    }

    // For TForm, which has an owner but no parent.
    TControl(TComponent* owner, TWinControl* parent);

private:
    friend class TWinControl;
    friend class TForm;
    friend class FormInput;

    // Whether this control or one of its children holds the capture or the focus; if so, they
    // are given up.
    void DropCaptureAndFocus();

    TWinControl* FParent = nullptr;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    TBitmap FSurface;
    bool FEnabled = true;
    bool FVisible = true;
    std::string FCaption;
    TColor FColor = clBtnFace;
    TFont FFont;
    std::string FHint;
    bool FShowHint = false;
    TControlStyle FControlStyle;
    TCursor FCursor = crDefault;
    TCursor FDragCursor = crDrag;
    TAlign FAlign = TAlign::alNone;
    // A left press with csClickEvents is waiting for its release to click.
    bool FClicked = false;
    // The last composition of the form that painted this (windowless) control.
    unsigned FPaintedInPass = 0;
};

// A control that may hold others, takes the keyboard focus and keeps its picture between paints.
class TWinControl : public TControl {
public:
    explicit TWinControl(TWinControl* parent = nullptr);
    ~TWinControl() override;

    // The brush the control's background is painted with; its colour is the control's Color.
    const TBrush& Brush() const { return FBrush; }
    void SetColor(TColor color) override;
    void Invalidate() override;
    void SetBounds(int left, int top, int width, int height) override;
    // The child controls, bottom to top: in the order they were made.
    const std::vector<TControl*>& Controls() const { return FControls; }
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    // Paints now unless the canvas already holds the current picture.
    void EnsurePainted();
    // Offers the character to every child until one takes it.
    void CMDialogChar(TCMDialogChar& Message) override;
    // Places the children that align themselves.
    void AlignControls();

    // Whether the Tab key stops at the control; it can be focused by a click either way.
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool tabStop);
    // The place among the parent's windowed children that the Tab key follows; new controls
    // come last. Writing moves the control there (values beyond the end put it last).
    int TabOrder() const;
    void SetTabOrder(int order);
    // The windowed children in tab order.
    const std::vector<TWinControl*>& TabList() const { return FTabList; }

    // Showing and enabled up to its form.
    bool CanFocus() const;
    bool Focused() const;
    // Gives the control the keyboard focus. Raises EInvalidOperation when it cannot take it.
    void SetFocus();

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    // Keys reach the focused control. The base raises the events.
    virtual void KeyDown(std::uint16_t& Key, TShiftState Shift);
    virtual void KeyUp(std::uint16_t& Key, TShiftState Shift);
    virtual void KeyPress(char& Key);

protected:
    // The control got or lost the keyboard focus.
    virtual void DoEnter();
    virtual void DoExit();
    // Fills the background with Color unless the control is opaque (paints every pixel).
    void PrepareCanvas() override;
    bool NeedsPaint() const override { return !FPainted || !CanvasMatchesSize(); }

    // For TForm.
    TWinControl(TComponent* owner, TWinControl* parent);

private:
    friend class TControl;
    friend class TForm;
    friend class FormInput;

    TBrush FBrush;
    bool FPainted = false;
    bool FTabStop = false;
    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
};

// The base of windowed controls that draw themselves in Paint.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TWinControl* parent = nullptr) : TWinControl(parent) {}
};

// A control without a window of its own: it paints over its parent.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TWinControl* parent = nullptr) : TControl(parent) {}

protected:
    // Starts from the parent's pixels beneath the control, unless the control is opaque.
    void PrepareCanvas() override;
};

// The form a control is on, or null.
TForm* GetParentForm(const TControl* control);
// Whether `control` is `ancestor` or lies inside it (false for null).
bool IsControlWithin(const TControl* control, const TControl* ancestor);

// The control holding the mouse capture, or null. Setting it takes the capture from whoever
// held it.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* control);

// Offers a typed character (windows-1252) to the controls of a window as CM_DIALOGCHAR. True
// when one took it.
bool DispatchDialogChar(TWinControl* window, std::uint16_t charCode);

}  // namespace loamgraft
