// The path follower on a way of 10 m straight up the map and 6 m straight back: two runs of
// opposite gears, steering back onto the run from either side in both gears, and a speed that
// falls to rest at each run's end.
#include <gtest/gtest.h>

#include <vector>

#include "autopilot/PathFollower.h"

namespace velmora {
namespace {

using levelcheck::CarPose;

constexpr float WHEELBASE = 2.6F;

// Poses every 0.4 m heading up the map (0 degrees): forwards from z 0 to 10, then backwards to 4.
std::vector<CarPose> UpAndBack() {
    std::vector<CarPose> way;
    for (float z = 0.0F; z <= 10.01F; z += 0.4F) {
        way.push_back({{0.0F, z}, 0.0F});
    }
    for (float z = 9.6F; z >= 3.99F; z -= 0.4F) {
        way.push_back({{0.0F, z}, 0.0F});
    }
    return way;
}

PathFollower Follower() {
    PathFollowerDefinition definition;
    definition.wheelbaseM = WHEELBASE;
    return PathFollower(UpAndBack(), definition);
}

TEST(PathFollowerTest, CutsTheWayAtItsCuspIntoRunsOfOneGear) {
    PathFollower follower = Follower();
    ASSERT_EQ(follower.RunCount(), 2);
    EXPECT_NEAR(follower.LengthM(), 16.0F, 0.05F);
    EXPECT_EQ(follower.Follow({{0.0F, 0.0F}, 0.0F}).direction, 1);
    follower.NextRun();
    EXPECT_EQ(follower.Follow({{0.0F, 10.0F}, 0.0F}).direction, -1);
    follower.NextRun();
    EXPECT_TRUE(follower.Finished());
}

// A car beside the run steers towards it: forwards the nose turns to the run, backwards the tail
// does, which on the same side takes the same hand on the wheel.
TEST(PathFollowerTest, SteersBackOntoTheRunFromEitherSideInEitherGear) {
    struct Case {
        int run;
        float z;
        float offsetX;
        bool steersRight;
    };
    const Case cases[] = {
        {0, 3.0F, -0.4F, true},
        {0, 3.0F, 0.4F, false},
        {1, 8.0F, -0.4F, true},
        {1, 8.0F, 0.4F, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "run " << c.run << " offset " << c.offsetX);
        PathFollower follower = Follower();
        if (c.run == 1) {
            follower.NextRun();
        }
        const PathCommand command = follower.Follow({{c.offsetX, c.z}, 0.0F});
        EXPECT_NEAR(command.crossTrackM, 0.4F, 0.01F);
        EXPECT_EQ(command.steer > 0.05F, c.steersRight);
        EXPECT_EQ(command.steer < -0.05F, !c.steersRight);
    }
    PathFollower follower = Follower();
    EXPECT_NEAR(follower.Follow({{0.0F, 3.0F}, 0.0F}).steer, 0.0F, 1e-4F);
}

TEST(PathFollowerTest, BrakesToRestAtTheEndOfEachRun) {
    PathFollowerDefinition definition;
    // The run ends with the footprint's centre at z 10; each reading is a car met there afresh.
    const float far = Follower().Follow({{0.0F, 1.0F}, 0.0F}).speedMps;
    const float near = Follower().Follow({{0.0F, 9.0F}, 0.0F}).speedMps;
    PathFollower follower = Follower();
    const PathCommand atEnd = follower.Follow({{0.0F, 10.0F}, 0.0F});
    EXPECT_FLOAT_EQ(far, definition.cruiseSpeedMps);
    EXPECT_GT(near, 0.0F);
    EXPECT_LT(near, 1.8F);
    EXPECT_NEAR(atEnd.remainingM, 0.0F, 0.01F);
    EXPECT_EQ(atEnd.speedMps, 0.0F);
    // Past the end the distance left turns negative.
    EXPECT_LT(follower.Follow({{0.0F, 10.5F}, 0.0F}).remainingM, -0.4F);
}

}  // namespace
}  // namespace velmora
