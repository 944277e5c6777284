// Input: every press is visible for at least one frame, in the order it was fed.
#include <gtest/gtest.h>

#include "platform/input/Input.h"

namespace {

using velmora::Input;
using velmora::TouchPhase;
using velmora::Vector2;

class InputTest : public ::testing::Test {
protected:
    InputTest() { Input::Reset(); }
    ~InputTest() override { Input::Reset(); }

    static std::vector<TouchPhase> Phases() {
        std::vector<TouchPhase> phases;
        for (const auto& touch : Input::touches()) {
            phases.push_back(touch.phase);
        }
        return phases;
    }
};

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
    ASSERT_EQ(Phases(), (std::vector{TouchPhase::Stationary, TouchPhase::Moved}));
    EXPECT_FLOAT_EQ(Input::touches()[1].deltaPosition.y, 5);
    Input::FeedTouch(0, TouchPhase::Ended, {0, 0});
    Input::BeginFrame();
    ASSERT_EQ(Phases(), (std::vector{TouchPhase::Ended, TouchPhase::Stationary}));
}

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

}  // namespace
