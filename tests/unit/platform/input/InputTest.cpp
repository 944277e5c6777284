// Input: every press is visible for at least one frame, in the order it was fed; game
// controllers come and go cleanly; the desktop tilt stand-in eases in and out.
#include <gtest/gtest.h>

#include <cmath>  // std::sin

#include "platform/input/Input.h"
#include "platform/runtime/Runtime.h"

namespace {

using velmora::GamepadAxis;
using velmora::GamepadButton;
using velmora::Input;
using velmora::TouchPhase;
using velmora::Vector2;

// Input is all static state, so both ends of a test reset it: no held key, finger or controller
// carries over, even when a test stops early on a failed ASSERT.
class InputTest : public ::testing::Test {
protected:
    InputTest() { Input::Reset(); }
    ~InputTest() override { Input::Reset(); }

    // Comparing the whole list of phases checks the number and order of the touches as well, so a
    // stray extra touch fails the test.
    static std::vector<TouchPhase> Phases() {
        std::vector<TouchPhase> phases;
        for (const auto& touch : Input::touches()) {
            phases.push_back(touch.phase);
        }
        return phases;
    }
};

// Both events are queued before the first frame. A finger shows one change of phase per frame
// here, so the release waits for the second frame, and its delta is 12 - 10 = 2 from the position
// shown before. A finished touch is gone on the third.
TEST_F(InputTest, ATapFedAtOnceBeginsAndEndsOnSuccessiveFrames) {
    Input::FeedTouch(0, TouchPhase::Began, {10, 20});
    Input::FeedTouch(0, TouchPhase::Ended, {12, 20});
    Input::BeginFrame();
    ASSERT_EQ(Phases(), std::vector{TouchPhase::Began});
    EXPECT_FLOAT_EQ(Input::touches()[0].position.x, 10);
    Input::BeginFrame();
    ASSERT_EQ(Phases(), std::vector{TouchPhase::Ended});
    EXPECT_FLOAT_EQ(Input::touches()[0].position.x, 12);
    EXPECT_FLOAT_EQ(Input::touches()[0].deltaPosition.x, 2);
    Input::BeginFrame();
    EXPECT_TRUE(Input::touches().empty());
}

TEST_F(InputTest, TwoFingersMoveIndependently) {
    Input::FeedTouch(0, TouchPhase::Began, {0, 0});
    Input::FeedTouch(1, TouchPhase::Began, {100, 0});
    Input::BeginFrame();
    Input::FeedTouch(1, TouchPhase::Moved, {110, 5});
    Input::BeginFrame();
    // Finger 0 was fed nothing for this frame and is still listed, as Stationary. The touches keep
    // the order in which they began.
    ASSERT_EQ(Phases(), (std::vector{TouchPhase::Stationary, TouchPhase::Moved}));
    EXPECT_FLOAT_EQ(Input::touches()[1].deltaPosition.y, 5);
    Input::FeedTouch(0, TouchPhase::Ended, {0, 0});
    Input::BeginFrame();
    ASSERT_EQ(Phases(), (std::vector{TouchPhase::Ended, TouchPhase::Stationary}));
}

// A second Began for a finger that is already down means its release was lost. The old touch is
// first closed as Canceled and the new press follows a frame later, so a reader does not see two
// presses of one finger without an end between them.
TEST_F(InputTest, ALostReleaseDoesNotBlockTheNextPress) {
    Input::FeedTouch(0, TouchPhase::Began, {0, 0});
    Input::BeginFrame();
    Input::FeedTouch(0, TouchPhase::Began, {50, 50});
    Input::BeginFrame();
    ASSERT_EQ(Phases(), std::vector{TouchPhase::Canceled});
    Input::BeginFrame();
    ASSERT_EQ(Phases(), std::vector{TouchPhase::Began});
    EXPECT_FLOAT_EQ(Input::touches()[0].position.x, 50);
}

// Down, up and down again take three frames to play out. On the fourth, the key no longer counts
// as just pressed but is still held. The lookups also show that letter case in key names is
// ignored.
TEST_F(InputTest, KeyPressAndReleaseInOneBatchShowOnSuccessiveFrames) {
    Input::FeedKey("Escape", true);
    Input::FeedKey("Escape", false);
    Input::FeedKey("Escape", true);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown("escape"));
    EXPECT_TRUE(Input::GetKey("ESCAPE"));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp("Escape"));
    EXPECT_FALSE(Input::GetKey("Escape"));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown("Escape"));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown("Escape"));
    EXPECT_TRUE(Input::GetKey("Escape"));
}

// A cancelled touch ends as Canceled and not as Ended, so it can be told from a lifted finger,
// while a held key gives its normal key-up. Typed text lasts for a single frame.
TEST_F(InputTest, CancelAllEndsEverythingHeld) {
    Input::FeedTouch(3, TouchPhase::Began, {1, 1});
    Input::FeedKey("Left", true);
    Input::FeedText("héllo");
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "héllo");
    Input::FeedCancelAll();
    Input::BeginFrame();
    EXPECT_EQ(Phases(), std::vector{TouchPhase::Canceled});
    EXPECT_TRUE(Input::GetKeyUp("Left"));
    EXPECT_TRUE(Input::inputString().empty());
}

// The calls without a controller number answer for all connected controllers together, and those
// with one for that controller alone. As with keys, a press and release fed at once are spread
// over two frames.
TEST_F(InputTest, ControllerButtonsShowEveryPressAndAnyControllerCounts) {
    Input::FeedGamepadConnected(4, true);
    Input::FeedGamepadConnected(7, true);
    Input::FeedGamepadButton(7, GamepadButton::A, true);
    Input::FeedGamepadButton(7, GamepadButton::A, false);
    Input::BeginFrame();
    EXPECT_EQ(Input::gamepads(), (std::vector<int>{4, 7}));
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::A));
    EXPECT_TRUE(Input::GetGamepadButton(7, GamepadButton::A));
    EXPECT_FALSE(Input::GetGamepadButton(4, GamepadButton::A));
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::B));
    // A controller button is not a keyboard key of a similar name.
    EXPECT_FALSE(Input::GetKey("A"));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::A));
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::A));
}

TEST_F(InputTest, AxesClampAndTheFarthestFromRestWins) {
    Input::FeedGamepadConnected(1, true);
    Input::FeedGamepadConnected(2, true);
    Input::FeedGamepadAxis(1, GamepadAxis::LeftX, 0.3F);
    Input::FeedGamepadAxis(2, GamepadAxis::LeftX, -0.6F);
    Input::FeedGamepadAxis(1, GamepadAxis::RightTrigger, -0.5F);
    Input::FeedGamepadAxis(2, GamepadAxis::LeftY, 3.0F);
    // Axes of a controller that is not connected are dropped.
    Input::FeedGamepadAxis(9, GamepadAxis::LeftX, 1.0F);
    Input::BeginFrame();
    // The distance from rest decides and the sign is kept: 0.6 beats 0.3, so the result is -0.6.
    // Had controller 9's value of 1.0 been kept, it would have won instead.
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), -0.6F);
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(1, GamepadAxis::LeftX), 0.3F);
    // A trigger has no negative side, so -0.5 becomes 0, while the stick value of 3.0 is cut to 1.
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(1, GamepadAxis::RightTrigger), 0.0F);
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(2, GamepadAxis::LeftY), 1.0F);
    // Asking about a controller that is not there gives the rest value and is not an error.
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(9, GamepadAxis::LeftX), 0.0F);
}

TEST_F(InputTest, ADisconnectedControllerReleasesItsButtonsAndRests) {
    Input::FeedGamepadConnected(3, true);
    Input::FeedGamepadButton(3, GamepadButton::RightShoulder, true);
    Input::FeedGamepadAxis(3, GamepadAxis::RightTrigger, 0.8F);
    Input::BeginFrame();
    ASSERT_TRUE(Input::GetGamepadButton(GamepadButton::RightShoulder));
    // The controller leaves while a button and a trigger are held. The button must still give its
    // one frame of "up", or code waiting for the release would hang on to it, and the trigger
    // falls back to 0.
    Input::FeedGamepadConnected(3, false);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::RightShoulder));
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::RightShoulder));
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::RightTrigger), 0.0F);
    EXPECT_TRUE(Input::gamepads().empty());
    // Presses of a controller that is gone never stick.
    Input::FeedGamepadButton(3, GamepadButton::A, true);
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::A));
}

// The button is released through the same call that cancels touches and keys, and the release
// shows as a normal "up" on the next frame.
TEST_F(InputTest, FocusLossReleasesControllerButtons) {
    Input::FeedGamepadConnected(0, true);
    Input::FeedGamepadButton(0, GamepadButton::B, true);
    Input::BeginFrame();
    Input::FeedCancelAll();
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::B));
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::B));
}

// The stand-in moves in real time, so these frames run in a runtime.
class TiltStandInTest : public InputTest {
protected:
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.Tick(1.0 / 60.0);
        }
    }
    velmora::Runtime runtime;
    velmora::FrameHookToken hook =
        velmora::Runtime::AddFrameHook(velmora::FramePhase::Input, Input::BeginFrame);
};

TEST_F(TiltStandInTest, QAndETiltTheDeviceAndReleaseLevelsIt) {
    // The reading is a vector of length 1 that points straight down when level, (0, -1, 0).
    // Tilting it by an angle moves the sine of that angle into x, negative for Q and positive for
    // E.
    const float fullTilt = std::sin(Input::TILT_STAND_IN_DEGREES * velmora::Mathf::Deg2Rad);
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.0F);
    Input::FeedKey("Q", true);
    Frames(5);
    // Easing, not jumping: part way after 5 frames, all the way after a second.
    EXPECT_LT(Input::acceleration().x, -0.01F);
    EXPECT_GT(Input::acceleration().x, -fullTilt);
    Frames(60);
    EXPECT_NEAR(Input::acceleration().x, -fullTilt, 1e-4F);
    EXPECT_NEAR(Input::acceleration().Length(), 1.0F, 1e-4F);
    Input::FeedKey("Q", false);
    Input::FeedKey("E", true);
    // This second covers the full swing from one side to the other, twice the way of the first
    // tilt.
    Frames(60);
    EXPECT_NEAR(Input::acceleration().x, fullTilt, 1e-4F);
    Input::FeedKey("E", false);
    Frames(60);
    // With no key held the vector returns to level, so y is checked as well as x.
    EXPECT_NEAR(Input::acceleration().x, 0.0F, 1e-4F);
    EXPECT_NEAR(Input::acceleration().y, -1.0F, 1e-4F);
}

TEST_F(TiltStandInTest, ARealSensorSilencesTheStandIn) {
    EXPECT_FALSE(Input::accelerometerReported());
    // One reading from a sensor is enough: E is then held for 30 frames and x still stays at
    // exactly 0.2.
    Input::FeedAcceleration({0.2F, -0.98F, 0.0F});
    Input::FeedKey("E", true);
    Frames(30);
    EXPECT_TRUE(Input::accelerometerReported());
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.2F);
}

}  // namespace
