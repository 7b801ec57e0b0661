// The skinned controls' tests run without a window system: their text is drawn in the fake's
// fixed blocks, whose sizes every test may count on.

#include "FakeBackend.h"

#include <gtest/gtest.h>

namespace loamgraft::test {
namespace {

class BlockTextForEveryTest : public ::testing::Environment {
public:
    void SetUp() override { FPrevious = SetTextRenderer(&FText); }
    void TearDown() override { SetTextRenderer(FPrevious); }

private:
    BlockText FText;
    TextRenderer* FPrevious = nullptr;
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new BlockTextForEveryTest);

}  // namespace
}  // namespace loamgraft::test
