#pragma once

// The class library's radio button and check box. The control is a windowed control filled with
// its Color, with the indicator (the box or circle, drawn as the window system draws it) at the
// left, the caption after it, and a dotted frame around the caption while it has the focus in
// the active window. Like the library's controls by default, a new one takes its parent's font
// and colour; later changes of the parent's do not reach it.
//
// They behave as the system's buttons do: a left press takes the focus and pushes the control
// in, which the pointer may leave and enter again while the button is held; the release over
// the control clicks. Space pushes the focused control in and its release clicks; the caption's
// accelerator focuses and clicks. A click checks a radio button or toggles a check box, then
// raises OnClick.

#include "Backend.h"
#include "Controls.h"

namespace loamgraft {

class TButtonControl : public TWinControl {
public:
    bool Checked() const { return FChecked; }
    // Raises no OnClick; a radio button checked this way unchecks the others of its parent.
    virtual void SetChecked(bool checked);

    // Pushed in by the mouse or the Space key, as the indicator shows it.
    bool Pushed() const { return FMousePushed || FKeyPushed; }

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
    void KeyUp(std::uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void CMDialogChar(TCMDialogChar& Message) override;
    void CMMouseEnter() override;
    void CMMouseLeave() override;

protected:
    TButtonControl(TWinControl* parent, IndicatorKind kind);

    // What a click does to the state before OnClick.
    virtual void Toggle() = 0;
    // Toggle, then Click (OnClick).
    void ClickByUser();

    void Paint() override;
    void DoEnter() override;
    void DoExit() override;

private:
    IndicatorState CurrentIndicatorState() const;

    IndicatorKind FKind;
    bool FChecked = false;
    // The left button went down on the control and is still held.
    bool FMouseHeld = false;
    bool FMousePushed = false;
    bool FKeyPushed = false;
    bool FHot = false;
};

// Checked radio buttons exclude each other among the controls of one parent, their group. The
// checked one is the group's tab stop; the arrow keys move the focus through the group, in tab
// order and round, and check the one reached. Clicking a checked one leaves it checked.
class TRadioButton : public TButtonControl {
public:
    explicit TRadioButton(TWinControl* parent = nullptr);

    void SetChecked(bool checked) override;
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;

protected:
    void Toggle() override { SetChecked(true); }
};

class TCheckBox : public TButtonControl {
public:
    explicit TCheckBox(TWinControl* parent = nullptr);

protected:
    void Toggle() override { SetChecked(!Checked()); }
};

}  // namespace loamgraft
