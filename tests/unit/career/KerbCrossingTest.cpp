// A kerb is the same obstacle whichever way a car meets it: the same catalogue car driven over the
// same kerb forwards and backwards at the same steady speed crosses it both times without a
// counted collision, and a street's edge (a kerb, the pavement and the barrier behind it) stops it
// both times with one counted collision.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "career/GameSceneManager.h"
#include "career/LevelBuilder.h"
#include "garage/AllVehicles.h"
#include "platform/content/LevelContent.h"
#include "unit/career/ParkingTestScene.h"
#include "unit/career/ShippedContent.h"

namespace velmora {
namespace {

using testing::ParkingTestScene;

// The kerb's near face lies across the car's way at z = 0.
constexpr float KERB_DEPTH_M = 0.3F;
constexpr float PAVEMENT_M = 1.5F;
constexpr float START_Z = -12.0F;

struct Outcome {
    // How far past the kerb's near face the car's centre got.
    float reachedM = 0.0F;
    int counted = 0;
};

class KerbCrossingTest : public ::testing::Test, public ParkingTestScene {
protected:
    void SetUp() override {
        ASSERT_NE(AllVehicles::Instance(), nullptr);
        Ground(LevelBuilder::NO_COLLISION_LAYER);
    }

    // The car, in a scene of its own making, held at `kmh` towards +z until it has gone 6 m past
    // the kerb or has been stopped after getting up to speed; `reverse` turns it round and drives
    // it backwards.
    Outcome Drive(int carId, float kmh, bool reverse, bool streetEdge) {
        using Kind = LevelObstacle::Kind;
        LevelDescription level;
        level.widthM = 40.0F;
        level.heightM = 40.0F;
        level.obstacles.push_back({Kind::Kerb,
                                   "Kerb",
                                   {{0.0F, KERB_DEPTH_M / 2.0F}, {6.0F, KERB_DEPTH_M / 2.0F}, 0.0F},
                                   std::nullopt});
        if (streetEdge) {
            level.obstacles.push_back(
                {Kind::Barrier,
                 "Edge",
                 {{0.0F, KERB_DEPTH_M + PAVEMENT_M + 0.15F}, {6.0F, 0.15F}, 0.0F},
                 std::nullopt});
        }
        GameObject& root = LevelBuilder::Build(level, "Level", nullptr);
        GameObject* object = GameObject::Instantiate(AllVehicles::GetVehiclePath(carId), nullptr);
        EXPECT_NE(object, nullptr);
        if (object == nullptr) {
            return {};
        }
        auto* car = object->GetComponent<VehicleController>();
        car->Transport({0.0F, 0.3F, START_Z},
                       Quaternion::Euler(0.0F, reverse ? 180.0F : 0.0F, 0.0F));
        VehicleSceneRegistry::GetOrCreate().RegisterPlayerVehicle(car);
        Select(0, 0);
        GameSceneManager& manager = MakeManager();
        Steps(1);
        car->engineRunning = true;
        bool upToSpeed = false;
        for (float t = 0.0F; t < 20.0F && car->transform().position().z < 6.0F; t += FRAME) {
            upToSpeed = upToSpeed || car->speed > kmh * 0.9F;
            if (upToSpeed && car->speed < 0.5F) {
                break;
            }
            const float pedal = car->speed < kmh ? 1.0F : 0.0F;
            (reverse ? car->brakeInput : car->throttleInput) = pedal;
            Steps(1);
        }
        const Outcome outcome{car->transform().position().z, manager.collisionCount};
        GameObject* view = manager.MainUIGO.get();
        for (GameObject* made : {&root, object, &manager.gameObject(), view}) {
            Object::Destroy(*made);
        }
        Steps(1);
        return outcome;
    }

    testing::ShippedContent content;
};

TEST_F(KerbCrossingTest, ForwardsAndBackwardsAtTheSameSpeedEndTheSame) {
    struct Case {
        int carId;
        float kmh;
        bool streetEdge;
    };
    // The default hatchback and the longest, widest and lowest car, at walking pace and at the
    // reverse gear's limit.
    const Case cases[] = {{19, 5.0F, false},  {19, 18.0F, false}, {16, 5.0F, false},
                          {16, 18.0F, false}, {19, 18.0F, true},  {16, 18.0F, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("car " + std::to_string(c.carId) + " at " + std::to_string(c.kmh) + " km/h" +
                     (c.streetEdge ? " into the street's edge" : " over the kerb"));
        const Outcome forwards = Drive(c.carId, c.kmh, false, c.streetEdge);
        const Outcome backwards = Drive(c.carId, c.kmh, true, c.streetEdge);
        if (c.streetEdge) {
            // Held on the pavement before the barrier, its contact counted once.
            EXPECT_LT(forwards.reachedM, KERB_DEPTH_M + PAVEMENT_M);
            EXPECT_LT(backwards.reachedM, KERB_DEPTH_M + PAVEMENT_M);
            EXPECT_EQ(forwards.counted, 1);
            EXPECT_EQ(backwards.counted, 1);
        } else {
            // Over it and on, nothing counted.
            EXPECT_GE(forwards.reachedM, 6.0F);
            EXPECT_GE(backwards.reachedM, 6.0F);
            EXPECT_EQ(forwards.counted, 0);
            EXPECT_EQ(backwards.counted, 0);
        }
    }
}

}  // namespace
}  // namespace velmora
