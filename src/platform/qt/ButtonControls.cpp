/*
 * Shows a radio button and a check box as windowed controls, each covered by a Qt button that
 * draws it and holds its checked state. Caption, font and colour flow down: a change calls
 * Invalidate, and SyncButton copies them to the Qt button. The user's actions flow back up: keys
 * go to the control's KeyDown first, clicked raises Click, and toggled keeps a radio group
 * exclusive and moves its tab stop.
 */
#include "ButtonControls.h"

#include "Application.h"
#include "QtText.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPalette>
#include <QRadioButton>
#include <QResizeEvent>

#include <algorithm>

namespace loamgraft {

namespace {

// A Qt button that takes clicks anywhere on it, not only on its box and caption, as the
// class library's controls do, and lets the control it shows handle its keys first.
template <typename QtButton>
class WholeAreaButton : public QtButton {
public:
    WholeAreaButton() : QtButton(nullptr) {}

protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (auto* control = dynamic_cast<TControl*>(this->parentWidget()); control && DispatchKeyDown(*control, event))
            event->accept();
        else
            QtButton::keyPressEvent(event);
    }
};

// A radio button that a click only ever checks. The grouping is the control's own, since each
// Qt button sits alone on its control and Qt would group it with nothing.
class CheckingRadioButton : public WholeAreaButton<QRadioButton> {
public:
    CheckingRadioButton() { setAutoExclusive(false); }

protected:
    // Qt calls this on a click; its own version would toggle, so a second click would uncheck the
    // button.
    void nextCheckState() override { setChecked(true); }
};

}  // namespace

TButtonControl::TButtonControl(QWidget* parent, QAbstractButton* button, bool tabStop)
    : TWinControl(parent), FButton(button), FTabStop(tabStop)
{
    // setParent hides a widget, so show has to come after it.
    FButton->setParent(this);
    FButton->show();
    setFocusProxy(FButton);
    if (auto* owner = dynamic_cast<TControl*>(parent)) {
        SetFont(owner->Font());
        SetColor(owner->Color());
    }
    SetTabStop(tabStop);
    // Qt emits clicked for a click but not for setChecked, which is why SetChecked raises no
    // OnClick.
    QObject::connect(FButton, &QAbstractButton::clicked, this, [this] { CallGuarded([this] { Click(); }); });
    SyncButton();
}

bool TButtonControl::Checked() const { return FButton->isChecked(); }

void TButtonControl::SetChecked(bool checked) { FButton->setChecked(checked); }

void TButtonControl::SetTabStop(bool tabStop)
{
    FTabStop = tabStop;
    FButton->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TButtonControl::Invalidate()
{
    TWinControl::Invalidate();
    SyncButton();
}

void TButtonControl::resizeEvent(QResizeEvent* event)
{
    TWinControl::resizeEvent(event);
    // The button fills the control, so with hitButton every point of the control can be clicked.
    FButton->setGeometry(rect());
}

void TButtonControl::SyncButton()
{
    FButton->setText(ToQString(Caption()));
    FButton->setFont(QFontOf(Font()));
    // Starts from the button's own palette, so the roles not set here keep their colours.
    QPalette palette = FButton->palette();
    palette.setColor(QPalette::WindowText, QColorOf(Font().Color()));
    palette.setColor(QPalette::Window, QColorOf(Color()));
    FButton->setPalette(palette);
}

TRadioButton::TRadioButton(QWidget* parent) : TButtonControl(parent, new CheckingRadioButton, false)
{
    SetBounds(Left(), Top(), 113, 17);
    // toggled comes from clicks and from SetChecked alike. The siblings' own toggled then arrives
    // with false, so the unchecking goes no further.
    QObject::connect(Button(), &QAbstractButton::toggled, this, [this](bool checked) {
        SetTabStop(checked);
        if (checked)
            UncheckSiblings();
    });
}

// Includes this button; empty when the parent is not a TWinControl, and then nothing is exclusive.
std::vector<TRadioButton*> TRadioButton::Group() const
{
    std::vector<TRadioButton*> group;
    if (TWinControl* parent = Parent())
        for (TControl* control : parent->Controls())
            if (auto* radio = dynamic_cast<TRadioButton*>(control))
                group.push_back(radio);
    return group;
}

void TRadioButton::KeyDown(std::uint16_t& Key, TShiftState Shift)
{
    // OnKeyDown runs first; a handler that sets Key to 0 also stops the arrow handling below.
    TButtonControl::KeyDown(Key, Shift);
    const bool back = Key == kVkLeft || Key == kVkUp;
    if (!back && Key != kVkRight && Key != kVkDown)
        return;
    // Taken even when there is nowhere to go, so that Qt does not move the focus itself.
    Key = 0;
    const std::vector<TRadioButton*> group = Group();
    const auto self = std::find(group.begin(), group.end(), this);
    if (self == group.end() || group.size() < 2)
        return;
    const std::size_t at = static_cast<std::size_t>(self - group.begin());
    const std::size_t count = group.size();
    // The next one that can take the focus, round at the ends.
    for (std::size_t step = 1; step < count; ++step) {
        // Adding count keeps the unsigned index from going below zero: of 4 buttons, back from 0
        // gives (0 + 4 - 1) % 4 = 3, and forward from 3 gives 0.
        TRadioButton* reached = group[(back ? at + count - step : at + step) % count];
        if (!reached->Enabled() || !reached->Visible())
            continue;
        reached->SetFocus();
        // Checked before Click, so that the OnClick handler sees the new state.
        if (!reached->Checked()) {
            reached->SetChecked(true);
            reached->Click();
        }
        return;
    }
}

void TRadioButton::UncheckSiblings()
{
    for (TRadioButton* radio : Group())
        if (radio != this)
            radio->SetChecked(false);
}

TCheckBox::TCheckBox(QWidget* parent) : TButtonControl(parent, new WholeAreaButton<QCheckBox>, true)
{
    SetBounds(Left(), Top(), 97, 17);
}

}  // namespace loamgraft
