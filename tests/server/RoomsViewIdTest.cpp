// View ids named by the client: an object keeps the id its owner chose from its own range; an id
// of another actor's range, outside any range or already in use is refused with its code and
// counted as a drop; an instantiate without an id gets one from its owner's range.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rooms/ReturnCode.h"
#include "server/RoomsTestWorld.h"

namespace {

using namespace velmora::rooms;
using velmora::testing::RoomsTestClient;
using velmora::testing::RoomsTestWorld;
using velmora::testing::TEST_CAR;

void InstantiateAs(RoomsTestClient& client, std::uint32_t viewId) {
    ClientMessage message;
    message.mutable_instantiate()->set_template_path(TEST_CAR);
    message.mutable_instantiate()->mutable_rotation()->set_w(1.0f);
    message.mutable_instantiate()->set_view_id(viewId);
    client.Send(message);
}

TEST(RoomsViewIdTest, AnObjectKeepsTheIdItsOwnerChoseFromItsRange) {
    RoomsTestWorld world;
    RoomsTestClient& first = world.InRoom("Ids");
    RoomsTestClient& second = world.InRoom("Ids");
    ASSERT_EQ(second.localActor(), 2u);
    InstantiateAs(second, 2007);
    InstantiateAs(second, 0);
    ASSERT_TRUE(world.WaitUntil([&] { return first.objects().size() == 2; }));
    EXPECT_EQ(first.objects().count(2007), 1u);
    // Without an id the server takes the first free one of the owner's range.
    EXPECT_EQ(first.objects().count(2001), 1u);
    EXPECT_TRUE(std::none_of(
        second.failures().begin(), second.failures().end(),
        [](const OperationFailed& failed) { return failed.operation() == OPERATION_INSTANTIATE; }));
}

TEST(RoomsViewIdTest, AnIdOutsideTheSendersRangeOrInUseIsRefusedAndCounted) {
    struct Case {
        const char* what;
        std::uint32_t viewId;
        ReturnCode code;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"another actor's range", 1005, ReturnCode::NotOwner, "not_owner"},
        {"the range's own base", 2000, ReturnCode::NotOwner, "not_owner"},
        {"past every actor", 4000000000u, ReturnCode::NotOwner, "not_owner"},
        {"in use", 2001, ReturnCode::InvalidValue, "invalid_value"},
    };
    RoomsTestWorld world;
    RoomsTestClient& first = world.InRoom("Ids");
    RoomsTestClient& second = world.InRoom("Ids");
    ASSERT_EQ(second.localActor(), 2u);
    InstantiateAs(second, 2001);
    ASSERT_TRUE(world.WaitUntil([&] { return first.objects().size() == 1; }));
    std::map<std::string, std::uint64_t> drops;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t failuresBefore = second.failures().size();
        InstantiateAs(second, c.viewId);
        ASSERT_TRUE(world.WaitForDrops(c.reason, ++drops[c.reason]));
        ASSERT_TRUE(world.WaitUntil([&] { return second.failures().size() > failuresBefore; }));
        const OperationFailed& failed = second.failures().back();
        EXPECT_EQ(failed.operation(), OPERATION_INSTANTIATE);
        EXPECT_EQ(failed.code(), static_cast<std::uint32_t>(c.code));
        EXPECT_EQ(failed.view_id(), c.viewId);
    }
    EXPECT_EQ(first.objects().size(), 1u);
    EXPECT_EQ(first.objects().begin()->second.owner(), 2u);
}

}  // namespace
