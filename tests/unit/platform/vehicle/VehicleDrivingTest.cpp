// Driving the default hatchback on the flat lot: pulling away to 100 km/h, braking from 50 km/h,
// the turning circle at walking pace, resting on a slope, reversing and its speed limit, the gear
// display during every shift, the pedals changing direction at once only when standing, and short
// taps while rolling slowly.
#include <gtest/gtest.h>

#include <algorithm>  // std::max
#include <cmath>      // std::abs, std::hypot, std::lround
#include <iostream>
#include <string>
#include <vector>

#include "unit/platform/vehicle/VehicleScene.h"

namespace velmora {
namespace {

using testing::VehicleScene;

class VehicleDrivingTest : public ::testing::Test, public VehicleScene {
protected:
    void SetUp() override {
        Ground();
        car = &Car();
        // Let the suspension settle before anything is measured.
        Seconds(1.0F);
    }

    VehicleController* car = nullptr;
};

TEST_F(VehicleDrivingTest, SettlesOnItsWheelsAndStaysPut) {
    const Vector3 start = car->transform().position();
    Seconds(2.0F);
    EXPECT_LT(Vector3::Distance(car->transform().position(), start), 0.01F);
    for (const VehicleController::Wheel& wheel : car->wheels()) {
        EXPECT_TRUE(wheel.isGrounded);
    }
    EXPECT_NEAR(car->engineRPM, car->definition.minEngineRPM, 50.0F);
    EXPECT_EQ(car->GearText(), "1");
}

TEST_F(VehicleDrivingTest, ReachesOneHundredFromRestInAPlausibleTimeGoingForward) {
    const Vector3 start = car->transform().position();
    const float seconds = DriveTo(*car, 100.0F, 30.0F);
    std::cout << "[ hatchback ] 0-100 km/h in " << seconds << " s\n";
    RecordProperty("zeroToHundredSeconds", std::to_string(seconds));
    EXPECT_GT(seconds, 6.0F);
    EXPECT_LT(seconds, 14.0F);
    EXPECT_GT(car->transform().position().z - start.z, 100.0F);
    EXPECT_LT(std::abs(car->transform().position().x - start.x), 1.0F);
    EXPECT_GE(car->currentGear, 2);
    EXPECT_LE(car->engineRPM, car->definition.maxEngineRPM + 250.0F);
}

class BrakeInputTest : public VehicleDrivingTest, public ::testing::WithParamInterface<float> {};

// A brake input above 1 is the "hold still" request: while the car still moves it brakes as hard
// as a full pedal, no harder.
TEST_P(BrakeInputTest, BrakesFromFiftyWithinAPlausibleDistance) {
    ASSERT_LT(DriveTo(*car, 50.0F, 20.0F), 20.0F);
    const Vector3 from = car->transform().position();
    car->brakeInput = GetParam();
    float seconds = 0.0F;
    while (car->ForwardSpeed() > 0.1F && seconds < 10.0F) {
        Steps(1);
        seconds += Step;
    }
    const float distance = Vector3::Distance(car->transform().position(), from);
    std::cout << "[ hatchback ] 50-0 km/h with brake " << GetParam() << " in " << distance << " m, "
              << seconds << " s\n";
    RecordProperty("fiftyToZeroMetres", std::to_string(distance));
    // Dry tarmac: about 0.8 to 1.1 g, so 9 to 13 m; a car without working brakes rolls far on.
    EXPECT_GT(distance, 7.0F);
    EXPECT_LT(distance, 16.0F);
}

INSTANTIATE_TEST_SUITE_P(Vehicle, BrakeInputTest, ::testing::Values(1.0F, 5.0F, 10.0F));

TEST_F(VehicleDrivingTest, FullLockAtWalkingPaceTurnsInsideSixMetres) {
    car->steerInput = 1.0F;
    float yawSum = 0.0F;
    float speedSum = 0.0F;
    int samples = 0;
    float lastYaw = car->transform().eulerAngles().y;
    for (int step = 0; step < 600; ++step) {
        // Hold about 6 km/h.
        car->throttleInput = car->speed < 6.0F ? 0.35F : 0.0F;
        Steps(1);
        const float yaw = car->transform().eulerAngles().y;
        if (step >= 200) {
            yawSum += Mathf::DeltaAngle(lastYaw, yaw);
            speedSum += car->ForwardSpeed();
            ++samples;
        }
        lastYaw = yaw;
    }
    const float yawRate = yawSum * Mathf::Deg2Rad / (static_cast<float>(samples) * Step);
    const float metresPerSecond = speedSum / static_cast<float>(samples);
    const float radius = metresPerSecond / yawRate;
    std::cout << "[ hatchback ] turning radius " << radius << " m at " << metresPerSecond * 3.6F
              << " km/h\n";
    RecordProperty("turningRadiusMetres", std::to_string(radius));
    // Positive steering turns right, which is clockwise seen from above: yaw grows.
    EXPECT_GT(yawRate, 0.0F);
    EXPECT_GT(metresPerSecond * 3.6F, 3.0F);
    EXPECT_GT(radius, 3.0F);
    EXPECT_LT(radius, 6.0F);
}

TEST_F(VehicleDrivingTest, HighSpeedLimitsTheSteeringLock) {
    ASSERT_LT(DriveTo(*car, 100.0F, 30.0F), 30.0F);
    car->throttleInput = 0.5F;
    car->steerInput = 1.0F;
    Seconds(0.5F);
    const float lock = car->wheels()[0].steerAngle;
    EXPECT_GT(lock, 2.0F);
    EXPECT_LT(lock, car->definition.maxSteerAngle * 0.5F);
    EXPECT_FLOAT_EQ(car->wheels()[2].steerAngle, 0.0F);
}

TEST_F(VehicleDrivingTest, EverySemiAutomaticShiftShowsNeutralForTheShiftTime) {
    car->throttleInput = 1.0F;
    std::vector<std::string> shown;
    int shiftingSteps = 0;
    int shifts = 0;
    bool wasChanging = false;
    for (int step = 0; step < 1000 && car->currentGear < 3; ++step) {
        Steps(1);
        const std::string text = car->GearText();
        if (shown.empty() || shown.back() != text) {
            shown.push_back(text);
        }
        if (car->changingGear) {
            EXPECT_EQ(text, "N");
            ++shiftingSteps;
        }
        shifts += car->changingGear && !wasChanging ? 1 : 0;
        wasChanging = car->changingGear;
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "N", "2", "N", "3", "N", "4"}));
    ASSERT_EQ(shifts, 3);
    const float perShift = static_cast<float>(shiftingSteps) * Step / 3.0F;
    EXPECT_NEAR(perShift, car->definition.shiftTime, Step * 1.5F);
}

TEST_F(VehicleDrivingTest, BrakeAtStandstillSelectsReverseAndBacksAway) {
    car->brakeInput = 1.0F;
    Seconds(2.0F);
    EXPECT_EQ(car->direction, -1);
    EXPECT_EQ(car->GearText(), "R");
    EXPECT_FLOAT_EQ(car->vehicleThrottleInput, 1.0F);
    EXPECT_FLOAT_EQ(car->vehicleBrakeInput, 0.0F);
    EXPECT_LT(car->ForwardSpeed(), -1.0F);
    // The throttle now brakes; pressed again once the car stands, it selects forward.
    car->brakeInput = 0.0F;
    car->throttleInput = 1.0F;
    Seconds(2.0F);
    car->throttleInput = 0.0F;
    Steps(1);
    car->throttleInput = 1.0F;
    Seconds(2.0F);
    EXPECT_EQ(car->direction, 1);
    EXPECT_GT(car->ForwardSpeed(), 1.0F);
}

// Without the semi-automatic box: the driver's shifts keep their pause, in neutral and into
// reverse alike; the direction command (the reverse toggle) skips it only while the car stands.
TEST_F(VehicleDrivingTest, ManualShiftsKeepTheShiftTimeAndTheDirectionCommandOnlyWaitsOnTheMove) {
    car->semiAutomaticGear = false;
    // Steps to a shift's end, give or take the one that rounding may add.
    const int shiftSteps = static_cast<int>(std::lround(car->definition.shiftTime / Step));
    car->ShiftDown();
    Steps(shiftSteps - 2);
    EXPECT_TRUE(car->changingGear);
    Steps(3);
    EXPECT_FALSE(car->changingGear);
    EXPECT_TRUE(car->NGear);
    car->ShiftDown();
    Steps(shiftSteps - 2);
    EXPECT_EQ(car->GearText(), "N");
    Steps(3);
    EXPECT_EQ(car->GearText(), "R");

    car->ShiftDirection(1);
    EXPECT_EQ(car->GearText(), "1");
    EXPECT_FALSE(car->changingGear);
    car->rigidbody()->SetVelocity(car->transform().forward() * 3.0F);
    car->ShiftDirection(-1);
    EXPECT_TRUE(car->changingGear);
    EXPECT_EQ(car->GearText(), "N");
}

struct PedalCase {
    const char* name;
    // The gear the car is in and its speed along its forward axis (m/s) when the pedal goes down.
    int direction;
    float forwardSpeed;
    float throttle;
    float brake;
    // After the first step: the gear shown, and which way that step pushed the car.
    const char* gear;
    float push;
};

void PrintTo(const PedalCase& c, std::ostream* out) {
    *out << c.name;
}

class PedalDirectionTest : public ::testing::TestWithParam<PedalCase>, public VehicleScene {};

// Standing, the pedal that asks for the other way engages it on the same step and drives at once;
// on the move the pedals only brake, and the direction changes only once the car stands.
TEST_P(PedalDirectionTest, TheDirectionChangesAtOnceOnlyWhenStanding) {
    const PedalCase& c = GetParam();
    Ground();
    VehicleController& car = Car();
    Seconds(1.0F);
    car.direction = c.direction;
    car.rigidbody()->SetVelocity(car.transform().forward() * c.forwardSpeed);
    car.throttleInput = c.throttle;
    car.brakeInput = c.brake;
    const float before = car.ForwardSpeed();
    Steps(1);
    EXPECT_EQ(car.GearText(), c.gear);
    EXPECT_FALSE(car.changingGear);
    EXPECT_GT((car.ForwardSpeed() - before) * c.push, 0.005F)
        << "the step did not push the car that way";
    // Two seconds of the same pedal: no pause in neutral, and no change of direction on the move.
    for (int step = 0; step < 100; ++step) {
        const int direction = car.direction;
        const float speed = car.ForwardSpeed();
        Steps(1);
        ASSERT_NE(car.GearText(), "N") << "at step " << step;
        if (std::abs(speed) >= VehicleController::STANDSTILL_SPEED) {
            ASSERT_EQ(car.direction, direction) << "changed direction at " << speed << " m/s";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Vehicle, PedalDirectionTest,
    ::testing::Values(PedalCase{"StoppedInReverseGasGoes", -1, 0.0F, 1.0F, 0.0F, "1", 1.0F},
                      PedalCase{"StoppedInFirstBrakeGoesBack", 1, 0.0F, 0.0F, 1.0F, "R", -1.0F},
                      PedalCase{"RollingForwardBrakeKeepsFirst", 1, 3.0F, 0.0F, 1.0F, "1", -1.0F},
                      PedalCase{"RollingBackGasKeepsReverse", -1, -3.0F, 1.0F, 0.0F, "R", 1.0F}),
    [](const auto& info) { return std::string(info.param.name); });

// Braking to a stop in a bay and holding the pedal keeps the car there: the brake held from before
// the stop never turns into reverse; let go and pressed again, it does. The gas mirrors it
// backwards.
TEST_F(VehicleDrivingTest, APedalHeldThroughTheStopOnlyHoldsTheCar) {
    for (const int way : {1, -1}) {
        SCOPED_TRACE(way == 1 ? "stopping from forward" : "stopping from reverse");
        float& stopPedal = way == 1 ? car->brakeInput : car->throttleInput;
        car->direction = way;
        car->rigidbody()->SetVelocity(car->transform().forward() *
                                      (3.0F * static_cast<float>(way)));
        car->throttleInput = 0.0F;
        car->brakeInput = 0.0F;
        stopPedal = 1.0F;
        Seconds(3.0F);
        EXPECT_EQ(car->direction, way);
        EXPECT_LT(std::abs(car->ForwardSpeed()), 0.05F) << "the held pedal drove the car off";
        stopPedal = 0.0F;
        Steps(1);
        stopPedal = 1.0F;
        Steps(1);
        EXPECT_EQ(car->direction, -way) << "a fresh press at a standstill selects the other way";
        Seconds(1.0F);
        EXPECT_GT(-car->ForwardSpeed() * static_cast<float>(way), 0.3F);
        stopPedal = 0.0F;
        Seconds(2.0F);
    }
}

struct TapCase {
    // 1: rolling forward in first, tapping the brake; -1: rolling back in reverse, tapping the gas.
    int way;
    float rollingKmh;
    // Steps the pedal is held.
    int pressSteps;
};

class PedalTapTest : public ::testing::TestWithParam<TapCase>, public VehicleScene {};

// A press that begins while the car rolls, however slowly and however short, only brakes: the car
// keeps its gear, stops without rolling back and is at rest 2 s after the pedal is up. At rest the
// same press selects the other way at once. Either way, a car that has stopped stays put.
TEST_P(PedalTapTest, APressThatBeganRollingNeverChangesDirectionAndTheCarStaysWhereItStops) {
    const TapCase& c = GetParam();
    Ground();
    VehicleController& car = Car();
    Seconds(1.0F);
    const Vector3 along = car.transform().forward() * static_cast<float>(c.way);
    car.direction = c.way;
    car.rigidbody()->SetVelocity(along * (c.rollingKmh / 3.6F));
    float& pedal = c.way == 1 ? car.brakeInput : car.throttleInput;
    pedal = 1.0F;
    const Vector3 start = car.transform().position();
    const bool rolling = c.rollingKmh > 0.0F;
    float furthest = 0.0F;
    float mostBack = 0.0F;
    const int pedalUpSteps = static_cast<int>(2.0F / Step + 0.5F);
    for (int step = 0; step < c.pressSteps + pedalUpSteps; ++step) {
        if (step == c.pressSteps) {
            pedal = 0.0F;
        }
        Steps(1);
        if (rolling) {
            ASSERT_EQ(car.direction, c.way) << "changed direction at step " << step;
            const float progress = Vector3::Dot(car.transform().position() - start, along);
            furthest = std::max(furthest, progress);
            mostBack = std::max(mostBack, furthest - progress);
        }
    }
    if (rolling) {
        EXPECT_LT(mostBack, 0.03F) << "rolled back the other way";
        EXPECT_LT(std::abs(car.ForwardSpeed()), 0.01F) << "not at rest with no pedal";
    } else {
        EXPECT_EQ(car.direction, -c.way) << "a press at rest selects the other way";
        // A long press drove the car off; it comes to rest by itself once it is slow.
        for (int step = 0; step < 500 && std::abs(car.ForwardSpeed()) >= 0.01F; ++step) {
            Steps(1);
        }
        EXPECT_LT(std::abs(car.ForwardSpeed()), 0.01F) << "never came to rest with no pedal";
    }
    const Vector3 stopped = car.transform().position();
    Seconds(1.0F);
    const Vector3 drift = car.transform().position() - stopped;
    EXPECT_LT(std::hypot(drift.x, drift.z), 0.01F) << "a stopped car crept";
}

std::vector<TapCase> TapCases() {
    std::vector<TapCase> cases;
    for (const int way : {1, -1}) {
        for (const float kmh : {0.0F, 0.5F, 1.0F, 2.0F, 3.0F, 5.0F}) {
            // One frame, 0.1, 0.25, 0.5 and 1 s.
            for (const int steps : {1, 5, 13, 25, 50}) {
                cases.push_back({way, kmh, steps});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Vehicle, PedalTapTest, ::testing::ValuesIn(TapCases()),
                         [](const auto& info) {
                             const TapCase& c = info.param;
                             const int tenths = static_cast<int>(c.rollingKmh * 10.0F);
                             return std::string(c.way == 1 ? "ForwardBrake_" : "ReverseGas_") +
                                    std::to_string(tenths / 10) + "_" +
                                    std::to_string(tenths % 10) + "kmh_" +
                                    std::to_string(c.pressSteps) + "steps";
                         });

// Held in reverse for long enough to pass any limit: the engine is cut above the reverse limit,
// so the car settles just under it instead of racing backwards.
TEST_F(VehicleDrivingTest, ReverseIsCutAtItsSpeedLimit) {
    car->brakeInput = 1.0F;
    float fastest = 0.0F;
    // 6 s: about 30 m back, still on the lot.
    for (int step = 0; step < 300; ++step) {
        Steps(1);
        fastest = std::max(fastest, car->speed);
    }
    std::cout << "[ hatchback ] fastest in reverse " << fastest << " km/h\n";
    EXPECT_EQ(car->GearText(), "R");
    EXPECT_LT(car->ForwardSpeed(), 0.0F);
    EXPECT_GT(fastest, car->definition.reverseSpeedLimitKmh - 2.0F);
    EXPECT_LT(fastest, car->definition.reverseSpeedLimitKmh + 1.0F);
    EXPECT_GT(car->speed, car->definition.reverseSpeedLimitKmh - 3.0F);
}

struct HoldCase {
    const char* name;
    float brake;
    float handbrake;
    bool holds;
};

void PrintTo(const HoldCase& c, std::ostream* out) {
    *out << c.name;
}

class SlopeTest : public ::testing::TestWithParam<HoldCase>, public VehicleScene {};

// A 10 degree ramp (a 17.6 % grade), the car pointing uphill with its engine off.
TEST_P(SlopeTest, HoldsOrRollsOnTheRamp) {
    const Quaternion tilt = Quaternion::Euler(-10.0F, 0.0F, 0.0F);
    StaticBox("Ramp", {0.0F, -0.5F, 0.0F}, {40.0F, 1.0F, 80.0F}, 0, tilt);
    VehicleController& car =
        Car(tilt * Vector3{0.0F, 0.3F, 0.0F} + Vector3{0.0F, 0.2F, 0.0F}, tilt);
    car.SetEngine(false);
    car.brakeInput = GetParam().brake;
    car.handbrakeInput = GetParam().handbrake;
    Seconds(2.0F);
    const Vector3 settled = car.transform().position();
    Seconds(5.0F);
    const float moved = Vector3::Distance(car.transform().position(), settled);
    if (GetParam().holds) {
        EXPECT_LT(moved, 0.05F);
        EXPECT_EQ(car.direction, 1);
        EXPECT_LT(car.speed, 0.1F);
    } else {
        EXPECT_GT(moved, 2.0F);
    }
}

INSTANTIATE_TEST_SUITE_P(Vehicle, SlopeTest,
                         ::testing::Values(HoldCase{"Handbrake", 0.0F, 1.0F, true},
                                           HoldCase{"BrakeFarAboveOne", 10.0F, 0.0F, true},
                                           HoldCase{"NothingHeld", 0.0F, 0.0F, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
