// Following a planned way: runs of one gear, pure pursuit about the rear axle, a braking profile.
#include "autopilot/PathFollower.h"

#include <algorithm>  // std::clamp, std::min
#include <cmath>      // std::atan, std::sqrt, std::acos

namespace velmora {

Vector2 ForwardOfHeading(float headingDegrees) {
    const float radians = headingDegrees * Mathf::Deg2Rad;
    return {std::sin(radians), std::cos(radians)};
}

namespace {

// The car's left in the ground plane seen from above (x right, y up the map).
Vector2 LeftOf(Vector2 forward) {
    return {-forward.y, forward.x};
}

}  // namespace

PathFollower::PathFollower(const std::vector<levelcheck::CarPose>& way,
                           PathFollowerDefinition definition)
    : definition_(definition) {
    for (std::size_t i = 0; i + 1 < way.size(); ++i) {
        const Vector2 forward = ForwardOfHeading(way[i].headingDegrees);
        const Vector2 step = way[i + 1].position - way[i].position;
        if (step.Length() < 1e-4F) {
            continue;
        }
        const int direction = Vector2::Dot(step, forward) >= 0.0F ? 1 : -1;
        if (runs_.empty() || runs_.back().direction != direction) {
            Run run;
            run.direction = direction;
            run.points.push_back({Axle(way[i]), forward, 0.0F});
            runs_.push_back(std::move(run));
        }
        Run& run = runs_.back();
        const Vector2 axle = Axle(way[i + 1]);
        const float s = run.points.back().s + Vector2::Distance(run.points.back().axle, axle);
        run.points.push_back({axle, ForwardOfHeading(way[i + 1].headingDegrees), s});
    }
}

float PathFollower::LengthM() const {
    float length = 0.0F;
    for (const Run& run : runs_) {
        length += run.points.back().s;
    }
    return length;
}

Vector2 PathFollower::Axle(const levelcheck::CarPose& pose) const {
    return pose.position - ForwardOfHeading(pose.headingDegrees) * (definition_.wheelbaseM * 0.5F);
}

Vector2 PathFollower::PointAt(const Run& run, float distance) const {
    const Point& last = run.points.back();
    if (distance >= last.s) {
        return last.axle + last.forward * (static_cast<float>(run.direction) * (distance - last.s));
    }
    const auto after =
        std::upper_bound(run.points.begin(), run.points.end(), distance,
                         [](float value, const Point& point) { return value < point.s; });
    const Point& b = *after;
    const Point& a = *(after - 1);
    const float span = b.s - a.s;
    const float t = span > 0.0F ? (distance - a.s) / span : 0.0F;
    return a.axle + (b.axle - a.axle) * t;
}

void PathFollower::NextRun() {
    ++run_;
    passed_ = 0;
    located_ = false;
}

PathCommand PathFollower::Follow(const levelcheck::CarPose& pose) {
    PathCommand command;
    if (Finished()) {
        return command;
    }
    const Run& run = runs_[run_];
    command.direction = run.direction;
    const Vector2 axle = Axle(pose);
    const Vector2 forward = ForwardOfHeading(pose.headingDegrees);

    // The closest point of the run's polyline, searched a few metres on from the last one passed
    // (over the whole run when the car is met for the first time on it).
    float bestDistance = 1e30F;
    float bestS = run.points[passed_].s;
    std::size_t bestIndex = passed_;
    for (std::size_t i = passed_; i + 1 < run.points.size(); ++i) {
        const Point& a = run.points[i];
        const Point& b = run.points[i + 1];
        if (located_ && a.s > run.points[passed_].s + 6.0F) {
            break;
        }
        const Vector2 ab = b.axle - a.axle;
        const float lengthSquared = Vector2::Dot(ab, ab);
        const float t =
            lengthSquared > 0.0F
                ? std::clamp(Vector2::Dot(axle - a.axle, ab) / lengthSquared, 0.0F, 1.0F)
                : 0.0F;
        const float distance = Vector2::Distance(a.axle + ab * t, axle);
        if (distance < bestDistance) {
            bestDistance = distance;
            bestS = a.s + (b.s - a.s) * t;
            bestIndex = i;
        }
    }
    if (run.points.size() == 1) {
        bestDistance = Vector2::Distance(run.points.front().axle, axle);
    }
    passed_ = bestIndex;
    located_ = true;
    const Point& last = run.points.back();
    const Vector2 travelAtEnd = last.forward * static_cast<float>(run.direction);
    // Near the end the distance left is measured along the last heading, so it turns negative
    // once the axle has gone past the end.
    command.remainingM = last.s - bestS > definition_.lookaheadM
                             ? last.s - bestS
                             : Vector2::Dot(last.axle - axle, travelAtEnd);
    command.crossTrackM = bestDistance;
    const Point& near = run.points[bestIndex];
    const float alignment = std::clamp(Vector2::Dot(near.forward, forward), -1.0F, 1.0F);
    command.headingErrorDegrees = std::acos(alignment) * Mathf::Rad2Deg;

    // Pure pursuit: the arc through the axle, tangent to the car, to the point ahead on the run.
    const float lookahead =
        std::clamp(command.remainingM, definition_.minLookaheadM, definition_.lookaheadM);
    const Vector2 aim = PointAt(run, bestS + lookahead);
    const Vector2 toAim = aim - axle;
    const float distanceSquared = std::max(Vector2::Dot(toAim, toAim), 0.01F);
    const float lateral = Vector2::Dot(toAim, LeftOf(forward));
    const float leftAngle = std::atan(2.0F * lateral * definition_.wheelbaseM / distanceSquared);
    command.steer =
        std::clamp(-leftAngle / (definition_.maxSteerAngleDegrees * Mathf::Deg2Rad), -1.0F, 1.0F);

    const float turnShare = std::abs(command.steer);
    const float cruise = definition_.cruiseSpeedMps +
                         (definition_.turnSpeedMps - definition_.cruiseSpeedMps) * turnShare;
    const float toStop = std::max(command.remainingM - definition_.arrivalM, 0.0F);
    command.speedMps =
        std::min(cruise, std::sqrt(2.0F * definition_.decelerationMps2 * toStop) + 0.25F);
    if (command.remainingM <= definition_.arrivalM) {
        command.speedMps = 0.0F;
    }
    return command;
}

}  // namespace velmora
