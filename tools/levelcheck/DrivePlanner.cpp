// The drive planner: a best-first search over rear-axle poses with six moves (forward and reverse
// at full lock left, straight, full lock right), each one heading step long, so headings stay on
// the search's heading grid. A shortest-way distance over a grid of the free floor guides the
// search; near its aim a direct way (an arc, a straight, an arc and a straight ending exactly at
// the aimed pose, all in one gear) is tried, since the moves alone rarely end exactly inside a
// tight bay. A car's way can be driven backwards in the other gears, so when the search into the
// bay fails, a search from the car centred in the bay out to the way it came by is tried too: it
// starts in the tight spot, where the search is densest. Both run at a coarse resolution first.
#include "DrivePlanner.h"

#include <algorithm>   // std::max, std::min, std::partial_sort, std::reverse, std::sort
#include <cmath>       // std::atan2, std::hypot, std::lround, std::sqrt
#include <cstdint>     // std::uint8_t
#include <functional>  // std::greater
#include <limits>      // std::numeric_limits
#include <queue>       // std::priority_queue
#include <utility>     // std::pair
#include <vector>

namespace velmora::levelcheck {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr float UNREACHED = std::numeric_limits<float>::infinity();
// Parked means inside the painted bay; this much rounding is forgiven.
constexpr float BAY_TOLERANCE_M = 0.001F;
// The guiding grid lets the car's centre come this much closer to an obstacle than half the car's
// width, so that it never rules out a pose the footprint check would allow.
constexpr float GUIDE_SLACK_M = 0.2F;
// The guide is followed greedily: the search proves a way exists, it need not be the shortest.
constexpr float GUIDE_WEIGHT = 1.5F;
// The direct way in is tried from poses this close to the bay (along the guide), and only for
// every few expanded poses further out than SHOT_ALWAYS_M.
constexpr float SHOT_RANGE_M = 14.0F;
constexpr float SHOT_ALWAYS_M = 4.0F;
constexpr int SHOT_EVERY = 3;
constexpr double SHOT_LONGEST_M = 24.0;
constexpr std::size_t SHOT_TRIES = 3;
// Out of the bay, the poses of the way tried from one expanded pose, the nearest first.
constexpr std::size_t SHOT_AIMS = 4;
// A direct way ends where it aims, up to rounding.
constexpr double AIM_TOLERANCE_M = 0.01;
constexpr double AIM_TOLERANCE_RADIANS = 0.005;
// Footprint checks along a way: no corner of the car moves further than this between two. The
// car drives straight only along its own length, so two footprints that far apart cover all it
// sweeps; on an arc they leave out slivers of a millimetre at the outer corners.
constexpr double SAMPLE_STEP_M = 0.25;

double Wrap(double angle) {
    return std::atan2(std::sin(angle), std::cos(angle));
}

// The grid of the lot the search keys its poses by and the guide is measured on.
struct Grid {
    float cell = 0.25F;
    float originX = 0.0F;
    float originZ = 0.0F;
    int columns = 1;
    int rows = 1;

    int Index(Vector2 point) const {
        const int column = static_cast<int>(std::floor((point.x - originX) / cell));
        const int row = static_cast<int>(std::floor((point.y - originZ) / cell));
        if (column < 0 || row < 0 || column >= columns || row >= rows) {
            return -1;
        }
        return row * columns + column;
    }
    Vector2 Center(int column, int row) const {
        return {originX + (static_cast<float>(column) + 0.5F) * cell,
                originZ + (static_cast<float>(row) + 0.5F) * cell};
    }
    std::size_t Size() const {
        return static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    }
};

// Shortest ways for the car's centre to the nearest of `seeds` over the free floor, 8-connected.
std::vector<float> GuideDistances(const LevelDescription& level, const Grid& grid,
                                  const std::vector<Vector2>& seeds, float carWidthM) {
    const float keep = std::max(0.0F, carWidthM / 2.0F - GUIDE_SLACK_M);
    std::vector<std::uint8_t> blocked(grid.Size(), 0);
    for (int row = 0; row < grid.rows; ++row) {
        for (int column = 0; column < grid.columns; ++column) {
            const Vector2 p = grid.Center(column, row);
            if (p.x < grid.originX + keep || p.x > -grid.originX - keep ||
                p.y < grid.originZ + keep || p.y > -grid.originZ - keep) {
                blocked[static_cast<std::size_t>(row * grid.columns + column)] = 1;
            }
        }
    }
    for (const LevelObstacle& obstacle : level.obstacles) {
        const OrientedBox& box = obstacle.footprint;
        const float reach = std::abs(box.Right().x) * box.halfSize.x +
                            std::abs(box.Forward().x) * box.halfSize.y + keep;
        const float reachZ = std::abs(box.Right().y) * box.halfSize.x +
                             std::abs(box.Forward().y) * box.halfSize.y + keep;
        const int c0 = std::max(
            0, static_cast<int>(std::floor((box.center.x - reach - grid.originX) / grid.cell)));
        const int c1 = std::min(
            grid.columns - 1,
            static_cast<int>(std::floor((box.center.x + reach - grid.originX) / grid.cell)));
        const int r0 = std::max(
            0, static_cast<int>(std::floor((box.center.y - reachZ - grid.originZ) / grid.cell)));
        const int r1 = std::min(
            grid.rows - 1,
            static_cast<int>(std::floor((box.center.y + reachZ - grid.originZ) / grid.cell)));
        for (int row = r0; row <= r1; ++row) {
            for (int column = c0; column <= c1; ++column) {
                if (DistanceToBox(box, grid.Center(column, row)) < keep) {
                    blocked[static_cast<std::size_t>(row * grid.columns + column)] = 1;
                }
            }
        }
    }
    std::vector<float> distance(grid.Size(), UNREACHED);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    for (const Vector2& seed : seeds) {
        const int cell = grid.Index(seed);
        if (cell >= 0 && distance[static_cast<std::size_t>(cell)] != 0.0F) {
            distance[static_cast<std::size_t>(cell)] = 0.0F;
            open.push({0.0F, cell});
        }
    }
    const float diagonal = grid.cell * 1.41421356F;
    while (!open.empty()) {
        const auto [d, at] = open.top();
        open.pop();
        if (d > distance[static_cast<std::size_t>(at)]) {
            continue;
        }
        const int column = at % grid.columns;
        const int row = at / grid.columns;
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                const int c = column + dc;
                const int r = row + dr;
                if ((dc == 0 && dr == 0) || c < 0 || r < 0 || c >= grid.columns || r >= grid.rows) {
                    continue;
                }
                const auto next = static_cast<std::size_t>(r * grid.columns + c);
                if (blocked[next] != 0) {
                    continue;
                }
                const float step = (dc != 0 && dr != 0) ? diagonal : grid.cell;
                if (d + step < distance[next]) {
                    distance[next] = d + step;
                    open.push({d + step, static_cast<int>(next)});
                }
            }
        }
    }
    return distance;
}

}  // namespace

float DistanceToBox(const OrientedBox& box, Vector2 point) {
    const Vector2 offset = point - box.center;
    const float alongRight = std::abs(Vector2::Dot(offset, box.Right())) - box.halfSize.x;
    const float alongForward = std::abs(Vector2::Dot(offset, box.Forward())) - box.halfSize.y;
    const float dx = std::max(alongRight, 0.0F);
    const float dy = std::max(alongForward, 0.0F);
    return std::sqrt(dx * dx + dy * dy);
}

DrivePlanner::DrivePlanner(const LevelDescription& level, DrivePlannerOptions options)
    : level_(level), options_(options) {
    bucketColumns_ = std::max(1, static_cast<int>(std::ceil(level_.widthM / bucketM_)));
    bucketRows_ = std::max(1, static_cast<int>(std::ceil(level_.heightM / bucketM_)));
    buckets_.resize(static_cast<std::size_t>(bucketColumns_) *
                    static_cast<std::size_t>(bucketRows_));
    for (const LevelObstacle& obstacle : level_.obstacles) {
        const OrientedBox& footprint = obstacle.footprint;
        Box box{footprint.center, footprint.Right(), footprint.Forward(), footprint.halfSize.x,
                footprint.halfSize.y};
        const int index = static_cast<int>(obstacles_.size());
        obstacles_.push_back(box);
        const float reachX =
            std::abs(box.right.x) * box.halfRight + std::abs(box.forward.x) * box.halfForward;
        const float reachZ =
            std::abs(box.right.y) * box.halfRight + std::abs(box.forward.y) * box.halfForward;
        const auto bucketOf = [&](float value, float origin, int count) {
            return std::clamp(static_cast<int>(std::floor((value - origin) / bucketM_)), 0,
                              count - 1);
        };
        const int c0 = bucketOf(box.center.x - reachX, -level_.widthM / 2.0F, bucketColumns_);
        const int c1 = bucketOf(box.center.x + reachX, -level_.widthM / 2.0F, bucketColumns_);
        const int r0 = bucketOf(box.center.y - reachZ, -level_.heightM / 2.0F, bucketRows_);
        const int r1 = bucketOf(box.center.y + reachZ, -level_.heightM / 2.0F, bucketRows_);
        for (int row = r0; row <= r1; ++row) {
            for (int column = c0; column <= c1; ++column) {
                buckets_[static_cast<std::size_t>(row * bucketColumns_ + column)].push_back(index);
            }
        }
    }
}

DrivePlanner::AxlePose DrivePlanner::ToAxle(const CarPose& pose) const {
    const double heading = static_cast<double>(pose.headingDegrees) * PI / 180.0;
    const double angle = Wrap(PI / 2.0 - heading);
    const double back = static_cast<double>(options_.car.wheelbaseM) / 2.0;
    return {static_cast<double>(pose.position.x) - back * std::cos(angle),
            static_cast<double>(pose.position.y) - back * std::sin(angle), angle};
}

CarPose DrivePlanner::FromAxle(const AxlePose& pose) const {
    const double ahead = static_cast<double>(options_.car.wheelbaseM) / 2.0;
    double heading = (PI / 2.0 - pose.angle) * 180.0 / PI;
    heading -= 360.0 * std::floor(heading / 360.0);
    return {{static_cast<float>(pose.x + ahead * std::cos(pose.angle)),
             static_cast<float>(pose.z + ahead * std::sin(pose.angle))},
            static_cast<float>(heading)};
}

DrivePlanner::Box DrivePlanner::Footprint(const AxlePose& pose, float grow) const {
    const auto c = static_cast<float>(std::cos(pose.angle));
    const auto s = static_cast<float>(std::sin(pose.angle));
    const float ahead = options_.car.wheelbaseM / 2.0F;
    return {{static_cast<float>(pose.x) + c * ahead, static_cast<float>(pose.z) + s * ahead},
            {s, -c},
            {c, s},
            options_.car.widthM / 2.0F + grow,
            options_.car.lengthM / 2.0F + grow};
}

bool DrivePlanner::BlockedAxle(const AxlePose& pose) const {
    const Box car = Footprint(pose, options_.clearanceM);
    const float reachX =
        std::abs(car.right.x) * car.halfRight + std::abs(car.forward.x) * car.halfForward;
    const float reachZ =
        std::abs(car.right.y) * car.halfRight + std::abs(car.forward.y) * car.halfForward;
    const float halfWidth = level_.widthM / 2.0F;
    const float halfHeight = level_.heightM / 2.0F;
    if (car.center.x - reachX < -halfWidth || car.center.x + reachX > halfWidth ||
        car.center.y - reachZ < -halfHeight || car.center.y + reachZ > halfHeight) {
        return true;
    }
    const auto bucketOf = [&](float value, float origin, int count) {
        return std::clamp(static_cast<int>(std::floor((value - origin) / bucketM_)), 0, count - 1);
    };
    const int c0 = bucketOf(car.center.x - reachX, -halfWidth, bucketColumns_);
    const int c1 = bucketOf(car.center.x + reachX, -halfWidth, bucketColumns_);
    const int r0 = bucketOf(car.center.y - reachZ, -halfHeight, bucketRows_);
    const int r1 = bucketOf(car.center.y + reachZ, -halfHeight, bucketRows_);
    // Separating axes of two boxes: touching is not overlapping.
    const auto overlaps = [&car](const Box& other) {
        const Vector2 offset = other.center - car.center;
        for (const Vector2& axis : {car.right, car.forward, other.right, other.forward}) {
            const float reachCar = car.halfRight * std::abs(Vector2::Dot(car.right, axis)) +
                                   car.halfForward * std::abs(Vector2::Dot(car.forward, axis));
            const float reachOther =
                other.halfRight * std::abs(Vector2::Dot(other.right, axis)) +
                other.halfForward * std::abs(Vector2::Dot(other.forward, axis));
            if (std::abs(Vector2::Dot(offset, axis)) >= reachCar + reachOther) {
                return false;
            }
        }
        return true;
    };
    for (int row = r0; row <= r1; ++row) {
        for (int column = c0; column <= c1; ++column) {
            for (const int index :
                 buckets_[static_cast<std::size_t>(row * bucketColumns_ + column)]) {
                if (overlaps(obstacles_[static_cast<std::size_t>(index)])) {
                    return true;
                }
            }
        }
    }
    return false;
}

bool DrivePlanner::ParkedAxle(const AxlePose& pose, const OrientedBox& bay) const {
    const Box car = Footprint(pose, 0.0F);
    const Vector2 axis = bay.halfSize.y >= bay.halfSize.x ? bay.Forward() : bay.Right();
    const float along = std::abs(Vector2::Dot(car.forward, axis));
    if (along < std::cos(options_.headingToleranceDegrees * Mathf::Deg2Rad)) {
        return false;
    }
    const Vector2 right = bay.Right();
    const Vector2 forward = bay.Forward();
    for (const float side : {-1.0F, 1.0F}) {
        for (const float end : {-1.0F, 1.0F}) {
            const Vector2 corner = car.center + car.right * (side * car.halfRight) +
                                   car.forward * (end * car.halfForward) - bay.center;
            if (std::abs(Vector2::Dot(corner, right)) > bay.halfSize.x + BAY_TOLERANCE_M ||
                std::abs(Vector2::Dot(corner, forward)) > bay.halfSize.y + BAY_TOLERANCE_M) {
                return false;
            }
        }
    }
    return true;
}

bool DrivePlanner::Blocked(const CarPose& pose) const {
    return BlockedAxle(ToAxle(pose));
}

bool DrivePlanner::Parked(const CarPose& pose, const OrientedBox& bay) const {
    return ParkedAxle(ToAxle(pose), bay);
}

namespace {

// The rear axle's motion: `curvature` turns the car's heading per metre driven, `distance` is
// signed (negative in reverse).
template <typename Pose>
Pose Advance(const Pose& from, double curvature, double distance) {
    Pose to = from;
    if (curvature == 0.0) {
        to.x += distance * std::cos(from.angle);
        to.z += distance * std::sin(from.angle);
        return to;
    }
    to.angle = from.angle + curvature * distance;
    to.x += (std::sin(to.angle) - std::sin(from.angle)) / curvature;
    to.z -= (std::cos(to.angle) - std::cos(from.angle)) / curvature;
    to.angle = Wrap(to.angle);
    return to;
}

// A stretch of a way in one gear: the path's own curvature (of the direction of travel) and its
// length.
struct Segment {
    double curvature = 0.0;
    double length = 0.0;
};

struct Shot {
    double length = 0.0;
    // 1 forward, -1 reverse.
    int gear = 1;
    Segment segments[4];
};

constexpr unsigned FORWARD_GEAR = 1U;
constexpr unsigned REVERSE_GEAR = 2U;

unsigned GearBit(int gear) {
    return gear > 0 ? FORWARD_GEAR : REVERSE_GEAR;
}

}  // namespace

DriveLeg DrivePlanner::Drive(const CarPose& from, const OrientedBox& bay) const {
    return DriveOn({from}, bay);
}

DriveLeg DrivePlanner::DriveOn(const std::vector<CarPose>& way, const OrientedBox& bay) const {
    DriveLeg leg;
    int expansions = 0;
    bool exhausted = false;
    for (const DrivePlannerOptions::Resolution& resolution : options_.resolutions) {
        for (const bool outOfBay : {false, true}) {
            leg = Search(way, bay, resolution, outOfBay);
            expansions += leg.expansions;
            if (leg.outcome == DriveLeg::Outcome::Driven) {
                leg.expansions = expansions;
                return leg;
            }
            exhausted = exhausted || leg.outcome == DriveLeg::Outcome::SearchExhausted;
        }
    }
    leg.outcome = exhausted ? DriveLeg::Outcome::SearchExhausted : DriveLeg::Outcome::Undrivable;
    leg.expansions = expansions;
    return leg;
}

DriveLeg DrivePlanner::Search(const std::vector<CarPose>& way, const OrientedBox& bay,
                              const DrivePlannerOptions::Resolution& resolution,
                              bool outOfBay) const {
    DriveLeg leg;
    const double radius = options_.car.turningRadiusM;
    const int headings = std::max(8, resolution.headings);
    const double headingStep = 2.0 * PI / headings;
    const double step = radius * headingStep;
    const double wheelbaseHalf = options_.car.wheelbaseM / 2.0;

    // The car centred in the bay, either way round, where it fits.
    const Vector2 axis = bay.halfSize.y >= bay.halfSize.x ? bay.Forward() : bay.Right();
    std::vector<AxlePose> centred;
    for (const float facing : {1.0F, -1.0F}) {
        const Vector2 forward = axis * facing;
        const AxlePose pose{bay.center.x - forward.x * wheelbaseHalf,
                            bay.center.y - forward.y * wheelbaseHalf,
                            std::atan2(forward.y, forward.x)};
        if (ParkedAxle(pose, bay) && !BlockedAxle(pose)) {
            centred.push_back(pose);
        }
    }
    std::vector<AxlePose> wayPoses;
    for (const CarPose& pose : way) {
        wayPoses.push_back(ToAxle(pose));
    }
    // Into the bay the search sets off from the way and aims at the bay; out of it, the reverse.
    const std::vector<AxlePose>& starts = outOfBay ? centred : wayPoses;
    const std::vector<AxlePose>& aims = outOfBay ? wayPoses : centred;

    Grid grid;
    grid.cell = resolution.cellM;
    grid.originX = -level_.widthM / 2.0F;
    grid.originZ = -level_.heightM / 2.0F;
    grid.columns = std::max(1, static_cast<int>(std::ceil(level_.widthM / grid.cell)));
    grid.rows = std::max(1, static_cast<int>(std::ceil(level_.heightM / grid.cell)));
    const auto centerOf = [wheelbaseHalf](const AxlePose& pose) {
        return Vector2{static_cast<float>(pose.x + wheelbaseHalf * std::cos(pose.angle)),
                       static_cast<float>(pose.z + wheelbaseHalf * std::sin(pose.angle))};
    };
    std::vector<Vector2> seeds;
    for (const AxlePose& aim : aims) {
        seeds.push_back(centerOf(aim));
    }
    const std::vector<float> guide = GuideDistances(level_, grid, seeds, options_.car.widthM);

    const auto guideAt = [&](const AxlePose& pose) {
        const int cell = grid.Index(centerOf(pose));
        return cell < 0 ? UNREACHED : guide[static_cast<std::size_t>(cell)];
    };
    const auto stateOf = [&](const AxlePose& pose) -> long {
        const int cell = grid.Index(centerOf(pose));
        if (cell < 0) {
            return -1;
        }
        long bin = std::lround(pose.angle / headingStep) % headings;
        if (bin < 0) {
            bin += headings;
        }
        return static_cast<long>(cell) * headings + bin;
    };
    // Checks the footprint along a stretch driven from `pose`, which it moves to the stretch's
    // end; false when it hits something.
    const auto clearAlong = [&](AxlePose& pose, double curvature, double distance) {
        const AxlePose start = pose;
        // The far front corner swings furthest: scale the samples by its distance from the turn's
        // centre.
        const double swing = curvature == 0.0
                                 ? 1.0
                                 : std::hypot(radius + options_.car.widthM / 2.0,
                                              wheelbaseHalf + options_.car.lengthM / 2.0) /
                                       radius;
        const int samples =
            std::max(1, static_cast<int>(std::ceil(std::abs(distance) * swing / SAMPLE_STEP_M)));
        for (int i = 1; i <= samples; ++i) {
            pose = Advance(start, curvature, distance * i / samples);
            if (BlockedAxle(pose)) {
                return false;
            }
        }
        return true;
    };

    // A direct way from `pose` to exactly `aim`, in one gear: an arc, a straight, an arc onto the
    // aim's heading and a straight that ends at it. `poses` gets the ends of its stretches.
    const auto shoot = [&](const AxlePose& pose, const AxlePose& aim, std::vector<AxlePose>& poses,
                           int& gearUsed) {
        std::vector<Shot> shots;
        const double aimX = std::cos(aim.angle);
        const double aimZ = std::sin(aim.angle);
        for (const int gear : {1, -1}) {
            const double travelX = aimX * gear;
            const double travelZ = aimZ * gear;
            const double u0 = (pose.x - aim.x) * travelX + (pose.z - aim.z) * travelZ;
            const double v0 = -(pose.x - aim.x) * travelZ + (pose.z - aim.z) * travelX;
            const double psi0 =
                Wrap(pose.angle + (gear < 0 ? PI : 0.0) - std::atan2(travelZ, travelX));
            std::vector<double> middles{psi0};
            for (int k = -18; k <= 18; ++k) {
                if (k != 0) {
                    middles.push_back(k * PI / 36.0);
                }
            }
            for (const double psiM : middles) {
                if (std::abs(std::sin(psiM)) < 1e-6) {
                    continue;
                }
                const double k1 = psiM > psi0 ? 1.0 / radius : -1.0 / radius;
                const double k2 = psiM > 0.0 ? -1.0 / radius : 1.0 / radius;
                const double du1 = (std::sin(psiM) - std::sin(psi0)) / k1;
                const double dv1 = -(std::cos(psiM) - std::cos(psi0)) / k1;
                const double du2 = -std::sin(psiM) / k2;
                const double dv2 = -(1.0 - std::cos(psiM)) / k2;
                const double straight = -(v0 + dv1 + dv2) / std::sin(psiM);
                if (straight < 0.0) {
                    continue;
                }
                const double last = -(u0 + du1 + straight * std::cos(psiM) + du2);
                if (last < 0.0) {
                    continue;
                }
                const double arc1 = std::abs(psiM - psi0) * radius;
                const double arc2 = std::abs(psiM) * radius;
                const double length = arc1 + straight + arc2 + last;
                if (length > SHOT_LONGEST_M) {
                    continue;
                }
                shots.push_back(
                    {length, gear, {{k1, arc1}, {0.0, straight}, {k2, arc2}, {0.0, last}}});
            }
        }
        std::sort(shots.begin(), shots.end(),
                  [](const Shot& a, const Shot& b) { return a.length < b.length; });
        for (std::size_t i = 0; i < shots.size() && i < SHOT_TRIES; ++i) {
            const Shot& shot = shots[i];
            AxlePose at = pose;
            bool clear = true;
            poses.clear();
            for (const Segment& segment : shot.segments) {
                if (segment.length <= 0.0) {
                    continue;
                }
                // In reverse the car's own curvature is the path's with the sign turned.
                if (!clearAlong(at, segment.curvature * shot.gear, segment.length * shot.gear)) {
                    clear = false;
                    break;
                }
                poses.push_back(at);
            }
            if (clear && std::hypot(at.x - aim.x, at.z - aim.z) < AIM_TOLERANCE_M &&
                std::abs(Wrap(at.angle - aim.angle)) < AIM_TOLERANCE_RADIANS) {
                poses.back() = aim;
                gearUsed = shot.gear;
                return true;
            }
        }
        return false;
    };

    struct Node {
        AxlePose pose;
        float cost = 0.0F;
        // The gear of the move that led here, 0 at a start.
        int gear = 0;
        // The gears used on the way here (FORWARD_GEAR, REVERSE_GEAR).
        unsigned gears = 0;
        int parent = -1;
    };
    const std::size_t states = grid.Size() * static_cast<std::size_t>(headings);
    std::vector<float> bestCost(states, UNREACHED);
    std::vector<std::uint8_t> closed(states, 0);
    std::vector<Node> nodes;
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    // The way from a start through node `last` and then `tail`. Out of the bay it was searched
    // from the bay outwards: the car drives it backwards, in the other gears.
    const auto finish = [&](int last, const std::vector<AxlePose>& tail, unsigned gears) {
        for (int at = last; at >= 0; at = nodes[static_cast<std::size_t>(at)].parent) {
            leg.way.push_back(FromAxle(nodes[static_cast<std::size_t>(at)].pose));
        }
        std::reverse(leg.way.begin(), leg.way.end());
        for (const AxlePose& pose : tail) {
            leg.way.push_back(FromAxle(pose));
        }
        if (outOfBay) {
            std::reverse(leg.way.begin(), leg.way.end());
        }
        leg.outcome = DriveLeg::Outcome::Driven;
        leg.parked = leg.way.back();
        leg.reversed = (gears & (outOfBay ? FORWARD_GEAR : REVERSE_GEAR)) != 0;
        return leg;
    };

    for (const AxlePose& start : starts) {
        if (BlockedAxle(start)) {
            continue;
        }
        nodes.push_back({start, 0.0F, 0, 0U, -1});
        if (!outOfBay && ParkedAxle(start, bay)) {
            return finish(static_cast<int>(nodes.size() - 1), {}, 0U);
        }
        open.push({GUIDE_WEIGHT * guideAt(start), static_cast<int>(nodes.size() - 1)});
    }
    const double curvatures[3] = {1.0 / radius, 0.0, -1.0 / radius};
    std::vector<std::pair<double, std::size_t>> nearest;
    std::vector<AxlePose> tail;
    while (!open.empty()) {
        const int index = open.top().second;
        open.pop();
        const Node node = nodes[static_cast<std::size_t>(index)];
        const long state = stateOf(node.pose);
        if (state < 0 || closed[static_cast<std::size_t>(state)] != 0) {
            continue;
        }
        closed[static_cast<std::size_t>(state)] = 1;
        if (leg.expansions == resolution.expansionLimit) {
            leg.outcome = DriveLeg::Outcome::SearchExhausted;
            return leg;
        }
        ++leg.expansions;
        const float toGo = guideAt(node.pose);
        if (toGo <= SHOT_RANGE_M && (toGo <= SHOT_ALWAYS_M || leg.expansions % SHOT_EVERY == 1)) {
            // Aim at the nearest poses of what the search aims for.
            nearest.clear();
            for (std::size_t i = 0; i < aims.size(); ++i) {
                nearest.push_back(
                    {std::hypot(aims[i].x - node.pose.x, aims[i].z - node.pose.z), i});
            }
            const std::size_t tries = std::min(nearest.size(), SHOT_AIMS);
            std::partial_sort(nearest.begin(), nearest.begin() + static_cast<long>(tries),
                              nearest.end());
            for (std::size_t i = 0; i < tries; ++i) {
                int gear = 0;
                if (shoot(node.pose, aims[nearest[i].second], tail, gear)) {
                    return finish(index, tail, node.gears | GearBit(gear));
                }
            }
        }
        for (const int gear : {1, -1}) {
            for (const double curvature : curvatures) {
                AxlePose next = node.pose;
                if (!clearAlong(next, curvature, step * gear)) {
                    continue;
                }
                const unsigned gears = node.gears | GearBit(gear);
                if (!outOfBay && ParkedAxle(next, bay)) {
                    return finish(index, {next}, gears);
                }
                const long nextState = stateOf(next);
                const float nextGuide = guideAt(next);
                if (nextState < 0 || closed[static_cast<std::size_t>(nextState)] != 0 ||
                    nextGuide == UNREACHED) {
                    continue;
                }
                float cost = node.cost + static_cast<float>(step) *
                                             (gear < 0 ? options_.reverseCostFactor : 1.0F);
                if (node.gear != 0 && node.gear != gear) {
                    cost += options_.directionChangeCostM;
                }
                if (cost >= bestCost[static_cast<std::size_t>(nextState)]) {
                    continue;
                }
                bestCost[static_cast<std::size_t>(nextState)] = cost;
                nodes.push_back({next, cost, gear, gears, index});
                open.push({cost + GUIDE_WEIGHT * nextGuide, static_cast<int>(nodes.size() - 1)});
            }
        }
    }
    return leg;
}

}  // namespace velmora::levelcheck
