// The car's switches and commands: the indicator blink, transport to a pose, the keyboard for
// the player's car, the engine switch and the control flags.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>  // std::pair
#include <vector>

#include "unit/platform/vehicle/VehicleScene.h"

namespace velmora {
namespace {

using testing::VehicleScene;
using Indicators = VehicleController::IndicatorsOn;

class VehicleControlsTest : public ::testing::Test, public VehicleScene {
protected:
    void SetUp() override {
        Ground();
        car = &Car();
        Seconds(0.5F);
    }

    // The lit state sampled every 0.1 s for `seconds`, from 0.04 s on, as "1" and "0".
    std::string BlinkPattern(float seconds) {
        std::string pattern;
        Steps(2);
        for (int i = 0; i < static_cast<int>(seconds * 10.0F + 0.5F); ++i) {
            Steps(5);
            pattern += car->IndicatorsLit() ? '1' : '0';
        }
        return pattern;
    }

    VehicleController* car = nullptr;
};

TEST_F(VehicleControlsTest, IndicatorsBlinkOnceASecondLitInTheFirstHalf) {
    EXPECT_EQ(BlinkPattern(1.0F), "0000000000");
    for (Indicators state : {Indicators::Left, Indicators::Right, Indicators::All}) {
        car->indicatorsOn = state;
        car->indicatorTimer = 0.0F;
        // Samples at 0.14 .. 2.04 s: lit below 0.5 s into each second.
        EXPECT_EQ(BlinkPattern(2.0F), "11110000011111000001");
        EXPECT_GE(car->indicatorTimer, 0.0F);
        EXPECT_LT(car->indicatorTimer, 1.0F);
    }
    car->indicatorsOn = Indicators::Off;
    EXPECT_EQ(BlinkPattern(1.0F), "0000000000");
    EXPECT_FLOAT_EQ(car->indicatorTimer, 0.0F);
}

TEST_F(VehicleControlsTest, TransportPlacesTheCarStillAtThePose) {
    car->steerInput = 0.2F;
    ASSERT_LT(DriveTo(*car, 40.0F, 20.0F), 20.0F);
    Rigidbody* body = car->rigidbody();
    ASSERT_NE(body, nullptr);
    ASSERT_GT(body->angularVelocity().Length(), 0.05F);

    const Vector3 spot{30.0F, 0.3F, 40.0F};
    const Quaternion heading = Quaternion::Euler(0.0F, 135.0F, 0.0F);
    car->steerInput = 0.0F;
    car->Transport(spot, heading);
    EXPECT_EQ(body->velocity(), Vector3::Zero);
    EXPECT_EQ(body->angularVelocity(), Vector3::Zero);
    EXPECT_LT(Vector3::Distance(body->position(), spot), 1e-4F);
    // A query sees it there at once.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(spot + Vector3{0.0F, 5.0F, 0.0F}, Vector3::Down, 10.0F,
                                 1 << CarLayer, hit));

    Seconds(2.0F);
    const Vector3 rested = car->transform().position();
    EXPECT_LT(Vector3::Distance({rested.x, 0.0F, rested.z}, {spot.x, 0.0F, spot.z}), 0.05F);
    EXPECT_LT(Quaternion::Angle(car->transform().rotation(), heading), 1.0F);
    // What is left is the last of the suspension's bounce.
    EXPECT_LT(car->speed, 0.5F);
}

TEST_F(VehicleControlsTest, EngineOffGivesNoDriveAndNoRevolutions) {
    car->SetEngine(false);
    car->throttleInput = 1.0F;
    Seconds(2.0F);
    EXPECT_FLOAT_EQ(car->vehicleThrottleInput, 0.0F);
    EXPECT_LT(car->engineRPM, 10.0F);
    EXPECT_LT(car->speed, 0.2F);
    car->SetEngine(true);
    Seconds(2.0F);
    EXPECT_GT(car->speed, 10.0F);
    EXPECT_GE(car->engineRPM, car->definition.minEngineRPM);
}

struct ControlCase {
    const char* name;
    bool canControl;
    bool externalController;
    bool drives;
};

void PrintTo(const ControlCase& c, std::ostream* out) {
    *out << c.name;
}

class ControlFlagTest : public ::testing::TestWithParam<ControlCase>, public VehicleScene {};

// Without control the pedals and wheel are ignored, unless an external controller feeds them.
TEST_P(ControlFlagTest, ThrottleAndSteeringFollowTheFlags) {
    Ground();
    VehicleController& car = Car();
    Seconds(0.5F);
    car.SetControl(GetParam().canControl);
    car.externalController = GetParam().externalController;
    car.throttleInput = 1.0F;
    car.steerInput = 1.0F;
    Seconds(1.0F);
    if (GetParam().drives) {
        EXPECT_GT(car.speed, 5.0F);
        EXPECT_GT(car.wheels()[0].steerAngle, 5.0F);
    } else {
        EXPECT_LT(car.speed, 0.2F);
        EXPECT_FLOAT_EQ(car.wheels()[0].steerAngle, 0.0F);
    }
}

INSTANTIATE_TEST_SUITE_P(Vehicle, ControlFlagTest,
                         ::testing::Values(ControlCase{"Controlled", true, false, true},
                                           ControlCase{"NoControl", false, false, false},
                                           ControlCase{"External", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// An engine that starts on a pedal: gas, or a brake up to a full pedal (which reverses), while the
// car is under control; a holding brake, an idle pedal or a car without control leave it off.
TEST_F(VehicleControlsTest, AnEngineThatStartsOnAPedalStartsOnlyForADrivingPress) {
    struct Case {
        const char* name;
        float throttle;
        float brake;
        bool control;
        bool starts;
    };
    for (const Case& c :
         {Case{"gas", 0.3F, 0.0F, true, true}, Case{"reverse", 0.0F, 1.0F, true, true},
          Case{"hold", 0.0F, 5.0F, true, false}, Case{"idle", 0.04F, 0.0F, true, false},
          Case{"no control", 1.0F, 0.0F, false, false}}) {
        SCOPED_TRACE(c.name);
        car->SetEngine(false);
        car->autoStartEngine = true;
        car->SetControl(c.control);
        car->throttleInput = c.throttle;
        car->brakeInput = c.brake;
        Steps(2);
        EXPECT_EQ(car->engineRunning, c.starts);
    }
    car->SetControl(true);
    car->SetEngine(false);
    car->autoStartEngine = false;
    car->throttleInput = 1.0F;
    car->brakeInput = 0.0F;
    Steps(2);
    EXPECT_FALSE(car->engineRunning) << "without the switch the engine stays off";
}

TEST_F(VehicleControlsTest, KeyboardDrivesOnlyThePlayersCarWhileKeysAreHeld) {
    Input::FeedKey("W", true);
    Input::FeedKey("D", true);
    Seconds(0.5F);
    // Not the player's car yet: the keys do nothing.
    EXPECT_FLOAT_EQ(car->throttleInput, 0.0F);

    VehicleSceneRegistry::GetOrCreate().RegisterPlayerVehicle(car);
    // The pedal and the wheel ease in: a short press is a nudge, a held key reaches full travel.
    Seconds(0.2F);
    EXPECT_GT(car->throttleInput, 0.1F);
    EXPECT_LT(car->throttleInput, 0.5F);
    EXPECT_GT(car->steerInput, 0.3F);
    EXPECT_LT(car->steerInput, 0.7F);
    Seconds(0.8F);
    EXPECT_FLOAT_EQ(car->throttleInput, 1.0F);
    EXPECT_FLOAT_EQ(car->steerInput, 1.0F);
    Input::FeedKey("D", false);
    Steps(3);
    EXPECT_GT(car->steerInput, 0.0F) << "the wheel comes back smoothly";
    EXPECT_LT(car->steerInput, 1.0F);
    Input::FeedKey("D", true);
    Seconds(0.5F);

    Input::FeedKey("W", false);
    Input::FeedKey("D", false);
    Steps(1);
    EXPECT_FLOAT_EQ(car->throttleInput, 0.0F);
    EXPECT_FLOAT_EQ(car->steerInput, 0.0F);
    // Inputs fed by others (the driving view, the script driver) are kept without keys.
    car->brakeInput = 0.4F;
    Seconds(0.2F);
    EXPECT_FLOAT_EQ(car->brakeInput, 0.4F);

    Input::FeedKey("H", true);
    Steps(1);
    EXPECT_TRUE(car->hornOn);
    Input::FeedKey("H", false);
    Steps(1);
    EXPECT_FALSE(car->hornOn);

    // L cycles off, low, low and high, off.
    std::vector<std::pair<bool, bool>> beams;
    for (int press = 0; press < 3; ++press) {
        Input::FeedKey("L", true);
        Steps(1);
        Input::FeedKey("L", false);
        Steps(1);
        beams.emplace_back(car->lowBeamHeadlightsOn, car->highBeamHeadlightsOn);
    }
    EXPECT_EQ(beams,
              (std::vector<std::pair<bool, bool>>{{true, false}, {true, true}, {false, false}}));

    car->externalController = true;
    Input::FeedKey("Up", true);
    Steps(2);
    EXPECT_FLOAT_EQ(car->throttleInput, 0.0F);
}

}  // namespace
}  // namespace velmora
