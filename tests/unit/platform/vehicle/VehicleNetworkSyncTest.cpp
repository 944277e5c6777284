// A networked car: the owner's device streams it at a steady rate, the others show it a little
// behind by interpolation, bridge lost states and follow the owner's lamps and engine; a local or
// disabled sync does nothing.
#include "platform/vehicle/VehicleNetworkSync.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <vector>

#include "platform/net/FakeMultiplayerService.h"
#include "platform/net/NetworkObjects.h"
#include "platform/physics/Rigidbody.h"
#include "unit/platform/net/LossyMultiplayerService.h"
#include "unit/platform/vehicle/SyncedCars.h"
#include "unit/platform/vehicle/VehicleScene.h"

namespace velmora {
namespace {

using testing::DriveScriptedPath;
using testing::VehicleScene;

TEST(CarSnapshotBufferTest, samples_between_before_and_past_the_states) {
    CarSnapshotBuffer buffer;
    // A car at a steady 10 m/s along z: the cubic through the states is that line.
    for (int i = 0; i < 4; ++i) {
        CarSnapshot state;
        state.time = i * 0.1;
        state.position = {0.0F, 0.0F, static_cast<float>(i)};
        state.velocity = {0.0F, 0.0F, 10.0F};
        state.steer = static_cast<float>(i) * 0.1F;
        buffer.Add(state, 5.0F);
    }
    CarSnapshot late;
    late.time = 0.1;
    late.position = {50.0F, 0.0F, 0.0F};
    buffer.Add(late, 5.0F);

    struct Case {
        double time;
        float z;
        float steer;
    };
    for (const Case& c : {Case{-1.0, 0.0F, 0.0F}, Case{0.05, 0.5F, 0.05F}, Case{0.23, 2.3F, 0.23F},
                          Case{0.35, 3.5F, 0.3F}, Case{5.0, 5.5F, 0.3F}}) {
        const CarSnapshot shown = buffer.Sample(c.time, 0.25);
        EXPECT_NEAR(shown.position.z, c.z, 1e-4F) << c.time;
        EXPECT_NEAR(shown.position.x, 0.0F, 1e-4F) << c.time;
        EXPECT_NEAR(shown.steer, c.steer, 1e-4F) << c.time;
    }
}

TEST(CarSnapshotBufferTest, the_cubic_follows_a_turn_the_velocities_show) {
    // A circle of radius 20 m at 15 m/s, states 0.2 s apart (one lost between them).
    const float radius = 20.0F;
    const float rate = 15.0F / radius;
    const auto at = [&](double t) {
        const float a = rate * static_cast<float>(t);
        CarSnapshot state;
        state.time = t;
        state.position = {radius * std::sin(a), 0.0F, radius * std::cos(a)};
        state.velocity = {15.0F * std::cos(a), 0.0F, -15.0F * std::sin(a)};
        return state;
    };
    CarSnapshotBuffer buffer;
    buffer.Add(at(0.0), 5.0F);
    buffer.Add(at(0.2), 5.0F);
    for (double t = 0.0; t <= 0.2; t += 0.02) {
        EXPECT_LT(Vector3::Distance(buffer.Sample(t, 0.25).position, at(t).position), 0.02F) << t;
    }
}

TEST(VehicleNetworkSyncTest, lamps_indicators_engine_and_brake_travel_in_the_flags) {
    VehicleScene scene;
    VehicleController& from = VehicleScene::Car();
    VehicleController& to = VehicleScene::Car({10.0F, 0.3F, -250.0F});
    struct Case {
        bool engine;
        bool low;
        bool high;
        VehicleController::IndicatorsOn indicators;
        float brake;
        bool horn;
        bool smoke;
    };
    using I = VehicleController::IndicatorsOn;
    for (const Case& c : {Case{true, true, false, I::Left, 0.0F, false, false},
                          Case{false, false, true, I::Right, 1.0F, true, false},
                          Case{true, true, true, I::All, 0.5F, false, true},
                          Case{false, false, false, I::Off, 0.0F, false, false}}) {
        from.engineRunning = c.engine;
        from.lowBeamHeadlightsOn = c.low;
        from.highBeamHeadlightsOn = c.high;
        from.indicatorsOn = c.indicators;
        from.vehicleBrakeInput = c.brake;
        from.hornOn = c.horn;
        from.tyreSmokePreview = c.smoke;
        VehicleNetworkSync::ApplyFlags(VehicleNetworkSync::PackFlags(from), to);
        EXPECT_EQ(to.engineRunning, c.engine);
        EXPECT_EQ(to.lowBeamHeadlightsOn, c.low);
        EXPECT_EQ(to.highBeamHeadlightsOn, c.high);
        EXPECT_EQ(to.indicatorsOn, c.indicators);
        EXPECT_EQ(to.brakeInput > 0.0F, c.brake > 0.1F);
        EXPECT_EQ(to.hornOn, c.horn);
        EXPECT_EQ(to.tyreSmokePreview, c.smoke);
    }
}

class RoomSyncTest : public ::testing::Test {
protected:
    RoomSyncTest() {
        testing::RegisterSyncedCar();
        VehicleScene::Ground();
        for (FakeMultiplayerService* client : {&ownerClient_, &watcherClient_}) {
            client->SetGameVersion("2");
            client->ConnectUsingSettings();
            client->Service();
        }
        ownerClient_.CreateRoom("Main", {});
        watcherClient_.JoinRoom("Main");
        Frame();
        {
            ScopedService<MultiplayerService> watching{watcherClient_};
            GameObject::Create("Watcher Network").AddComponent<NetworkObjects>();
        }
    }
    void Frame() {
        lossy_.Service();
        watcherClient_.Service();
    }
    // The owner's car and the watcher's copy of it, a step after it was made.
    std::pair<VehicleController*, VehicleNetworkSync*> SpawnShared() {
        testing::NextCarLayer() = testing::OWNER_LAYER;
        GameObject* mine = ownerObjects_.Instantiate(testing::SYNCED_CAR, {0.0F, 0.3F, -250.0F},
                                                     Quaternion::Identity);
        testing::NextCarLayer() = testing::WATCHER_LAYER;
        Frame();
        scene_.Steps(1);
        for (VehicleNetworkSync* sync : Object::FindObjectsOfType<VehicleNetworkSync>()) {
            if (!sync->isMine) {
                return {mine->GetComponent<VehicleController>(), sync};
            }
        }
        return {mine->GetComponent<VehicleController>(), nullptr};
    }

    VehicleScene scene_;
    FakeRoomsNetwork network_;
    FakeMultiplayerService ownerClient_{network_};
    FakeMultiplayerService watcherClient_{network_};
    testing::LossyMultiplayerService lossy_{ownerClient_, 0.1, 7};
    ScopedService<MultiplayerService> installed_{lossy_};
    NetworkObjects& ownerObjects_ =
        GameObject::Create("Owner Network").AddComponent<NetworkObjects>();
};

TEST_F(RoomSyncTest, the_watchers_copy_stays_on_the_owners_path_through_lost_states) {
    auto [owner, watcher] = SpawnShared();
    ASSERT_NE(watcher, nullptr);
    ASSERT_TRUE(watcher->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(owner->rigidbody()->isKinematic());

    std::vector<VehicleController::Wheel> midwayCopy;
    std::vector<VehicleController::Wheel> midwayOwner;
    int frames = 0;
    const auto result = DriveScriptedPath(scene_, *owner, *watcher, 20.0F, [&] {
        Frame();
        if (++frames == 400) {
            midwayCopy = watcher->GetComponent<VehicleController>()->wheels();
            midwayOwner = owner->wheels();
        }
    });
    // 10 states a second over 20 s, a tenth of them lost on the way.
    EXPECT_NEAR(static_cast<double>(result.sent), 200.0, 2.0);
    EXPECT_GT(lossy_.lost(), 10U);
    // The last one may still be on its way.
    EXPECT_LE(result.sent - (result.received + lossy_.lost()), 1U);
    std::cout << "worst error " << result.worstError << " m, worst lag " << result.worstLag
              << " s, worst step " << result.worstStepJump << " m, lost " << lossy_.lost() << "\n";
    EXPECT_LT(result.worstError, 0.5F);
    EXPECT_LT(result.worstLag, 0.2);
    EXPECT_LE(result.worstStepJump, watcher->snapDistance);
    EXPECT_EQ(result.snaps, 0);
    // Lamps and engine follow; the wheels turned and spun with the owner's while it drove.
    const VehicleController& copy = *watcher->GetComponent<VehicleController>();
    EXPECT_TRUE(copy.lowBeamHeadlightsOn);
    EXPECT_TRUE(copy.engineRunning);
    ASSERT_EQ(midwayCopy.size(), midwayOwner.size());
    for (std::size_t i = 0; i < midwayCopy.size(); ++i) {
        EXPECT_GT(std::abs(midwayOwner[i].rpm), 100.0F) << i;
        EXPECT_NEAR(midwayCopy[i].rpm, midwayOwner[i].rpm, 0.2F * std::abs(midwayOwner[i].rpm))
            << i;
        EXPECT_NEAR(midwayCopy[i].steerAngle, midwayOwner[i].steerAngle, 3.0F) << i;
    }
    EXPECT_GT(Vector3::Distance(owner->rigidbody()->position(), {0.0F, 0.3F, -250.0F}), 50.0F);
}

TEST_F(RoomSyncTest, a_car_put_far_away_is_snapped_there_on_the_watchers_device) {
    auto [owner, watcher] = SpawnShared();
    ASSERT_NE(watcher, nullptr);
    for (int i = 0; i < 30; ++i) {
        Frame();
        scene_.Steps(1);
    }
    owner->Transport({100.0F, 0.3F, 0.0F}, Quaternion::Identity);
    for (int i = 0; i < 30; ++i) {
        Frame();
        scene_.Steps(1);
    }
    EXPECT_EQ(watcher->snapCount(), 1);
    EXPECT_LT(Vector3::Distance(watcher->transform().position(), owner->rigidbody()->position()),
              0.5F);
}

TEST_F(RoomSyncTest, a_disabled_sync_or_a_car_without_a_view_sends_nothing_and_stays_dynamic) {
    testing::NextCarLayer() = testing::OWNER_LAYER;
    GameObject* networked =
        ownerObjects_.Instantiate(testing::SYNCED_CAR, {0.0F, 0.3F, -250.0F}, Quaternion::Identity);
    networked->GetComponent<VehicleNetworkSync>()->SetEnabled(false);
    VehicleController& local = VehicleScene::Car({20.0F, 0.3F, -250.0F});
    local.gameObject().AddComponent<VehicleNetworkSync>();
    for (int i = 0; i < 50; ++i) {
        Frame();
        scene_.Steps(1);
    }
    EXPECT_TRUE(ownerClient_.sentCarStates().empty());
    EXPECT_FALSE(local.rigidbody()->isKinematic());
    EXPECT_EQ(local.GetComponent<VehicleNetworkSync>()->sentCount(), 0U);
}

}  // namespace
}  // namespace velmora
