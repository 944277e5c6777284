// The world's zones: the tunnel gates' region reports, the tunnel echo by check points, the echo by
// trigger volumes counting vehicle bodies, and the road recycler.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "openworld/AudioReverbZoneControl.h"
#include "openworld/GameController.h"
#include "openworld/RoadController.h"
#include "openworld/TunnelGatesManager.h"
#include "openworld/TunnelReverbZone.h"
#include "platform/audio/AudioReverbZone.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Resources.h"
#include "unit/platform/vehicle/VehicleScene.h"

namespace {

using velmora::GameObject;
using velmora::Transform;
using velmora::Vector3;
using velmora::VehicleController;

class WorldZonesTest : public ::testing::Test, public velmora::testing::VehicleScene {
protected:
    static Transform& Point(const Vector3& at) {
        GameObject& object = GameObject::Create("Point");
        object.transform().SetPosition(at);
        return object.transform();
    }
};

TEST_F(WorldZonesTest, TheGatesReportTheNearerMouthsRegionAndTheVillageOnATie) {
    auto& gates = GameObject::Create("Gates").AddComponent<TunnelGatesManager>();
    gates.cityEnterArea = Point({-5.0F, 0.0F, 0.0F});
    gates.villageEnterArea = Point({5.0F, 0.0F, 0.0F});
    gates.checkRadius = 6.0F;
    std::vector<int> reported;
    gates.mapEvent = [&reported](int index) { reported.push_back(index); };
    Transform& car = Point({0.0F, 0.0F, 0.0F});
    // The car reaches the gates through the spawn announcement.
    GameController::onVehicleSpawned.Raise(car);
    struct Case {
        Vector3 at;
        std::optional<int> index;
    };
    const Case cases[] = {
        {{0.0F, 0.0F, 0.0F}, 1},     // as near to both: the village
        {{-4.0F, 0.0F, 1.0F}, 0},    // the city's mouth
        {{5.5F, 0.0F, -2.0F}, 1},    // the village's mouth
        {{-11.0F, 0.0F, 0.0F}, 0},   // exactly on the city radius: inside
        {{-11.5F, 0.0F, 0.0F}, {}},  // beyond both radii
        {{-1.0F, 0.0F, 0.0F}, 0},    // within both radii, nearer the city
        {{1.0F, 0.0F, 0.0F}, 1},     // within both radii, nearer the village
    };
    for (const Case& c : cases) {
        reported.clear();
        car.SetPosition(c.at);
        Steps(1);
        if (c.index) {
            EXPECT_EQ(reported, std::vector<int>{*c.index}) << c.at.x << " " << c.at.z;
        } else {
            EXPECT_TRUE(reported.empty()) << c.at.x;
        }
    }
}

TEST_F(WorldZonesTest, TheTunnelEchoIsOnInsideAnyCheckPointsRadiusAndOffOutside) {
    GameObject& zoneObject = GameObject::Create("Reverb");
    auto& zone = zoneObject.AddComponent<velmora::AudioReverbZone>();
    GameObject& object = GameObject::Create("Tunnel Reverb");
    auto& reverb = object.AddComponent<TunnelReverbZone>();
    reverb.audioReverbZone = zone;
    reverb.checkPoints = {Point({0.0F, 0.0F, 0.0F}), Point({20.0F, 0.0F, 0.0F})};
    // No player car when it woke: it takes the spawned one.
    Transform& car = Point({100.0F, 0.0F, 0.0F});
    GameController::onVehicleSpawned.Raise(car);
    ASSERT_EQ(reverb.activePlayerVehicle.get(), &car);
    struct Case {
        Vector3 at;
        bool inside;
    };
    const Case cases[] = {{{100.0F, 0.0F, 0.0F}, false}, {{20.0F, 0.0F, 5.0F}, true},
                          {{0.0F, 0.0F, 5.01F}, false},  {{3.0F, 0.0F, 4.0F}, true},
                          {{10.0F, 0.0F, 0.0F}, false},  {{16.0F, 0.0F, 0.0F}, true}};
    for (const Case& c : cases) {
        car.SetPosition(c.at);
        Steps(1);
        EXPECT_EQ(reverb.lastValue, c.inside) << c.at.x << " " << c.at.z;
        EXPECT_EQ(zone.enabled(), c.inside) << c.at.x << " " << c.at.z;
    }
}

class ReverbVolumeTest : public WorldZonesTest {
protected:
    void SetUp() override {
        GameObject& controlObject = GameObject::Create("Echo");
        echo = &GameObject::Create("Reverb Zone", &controlObject.transform());
        control = &controlObject.AddComponent<AudioReverbZoneControl>();
        control->reverbZoneObject = *echo;
        control->Awake();
        // Two volumes feeding the control, side by side.
        for (const float x : {0.0F, 10.0F}) {
            GameObject& volume = StaticBox("Volume", {x, 2.0F, 0.0F}, {8.0F, 4.0F, 8.0F}, 0,
                                           velmora::Quaternion::Identity, true);
            volume.AddComponent<CollisionZonesListener>().reverbZoneControl = *control;
        }
    }

    // A moving body on `layer` at `at`.
    static GameObject& Body(int layer, const Vector3& at) {
        GameObject& object = StaticBox("Body", at, {1.0F, 1.0F, 1.0F}, layer);
        object.AddComponent<velmora::Rigidbody>().SetUseGravity(false);
        return object;
    }

    GameObject* echo = nullptr;
    AudioReverbZoneControl* control = nullptr;
};

TEST_F(ReverbVolumeTest, TheEchoLastsWhileAnyVehicleBodyIsInAnyVolume) {
    EXPECT_FALSE(echo->activeSelf());
    GameObject& first = Body(CarLayer, {0.0F, 1.0F, 0.0F});
    GameObject& second = Body(CarLayer, {10.0F, 1.0F, 0.0F});
    Steps(2);
    EXPECT_EQ(control->collidersInside, 2);
    EXPECT_TRUE(echo->activeSelf());
    first.transform().SetPosition({0.0F, 1.0F, 50.0F});
    Steps(2);
    EXPECT_EQ(control->collidersInside, 1);
    EXPECT_TRUE(echo->activeSelf());
    second.transform().SetPosition({10.0F, 1.0F, 50.0F});
    Steps(2);
    EXPECT_EQ(control->collidersInside, 0);
    EXPECT_FALSE(echo->activeSelf());
}

TEST_F(ReverbVolumeTest, ABodyOnAnotherLayerDoesNotCount) {
    Body(0, {0.0F, 1.0F, 0.0F});
    Steps(2);
    EXPECT_EQ(control->collidersInside, 0);
    EXPECT_FALSE(echo->activeSelf());
}

TEST_F(WorldZonesTest, TheRoadRecyclerMovesThePieceBehindToTheFront) {
    velmora::Templates::Register("Test/RoadPiece", [](Transform* parent) -> GameObject& {
        return GameObject::Create("Road Piece", parent);
    });
    VehicleController& car = Car({0.0F, 0.3F, 0.0F});
    auto& roads = GameObject::Create("Roads").AddComponent<RoadController>();
    roads.roadTemplate = "Test/RoadPiece";
    roads.car = car;
    roads.roadLength = 50.0F;
    roads.numberOfRoads = 3;
    roads.lastRoadPosition = {0.0F, 0.0F, 100.0F};
    Steps(1);
    ASSERT_EQ(roads.roads.size(), 3U);
    EXPECT_EQ(roads.roads[2]->transform().position().z, 100.0F);
    // 85 m ahead of the last piece laid: within 20 m, so the first piece goes to 150 m.
    car.Transport({0.0F, 0.3F, 85.0F}, velmora::Quaternion::Identity);
    Steps(1);
    EXPECT_EQ(roads.lastRoadIndex, 0);
    EXPECT_EQ(roads.roads[0]->transform().position().z, 150.0F);
    // At most once a frame; the next frame moves the second piece.
    car.Transport({0.0F, 0.3F, 140.0F}, velmora::Quaternion::Identity);
    Steps(1);
    EXPECT_EQ(roads.lastRoadIndex, 1);
    EXPECT_EQ(roads.roads[1]->transform().position().z, 200.0F);
}

}  // namespace
