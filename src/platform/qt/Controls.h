#pragma once

// The class library's controls on Qt widgets. A control paints into a TBitmap of its own size in
// Paint and then shows that bitmap; its logic lives in the library's methods (MouseDown,
// MouseMove, MouseUp, CMDialogChar, the property writers), which Qt's events only call into, so
// that tests can drive them directly.
//
// - TWinControl (windowed): its canvas keeps what it painted; it paints again only after
//   Invalidate or a change of size. Its windowless children copy their background from it.
// - TGraphicControl (windowless): paints after its parent; unless its ControlStyle holds
//   csOpaque, its canvas starts every paint with the parent's pixels beneath it.

#include <QWidget>

class QKeyEvent;

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Bitmap.h"
#include "platform/core/Canvas.h"
#include "platform/core/Classes.h"

namespace loamgraft {

class TWinControl;

enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
enum class TShiftStateItem : std::uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;
enum class TComponentStateItem : std::uint8_t { csLoading, csReading, csWriting, csDestroying, csDesigning };
using TComponentState = TSet<TComponentStateItem>;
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
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHandPoint = -21;

// The platform's codes of the keys the controls look at (virtual keys): letters and digits are
// their upper-case characters.
inline constexpr std::uint16_t kVkTab = 0x09;
inline constexpr std::uint16_t kVkReturn = 0x0D;
inline constexpr std::uint16_t kVkEscape = 0x1B;
inline constexpr std::uint16_t kVkSpace = 0x20;
inline constexpr std::uint16_t kVkLeft = 0x25;
inline constexpr std::uint16_t kVkUp = 0x26;
inline constexpr std::uint16_t kVkRight = 0x27;
inline constexpr std::uint16_t kVkDown = 0x28;

using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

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

class TControl : public QWidget, public TObject {
public:
    // A control on `parent`, which owns it; a control without a parent is a window of its own.
    explicit TControl(QWidget* parent = nullptr);
    ~TControl() override;

    // Place and size, in pixels of the parent's client area. For a window, Left and Top place
    // its frame on the screen, while Width and Height are those of its client area: the frame
    // belongs to the window manager.
    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
    void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
    void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
    void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
    void SetBounds(int left, int top, int width, int height);
    virtual TRect ClientRect() const { return {0, 0, Width(), Height()}; }
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    void SetClientWidth(int width) { SetWidth(width); }
    void SetClientHeight(int height) { SetHeight(height); }
    TAlign Align() const { return FAlign; }
    // alClient places the control over its parent's client area at once and after every
    // change of the parent's size.
    void SetAlign(TAlign align);

    // The control's own flags, whatever its parent's are. Changing them repaints.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    // Visible, and on a window that is shown.
    bool Showing() const { return isVisible(); }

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

    TWinControl* Parent() const;
    TComponentState ComponentState() const { return FComponentState; }
    // Marks the control as hosted by a form designer, or not.
    void SetDesigning(bool designing);
    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle style);

    // Asks for a repaint later. Tests and subclasses may count the requests.
    virtual void Invalidate();
    // Repaints now.
    void Repaint();

    // The canvas Paint draws on; between paints it holds what was painted last.
    TCanvas* Canvas() { return FSurface.Canvas(); }
    // Makes the canvas ready (sized, with its background) and runs Paint.
    void PaintToCanvas();

    // The mouse goes to the control that holds the capture, wherever the pointer is.
    bool MouseCapture() const;
    void SetMouseCapture(bool capture);

    // Starts dragging the control: at once, or once the pointer has moved `threshold` pixels
    // (the system's distance when negative). The drag ends at the next button release, over
    // the control under the pointer.
    void BeginDrag(bool immediate, int threshold = -1);
    bool Dragging() const;
    TCursor DragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor cursor) { FDragCursor = cursor; }

    TNotifyEvent OnClick;
    TKeyEvent OnKeyDown;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TDragDropEvent OnDragDrop;
    TDragOverEvent OnDragOver;
    TEndDragEvent OnEndDrag;

    // What the platform calls on the user's actions; X and Y are relative to the control.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void Click();
    // A key pressed while the control has the focus; whoever handles it sets Key to 0, and a key
    // left unhandled goes on to the platform's own handling.
    virtual void KeyDown(std::uint16_t& Key, TShiftState Shift);
    virtual void CMDialogChar(TCMDialogChar& Message);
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
    // Whether a paint event must run Paint again, or may show what the canvas holds.
    virtual bool NeedsPaint() const { return true; }
    virtual bool IsWindowed() const { return false; }
    bool CanvasMatchesSize() const { return FSurface.Width() == Width() && FSurface.Height() == Height(); }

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

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UpdateToolTip();

    TBitmap FSurface;
    bool FEnabled = true;
    bool FVisible = true;
    std::string FCaption;
    TColor FColor = clBtnFace;
    TFont FFont;
    std::string FHint;
    bool FShowHint = false;
    TComponentState FComponentState;
    TControlStyle FControlStyle;
    TCursor FDragCursor = crDrag;
    TAlign FAlign = TAlign::alNone;
};

// A control that may hold others and keeps its picture between paints.
class TWinControl : public TControl {
public:
    explicit TWinControl(QWidget* parent = nullptr);

    // The brush the control's background is painted with; its colour is the control's Color.
    const TBrush& Brush() const { return FBrush; }
    void SetColor(TColor color) override;
    void Invalidate() override;
    // The child controls, in the order they were made.
    std::vector<TControl*> Controls() const;
    // Paints now unless the canvas already holds the current picture.
    void EnsurePainted();
    // Gives the control the keyboard focus; Focused tells whether it has it.
    void SetFocus();
    bool Focused() const;
    // Offers the character to every child until one takes it.
    void CMDialogChar(TCMDialogChar& Message) override;
    // Places the children that align themselves.
    void AlignControls();

protected:
    // Fills the background with Color unless the control is opaque (paints every pixel).
    void PrepareCanvas() override;
    bool NeedsPaint() const override { return !FPainted || !CanvasMatchesSize(); }
    bool IsWindowed() const override { return true; }
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TControl;
    TBrush FBrush;
    bool FPainted = false;
};

// The base of windowed controls that draw themselves in Paint.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(QWidget* parent = nullptr) : TWinControl(parent) {}
};

// A control without a window of its own: it paints over its parent.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(QWidget* parent = nullptr);

protected:
    // Starts from the parent's pixels beneath the control, unless the control is opaque.
    void PrepareCanvas() override;
};

TControl* GetCaptureControl();
void SetCaptureControl(TControl* control);

// Hands a key Qt delivered to `widget` (the control itself, or the Qt widget a control shows)
// to the control's KeyDown. True when the control handled it.
bool DispatchKeyDown(TControl& control, QKeyEvent* event);

// Offers a typed character (windows-1252) to the controls of a window as CM_DIALOGCHAR. True
// when one took it.
bool DispatchDialogChar(QWidget* window, std::uint16_t charCode);

}  // namespace loamgraft
