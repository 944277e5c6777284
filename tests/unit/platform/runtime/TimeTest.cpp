// The clock: fixed-step accumulation, the cap on a long frame, the time scale and what the time
// readers return inside FixedUpdate and Update.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"

namespace velmora {
namespace {

// Counts fixed steps per frame and notes what Time says inside each callback.
class StepCounter : public Component {
public:
    void FixedUpdate() override {
        ++stepsThisFrame;
        fixedDeltas.push_back(Time::deltaTime());
        fixedTimes.push_back(Time::time());
        // Both callbacks fold their check into this one flag, so a single wrong answer in any
        // frame leaves it false for good.
        insideFixed = insideFixed && Time::inFixedTimeStep();
    }
    void Update() override {
        // The fixed steps of a frame run before its Update, so the count is complete here and can
        // be stored and reset. A frame without steps stores 0.
        stepsPerFrame.push_back(stepsThisFrame);
        stepsThisFrame = 0;
        updateDeltas.push_back(Time::deltaTime());
        insideFixed = insideFixed && !Time::inFixedTimeStep();
    }

    int stepsThisFrame = 0;
    bool insideFixed = true;
    std::vector<int> stepsPerFrame;
    std::vector<float> fixedDeltas;
    std::vector<double> fixedTimes;
    std::vector<float> updateDeltas;
};

// Without the cap, the total is frameSeconds * frames / 0.02. For 0.05 s and 20 frames that is 50
// steps, and as each frame holds 2.5 steps, it gets 2 or 3 of them while the remainder carries
// over.
struct AccumulationCase {
    double frameSeconds;
    int frames;
    int totalSteps;
    int minPerFrame;
    int maxPerFrame;
};

class FixedStepTest : public ::testing::TestWithParam<AccumulationCase> {};

TEST_P(FixedStepTest, StepsAddUpToTheElapsedGameTime) {
    const AccumulationCase c = GetParam();
    Runtime runtime;
    auto& counter = GameObject::Create("Counter").AddComponent<StepCounter>();
    runtime.Tick(0.0);  // Start runs; no step yet.
    // The warm-up frame stored a 0, which would break the cases that expect at least one step per
    // frame.
    counter.stepsPerFrame.clear();
    for (int i = 0; i < c.frames; ++i) {
        runtime.Tick(c.frameSeconds);
    }
    int total = 0;
    for (int steps : counter.stepsPerFrame) {
        total += steps;
        EXPECT_GE(steps, c.minPerFrame);
        EXPECT_LE(steps, c.maxPerFrame);
    }
    EXPECT_EQ(total, c.totalSteps);
    ASSERT_FALSE(counter.fixedTimes.empty());
    // The clock moves on before each step's callback, so the last of 50 steps reads 1.0 and not
    // 0.98.
    EXPECT_NEAR(counter.fixedTimes.back(), total * 0.02, 1e-9);
    // Inside FixedUpdate the delta is the fixed step, whatever the length of the frame.
    for (float delta : counter.fixedDeltas) {
        EXPECT_FLOAT_EQ(delta, 0.02F);
    }
    EXPECT_TRUE(counter.insideFixed);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FixedStepTest,
    ::testing::Values(AccumulationCase{0.05, 20, 50, 2, 3},        // 1 s
                      AccumulationCase{1.0 / 60.0, 60, 50, 0, 1},  // 1 s at 60 Hz
                      AccumulationCase{0.02, 10, 10, 1, 1}, AccumulationCase{0.005, 40, 10, 0, 1},
                      // Each 1 s frame is capped at 1/3 s of game time.
                      AccumulationCase{1.0, 3, 50, 16, 17}));

TEST(TimeTest, TimeScaleScalesGameTimeOnly) {
    Runtime runtime;
    auto& counter = GameObject::Create("Counter").AddComponent<StepCounter>();
    Time::SetTimeScale(0.5F);
    // 0.1 s at half speed gives 0.05 s of game time, which is two steps of 0.02 with 0.01 left
    // over.
    runtime.Tick(0.1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05F);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1F);
    EXPECT_EQ(counter.stepsPerFrame, (std::vector<int>{2}));

    Time::SetTimeScale(0.0F);
    runtime.Tick(0.1);
    runtime.Tick(0.1);
    // At scale 0 Update still runs each frame, but the left-over 0.01 never grows into another
    // step.
    EXPECT_EQ(counter.stepsPerFrame, (std::vector<int>{2, 0, 0}));
    EXPECT_DOUBLE_EQ(Time::time(), 0.05);
    EXPECT_NEAR(Time::unscaledTime(), 0.3, 1e-12);
    // Real time here is the sum of the ticked frame times, not the wall clock.
    EXPECT_NEAR(Time::realtimeSinceStartup(), 0.3, 1e-12);
    EXPECT_EQ(Time::frameCount(), 3);

    Time::SetTimeScale(-4.0F);
    EXPECT_EQ(Time::timeScale(), 0.0F);
}

TEST(TimeTest, BadFrameTimesCountAsZero) {
    Runtime runtime;
    // A NaN added to the clock would stay in every later sum. Both bad frames add no time but
    // still count as frames.
    runtime.Tick(-1.0);
    runtime.Tick(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(Time::time(), 0.0);
    EXPECT_EQ(Time::frameCount(), 2);
}

TEST(TimeTest, ReadersHaveDefaultsWithoutARuntime) {
    // No Runtime exists in this test, so the readers have to answer without one.
    EXPECT_EQ(Time::deltaTime(), 0.0F);
    EXPECT_EQ(Time::timeScale(), 1.0F);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02F);
    EXPECT_EQ(Time::frameCount(), 0);
}

}  // namespace
}  // namespace velmora
