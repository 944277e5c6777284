// The level content rules: geometry on oriented boxes, a flood fill of the free space and the
// drive planner's search.
#include "LevelChecks.h"

#include <algorithm>  // std::max, std::min
#include <cmath>      // std::ceil, std::floor, std::tan
#include <cstdint>    // std::int32_t
#include <cstdio>     // std::sscanf
#include <fstream>    // std::ifstream
#include <sstream>    // std::ostringstream
#include <vector>

#include <nlohmann/json.hpp>

#include "CellGrid.h"
#include "ClosedEdge.h"

namespace velmora::levelcheck {

namespace {

// Added to a bay's side before it is compared with the size needed, so a bay drawn exactly to size
// does not fail on float rounding: 2.2995 m against a need of 2.30 m passes, 2.298 m does not.
constexpr float SIZE_TOLERANCE_M = 0.001F;
// At walking pace and full lock the physics' cars turn 3 to 4 % wider than their steering
// geometry (the tyres slip): the drive check's turn is that much wider again, with a little room.
constexpr float TURN_SLIP_ALLOWANCE = 1.05F;

// Rounds for messages alone; the checks compare the unrounded values. A time limit of 60.002 s
// against 60 s is therefore reported with both numbers reading 60.00.
std::string Fixed(float value) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(2);
    out << value;
    return out.str();
}

// Names a target by its `order`, the number gates refer to, not by its index in the level's list.
std::string TargetLabel(const LevelTarget& target) {
    return "target " + std::to_string(target.order) + " \"" + target.name + "\"";
}

// A grid over the map: blocked cells are those whose centre lies within `clearance` of an obstacle
// or of the map's edge; free cells are labelled by the connected region (4-neighbours) they are in.
class FreeSpace {
public:
    FreeSpace(const LevelDescription& level, float cell, float clearance)
        : grid_(cell, -level.widthM / 2.0F, -level.heightM / 2.0F, level.widthM, level.heightM),
          labels_(grid_.size(), FREE) {
        for (int row = 0; row < grid_.rows; ++row) {
            for (int column = 0; column < grid_.columns; ++column) {
                const Vector2 p = grid_.Center(column, row);
                if (p.x < grid_.originX + clearance || p.x > -grid_.originX - clearance ||
                    p.y < grid_.originZ + clearance || p.y > -grid_.originZ - clearance) {
                    labels_[grid_.Index(column, row)] = BLOCKED;
                }
            }
        }
        for (const LevelObstacle& obstacle : level.obstacles) {
            grid_.ForCellsNear(obstacle.footprint, clearance,
                               [this](std::size_t index) { labels_[index] = BLOCKED; });
        }
        Label();
    }

    // The region of the cell under `point`; BLOCKED when it is blocked or off the map.
    std::int32_t RegionAt(Vector2 point) const {
        const int column = grid_.Column(point.x);
        const int row = grid_.Row(point.y);
        if (!grid_.Contains(column, row)) {
            return BLOCKED;
        }
        return labels_[grid_.Index(column, row)];
    }

    // Negative, so it can't equal a region number; those start at 1.
    static constexpr std::int32_t BLOCKED = -1;

private:
    // A passing state: once Label has run, each cell holds either BLOCKED or a region number.
    static constexpr std::int32_t FREE = 0;

    void Label() {
        std::int32_t next = 1;
        for (std::size_t cell = 0; cell < labels_.size(); ++cell) {
            if (labels_[cell] != FREE) {
                continue;
            }
            labels_[cell] = next;
            grid_.FillFrom(cell, [this, next](std::size_t index) {
                if (labels_[index] != FREE) {
                    return false;
                }
                labels_[index] = next;
                return true;
            });
            ++next;
        }
    }

    CellGrid grid_;
    std::vector<std::int32_t> labels_;
};

// Borrows its box from the level being checked, so it must not outlive that level.
struct NamedBox {
    std::string label;
    const OrientedBox* box;
};

}  // namespace

// The radius at the rear axle's centre from the steering geometry: a wheelbase of 2.6 m at 35
// degrees gives 2.6 / 0.700, about 3.71 m. A result of 0 means the data gives no usable turn, not
// that the car turns on the spot. The tangent has no finite value at 90 degrees, hence the upper
// bound.
float CatalogueCar::TurningRadiusM() const {
    if (wheelbaseM <= 0.0F || maxSteerAngleDegrees <= 0.0F || maxSteerAngleDegrees >= 90.0F) {
        return 0.0F;
    }
    return wheelbaseM / std::tan(maxSteerAngleDegrees * Mathf::Deg2Rad);
}

// Gives 0 for an empty catalogue. The longest car need not be the widest one.
float CarCatalogue::MaxLengthM() const {
    float longest = 0.0F;
    for (const CatalogueCar& car : cars) {
        longest = std::max(longest, car.lengthM);
    }
    return longest;
}

float CarCatalogue::MaxWidthM() const {
    float widest = 0.0F;
    for (const CatalogueCar& car : cars) {
        widest = std::max(widest, car.widthM);
    }
    return widest;
}

float CarCatalogue::MinWidthM() const {
    float narrowest = 0.0F;
    for (const CatalogueCar& car : cars) {
        narrowest = narrowest == 0.0F ? car.widthM : std::min(narrowest, car.widthM);
    }
    return narrowest;
}

// Trouble with the whole file is returned in `error` with no cars. A record without an integer ID
// or a numeric length and width is skipped without a message, and that becomes an error only when
// no car is left.
CarCatalogue ReadCarCatalogue(const std::filesystem::path& file) {
    CarCatalogue catalogue;
    std::ifstream in(file);
    if (!in.is_open()) {
        catalogue.error = file.string() + ": cannot be read";
        return catalogue;
    }
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
    // test catches.
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    // The order matters: `[]` on a const JSON object needs the key to exist, so `contains` must
    // come before it.
    if (document.is_discarded() || !document.is_object() || !document.contains("Data") ||
        !document["Data"].is_array()) {
        catalogue.error = file.string() + ": not a vehicle catalogue";
        return catalogue;
    }
    for (const nlohmann::json& record : document["Data"]) {
        if (!record.is_object() || !record.contains("physics") || !record.contains("vehicleID")) {
            continue;
        }
        const nlohmann::json& physics = record["physics"];
        const auto length = physics.find("lengthM");
        const auto width = physics.find("widthM");
        // The comparisons with `end()` come before the iterators are dereferenced, and the short
        // circuit relies on that order.
        if (!record["vehicleID"].is_number_integer() || length == physics.end() ||
            width == physics.end() || !length->is_number() || !width->is_number()) {
            continue;
        }
        CatalogueCar car{record["vehicleID"].get<int>(), length->get<float>(), width->get<float>()};
        const auto wheelbase = physics.find("wheelbaseM");
        const auto steer = physics.find("maxSteerAngleDegrees");
        // The steering values are taken as a pair, since a radius needs both. A car lacking either
        // still counts for the body size.
        if (wheelbase != physics.end() && steer != physics.end() && wheelbase->is_number() &&
            steer->is_number()) {
            car.wheelbaseM = wheelbase->get<float>();
            car.maxSteerAngleDegrees = steer->get<float>();
        }
        catalogue.cars.push_back(car);
    }
    if (catalogue.cars.empty()) {
        catalogue.error = file.string() + ": no car with a body size";
    }
    return catalogue;
}

LevelCheckOptions OptionsForCatalogue(const CarCatalogue& catalogue) {
    LevelCheckOptions options;
    options.carLengthM = catalogue.MaxLengthM();
    options.carWidthM = catalogue.MaxWidthM();
    options.narrowestCarWidthM = catalogue.MinWidthM();
    for (const CatalogueCar& car : catalogue.cars) {
        const float radius = car.TurningRadiusM() * TURN_SLIP_ALLOWANCE;
        if (radius > options.turningRadiusM) {
            options.turningRadiusM = radius;
            options.wheelbaseM = car.wheelbaseM;
        }
    }
    return options;
}

// Folders count modes from 1 and slots from 0: `type-2/level-7.tmj` gives mode 1, level 7. For
// other paths the result is empty, and Check then leaves out the comparison of properties with the
// file's place.
std::optional<LevelSlot> SlotFromPath(const std::filesystem::path& file) {
    const std::string folder = file.parent_path().filename().string();
    const std::string name = file.filename().string();
    int type = 0;
    int level = 0;
    char tail = 0;
    // The extra `%c` detects trailing text: `type-2` converts one value, `type-2x` two and is
    // refused. Rebuilding the file name refuses what sscanf lets through, such as `level-07.tmj`
    // or `level-7.tmj.bak`.
    if (std::sscanf(folder.c_str(), "type-%d%c", &type, &tail) != 1 ||
        std::sscanf(name.c_str(), "level-%d.tm%c", &level, &tail) != 2 || tail != 'j' ||
        name != "level-" + std::to_string(level) + ".tmj" || type < 1 || type > 4 || level < 1 ||
        level > 24) {
        return std::nullopt;
    }
    return LevelSlot{type - 1, level};
}

std::vector<LevelIssue> LevelChecker::Check(const LevelDescription& level,
                                            const std::optional<LevelSlot>& slot) const {
    std::vector<LevelIssue> issues;
    using Fault = LevelIssue::Fault;
    if (slot && (slot->mode != level.mode || slot->level != level.level)) {
        issues.push_back({Fault::Properties, "its properties say mode " +
                                                 std::to_string(level.mode) + " level " +
                                                 std::to_string(level.level) + ", its file mode " +
                                                 std::to_string(slot->mode) + " level " +
                                                 std::to_string(slot->level)});
    }
    const float expectedLimit = LevelContent::TimeLimitSeconds(level.mode, level.level);
    if (std::abs(level.timeLimitSeconds - expectedLimit) > 0.001F) {
        issues.push_back({Fault::TimeLimit, "time limit " + Fixed(level.timeLimitSeconds) +
                                                " s, expected " + Fixed(expectedLimit) + " s"});
    }
    if (level.targets.empty()) {
        issues.push_back({Fault::NoTarget, "no target"});
    }
    for (const LevelGate& gate : level.gates) {
        const bool known =
            std::any_of(level.targets.begin(), level.targets.end(),
                        [&](const LevelTarget& target) { return target.order == gate.target; });
        if (!known) {
            issues.push_back({Fault::Gate, "gate \"" + gate.name + "\" opens for target " +
                                               std::to_string(gate.target) +
                                               ", which does not exist"});
        }
    }
    CheckStart(level, issues);
    CheckBays(level, issues);
    CheckOverlaps(level, issues);
    CheckReachable(level, issues);
    CheckClosedEdge(level, issues);
    CheckDrivable(level, issues);
    return issues;
}

// With several starts the count is reported and the first is still examined; with none there is no
// car to place.
void LevelChecker::CheckStart(const LevelDescription& level,
                              std::vector<LevelIssue>& issues) const {
    if (level.starts.size() != 1) {
        issues.push_back({LevelIssue::Fault::Start,
                          level.starts.empty()
                              ? std::string("no start position")
                              : std::to_string(level.starts.size()) + " start positions"});
    }
    if (level.starts.empty()) {
        return;
    }
    const LevelStart& start = level.starts.front();
    // Half sizes, width first: at heading 0 the car points along +Z, which is the second component
    // here. A car of 1.9 x 4.8 m gives {0.95, 2.4}.
    const OrientedBox car{start.position,
                          {options_.carWidthM / 2.0F, options_.carLengthM / 2.0F},
                          start.headingDegrees};
    // Testing the corners is enough, as a rectangle whose corners lie within the map lies within
    // it entirely. The break keeps this to one issue even when several corners stick out.
    for (const Vector2& corner : car.Corners()) {
        if (std::abs(corner.x) > level.widthM / 2.0F || std::abs(corner.y) > level.heightM / 2.0F) {
            issues.push_back(
                {LevelIssue::Fault::StartBlocked, "the car at the start leaves the map"});
            break;
        }
    }
    for (const LevelObstacle& obstacle : level.obstacles) {
        // Overlap up to the tolerance is accepted, so a car that just touches an obstacle passes.
        // Each obstacle beyond it gets its own issue.
        if (OrientedBox::Penetration(car, obstacle.footprint) > options_.overlapToleranceM) {
            issues.push_back({LevelIssue::Fault::StartBlocked,
                              "the car at the start overlaps " +
                                  std::string(LevelContent::KindName(obstacle.kind)) + " \"" +
                                  obstacle.name + "\""});
        }
    }
}

// The margin is added once to each dimension, as the total room and not the room on either side: a
// car of 1.9 x 4.8 m with a margin of 0.5 m needs 2.4 x 5.3 m. Comparing short with short and long
// with long makes the bay's orientation irrelevant.
void LevelChecker::CheckBays(const LevelDescription& level, std::vector<LevelIssue>& issues) const {
    const float margin = LevelContent::BayMarginM(level.mode, level.level);
    const float needShort = options_.carWidthM + margin;
    const float needLong = options_.carLengthM + margin;
    for (const LevelTarget& target : level.targets) {
        if (target.bay.ShortSide() + SIZE_TOLERANCE_M < needShort ||
            target.bay.LongSide() + SIZE_TOLERANCE_M < needLong) {
            issues.push_back({LevelIssue::Fault::BaySize,
                              TargetLabel(target) + " is " + Fixed(target.bay.ShortSide()) + " x " +
                                  Fixed(target.bay.LongSide()) + " m, needs " + Fixed(needShort) +
                                  " x " + Fixed(needLong) + " m"});
        }
    }
}

// Bays, gate arms and obstacles go into one list, so the test also covers pairs of the same kind.
// The start is not among them; CheckStart handles it.
void LevelChecker::CheckOverlaps(const LevelDescription& level,
                                 std::vector<LevelIssue>& issues) const {
    std::vector<NamedBox> boxes;
    for (const LevelTarget& target : level.targets) {
        boxes.push_back({TargetLabel(target), &target.bay});
    }
    for (const LevelGate& gate : level.gates) {
        boxes.push_back({"gate \"" + gate.name + "\"", &gate.arm});
    }
    for (const LevelObstacle& obstacle : level.obstacles) {
        boxes.push_back(
            {std::string(LevelContent::KindName(obstacle.kind)) + " \"" + obstacle.name + "\"",
             &obstacle.footprint});
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Starting at `i + 1` visits each pair once and keeps a box from being compared with
        // itself; 40 boxes make 780 pairs.
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            if (OrientedBox::Penetration(*boxes[i].box, *boxes[j].box) >
                options_.overlapToleranceM) {
                issues.push_back(
                    {LevelIssue::Fault::Overlap, boxes[i].label + " overlaps " + boxes[j].label});
            }
        }
    }
}

void LevelChecker::CheckReachable(const LevelDescription& level,
                                  std::vector<LevelIssue>& issues) const {
    if (level.starts.empty() || level.targets.empty()) {
        return;
    }
    // Growing the obstacles by half the car's width lets the car be treated as a point. Its length
    // and turning circle play no part here; CheckDrivable takes those into account.
    const FreeSpace space(level, options_.gridCellM, options_.carWidthM / 2.0F);
    const std::int32_t startRegion = space.RegionAt(level.starts.front().position);
    if (startRegion == FreeSpace::BLOCKED) {
        issues.push_back(
            {LevelIssue::Fault::Unreachable, "no room for the car's width at the start"});
        // Without a start region each target would be reported as well, all for the same cause.
        return;
    }
    std::int32_t from = startRegion;
    std::string fromLabel = "the start";
    for (const LevelTarget& target : level.targets) {
        const std::int32_t region = space.RegionAt(target.bay.center);
        // `from` is never BLOCKED, so a target whose centre is blocked always differs from it and
        // is reported.
        if (region != from) {
            issues.push_back({LevelIssue::Fault::Unreachable,
                              TargetLabel(target) + " cannot be reached from " + fromLabel});
        }
        // Goes on from a target even when it was unreachable, so one barrier is not reported again
        // for each target behind it: from region 1, targets in regions 2, 2 and 1 give issues for
        // the first and the third. A blocked target has no region to go on from, so the previous
        // one stays.
        if (region != FreeSpace::BLOCKED) {
            from = region;
            fromLabel = TargetLabel(target);
        }
    }
}

void LevelChecker::CheckClosedEdge(const LevelDescription& level,
                                   std::vector<LevelIssue>& issues) const {
    ClosedEdgeOptions edge;
    edge.carWidthM =
        options_.narrowestCarWidthM > 0.0F ? options_.narrowestCarWidthM : options_.carWidthM;
    edge.cellM = options_.gridCellM;
    for (const EdgeGap& gap : FindEdgeGaps(level, edge)) {
        issues.push_back({LevelIssue::Fault::OpenEdge,
                          "the lot's edge is open on its " + gap.Describe() + ": a " +
                              Fixed(edge.carWidthM) + " m wide car leaves the lot there"});
    }
}

// Drives the targets in list order, each leg setting off from the way that led into the previous
// bay. It needs a positive radius and exactly one start, as the first leg must have a definite
// pose.
void LevelChecker::CheckDrivable(const LevelDescription& level,
                                 std::vector<LevelIssue>& issues) const {
    if (options_.turningRadiusM <= 0.0F || level.starts.size() != 1 || level.targets.empty()) {
        return;
    }
    // A level the width check already fails has nothing more to learn from the turning circle.
    for (const LevelIssue& issue : issues) {
        if (issue.fault == LevelIssue::Fault::StartBlocked ||
            issue.fault == LevelIssue::Fault::Unreachable) {
            return;
        }
    }
    DrivePlannerOptions planner;
    planner.car = {options_.carLengthM, options_.carWidthM, options_.wheelbaseM,
                   options_.turningRadiusM};
    planner.clearanceM = options_.driveClearanceM;
    // One planner serves the whole level; the legs differ only in the way and the bay passed to
    // it.
    const DrivePlanner drive(level, planner);
    // A way of a single pose: the first leg has nothing to retrace and must set off from the start
    // itself.
    std::vector<CarPose> way{{level.starts.front().position, level.starts.front().headingDegrees}};
    std::string fromLabel = "the start";
    for (const LevelTarget& target : level.targets) {
        const DriveLeg leg = drive.DriveOn(way, target.bay);
        if (leg.outcome != DriveLeg::Outcome::Driven) {
            // The ending tells the two failures apart: a plain bracket means the searches ran out
            // of poses, while a pose count means at least one hit its limit, so a way may still
            // exist.
            std::string message = TargetLabel(target) + " cannot be driven into from " + fromLabel +
                                  " (turning radius " + Fixed(options_.turningRadiusM) + " m";
            message +=
                leg.outcome == DriveLeg::Outcome::SearchExhausted
                    ? ", search exhausted after " + std::to_string(leg.expansions) + " poses)"
                    : ")";
            issues.push_back({LevelIssue::Fault::Undrivable, message});
            // The next leg would start from a pose the car never reached.
            return;
        }
        // Replaced, not extended: the next leg may back out along the way into this bay, but not
        // along earlier legs.
        way = leg.way;
        fromLabel = TargetLabel(target);
    }
}

// A file that yields no level reports just its reading errors. One that yields a level despite
// errors gets those as Structure issues, followed by the results of the content rules.
std::vector<LevelIssue> LevelChecker::CheckFile(const std::filesystem::path& file) const {
    const LevelContentResult read = LevelContent::Load(file);
    std::vector<LevelIssue> issues;
    if (!read.level) {
        for (const std::string& error : read.errors) {
            issues.push_back({LevelIssue::Fault::Unreadable, error});
        }
        return issues;
    }
    // The reader names the file in front of each message; the checker's line names it once.
    const std::string prefix = file.string() + ": ";
    for (const std::string& error : read.errors) {
        // `rfind` with position 0 tests for a prefix without searching further into the text. A
        // message lacking the prefix is kept whole.
        issues.push_back({LevelIssue::Fault::Structure,
                          error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error});
    }
    for (LevelIssue& issue : Check(*read.level, SlotFromPath(file))) {
        issues.push_back(std::move(issue));
    }
    return issues;
}

// Joins the messages on one line, as in `a.tmj: no target; no start position`. An empty list
// leaves just the source and its colon.
std::string FormatIssues(const std::string& source, const std::vector<LevelIssue>& issues) {
    std::string line = source + ":";
    for (std::size_t i = 0; i < issues.size(); ++i) {
        line += (i == 0 ? " " : "; ") + issues[i].message;
    }
    return line;
}

}  // namespace velmora::levelcheck
