// The content rules every career level must meet (docs/levels.md): a start clear of obstacles,
// bays large enough for the largest catalogue car with the level's margin, no overlapping objects,
// every target reachable in play order and drivable into with the widest-turning car, the right
// mode, level and time limit, and a lot whose edge no car gets through. Used by the checker
// tool and by the level generator, which refuses to write a level that breaks them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "DrivePlanner.h"
#include "platform/content/LevelContent.h"

namespace velmora::levelcheck {

struct CatalogueCar {
    int vehicleID = 0;
    float lengthM = 0.0F;
    float widthM = 0.0F;
    // 0 when the record leaves them out.
    float wheelbaseM = 0.0F;
    float maxSteerAngleDegrees = 0.0F;

    // The rear axle's turning radius at full lock, wheelbase / tan(steer angle); 0 when unknown.
    float TurningRadiusM() const;
};

struct CarCatalogue {
    std::vector<CatalogueCar> cars;
    // Empty when the catalogue was read.
    std::string error;

    // The longest length and the widest width of any car (they may belong to different cars).
    float MaxLengthM() const;
    float MaxWidthM() const;
    float MinWidthM() const;
};

// Reads the id, the body size and the steering geometry of every car of
// content/vehicles/all_vehicles.json.
CarCatalogue ReadCarCatalogue(const std::filesystem::path& file);

struct LevelCheckOptions {
    float carLengthM = 0.0F;
    float carWidthM = 0.0F;
    // The narrowest car, which finds any gap in the lot's edge first; 0 takes `carWidthM`.
    float narrowestCarWidthM = 0.0F;
    // The reachability grid's cell size.
    float gridCellM = 0.1F;
    // Objects may touch; they overlap when one reaches this far into the other.
    float overlapToleranceM = 0.01F;
    // The drive check's car turns about its rear axle, `wheelbaseM / 2` behind its centre, at this
    // radius; 0 leaves the drive check out.
    float wheelbaseM = 0.0F;
    float turningRadiusM = 0.0F;
    float driveClearanceM = 0.1F;
};

// The catalogue's worst case: the longest length, the widest width and the widest turn of any
// car (with that car's wheelbase), the turn grown by the tyres' slip at walking pace.
LevelCheckOptions OptionsForCatalogue(const CarCatalogue& catalogue);

struct LevelIssue {
    enum class Fault {
        Unreadable,
        Structure,
        Properties,
        TimeLimit,
        NoTarget,
        Start,
        StartBlocked,
        BaySize,
        Overlap,
        Gate,
        Unreachable,
        Undrivable,
        OpenEdge,
    };
    Fault fault = Fault::Unreadable;
    std::string message;
};

// Where a level file says it belongs: "type-<t>/level-<n>.tmj" gives mode t - 1 and level n.
struct LevelSlot {
    int mode = 0;
    int level = 0;
};
std::optional<LevelSlot> SlotFromPath(const std::filesystem::path& file);

class LevelChecker {
public:
    explicit LevelChecker(LevelCheckOptions options) : options_(options) {}

    // `slot`, when given, is the mode and level the level's properties must name.
    std::vector<LevelIssue> Check(const LevelDescription& level,
                                  const std::optional<LevelSlot>& slot = std::nullopt) const;
    // Reads the file first: a file that cannot be read is an Unreadable issue, a malformed object
    // a Structure issue (and the rest of the level is still checked).
    std::vector<LevelIssue> CheckFile(const std::filesystem::path& file) const;

private:
    void CheckStart(const LevelDescription& level, std::vector<LevelIssue>& issues) const;
    void CheckBays(const LevelDescription& level, std::vector<LevelIssue>& issues) const;
    void CheckOverlaps(const LevelDescription& level, std::vector<LevelIssue>& issues) const;
    void CheckReachable(const LevelDescription& level, std::vector<LevelIssue>& issues) const;
    void CheckDrivable(const LevelDescription& level, std::vector<LevelIssue>& issues) const;
    void CheckClosedEdge(const LevelDescription& level, std::vector<LevelIssue>& issues) const;

    LevelCheckOptions options_;
};

// "file: first issue; second issue", the checker's line for a failing level.
std::string FormatIssues(const std::string& source, const std::vector<LevelIssue>& issues);

}  // namespace velmora::levelcheck
