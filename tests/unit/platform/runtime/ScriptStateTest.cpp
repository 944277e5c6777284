// Published script fields: visible while their token lives, the newest of a name wins.
#include <gtest/gtest.h>

#include "platform/runtime/ScriptState.h"

namespace velmora {
namespace {

TEST(ScriptStateTest, FieldsLiveWithTheirTokensAndTheNewestOfANameWins) {
    double collisions = 1;
    auto count = ScriptState::Publish("collisions", [&] { return ScriptState::Value(collisions); });
    ASSERT_TRUE(ScriptState::Read("collisions"));
    collisions = 2;
    EXPECT_EQ(std::get<double>(*ScriptState::Read("collisions")), 2.0);
    {
        auto newer = ScriptState::Publish("collisions",
                                          [] { return ScriptState::Value(std::string("hidden")); });
        EXPECT_EQ(std::get<std::string>(*ScriptState::Read("collisions")), "hidden");
        const auto all = ScriptState::ReadAll();
        ASSERT_EQ(all.size(), 1U);
        EXPECT_EQ(std::get<std::string>(all.front().second), "hidden");
    }
    EXPECT_EQ(std::get<double>(*ScriptState::Read("collisions")), 2.0);
    ScriptState::Token moved = std::move(count);
    count.Reset();
    EXPECT_TRUE(ScriptState::Read("collisions"));
    moved.Reset();
    EXPECT_FALSE(ScriptState::Read("collisions"));
    EXPECT_TRUE(ScriptState::ReadAll().empty());
}

}  // namespace
}  // namespace velmora
