#pragma once

// The class library's radio button and check box, shown by Qt's own buttons. The control is a
// windowed control filled with its Color; the Qt button on it draws the box or circle and the
// caption in the control's font. Like the library's controls by default, a new one takes its
// parent's font and colour; later changes of the parent's do not reach it.

#include "Controls.h"

class QAbstractButton;

namespace loamgraft {

class TButtonControl : public TWinControl {
public:
    bool Checked() const;
    // Raises no OnClick; a radio button checked this way unchecks the others of its parent.
    void SetChecked(bool checked);
    // Whether the Tab key stops at the control; it can be clicked into focus either way.
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool tabStop);

    // Brings the changes that repaint (caption, font, colour) to the Qt button as well.
    void Invalidate() override;

    // The Qt button, for tests that click it as a user would. It holds the focus for the control
    // and hands the keys it gets to KeyDown first.
    QAbstractButton* Button() const { return FButton; }

protected:
    // `button` is the Qt button to show; the control owns it. Each user's click on it raises
    // OnClick.
    TButtonControl(QWidget* parent, QAbstractButton* button, bool tabStop);

    void resizeEvent(QResizeEvent* event) override;

private:
    void SyncButton();

    QAbstractButton* FButton;
    bool FTabStop;
};

// Checked radio buttons exclude each other among the controls of one parent, their group.
// Clicking a checked one leaves it checked. The checked one is the group's tab stop, and the
// arrow keys move the focus through the group, checking (and clicking) the one they reach.
class TRadioButton : public TButtonControl {
public:
    explicit TRadioButton(QWidget* parent = nullptr);

    // Left and Up go to the previous radio button of the group, Right and Down to the next one,
    // round at the ends.
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;

private:
    // The radio buttons of the parent, in the order they were made.
    std::vector<TRadioButton*> Group() const;
    void UncheckSiblings();
};

class TCheckBox : public TButtonControl {
public:
    explicit TCheckBox(QWidget* parent = nullptr);
};

}  // namespace loamgraft
