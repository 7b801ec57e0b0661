/*
 * Checks that a form changes its client size without moving, with aligned children following, and
 * that its icon keeps all sizes and its transparency.
 */
#include "platform/qt/Forms.h"

#include "platform/qt/Panel.h"

#include "BitmapFixtures.h"

#include <QIcon>
#include <QTest>

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

using test::MakeBitmap;

TEST(Form, TheClientHeightResizesTheWindowAndAlignedChildrenFollow)
{
    TForm form;
    form.SetBounds(455, 184, 518, 265);
    form.SetCaption("Loamgraft");
    auto* panel = new TPanel(&form);
    panel->SetAlign(TAlign::alClient);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), "Loamgraft");
    EXPECT_EQ(form.ClientWidth(), 518);
    EXPECT_EQ(form.ClientHeight(), 265);
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 518, 265));

    // Read after the window is shown, when the window system has settled where it stands.
    const QPoint place = form.pos();
    // The heights grow, shrink and return to the start, so a step that could only enlarge the form
    // or its panel would fail.
    for (int height : {547, 268, 265}) {
        form.SetClientHeight(height);
        EXPECT_EQ(form.ClientHeight(), height);
        EXPECT_EQ(form.ClientWidth(), 518);
        EXPECT_EQ(form.pos(), place);  // a change of size does not move the window
        EXPECT_EQ(panel->geometry(), QRect(0, 0, 518, height));
    }
    form.Close();
    EXPECT_FALSE(form.isVisible());
}

TEST(Form, TheIconComesInEverySizeGivenWithItsAlpha)
{
    // Premultiplied red 100 with alpha 100 is full red at alpha 100; the corner is clear.
    auto small = MakeBitmap(TPixelFormat::pf32bit, 16, 16);
    auto large = MakeBitmap(TPixelFormat::pf32bit, 32, 32);
    for (TBitmap* picture : {small.get(), large.get()})
        for (int y = 0; y < picture->Height(); ++y) {
            // A row is read as whole 32-bit pixels with alpha in the top byte, so one number sets
            // all four channels.
            auto* row = reinterpret_cast<std::uint32_t*>(picture->ScanLine(y));
            for (int x = 0; x < picture->Width(); ++x)
                row[x] = x == 0 && y == 0 ? 0u : 0x64640000u;  // alpha 100, red 100
        }
    TForm form;
    // The icon takes a list of pictures, and both sizes must still be there afterwards instead of
    // one scaled to fit.
    TBitmap* sizes[] = {small.get(), large.get()};
    form.SetIcon(sizes);
    const QIcon icon = form.windowIcon();
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    // ARGB32 holds colours that are not multiplied by alpha, so red comes back as 100 * 255 / 100
    // = 255.
    const QImage image = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(image.pixel(5, 5), qRgba(255, 0, 0, 100));  // straight colour, alpha kept
}

}  // namespace
}  // namespace loamgraft
