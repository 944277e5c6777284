// Every catalogue car on the lot, all at once and far apart: braking from 50 km/h, the turning
// circle at full lock and walking pace, the gear display flat out, and holding on a 10 degree
// slope with the handbrake. Each test prints its table.
#include <gtest/gtest.h>

#include <algorithm>  // std::max
#include <cstdio>     // std::printf
#include <string>
#include <vector>

#include "unit/garage/CatalogueScene.h"

namespace {

using velmora::Mathf;
using velmora::Quaternion;
using velmora::Vector3;
using velmora::VehicleController;
using velmora::testing::CatalogueScene;

struct Entry {
    const AllVehicles::AllVehiclesDatas* record;
    VehicleController* car;
    Vector3 mark;
    float value = -1.0F;
    bool done = false;
};

class CarPhysicsTest : public CatalogueScene {
protected:
    // One car of every record, spread across the lot in a row `spacing` metres apart.
    std::vector<Entry> SpawnAll(float z, float spacing,
                                const Quaternion& rotation = Quaternion::Identity, float y = 0.1F) {
        std::vector<Entry> entries;
        float x = -0.5F * spacing * static_cast<float>(catalogue->Data.size() - 1);
        for (const AllVehicles::AllVehiclesDatas& record : catalogue->Data) {
            VehicleController* car = Spawn(record, rotation * Vector3{x, y, z}, rotation);
            EXPECT_NE(car, nullptr) << record.vehicleDirName;
            if (car != nullptr) {
                entries.push_back({&record, car, {}});
            }
            x += spacing;
        }
        return entries;
    }
};

TEST_F(CarPhysicsTest, EveryCarStopsFromFiftyWithinAPlausibleDistance) {
    Ground();
    std::vector<Entry> cars = SpawnAll(-280.0F, 12.0F);
    Seconds(1.0F);
    for (Entry& entry : cars) {
        entry.car->throttleInput = 1.0F;
    }
    // Each car brakes as it passes 50 km/h; the distance runs until it stands.
    for (int step = 0; step < 1500; ++step) {
        Steps(1);
        bool allDone = true;
        for (Entry& entry : cars) {
            VehicleController& car = *entry.car;
            if (car.throttleInput > 0.0F && car.speed >= 50.0F) {
                car.throttleInput = 0.0F;
                car.brakeInput = 1.0F;
                entry.mark = car.transform().position();
            } else if (car.brakeInput > 0.0F && !entry.done && car.ForwardSpeed() <= 0.1F) {
                entry.value = Vector3::Distance(car.transform().position(), entry.mark);
                entry.done = true;
                // Off the pedal before the gearbox takes the brake for reverse.
                car.brakeInput = 0.0F;
            }
            allDone = allDone && entry.done;
        }
        if (allDone) {
            break;
        }
    }
    for (const Entry& entry : cars) {
        std::printf("%-24s 50-0 km/h in %5.2f m\n", entry.record->vehicleDirName.c_str(),
                    entry.value);
        ASSERT_TRUE(entry.done) << entry.record->vehicleDirName << " never stopped";
        // Dry tarmac at 0.8 to 1.1 g is 9 to 12 m; no car may stop harder than its tyres allow or
        // roll on as if its brakes were weak.
        EXPECT_GT(entry.value, 8.0F) << entry.record->vehicleDirName;
        EXPECT_LT(entry.value, 14.0F) << entry.record->vehicleDirName;
    }
}

TEST_F(CarPhysicsTest, EveryCarTurnsATightCircleAtFullLockAndWalkingPace) {
    Ground();
    std::vector<Entry> cars = SpawnAll(-150.0F, 16.0F);
    Seconds(1.0F);
    struct Turn {
        float yawSum = 0.0F;
        float speedSum = 0.0F;
        float lastYaw = 0.0F;
        int samples = 0;
    };
    std::vector<Turn> turns(cars.size());
    for (std::size_t i = 0; i < cars.size(); ++i) {
        cars[i].car->steerInput = 1.0F;
        turns[i].lastYaw = cars[i].car->transform().eulerAngles().y;
    }
    for (int step = 0; step < 500; ++step) {
        for (Entry& entry : cars) {
            // About 6 km/h.
            entry.car->throttleInput = entry.car->speed < 6.0F ? 0.35F : 0.0F;
        }
        Steps(1);
        for (std::size_t i = 0; i < cars.size(); ++i) {
            const float yaw = cars[i].car->transform().eulerAngles().y;
            if (step >= 200) {
                turns[i].yawSum += Mathf::DeltaAngle(turns[i].lastYaw, yaw);
                turns[i].speedSum += cars[i].car->ForwardSpeed();
                ++turns[i].samples;
            }
            turns[i].lastYaw = yaw;
        }
    }
    for (std::size_t i = 0; i < cars.size(); ++i) {
        const Turn& turn = turns[i];
        const float seconds = static_cast<float>(turn.samples) * Step;
        const float yawRate = turn.yawSum * Mathf::Deg2Rad / seconds;
        const float metresPerSecond = turn.speedSum / static_cast<float>(turn.samples);
        const float radius = yawRate > 0.0F ? metresPerSecond / yawRate : -1.0F;
        const AllVehicles::AllVehiclesDatas& record = *cars[i].record;
        std::printf("%-24s turning radius %5.2f m at %4.1f km/h\n", record.vehicleDirName.c_str(),
                    radius, metresPerSecond * 3.6F);
        EXPECT_GT(metresPerSecond * 3.6F, 3.0F) << record.vehicleDirName;
        EXPECT_GT(radius, 3.0F) << record.vehicleDirName;
        // A parking game needs hatchbacks inside 6 m; nothing in the catalogue may need a lorry's.
        const bool hatchback = record.vehicleCategory == AllVehicles::VehicleCategory::Hatchback;
        EXPECT_LT(radius, hatchback ? 6.0F : 7.5F) << record.vehicleDirName;
    }
}

// Flat out from rest for 12 s: the gear reads "N" during every shift and at no other time, and
// never for longer than a quick semi-automatic change.
TEST_F(CarPhysicsTest, EveryCarFlatOutReadsNeutralOnlyBrieflyDuringEachShift) {
    Ground();
    std::vector<Entry> cars = SpawnAll(-280.0F, 12.0F);
    Seconds(1.0F);
    struct Reading {
        int neutralSteps = 0;
        int streak = 0;
        int longest = 0;
        int shifts = 0;
        bool wasChanging = false;
    };
    std::vector<Reading> readings(cars.size());
    for (Entry& entry : cars) {
        entry.car->throttleInput = 1.0F;
    }
    constexpr int STEPS = 600;
    for (int step = 0; step < STEPS; ++step) {
        Steps(1);
        for (std::size_t i = 0; i < cars.size(); ++i) {
            const VehicleController& car = *cars[i].car;
            Reading& reading = readings[i];
            const bool neutral = car.GearText() == "N";
            ASSERT_EQ(neutral, car.changingGear)
                << cars[i].record->vehicleDirName << " at step " << step;
            reading.neutralSteps += neutral ? 1 : 0;
            reading.streak = neutral ? reading.streak + 1 : 0;
            reading.longest = std::max(reading.longest, reading.streak);
            reading.shifts += car.changingGear && !reading.wasChanging ? 1 : 0;
            reading.wasChanging = car.changingGear;
        }
    }
    for (std::size_t i = 0; i < cars.size(); ++i) {
        const Reading& reading = readings[i];
        const char* name = cars[i].record->vehicleDirName.c_str();
        std::printf("%-24s %d shifts, \"N\" for %.2f s in all, at most %.2f s at once\n", name,
                    reading.shifts, static_cast<float>(reading.neutralSteps) * Step,
                    static_cast<float>(reading.longest) * Step);
        EXPECT_GE(reading.shifts, 2) << name;
        EXPECT_LE(static_cast<float>(reading.longest) * Step, 0.3F + 1.5F * Step) << name;
        EXPECT_LT(reading.neutralSteps, STEPS / 6) << name;
    }
}

// A 10 degree ramp (a 17.6 % grade); the cars face uphill with their engines off.
TEST_F(CarPhysicsTest, EveryCarRestsStillOnATenDegreeSlopeWithTheHandbrake) {
    const Quaternion tilt = Quaternion::Euler(-10.0F, 0.0F, 0.0F);
    StaticBox("Ramp", {0.0F, -0.5F, 0.0F}, {400.0F, 1.0F, 60.0F}, 0, tilt);
    std::vector<Entry> cars = SpawnAll(0.0F, 12.0F, tilt, 0.25F);
    for (Entry& entry : cars) {
        entry.car->SetEngine(false);
        entry.car->handbrakeInput = 1.0F;
    }
    Seconds(2.0F);
    for (Entry& entry : cars) {
        entry.mark = entry.car->transform().position();
    }
    Seconds(5.0F);
    for (Entry& entry : cars) {
        const float moved = Vector3::Distance(entry.car->transform().position(), entry.mark);
        std::printf("%-24s moved %.4f m in 5 s on the slope\n",
                    entry.record->vehicleDirName.c_str(), moved);
        // What remains is the springs' bobbing, a few millimetres; a car creeping downhill on a
        // weak handbrake goes centimetres a second.
        EXPECT_LT(moved, 0.05F) << entry.record->vehicleDirName;
        for (const VehicleController::Wheel& wheel : entry.car->wheels()) {
            EXPECT_TRUE(wheel.isGrounded) << entry.record->vehicleDirName;
        }
    }
}

}  // namespace
