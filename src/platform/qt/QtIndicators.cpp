/*
 * Measures and draws check boxes, radio buttons and focus frames with the application's current Qt
 * style. Each drawing method fills a style option with rectangle, palette and state, then hands a
 * lambda to PaintOn, which opens a QPainter on the canvas's bitmap and runs it at once. A canvas
 * without a bitmap, or with an empty one, is left alone.
 */
#include "QtIndicators.h"

#include "QtText.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

namespace loamgraft {

namespace {

// Asked for anew at each use: Qt deletes the old style when the application is given another, so a
// kept pointer would dangle.
QStyle& Style() { return *QApplication::style(); }

QRect QRectOf(const TRect& rect) { return {rect.Left, rect.Top, rect.Width(), rect.Height()}; }

// Draws with Qt's style on the canvas's bitmap.
template <typename Draw>
void PaintOn(TCanvas& canvas, Draw&& draw)
{
    TBitmap* target = canvas.Target();
    if (!target || target->Empty())
        return;
    // Declared before the painter so that it is destroyed after it: painting must have ended when
    // the image's destructor writes a converted copy back.
    BitmapImage image(*target);
    QPainter painter(&image.Image());
    draw(painter);
}

}  // namespace

TPoint QtIndicatorPainter::IndicatorSize(IndicatorKind kind)
{
    if (kind == IndicatorKind::CheckBox)
        return {Style().pixelMetric(QStyle::PM_IndicatorWidth), Style().pixelMetric(QStyle::PM_IndicatorHeight)};
    return {Style().pixelMetric(QStyle::PM_ExclusiveIndicatorWidth),
            Style().pixelMetric(QStyle::PM_ExclusiveIndicatorHeight)};
}

// A style spacing of 6 pixels gives 5 for a check box and 6 for a radio button.
int QtIndicatorPainter::CaptionGap(IndicatorKind kind)
{
    // NOTE: Qt's check box starts its caption at the indicator's last column plus the spacing,
    // one pixel before where its radio button starts its own.
    if (kind == IndicatorKind::CheckBox)
        return Style().pixelMetric(QStyle::PM_CheckBoxLabelSpacing) - 1;
    return Style().pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
}

void QtIndicatorPainter::DrawIndicator(TCanvas& canvas, const TRect& rect, IndicatorKind kind, IndicatorState state)
{
    QStyleOptionButton option;
    option.rect = QRectOf(rect);
    option.direction = Qt::LeftToRight;
    option.palette = QApplication::palette();
    // Without a colour group these calls set the role in every group, so face and ink also hold
    // for a disabled control.
    option.palette.setColor(QPalette::Window, QColorOf(state.face));
    option.palette.setColor(QPalette::WindowText, QColorOf(state.ink));
    option.state = QStyle::State_Active;
    if (state.enabled)
        option.state |= QStyle::State_Enabled;
    else
        option.palette.setCurrentColorGroup(QPalette::Disabled);
    option.state |= state.checked ? QStyle::State_On : QStyle::State_Off;
    if (state.pushed)
        option.state |= QStyle::State_Sunken;
    if (state.hot)
        option.state |= QStyle::State_MouseOver;
    const QStyle::PrimitiveElement element =
        kind == IndicatorKind::CheckBox ? QStyle::PE_IndicatorCheckBox : QStyle::PE_IndicatorRadioButton;
    PaintOn(canvas, [&](QPainter& painter) { Style().drawPrimitive(element, &option, &painter); });
}

void QtIndicatorPainter::DrawFocusRect(TCanvas& canvas, const TRect& rect)
{
    TBitmap* target = canvas.Target();
    if (!target)
        return;
    // A caption at 20, 4 of 60 by 13 pixels gets a frame at 18, 3 of 64 by 15. Cutting it to the
    // bitmap keeps its sides in view at an edge.
    QStyleOptionFocusRect option;
    // Qt's buttons frame their caption two pixels wider on each side and one higher than the
    // rectangle the tree asks for.
    option.rect = QRectOf(rect).adjusted(-2, -1, 2, 1).intersected(QRect(0, 0, target->Width(), target->Height()));
    option.direction = Qt::LeftToRight;
    option.palette = QApplication::palette();
    option.state = QStyle::State_Active | QStyle::State_Enabled | QStyle::State_HasFocus;
    if (FKeyboardFocus)
        option.state |= QStyle::State_KeyboardFocusChange;
    PaintOn(canvas, [&](QPainter& painter) { Style().drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter); });
}

}  // namespace loamgraft
