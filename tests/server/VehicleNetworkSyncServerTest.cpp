// A networked car through a real rooms server on loopback: the watcher's copy of the owner's car
// stays on the owner's path with a tenth of the states lost on the way. The frames go in lockstep
// with the network (each state that was not lost is waited for before the next step), so the run
// is the same on a loaded machine.
#include <gtest/gtest.h>

#include <iostream>

#include "platform/net/NetworkObjects.h"
#include "platform/services/ServiceSlot.h"
#include "platform/vehicle/VehicleNetworkSync.h"
#include "server/MultiplayerTestClients.h"
#include "unit/platform/net/LossyMultiplayerService.h"
#include "unit/platform/vehicle/SyncedCars.h"
#include "unit/platform/vehicle/VehicleScene.h"

namespace velmora {
namespace {

using testing::TestClient;

TEST(VehicleNetworkSyncServerTest, the_watchers_copy_stays_on_the_owners_path_through_lost_states) {
    testing::VehicleScene scene;
    testing::RegisterSyncedCar(testing::TEST_CAR);
    testing::VehicleScene::Ground();
    // The cars send at 10 Hz; the server relays what came at 50 Hz, so the lockstep waits little.
    rooms::RoomsDefinition definition = testing::TestRoomsDefinition();
    definition.carStateHz = 50;
    testing::MultiplayerTestClients clients(definition);
    TestClient& owner = clients.InRoom("Sync", "Owner");
    TestClient& watcher = clients.InRoom("Sync", "Watcher");
    testing::LossyMultiplayerService lossy{*owner.service, 0.1, 7};
    ScopedService<MultiplayerService> installed{lossy};
    auto& ownerObjects = GameObject::Create("Owner Network").AddComponent<NetworkObjects>();
    {
        ScopedService<MultiplayerService> watching{*watcher.service};
        GameObject::Create("Watcher Network").AddComponent<NetworkObjects>();
    }

    testing::NextCarLayer() = testing::OWNER_LAYER;
    GameObject* mine =
        ownerObjects.Instantiate(testing::TEST_CAR, {0.0F, 0.3F, -250.0F}, Quaternion::Identity);
    ASSERT_NE(mine, nullptr);
    testing::NextCarLayer() = testing::WATCHER_LAYER;
    VehicleNetworkSync* copy = nullptr;
    ASSERT_TRUE(clients.Pump([&] {
        for (VehicleNetworkSync* sync : Object::FindObjectsOfType<VehicleNetworkSync>()) {
            if (&sync->gameObject() != mine) {
                copy = sync;
            }
        }
        return copy != nullptr;
    }));
    scene.Steps(1);
    ASSERT_FALSE(copy->isMine);

    const auto* ownSync = mine->GetComponent<VehicleNetworkSync>();
    bool waitedAll = true;
    const auto result =
        DriveScriptedPath(scene, *mine->GetComponent<VehicleController>(), *copy, 10.0F, [&] {
            const std::uint32_t arrived = ownSync->sentCount() - lossy.lost();
            waitedAll = clients.Pump([&] { return copy->receivedCount() >= arrived; }) && waitedAll;
        });
    std::cout << "worst error " << result.worstError << " m, worst lag " << result.worstLag
              << " s, worst step " << result.worstStepJump << " m, lost " << lossy.lost() << "\n";
    EXPECT_TRUE(waitedAll);
    EXPECT_GT(lossy.lost(), 3U);
    EXPECT_LT(result.worstError, 0.5F);
    EXPECT_LT(result.worstLag, 0.2);
    EXPECT_LE(result.worstStepJump, copy->snapDistance);
    EXPECT_EQ(result.snaps, 0);
}

}  // namespace
}  // namespace velmora
