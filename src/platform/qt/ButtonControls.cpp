#include "ButtonControls.h"

#include "Application.h"
#include "QtText.h"

#include <QCheckBox>
#include <QPalette>
#include <QRadioButton>
#include <QResizeEvent>

namespace loamgraft {

namespace {

// A Qt button that takes clicks anywhere on it, not only on its box and caption, as the
// class library's controls do.
template <typename QtButton>
class WholeAreaButton : public QtButton {
public:
    WholeAreaButton() : QtButton(nullptr) {}

protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

// A radio button that a click only ever checks. The grouping is the control's own, since each
// Qt button sits alone on its control and Qt would group it with nothing.
class CheckingRadioButton : public WholeAreaButton<QRadioButton> {
public:
    CheckingRadioButton() { setAutoExclusive(false); }

protected:
    void nextCheckState() override { setChecked(true); }
};

}  // namespace

TButtonControl::TButtonControl(QWidget* parent, QAbstractButton* button, bool tabStop)
    : TWinControl(parent), FButton(button), FTabStop(tabStop)
{
    FButton->setParent(this);
    FButton->show();
    if (auto* owner = dynamic_cast<TControl*>(parent)) {
        SetFont(owner->Font());
        SetColor(owner->Color());
    }
    SetTabStop(tabStop);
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
    FButton->setGeometry(rect());
}

void TButtonControl::SyncButton()
{
    FButton->setText(ToQString(Caption()));
    FButton->setFont(QFontOf(Font()));
    QPalette palette = FButton->palette();
    palette.setColor(QPalette::WindowText, QColorOf(Font().Color()));
    palette.setColor(QPalette::Window, QColorOf(Color()));
    FButton->setPalette(palette);
}

TRadioButton::TRadioButton(QWidget* parent) : TButtonControl(parent, new CheckingRadioButton, false)
{
    SetBounds(Left(), Top(), 113, 17);
    QObject::connect(Button(), &QAbstractButton::toggled, this, [this](bool checked) {
        if (checked)
            UncheckSiblings();
    });
}

void TRadioButton::UncheckSiblings()
{
    TWinControl* parent = Parent();
    if (!parent)
        return;
    for (TControl* control : parent->Controls())
        if (auto* radio = dynamic_cast<TRadioButton*>(control); radio && radio != this)
            radio->SetChecked(false);
}

TCheckBox::TCheckBox(QWidget* parent) : TButtonControl(parent, new WholeAreaButton<QCheckBox>, true)
{
    SetBounds(Left(), Top(), 97, 17);
}

}  // namespace loamgraft
