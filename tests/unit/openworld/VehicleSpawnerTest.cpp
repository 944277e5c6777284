// The garage's stand car on the shipped catalogue and car templates: which car stands there and
// with which look, its replacement, the spawn settings, and the front wheels easing towards the
// display angle while the car rests on the stand.
#include <gtest/gtest.h>

#include <cmath>  // std::pow, std::fabs
#include <cstdint>
#include <memory>
#include <optional>

#include "garage/AllVehicles.h"
#include "garage/CarTemplates.h"
#include "garage/VehicleCustomizationController.h"
#include "openworld/VehicleSpawner.h"
#include "platform/render/Material.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Ref.h"
#include "platform/vehicle/VehicleNetworkSync.h"
#include "unit/garage/CatalogueScene.h"

namespace {

using velmora::GameObject;
using velmora::Quaternion;
using velmora::Vector3;
using velmora::VehicleController;

// The position is off the origin and the rotation is not zero, so a car that ignored the spawn
// point would fail the pose checks.
const Vector3 STAND_POSITION{2.0F, 0.3F, 3.0F};
const Quaternion STAND_ROTATION = Quaternion::Euler(0.0F, 30.0F, 0.0F);

class VehicleSpawnerTest : public velmora::testing::CatalogueScene {
protected:
    void SetUp() override {
        CatalogueScene::SetUp();
        Ground();
    }

    // A spawner on the stand pose; it spawns when it starts (the next step) unless told not to.
    VehicleSpawner& MakeSpawner(bool spawnOnStart = true) {
        GameObject& point = GameObject::Create("Stand Point");
        point.transform().SetPositionAndRotation(STAND_POSITION, STAND_ROTATION);
        auto& spawner = GameObject::Create("Vehicle Spawner").AddComponent<VehicleSpawner>();
        // The fields are set after the component is added, which works because spawning waits for
        // the spawner's start on the next step.
        spawner.spawnPoint = point.transform();
        spawner.spawnOnStart = spawnOnStart;
        return spawner;
    }

    static std::int32_t ShownId(const VehicleSpawner& spawner) {
        return spawner.activeVehicleCustomizationController
                   ? spawner.activeVehicleCustomizationController->id
                   : -1;
    }
};

TEST_F(VehicleSpawnerTest, OnStartTheStoredActiveCarStandsOnTheStand) {
    const std::int32_t first = catalogue->Data.at(0).vehicleID;
    struct Case {
        std::optional<std::int32_t> stored;
        std::int32_t shown;
    };
    // A fresh install shows the default car; an id the catalogue lacks shows its first car.
    const Case cases[] = {{std::nullopt, 19}, {3, 3}, {14, 14}, {999, first}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or(-1));
        store.SetInt("PLAYER_ACTIVE_VEHICLE", c.stored.value_or(19));
        VehicleSpawner& spawner = MakeSpawner();
        Steps(1);
        ASSERT_TRUE(spawner.activeVehicle);
        ASSERT_TRUE(spawner.activeVehicleController);
        EXPECT_EQ(spawner.activeVehicleID, c.shown);
        EXPECT_EQ(ShownId(spawner), c.shown);
        EXPECT_EQ(spawner.activeVehicleController->definition.mass,
                  AllVehicles::GetVehicleByID(c.shown).physics.massKg);
        const Vector3 at = spawner.activeVehicle->transform().position();
        EXPECT_NEAR(at.x, STAND_POSITION.x, 0.01F);
        EXPECT_NEAR(at.z, STAND_POSITION.z, 0.01F);
        EXPECT_NEAR(
            Quaternion::Angle(spawner.activeVehicle->transform().rotation(), STAND_ROTATION), 0.0F,
            0.5F);
        GameObject::Destroy(spawner.activeVehicle.get());
        GameObject::Destroy(spawner.gameObject());
        Steps(1);
    }
}

TEST_F(VehicleSpawnerTest, AnUnknownIdShowsTheFirstCarButKeepsTheRequestedId) {
    VehicleSpawner& spawner = MakeSpawner(false);
    Steps(1);
    // A step has passed and the stand is still empty, so the car checked below can come only from
    // the direct call.
    EXPECT_FALSE(spawner.activeVehicle);
    spawner.SpawnVehicle(999, true);
    // The requested id is kept although another car is shown, so activeVehicleID and the id of the
    // visible car can differ. Code that needs the car really on the stand has to ask its
    // customization controller.
    EXPECT_EQ(spawner.activeVehicleID, 999);
    EXPECT_EQ(ShownId(spawner), catalogue->Data.at(0).vehicleID);
}

TEST_F(VehicleSpawnerTest, TheStandCarWearsItsSavedPaintAndFinish) {
    store.SetInt("PLAYER_ACTIVE_VEHICLE", 3);
    store.SetInt("PLAYER_SELECTED_COLOR_FOR_VEHICLE3", 1);
    store.SetFloat("PLAYER_SELECTED_COLOR_FOR_VEHICLE3r", 0.9F);
    store.SetFloat("PLAYER_SELECTED_COLOR_FOR_VEHICLE3g", 0.1F);
    store.SetFloat("PLAYER_SELECTED_COLOR_FOR_VEHICLE3b", 0.2F);
    store.SetFloat("PLAYER_SELECTED_COLOR_FOR_VEHICLE3a", 1.0F);
    const std::int32_t finish = AllVehicles::GetVehicleByID(3).defaultMaterialTypeID == 2 ? 1 : 2;
    store.SetInt("PLAYER_SELECTED_MATERIAL_TYPE_FOR_VEHICLE3", finish);
    VehicleSpawner& spawner = MakeSpawner();
    Steps(1);
    VehicleCustomizationController* look = spawner.activeVehicleCustomizationController.get();
    ASSERT_NE(look, nullptr);
    ASSERT_NE(look->materialType(), nullptr);
    EXPECT_EQ(look->materialType()->id, finish);
    velmora::Material* paint = look->SlotMaterial(0);
    ASSERT_NE(paint, nullptr);
    const velmora::Color shown = paint->GetColor("_Color");
    EXPECT_FLOAT_EQ(shown.r, 0.9F);
    EXPECT_FLOAT_EQ(shown.g, 0.1F);
    EXPECT_FLOAT_EQ(shown.b, 0.2F);
}

TEST_F(VehicleSpawnerTest, ANewSelectionReplacesTheOldCarBeforeTheNewOneAppears) {
    VehicleSpawner& spawner = MakeSpawner();
    Steps(1);
    // This copy follows the old car after the spawner's field has changed, so the test can see it
    // switched off first and destroyed one step later.
    const velmora::Ref<GameObject> old = spawner.activeVehicle;
    ASSERT_TRUE(old);
    spawner.SpawnVehicle(3, true);
    // Out of physics and drawing at once, gone at the end of the frame.
    EXPECT_FALSE(old->activeSelf());
    // No step has run since the replacement, so the old car still exists, but the search finds one
    // controller because the old object is inactive. This is what keeps two cars from colliding on
    // the same spot.
    const auto live = GameObject::FindObjectsOfType<VehicleController>();
    ASSERT_EQ(live.size(), 1U);
    EXPECT_EQ(live[0], spawner.activeVehicleController.get());
    Steps(1);
    EXPECT_FALSE(old);
    EXPECT_EQ(ShownId(spawner), 3);
    EXPECT_EQ(spawner.activeVehicleID, 3);
}

TEST_F(VehicleSpawnerTest, SpawnSettingsSetEngineControlAndTheNetworkFlag) {
    struct Case {
        bool engine;
        bool control;
    };
    for (const Case c :
         {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "engine " << c.engine << " control " << c.control);
        VehicleSpawner& spawner = MakeSpawner(false);
        spawner.engineRunningOnSpawn = c.engine;
        spawner.canControlOnSpawn = c.control;
        spawner.SpawnVehicle(19, true);
        VehicleController& car = *spawner.activeVehicleController;
        EXPECT_EQ(car.engineRunning, c.engine);
        EXPECT_EQ(car.canControl, c.control);
        EXPECT_EQ(car.externalController, !c.control);

        // A car template that carries network synchronisation has it switched off on the stand.
        auto& sync = spawner.activeVehicle->AddComponent<velmora::VehicleNetworkSync>();
        ASSERT_TRUE(sync.enabled());
        spawner.SetupVehicle();
        EXPECT_FALSE(sync.enabled());
        GameObject::Destroy(spawner.activeVehicle.get());
        GameObject::Destroy(spawner.gameObject());
        Steps(1);
    }
}

TEST_F(VehicleSpawnerTest, WithoutSpawnSettingsTheTemplateKeepsItsOwnFlags) {
    VehicleSpawner& spawner = MakeSpawner(false);
    spawner.engineRunningOnSpawn = false;
    spawner.canControlOnSpawn = false;
    // With false as the second argument, the two settings above must have no effect.
    spawner.SpawnVehicle(19, false);
    const VehicleController& car = *spawner.activeVehicleController;
    // A default-constructed controller supplies the expected flags, so the test keeps working if
    // those defaults change.
    const VehicleController pristine;
    EXPECT_EQ(car.engineRunning, pristine.engineRunning);
    EXPECT_EQ(car.canControl, pristine.canControl);
    EXPECT_EQ(car.externalController, pristine.externalController);
}

TEST_F(VehicleSpawnerTest, TheFrontWheelsEaseTowardsTheDisplayAngleWhileTheCarRests) {
    VehicleSpawner& spawner = MakeSpawner();
    spawner.steeringAngle = 0.6F;
    Steps(1);
    // One physics step per tick: the value covers (step x 5) of what is left each step.
    for (int steps = 1; steps <= 10; ++steps) {
        const float expected =
            0.6F * (1.0F - std::pow(1.0F - Step * VehicleSpawner::STEERING_EASE_RATE,
                                    static_cast<float>(steps)));
        EXPECT_NEAR(spawner.steeringAngleValue, expected, 1e-5F) << steps;
        EXPECT_FLOAT_EQ(spawner.activeVehicleController->steerInput, spawner.steeringAngleValue);
        Steps(1);
    }
    Seconds(3.0F);
    EXPECT_NEAR(spawner.steeringAngleValue, 0.6F, 1e-3F);
    const VehicleController& car = *spawner.activeVehicleController;
    int turned = 0;
    for (const VehicleController::Wheel& wheel : car.wheels()) {
        turned += std::fabs(wheel.steerAngle) > 5.0F ? 1 : 0;
        EXPECT_TRUE(wheel.isGrounded);
    }
    EXPECT_EQ(turned, 2);
    // At rest on the stand: no creeping away from the stand point with the engine running.
    EXPECT_LT(car.speed, 0.5F);
    const Vector3 at = car.transform().position();
    EXPECT_NEAR(at.x, STAND_POSITION.x, 0.05F);
    EXPECT_NEAR(at.z, STAND_POSITION.z, 0.05F);

    // A new car on the stand starts with straight wheels and eases again.
    spawner.SpawnVehicle(3, true);
    EXPECT_FLOAT_EQ(spawner.steeringAngleValue, 0.0F);
}

}  // namespace
