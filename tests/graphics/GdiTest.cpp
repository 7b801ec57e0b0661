/*
 * Checks the device context queries and the error path of AlphaBlend, both of which take settings
 * from Services. A ServicesScope changes a setting for one block, and the checks after it rely on
 * the old value being back.
 */
#include "platform/graphics/Gdi.h"

#include "platform/graphics/Bitmap.h"
#include "platform/bytes/Services.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

TEST(Gdi, TheDisplayContextReportsTheScreensDepth)
{
    EXPECT_EQ(CreateDCA("PRINTER", "", "", nullptr), nullptr);
    HDC dc = CreateDCA("DISPLAY", "", "", nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);  // no display asked: a true-colour screen

    {
        const ServicesScope eightBits([](Services& s) { s.displayDepth = [] { return 8; }; });
        // The context was created before the scope, so the depth is looked up at each query and
        // not stored in it.
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 8);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
        EXPECT_EQ(GetDeviceCaps(dc, 1000), 0);
    }
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(nullptr));
    EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 0);
}

TEST(Gdi, AnAlphaBlendFailureCanBeAskedForAndTurnedOff)
{
    TBitmap dest, source;
    dest.SetSize(2, 1);
    source.SetPixelFormat(TPixelFormat::pf32bit);
    source.SetSize(2, 1);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    SetLastError(0);
    {
        // A nonzero value makes an otherwise valid blend fail with that error code.
        const ServicesScope failing([](Services& s) { s.alphaBlendFailure = 1234; });
        EXPECT_FALSE(AlphaBlend(dest.Canvas()->Handle(), 0, 0, 2, 1, source.Canvas()->Handle(), 0, 0, 2, 1, blend));
        EXPECT_EQ(GetLastError(), 1234u);
    }
    // Clears the 1234 left by the failure, so that the last check shows success sets no error.
    SetLastError(0);
    EXPECT_TRUE(AlphaBlend(dest.Canvas()->Handle(), 0, 0, 2, 1, source.Canvas()->Handle(), 0, 0, 2, 1, blend));
    EXPECT_EQ(GetLastError(), 0u);
}

}  // namespace
}  // namespace loamgraft
