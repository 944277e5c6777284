// DrivePlanner: proves a car with a real turning circle can drive into a level's bays. A search
// over car poses (position and heading) with forward and reverse moves at full lock left,
// straight and full lock right, the car's footprint checked against every obstacle, and the goal
// "footprint wholly inside the bay, along its long axis". Gates count as open: they lift for the
// car. A way found is a proof; a way not found means none exists at the searched resolutions.
#pragma once

#include <vector>

#include "platform/content/LevelContent.h"

namespace velmora::levelcheck {

// The car the planner drives: a footprint whose rear axle sits `wheelbaseM / 2` behind its centre
// (the catalogue's cars carry their axles centred) and that turns about the rear axle's centre at
// `turningRadiusM` at full lock.
struct CarEnvelope {
    float lengthM = 0.0F;
    float widthM = 0.0F;
    float wheelbaseM = 0.0F;
    float turningRadiusM = 0.0F;
};

struct DrivePlannerOptions {
    CarEnvelope car;
    // Room the footprint keeps to every obstacle and to the lot's edge.
    float clearanceM = 0.1F;
    // The search's resolutions, tried in turn until one finds the bay: a pose reached in an
    // expanded cell and heading is not expanded again, so a coarse search is quick but can miss a
    // way through a tight spot that a finer one finds. Each stops after its own number of poses.
    struct Resolution {
        float cellM = 0.25F;
        int headings = 72;
        int expansionLimit = 60000;
    };
    std::vector<Resolution> resolutions{{0.25F, 72, 60000}, {0.15F, 120, 400000}};
    // Reversing and changing between forward and reverse cost more than driving on.
    float reverseCostFactor = 1.5F;
    float directionChangeCostM = 3.0F;
    // A parked car may stand this far off the bay's long axis.
    float headingToleranceDegrees = 10.0F;
};

// Distance from `point` to the box (0 inside it).
float DistanceToBox(const OrientedBox& box, Vector2 point);

// A car pose: the footprint's centre in world metres and the heading in degrees clockwise from
// +Z, as a level's start gives it.
struct CarPose {
    Vector2 position;
    float headingDegrees = 0.0F;
};

struct DriveLeg {
    enum class Outcome {
        Driven,
        // Every search ran out of poses at its resolution without finding a way in.
        Undrivable,
        // No search found a way in and at least one stopped at its limit of poses.
        SearchExhausted,
    };
    Outcome outcome = Outcome::Undrivable;
    // Where the car stands in the bay when driven.
    CarPose parked;
    // The way in needs reverse gear at some point.
    bool reversed = false;
    // Poses along the way in, from where it set off to the parked pose.
    std::vector<CarPose> way;
    // Poses expanded over all the searches tried.
    int expansions = 0;
};

class DrivePlanner {
public:
    DrivePlanner(const LevelDescription& level, DrivePlannerOptions options);

    // The footprint, grown by the clearance, overlaps an obstacle or leaves the lot.
    bool Blocked(const CarPose& pose) const;
    // The footprint lies wholly inside the bay and the car stands along the bay's long axis, either
    // way round, within the heading tolerance.
    bool Parked(const CarPose& pose, const OrientedBox& bay) const;
    // Searches a way from `from` into `bay`, at each resolution in turn.
    DriveLeg Drive(const CarPose& from, const OrientedBox& bay) const;
    // The same from any pose of `way`, the way the car came into where it stands: it can retrace
    // that way backwards to any of its poses, which is how a car leaves a tight bay it was
    // shuffled into.
    DriveLeg DriveOn(const std::vector<CarPose>& way, const OrientedBox& bay) const;

private:
    struct Box {
        Vector2 center;
        Vector2 right;
        Vector2 forward;
        float halfRight = 0.0F;
        float halfForward = 0.0F;
    };
    // The pose of the rear axle's centre; `angle` is the car's forward direction in radians
    // counter-clockwise from +X.
    struct AxlePose {
        double x = 0.0;
        double z = 0.0;
        double angle = 0.0;
    };
    AxlePose ToAxle(const CarPose& pose) const;
    CarPose FromAxle(const AxlePose& pose) const;
    Box Footprint(const AxlePose& pose, float grow) const;
    bool BlockedAxle(const AxlePose& pose) const;
    bool ParkedAxle(const AxlePose& pose, const OrientedBox& bay) const;
    // Into the bay from the poses of `way`, or, `outOfBay`, from the car centred in the bay out to
    // one of them (the car then drives the way found backwards).
    DriveLeg Search(const std::vector<CarPose>& way, const OrientedBox& bay,
                    const DrivePlannerOptions::Resolution& resolution, bool outOfBay) const;

    LevelDescription level_;
    DrivePlannerOptions options_;
    std::vector<Box> obstacles_;
    // A coarse grid over the lot listing the obstacles that reach into each of its buckets.
    float bucketM_ = 2.0F;
    int bucketColumns_ = 1;
    int bucketRows_ = 1;
    std::vector<std::vector<int>> buckets_;
};

}  // namespace velmora::levelcheck
