// The open world's arrival on the shipped car templates: the nickname handed to the service, the
// car at once in single play (1 m above a spawn point, upright, engine off, control on), after
// 3 s through the service in a room, and a local car with its network sync off when the service
// makes none.
#include "openworld/GameController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/GameModeSelection.h"
#include "garage/CarTemplates.h"
#include "platform/net/FakeMultiplayerService.h"
#include "platform/net/NetworkObjects.h"
#include "platform/net/NetworkView.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Resources.h"
#include "platform/services/ServiceSlot.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleNetworkSync.h"
#include "platform/vehicle/VehicleSceneRegistry.h"
#include "unit/garage/CatalogueScene.h"

namespace {

using velmora::GameObject;
using velmora::Quaternion;
using velmora::Transform;
using velmora::Vector3;
using velmora::VehicleController;

class GameControllerTest : public velmora::testing::CatalogueScene {
protected:
    void SetUp() override {
        CatalogueScene::SetUp();
        Ground();
        // The active car's template as a multiplayer template: the shipped car with a sync.
        const AllVehicles::AllVehiclesDatas& record = AllVehicles::GetVehicleByID(19);
        velmora::Templates::Register("Vehicles/" + record.vehicleDirName,
                                     [&record](Transform* parent) -> GameObject& {
                                         GameObject& car = CarTemplates::Build(record, parent);
                                         car.AddComponent<velmora::VehicleNetworkSync>();
                                         return car;
                                     });
        velmora::VehicleSceneRegistry::GetOrCreate();
        spawned = GameController::onVehicleSpawned.Subscribe(
            [this](Transform& car) { spawns.emplace_back(car); });
    }
    void TearDown() override {
        GameModeSelection::SetGameMode(0);
        CatalogueScene::TearDown();
    }

    GameController& MakeController() {
        auto& controller = GameObject::Create("GameController").AddComponent<GameController>();
        for (const Vector3& at : SPAWNS) {
            GameObject& point = GameObject::Create("Spawn Point");
            point.transform().SetPositionAndRotation(at, Quaternion::Euler(0.0F, 90.0F, 0.0F));
            controller.spawnPositions.emplace_back(point.transform());
        }
        return controller;
    }

    void Connect(bool joinRoom) {
        service.ConnectUsingSettings();
        service.Service();
        if (joinRoom) {
            service.CreateRoom("Main", {});
            service.Service();
        }
    }

    // Steps with the service's notifications delivered every step, as the frame loop does.
    void StepsWithService(int count) {
        for (int i = 0; i < count; ++i) {
            service.Service();
            Steps(1);
        }
    }

    static VehicleController* PlayerCar() {
        return velmora::VehicleSceneRegistry::Instance()->activePlayerVehicle();
    }

    const std::vector<Vector3> SPAWNS{{10.0F, 0.0F, 5.0F}, {-20.0F, 0.0F, 40.0F}};
    velmora::FakeRoomsNetwork network;
    velmora::FakeMultiplayerService service{network};
    velmora::ScopedService<velmora::MultiplayerService> installed{service};
    std::vector<velmora::Ref<Transform>> spawns;
    velmora::Event<Transform&>::Subscription spawned;
};

TEST_F(GameControllerTest, SinglePlaySpawnsAtOnceAboveASpawnPointEngineOffControlOn) {
    store.SetString("USER_NICKNAME", "Ana");
    MakeController();
    Steps(1);
    VehicleController* car = PlayerCar();
    ASSERT_NE(car, nullptr);
    ASSERT_EQ(spawns.size(), 1U);
    EXPECT_EQ(spawns.front().get(), &car->transform());
    const Vector3 at = car->transform().position();
    const bool aboveOne = std::any_of(SPAWNS.begin(), SPAWNS.end(), [&](const Vector3& spawn) {
        return Vector3::Distance(at, spawn + Vector3{0.0F, GameController::SPAWN_LIFT_M, 0.0F}) <
               0.05F;
    });
    EXPECT_TRUE(aboveOne) << at.x << " " << at.y << " " << at.z;
    EXPECT_NEAR(car->transform().eulerAngles().y, 90.0F, 0.5F);
    EXPECT_FALSE(car->engineRunning);
    EXPECT_TRUE(car->canControl);
    EXPECT_TRUE(car->semiAutomaticGear);
    // Not networked: no service request for it, and its sync is off.
    const auto& asked = service.requests();
    EXPECT_NE(std::find(asked.begin(), asked.end(), "SetNickname Ana"), asked.end());
    EXPECT_TRUE(std::none_of(asked.begin(), asked.end(),
                             [](const std::string& r) { return r.starts_with("Instantiate"); }));
    EXPECT_FALSE(car->GetComponent<velmora::VehicleNetworkSync>()->enabled());
}

TEST_F(GameControllerTest, TheNicknameDefaultsToDriver) {
    MakeController();
    Steps(1);
    const auto& asked = service.requests();
    EXPECT_NE(std::find(asked.begin(), asked.end(), "SetNickname Driver"), asked.end());
}

TEST_F(GameControllerTest, InARoomTheQueueRunsAndTheNetworkedCarComesAfterThreeSeconds) {
    GameModeSelection::SetGameMode(GameModeSelection::Multiplayer);
    Connect(true);
    service.SetMessageQueueRunning(false);
    GameObject::Create("NetworkObjects").AddComponent<velmora::NetworkObjects>();
    MakeController();
    StepsWithService(1);
    EXPECT_TRUE(service.IsMessageQueueRunning());
    // 2.9 s after the start: nothing yet.
    StepsWithService(144);
    EXPECT_EQ(PlayerCar(), nullptr);
    EXPECT_TRUE(spawns.empty());
    StepsWithService(10);
    VehicleController* car = PlayerCar();
    ASSERT_NE(car, nullptr);
    ASSERT_EQ(spawns.size(), 1U);
    const auto* view = car->GetComponent<velmora::NetworkView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isMine());
    EXPECT_EQ(service.objects().size(), 1U);
    EXPECT_TRUE(car->GetComponent<velmora::VehicleNetworkSync>()->enabled());
    EXPECT_FALSE(car->engineRunning);
}

TEST_F(GameControllerTest, WhenTheServiceMakesNoCarALocalOneComesWithItsSyncOff) {
    GameModeSelection::SetGameMode(GameModeSelection::Multiplayer);
    // Connected but in no room: the service refuses the instantiate.
    Connect(false);
    GameObject::Create("NetworkObjects").AddComponent<velmora::NetworkObjects>();
    MakeController();
    StepsWithService(160);
    VehicleController* car = PlayerCar();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->GetComponent<velmora::NetworkView>(), nullptr);
    EXPECT_FALSE(car->GetComponent<velmora::VehicleNetworkSync>()->enabled());
    EXPECT_TRUE(car->canControl);
    EXPECT_EQ(spawns.size(), 1U);
    const auto& asked = service.requests();
    EXPECT_NE(std::find_if(asked.begin(), asked.end(),
                           [](const std::string& r) { return r.starts_with("Instantiate"); }),
              asked.end());
}

}  // namespace
