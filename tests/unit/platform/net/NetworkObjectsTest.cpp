// A room's networked objects become objects of the scene on the client that sees them: made from
// their template with their view, told about calls through that view, and gone with their owner.
#include "platform/net/NetworkObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/FakeMultiplayerService.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/ServiceSlot.h"

namespace velmora {
namespace {

constexpr const char* CAR = "Vehicles/NetTestCar";

class NetworkObjectsTest : public ::testing::Test {
protected:
    NetworkObjectsTest() {
        Templates::Register(CAR, [](Transform* parent) -> GameObject& {
            return GameObject::Create("Net Test Car", parent);
        });
        for (FakeMultiplayerService* client : {&here_, &there_}) {
            client->SetGameVersion("2");
            client->ConnectUsingSettings();
            client->Service();
        }
        there_.CreateRoom("Main", {});
        here_.JoinRoom("Main");
        Pump();
    }
    void Pump() {
        for (int i = 0; i < 2; ++i) {
            here_.Service();
            there_.Service();
            runtime_.Tick(1.0 / 60.0);
        }
    }

    Runtime runtime_;
    FakeRoomsNetwork network_;
    FakeMultiplayerService here_{network_};
    FakeMultiplayerService there_{network_};
    ScopedService<MultiplayerService> installed_{here_};
    NetworkObjects& objects_ = GameObject::Create("Network").AddComponent<NetworkObjects>();
};

TEST_F(NetworkObjectsTest, anothers_object_is_made_here_with_its_view_and_hears_its_calls) {
    const int view = *there_.Instantiate(CAR, {3.0F, 0.0F, 4.0F}, Quaternion::Identity, 0);
    Pump();
    GameObject* car = objects_.Find(view);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->transform().position().x, 3.0F);
    const NetworkView* seen = car->GetComponent<NetworkView>();
    EXPECT_FALSE(seen->isMine());
    EXPECT_EQ(seen->ownerActor(), there_.localActorNumber());

    std::vector<std::string> heard;
    auto listener = car->GetComponent<NetworkView>()->OnCall.Subscribe(
        [&](const RemoteCall& call) { heard.push_back(call.method); });
    there_.RemoteCallToAll(view, "ChatMessage", {std::string("hi")});
    Pump();
    EXPECT_EQ(heard, std::vector<std::string>{"ChatMessage"});
    EXPECT_FALSE(seen->CallToAll("ChatMessage", {std::string("spoof")}));
}

TEST_F(NetworkObjectsTest,
       an_own_object_is_there_when_instantiate_returns_and_owners_leave_takes_it) {
    GameObject* mine = objects_.Instantiate(CAR, {}, Quaternion::Identity);
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->GetComponent<NetworkView>()->isMine());
    EXPECT_EQ(objects_.Instantiate("Vehicles/NoSuchCar", {}, Quaternion::Identity), nullptr);

    const int theirs = *there_.Instantiate(CAR, {}, Quaternion::Identity, 0);
    Pump();
    const Ref<GameObject> remote(objects_.Find(theirs));
    ASSERT_TRUE(remote);
    std::vector<int> gone;
    auto listener = objects_.OnObjectGone.Subscribe(
        [&](GameObject&, const NetworkView& view) { gone.push_back(view.viewId()); });
    there_.LeaveRoom();
    Pump();
    EXPECT_EQ(gone, std::vector<int>{theirs});
    EXPECT_FALSE(remote);
    EXPECT_EQ(objects_.count(), 1u);
}

}  // namespace
}  // namespace velmora
