// PathFollower: follows a planned way of car poses the way a driver does, with the car's real
// steering geometry. The way is cut into runs of one gear at its cusps; along the current run the
// follower steers by pure pursuit about the rear axle (forwards and backwards alike) and asks for
// a speed that brings the car to rest at the run's end, a cusp or the final pose in the bay.
#pragma once

#include <vector>

#include "DrivePlanner.h"
#include "platform/runtime/Math.h"

namespace velmora {

struct PathFollowerDefinition {
    // The real car: the rear axle sits `wheelbaseM / 2` behind the footprint's centre.
    float wheelbaseM = 2.7F;
    float maxSteerAngleDegrees = 35.0F;
    // Pure pursuit looks this far ahead along the run (shorter near a run's end).
    float lookaheadM = 1.8F;
    float minLookaheadM = 0.8F;
    float cruiseSpeedMps = 3.0F;
    // Speed at full lock, where the car slips most.
    float turnSpeedMps = 1.5F;
    // The speed profile brakes at this rate for each run's end.
    float decelerationMps2 = 1.0F;
    // Below this much of a run left the car counts as at its end.
    float arrivalM = 0.12F;
};

struct PathCommand {
    // 1 forward, -1 reverse.
    int direction = 1;
    // -1 full left to 1 full right, as the car's steering input.
    float steer = 0.0F;
    // Metres per second wanted along `direction`.
    float speedMps = 0.0F;
    // Metres left to the end of the current run (negative past it).
    float remainingM = 0.0F;
    // Distance of the rear axle from the run.
    float crossTrackM = 0.0F;
    // Degrees between the car's heading and the run's heading at the closest point.
    float headingErrorDegrees = 0.0F;
};

class PathFollower {
public:
    PathFollower(const std::vector<levelcheck::CarPose>& way, PathFollowerDefinition definition);

    bool Empty() const { return runs_.empty(); }
    bool Finished() const { return run_ >= runs_.size(); }
    int RunCount() const { return static_cast<int>(runs_.size()); }
    int CurrentRun() const { return static_cast<int>(run_); }
    // The way's length over all its runs.
    float LengthM() const;

    // What to do from `pose` (the footprint's centre, heading in degrees clockwise from +Z).
    PathCommand Follow(const levelcheck::CarPose& pose);
    // The current run is driven; the next one begins.
    void NextRun();

private:
    struct Point {
        Vector2 axle;
        // Unit forward of the car at this point.
        Vector2 forward;
        // Distance along the run from its start.
        float s = 0.0F;
    };
    struct Run {
        int direction = 1;
        std::vector<Point> points;
    };

    Vector2 Axle(const levelcheck::CarPose& pose) const;
    // The point `distance` along the run, carried on past its end along the last heading.
    Vector2 PointAt(const Run& run, float distance) const;

    PathFollowerDefinition definition_;
    std::vector<Run> runs_;
    std::size_t run_ = 0;
    // The index of the run's point the car last passed, so the search never jumps back.
    std::size_t passed_ = 0;
    bool located_ = false;
};

// Unit forward of a heading in degrees clockwise from +Z.
Vector2 ForwardOfHeading(float headingDegrees);

}  // namespace velmora
