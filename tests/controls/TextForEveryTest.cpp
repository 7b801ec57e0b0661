// The skinned controls' tests run without a window system: their text is drawn in the fake's
// fixed blocks, whose sizes every test may count on.

#include "FakeBackend.h"

#include <gtest/gtest.h>
#include <optional>

namespace loamgraft::test {
namespace {

class BlockTextForEveryTest : public ::testing::Environment {
public:
    void SetUp() override
    {
        FServices.emplace([this](Services& s) { s.text = &FText; });
    }
    void TearDown() override { FServices.reset(); }

private:
    BlockText FText;
    std::optional<ServicesScope> FServices;
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new BlockTextForEveryTest);

}  // namespace
}  // namespace loamgraft::test
