// Check boxes and radio buttons on the Qt backend look as Qt's own buttons of the same colours,
// font and state: the same indicator, pixel for pixel, and the caption in the same place.

#include "platform/qt/QtIndicators.h"

#include "platform/qt/QtText.h"
#include "platform/ui/ButtonControls.h"

#include "OnQt.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace loamgraft {
namespace {

using test::OnQt;

constexpr TColor kGround = RGB(43, 23, 19);
constexpr TColor kInk = RGB(255, 255, 225);
constexpr int kWidth = 113, kHeight = 17;

struct Look {
    const char* name;
    bool checked, pushed, enabled;
};
constexpr Look kLooks[] = {
    {"unchecked", false, false, true},   {"checked", true, false, true},    {"pushed", false, true, true},
    {"checkedPushed", true, true, true}, {"disabled", false, false, false}, {"checkedDisabled", true, false, false},
};

// Qt's own button in the control's colours and font, as the control's whole picture.
template <typename QtButton>
QImage QtLookOf(const Look& look, const TFont& font)
{
    QtButton button;
    button.setText("Track");
    button.setFont(QFontOf(font));
    QPalette palette = button.palette();
    palette.setColor(QPalette::Window, QColorOf(kGround));
    palette.setColor(QPalette::WindowText, QColorOf(kInk));
    button.setPalette(palette);
    button.resize(kWidth, kHeight);
    button.setChecked(look.checked);
    button.setDown(look.pushed);
    button.setEnabled(look.enabled);
    return button.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The control's picture, painted by the tree with the Qt backend's indicators and text.
template <typename Control>
QImage TreeLookOf(const Look& look, TForm& form)
{
    auto* control = new Control(&form);
    control->SetBounds(0, 0, kWidth, kHeight);
    control->SetCaption("Track");
    control->SetChecked(look.checked);
    control->SetEnabled(look.enabled);
    if (look.pushed)
        control->MouseDown(TMouseButton::mbLeft, {}, 5, 5);
    control->PaintToCanvas();
    QImage image = BitmapImage(*control->Canvas()->Target()).Image().copy();
    delete control;
    return image;
}

// The smallest rectangle holding the pixels that differ clearly from the face, right of `left`.
QRect InkRight(const QImage& image, int left)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = left; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - GetRValue(kGround)) + std::abs(qGreen(p) - GetGValue(kGround)) +
                    std::abs(qBlue(p) - GetBValue(kGround)) >
                96)
                ink |= QRect(x, y, 1, 1);
        }
    return ink;
}

class QtIndicators : public OnQt {
protected:
    QtIndicators()
    {
        form.SetColor(kGround);
        form.Font().SetColor(kInk);
        form.Font().SetName("MS Sans Serif");
        form.Font().SetHeight(-11);
    }

    template <typename Control, typename QtButton>
    void Compare(IndicatorKind kind)
    {
        ASSERT_NE(backend->Indicators(), nullptr);
        const TPoint size = backend->Indicators()->IndicatorSize(kind);
        const QRect indicator(0, (kHeight - size.Y) / 2, size.X, size.Y);
        for (const Look& look : kLooks) {
            SCOPED_TRACE(look.name);
            const QImage qt = QtLookOf<QtButton>(look, form.Font());
            const QImage tree = TreeLookOf<Control>(look, form);
            ASSERT_EQ(tree.size(), qt.size());
            int different = 0;
            for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
                for (int x = indicator.left(); x <= indicator.right(); ++x)
                    different += tree.pixel(x, y) != qt.pixel(x, y);
            }
            EXPECT_EQ(different, 0);
            if (look.enabled) {  // Qt greys a disabled caption its own way
                EXPECT_EQ(InkRight(tree, indicator.right() + 1), InkRight(qt, indicator.right() + 1));
            }
        }
    }

    TForm form;
};

TEST_F(QtIndicators, RadioButtonsLookAsQtsOwn) { Compare<TRadioButton, QRadioButton>(IndicatorKind::RadioButton); }

TEST_F(QtIndicators, CheckBoxesLookAsQtsOwn) { Compare<TCheckBox, QCheckBox>(IndicatorKind::CheckBox); }

TEST_F(QtIndicators, FocusFramesShowOnceTheKeyboardMovedTheFocusUntilTheNextPress)
{
    auto* box = new TCheckBox(&form);
    box->SetBounds(10, 10, kWidth, kHeight);
    box->SetCaption("POV Ray map");
    auto* other = new TCheckBox(&form);
    other->SetBounds(10, 40, kWidth, kHeight);
    form.SetBounds(0, 0, 200, 80);
    form.Show();
    QWidget* widget = WidgetOf(form);
    widget->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
    const auto picture = [box] {
        box->PaintToCanvas();
        return BitmapImage(*box->Canvas()->Target()).Image().copy();
    };
    other->SetFocus();
    const QImage unfocused = picture();
    box->SetFocus();
    EXPECT_EQ(picture(), unfocused);  // the focus came by no key

    other->SetFocus();
    QTest::keyClick(widget, Qt::Key_Tab);
    ASSERT_EQ(form.ActiveControl(), box);
    EXPECT_NE(picture(), unfocused);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(150, 70));  // on no control
    ASSERT_EQ(form.ActiveControl(), box);
    EXPECT_EQ(picture(), unfocused);
}

}  // namespace
}  // namespace loamgraft
