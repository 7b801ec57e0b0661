/*
 * Checks that a display context can be opened while a printer one cannot, and that its colour
 * depth follows a replaceable query hook.
 */
#include "platform/core/Gdi.h"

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

    DisplayDepthQuery previous = SetDisplayDepthQuery([] { return 8; });
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 8);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc, 1000), 0);
    // The hook is global, so the saved one goes back before other tests run.
    SetDisplayDepthQuery(std::move(previous));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(nullptr));
    EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 0);
}

}  // namespace
}  // namespace loamgraft
