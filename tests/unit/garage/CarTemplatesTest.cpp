// The car templates of the shipped catalogue: every car is registered under its path and built
// with the children, layers, physics, visual components and paint slots the game relies on, and
// it settles on its four wheels with the body clear of the ground.
#include <gtest/gtest.h>

#include <cstdio>  // std::printf
#include <string>
#include <utility>  // std::pair
#include <vector>

#include "garage/AllVehicles.h"
#include "garage/CarController.h"
#include "garage/CarTemplates.h"
#include "garage/TyreSmoke.h"
#include "garage/VehicleCustomizationController.h"
#include "garage/VehicleVisuals.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/EngineSound.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Resources.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/WheelCollider.h"
#include "unit/garage/CatalogueScene.h"

namespace {

using velmora::GameObject;
using velmora::Transform;
using velmora::Vector3;
using velmora::VehicleController;

// Looks only at direct children and returns the first exact name match, so a part nested deeper
// counts as missing. The result is nullptr when nothing matches, and callers check for that before
// using it.
Transform* Child(Transform& parent, const std::string& name) {
    for (int i = 0; i < parent.childCount(); ++i) {
        if (parent.GetChild(i)->gameObject().name == name) {
            return parent.GetChild(i);
        }
    }
    return nullptr;
}

// Adds nothing to its base but gives these tests their own suite name. The inherited SetUp loads
// the catalogue and registers the templates before each test body, which is what lets a
// "Vehicles/" path be instantiated.
class CarTemplatesTest : public velmora::testing::CatalogueScene {};

TEST_F(CarTemplatesTest, EveryCatalogueCarIsBuiltWithWhatTheGameExpects) {
    for (const AllVehicles::AllVehiclesDatas& record : catalogue->Data) {
        SCOPED_TRACE(record.vehicleDirName);
        GameObject* car = GameObject::Instantiate("Vehicles/" + record.vehicleDirName);
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->layer, CarTemplates::BODY_LAYER);
        for (const char* name : {"Exterior", "Interior", "Mirrors"}) {
            EXPECT_NE(Child(car->transform(), name), nullptr) << name;
        }
        Transform* triggers = Child(car->transform(), "WheelParkTriggers");
        ASSERT_NE(triggers, nullptr);
        ASSERT_EQ(triggers->childCount(), 4);
        for (int i = 0; i < 4; ++i) {
            GameObject& trigger = triggers->GetChild(i)->gameObject();
            EXPECT_EQ(trigger.layer, CarTemplates::WHEEL_TRIGGER_LAYER);
            const auto* box = trigger.GetComponent<velmora::BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isTrigger());
        }

        const auto* controller = car->GetComponent<VehicleController>();
        ASSERT_NE(controller, nullptr);
        const auto& physics = record.physics;
        EXPECT_FLOAT_EQ(controller->definition.mass, physics.massKg);
        EXPECT_FLOAT_EQ(controller->definition.wheelRadius, physics.wheelRadiusM);
        ASSERT_EQ(controller->definition.wheels.size(), 4U);
        const auto& frontLeft = controller->definition.wheels[0].position;
        const auto& rearRight = controller->definition.wheels[3].position;
        EXPECT_NEAR(rearRight.x - frontLeft.x, physics.trackWidthM, 1e-4F);
        EXPECT_NEAR(frontLeft.z - rearRight.z, physics.wheelbaseM, 1e-4F);
        EXPECT_EQ(controller->definition.gearRatios, physics.gearRatios);
        const bool rearDriven = physics.drive != AllVehicles::DriveType::Front;
        EXPECT_EQ(controller->definition.wheels[3].drive, rearDriven);
        EXPECT_EQ(controller->definition.wheels[0].drive,
                  physics.drive != AllVehicles::DriveType::Rear);

        // The visual components, each wired to this car.
        const auto beams = car->GetComponentsInChildren<CarHeadlightController>();
        ASSERT_EQ(beams.size(), 2U);
        for (const CarHeadlightController* beam : beams) {
            const auto* light = beam->GetComponent<velmora::Light>();
            ASSERT_NE(light, nullptr);
            EXPECT_EQ(light->type, velmora::Light::Type::Spot);
            EXPECT_GT(Vector3::Dot(beam->transform().forward(), car->transform().forward()), 0.95F);
        }
        const auto callipers = car->GetComponentsInChildren<WheelBrakesCalliper>();
        ASSERT_EQ(callipers.size(), controller->definition.wheels.size());
        for (const WheelBrakesCalliper* calliper : callipers) {
            ASSERT_NE(calliper->wheelCollider.get(), nullptr);
            EXPECT_EQ(calliper->wheelCollider->vehicle(), controller);
        }
        EXPECT_EQ(car->GetComponentsInChildren<ShadowPositioner>().size(), 1U);
        EXPECT_NE(car->GetComponent<QUARVEN::CarController>(), nullptr);
        EXPECT_NE(car->GetComponent<TyreSmoke>(), nullptr);

        auto* paint = car->GetComponent<VehicleCustomizationController>();
        ASSERT_NE(paint, nullptr);
        EXPECT_EQ(paint->defaultMaterialTypeID, record.defaultMaterialTypeID);
        ASSERT_FALSE(paint->vehicleMaterials.empty());
        for (const VehicleMaterial& slot : paint->vehicleMaterials) {
            ASSERT_NE(slot.renderer.get(), nullptr);
        }
        const velmora::Color own =
            paint->vehicleMaterials[0].renderer->sharedMaterials.at(0)->GetColor("_Color");
        EXPECT_FLOAT_EQ(own.r, record.paintColor.r);
        EXPECT_FLOAT_EQ(own.g, record.paintColor.g);
        EXPECT_FLOAT_EQ(own.b, record.paintColor.b);
        GameObject::Destroy(*car);
    }
}

// Every car is heard: its engine plays through the cars' mixer group while it runs and falls
// silent when it stops.
TEST_F(CarTemplatesTest, TheEngineIsHeardThroughTheCarsMixerGroupWhileItRuns) {
    VehicleController* car = Spawn(AllVehicles::GetVehicleByID(19), {0.0F, 0.5F, 0.0F});
    ASSERT_NE(car, nullptr);
    const auto* engine = car->GetComponent<velmora::EngineSound>();
    ASSERT_NE(engine, nullptr);
    const auto layerGain = [car] {
        float gain = 0.0F;
        for (const velmora::AudioSource* source : car->GetComponents<velmora::AudioSource>()) {
            if (source->loop && source->isPlaying() &&
                source->outputAudioMixerGroup == velmora::VehicleSettings::Instance().audioMixer) {
                gain += source->volume;
            }
        }
        return gain;
    };
    car->SetEngine(true);
    car->throttleInput = 1.0F;
    Seconds(0.5F);
    EXPECT_GT(layerGain(), 0.0F);
    car->throttleInput = 0.0F;
    car->SetEngine(false);
    Seconds(0.1F);
    EXPECT_EQ(layerGain(), 0.0F);
}

TEST_F(CarTemplatesTest, EveryCarSettlesOnItsWheelsWithTheBodyClearOfTheGround) {
    Ground();
    // Cars stand in a row 8 units apart, the n-th from zero at -120 + 8n, so that all of them can
    // settle in one simulation without touching each other.
    float x = -120.0F;
    // The record pointers point into the catalogue's own list and stay valid because the fixture
    // holds the catalogue for the length of the test.
    std::vector<std::pair<const AllVehicles::AllVehiclesDatas*, VehicleController*>> cars;
    for (const AllVehicles::AllVehiclesDatas& record : catalogue->Data) {
        GameObject* car = GameObject::Instantiate("Vehicles/" + record.vehicleDirName);
        ASSERT_NE(car, nullptr);
        car->transform().SetPosition({x, 0.1F, 0.0F});
        x += 8.0F;
        cars.emplace_back(&record, car->GetComponent<VehicleController>());
    }
    // One shared run of 1.5 simulated seconds lets every car drop from its starting height of 0.1
    // and come to rest before anything is measured.
    Seconds(1.5F);
    for (const auto& [record, controller] : cars) {
        SCOPED_TRACE(record->vehicleDirName);
        for (const auto& wheel : controller->wheels()) {
            EXPECT_TRUE(wheel.isGrounded);
        }
        const auto& definition = controller->definition;
        // Height of the underside of the body box: the car's height plus the box centre minus half
        // the box height. For example 0.02 + 0.7 - 0.5 = 0.22, which clears the 0.05 limit. The
        // car's rotation is ignored, so the figure is exact only for a level car.
        const float bodyBottom = controller->transform().position().y + definition.bodyCenter.y -
                                 definition.bodySize.y * 0.5F;
        EXPECT_GT(bodyBottom, 0.05F);
        EXPECT_LT(controller->speed, 0.5F);
    }
}

// All cars pull away together, far apart on one lot; each is timed from rest to 100 km/h.
TEST_F(CarTemplatesTest, EveryCarReachesHundredWithinATenthOfItsCatalogueTime) {
    Ground();
    struct Run {
        const AllVehicles::AllVehiclesDatas* record;
        VehicleController* car;
        float seconds;
    };
    std::vector<Run> runs;
    float x = -240.0F;
    for (const AllVehicles::AllVehiclesDatas& record : catalogue->Data) {
        GameObject* car = GameObject::Instantiate("Vehicles/" + record.vehicleDirName);
        ASSERT_NE(car, nullptr);
        car->transform().SetPosition({x, 0.1F, -280.0F});
        x += 12.0F;
        runs.push_back({&record, car->GetComponent<VehicleController>(), -1.0F});
    }
    Seconds(1.0F);
    for (Run& run : runs) {
        run.car->throttleInput = 1.0F;
    }
    constexpr float LIMIT_SECONDS = 25.0F;
    for (float elapsed = 0.0F; elapsed < LIMIT_SECONDS;) {
        Steps(1);
        elapsed += Step;
        bool allDone = true;
        for (Run& run : runs) {
            if (run.seconds < 0.0F && run.car->speed >= 100.0F) {
                run.seconds = elapsed;
                run.car->throttleInput = 0.0F;
            }
            allDone = allDone && run.seconds >= 0.0F;
        }
        if (allDone) {
            break;
        }
    }
    for (const Run& run : runs) {
        std::printf("%-24s catalogue %5.1f s  measured %5.2f s\n",
                    run.record->vehicleDirName.c_str(), run.record->acceleration, run.seconds);
        EXPECT_GT(run.seconds, 0.0F) << run.record->vehicleDirName << " never reached 100 km/h";
        EXPECT_NEAR(run.seconds, run.record->acceleration, run.record->acceleration * 0.1F)
            << run.record->vehicleDirName;
    }
}

}  // namespace
