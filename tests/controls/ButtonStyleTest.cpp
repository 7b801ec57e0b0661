/*
 * Checks TButtonStyle as a value: what a new one holds, and that Assign either takes over a whole
 * style or throws and changes nothing.
 */
#include "controls/ButtonStyle.h"

#include "platform/graphics/Canvas.h"
#include "platform/bytes/Errors.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

TEST(ButtonStyle, StartsAtZeroAndAssignCopiesAllThreeValues)
{
    TButtonStyle style;
    EXPECT_FALSE(style.Chequered());
    EXPECT_EQ(style.Bevel(), TBevelCut::bvNone);
    EXPECT_EQ(style.Color(), clBlack);

    TButtonStyle source;
    // Each value differs from its default, so one that Assign left out would show.
    source.SetChequered(true);
    source.SetBevel(TBevelCut::bvSpace);
    source.SetColor(clBtnShadow);
    style.Assign(source);
    EXPECT_TRUE(style.Chequered());
    EXPECT_EQ(style.Bevel(), TBevelCut::bvSpace);
    EXPECT_EQ(style.Color(), clBtnShadow);
}

TEST(ButtonStyle, AssignFromAnotherKindOfObjectRaisesAndKeepsTheValues)
{
    TButtonStyle style;
    // Not the default bevel, so a reset before the throw would be noticed.
    style.SetBevel(TBevelCut::bvRaised);
    TBrush brush;
    EXPECT_THROW(style.Assign(brush), EConvertError);
    EXPECT_EQ(style.Bevel(), TBevelCut::bvRaised);
}

}  // namespace
}  // namespace loamgraft
