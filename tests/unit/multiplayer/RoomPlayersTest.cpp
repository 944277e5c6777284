// Remote players as the open world shows them: name labels that grow with the distance and show a
// second late, map icons that follow the cars, and the join and leave lines that follow the cars
// appearing and vanishing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "multiplayer/ChatManager.h"
#include "multiplayer/PlayerInformationOnVehicle.h"
#include "multiplayer/RoomPlayersManager.h"
#include "platform/net/NetworkView.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/ScriptState.h"

namespace {

using namespace velmora;

TEST(PlayerInformationOnVehicleTest, the_label_grows_from_ten_to_a_hundred_metres) {
    Runtime runtime;
    auto& label = GameObject::Create("Label").AddComponent<PlayerInformationOnVehicle>();
    for (const auto& [distance, scale] : std::vector<std::pair<float, float>>{
             {0.0F, 1.0F}, {10.0F, 1.0F}, {55.0F, 3.5F}, {100.0F, 6.0F}, {400.0F, 6.0F}}) {
        const Vector3 s = label.ScaleAt(distance);
        EXPECT_FLOAT_EQ(s.x, scale) << distance;
        EXPECT_FLOAT_EQ(s.y, scale) << distance;
        EXPECT_FLOAT_EQ(s.z, scale) << distance;
    }
    label.scaleMaxDistance = label.scaleStartDistance;
    EXPECT_FLOAT_EQ(label.ScaleAt(55.0F).x, 1.0F);
}

TEST(PlayerInformationOnVehicleTest, show_view_shows_the_label_after_a_second) {
    Runtime runtime;
    auto& label = GameObject::Create("Label").AddComponent<PlayerInformationOnVehicle>();
    label.canvas = &GameObject::Create("Canvas", &label.transform());
    runtime.Tick(0.02);
    EXPECT_FALSE(label.showing());
    label.ShowView();
    for (int i = 0; i < 45; ++i) {
        runtime.Tick(0.02);
    }
    EXPECT_FALSE(label.showing());
    for (int i = 0; i < 10; ++i) {
        runtime.Tick(0.02);
    }
    EXPECT_TRUE(label.showing());
    label.HideView();
    EXPECT_FALSE(label.showing());
}

class RoomPlayersTest : public ::testing::Test {
protected:
    RoomPlayersTest() {
        heard_ = ChatManager::OnChatMessageReceived.Subscribe([this](const std::string& name,
                                                                     ChatManager::MessageType type,
                                                                     const NetworkMessageInfo&) {
            lines_.push_back(
                (type == ChatManager::MessageType::PlayerJoined ? "joined " : "left ") + name);
        });
    }
    GameObject& RemoteCar(int viewId, const std::string& nickname) {
        GameObject& car = GameObject::Create("Car " + nickname);
        manager_.AddPlayer(car.AddComponent<NetworkView>(viewId, viewId / 1000, false), nickname);
        return car;
    }

    Runtime runtime_;
    RoomPlayersManager& manager_ = GameObject::Create("Players").AddComponent<RoomPlayersManager>();
    std::vector<std::string> lines_;
    Event<const std::string&, ChatManager::MessageType, const NetworkMessageInfo&>::Subscription
        heard_;
};

TEST_F(RoomPlayersTest, two_players_leaving_in_one_frame_are_both_announced_and_both_icons_go) {
    GameObject& ada = RemoteCar(2001, "Ada");
    RemoteCar(3001, "Bo");
    GameObject& cy = RemoteCar(4001, "Cy");
    runtime_.Tick(0.02);
    ASSERT_EQ(manager_.otherPlayersOnMap().size(), 3U);

    GameObject::Destroy(ada);
    GameObject::Destroy(cy);
    runtime_.Tick(0.02);
    runtime_.Tick(0.02);
    EXPECT_EQ(lines_, (std::vector<std::string>{"joined Ada", "joined Bo", "joined Cy", "left Cy",
                                                "left Ada"}));
    ASSERT_EQ(manager_.otherPlayersOnMap().size(), 1U);
    EXPECT_EQ(manager_.otherPlayersOnMap()[0]->playerName, "Bo");
}

class FlatMap final : public RoomPlayersMap {
public:
    Vector2 WorldToMapPosition(const Vector3& world) const override {
        return {world.x * 0.5F, world.z * 0.5F};
    }
    bool IsNavigator() const override { return navigator; }
    float IconScale() const override { return navigator ? 0.5F : 2.0F; }
    bool navigator = true;
};

TEST_F(RoomPlayersTest, an_icon_follows_its_car_on_the_map_and_shows_the_name_on_the_full_map) {
    FlatMap map;
    manager_.map = &map;
    GameObject& car = RemoteCar(2001, "Ada");
    car.transform().SetPositionAndRotation({40.0F, 0.0F, -20.0F}, Quaternion::Euler(0, 30, 0));
    runtime_.Tick(0.02);
    const OtherPlayerOnMap& icon = *manager_.otherPlayersOnMap()[0];
    EXPECT_FLOAT_EQ(icon.anchoredPosition.x, 20.0F);
    EXPECT_FLOAT_EQ(icon.anchoredPosition.y, -10.0F);
    EXPECT_NEAR(icon.rotation, -30.0F, 1e-3F);
    EXPECT_FALSE(icon.nameShown);
    RemoteCar(3001, "Bo").transform().SetPosition({-1.25F, 0.5F, 7.0F});
    EXPECT_EQ(ScriptState::Read("otherPlayers"),
              ScriptState::Value("Ada (40.0, 0.0, -20.0); Bo (-1.2, 0.5, 7.0)"));
    EXPECT_EQ(ScriptState::Read("otherPlayerCount"), ScriptState::Value(2.0));
    map.navigator = false;
    runtime_.Tick(0.02);
    EXPECT_TRUE(icon.nameShown);
    EXPECT_FLOAT_EQ(icon.iconScale, 2.0F);
}

}  // namespace
