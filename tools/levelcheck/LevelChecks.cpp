// The level content rules: geometry on oriented boxes and a flood fill of the free space.
#include "LevelChecks.h"

#include <algorithm>  // std::max, std::min
#include <cmath>      // std::floor, std::sqrt
#include <cstdint>    // std::int32_t
#include <cstdio>     // std::sscanf
#include <fstream>    // std::ifstream
#include <sstream>    // std::ostringstream
#include <vector>

#include <nlohmann/json.hpp>

namespace velmora::levelcheck {

namespace {

constexpr float SIZE_TOLERANCE_M = 0.001F;

std::string Fixed(float value) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(2);
    out << value;
    return out.str();
}

std::string TargetLabel(const LevelTarget& target) {
    return "target " + std::to_string(target.order) + " \"" + target.name + "\"";
}

// Distance from `point` to the box (0 inside it).
float DistanceToBox(const OrientedBox& box, Vector2 point) {
    const Vector2 offset = point - box.center;
    const float alongRight = std::abs(Vector2::Dot(offset, box.Right())) - box.halfSize.x;
    const float alongForward = std::abs(Vector2::Dot(offset, box.Forward())) - box.halfSize.y;
    const float dx = std::max(alongRight, 0.0F);
    const float dy = std::max(alongForward, 0.0F);
    return std::sqrt(dx * dx + dy * dy);
}

// A grid over the map: blocked cells are those whose centre lies within `clearance` of an obstacle
// or of the map's edge; free cells are labelled by the connected region (4-neighbours) they are in.
class FreeSpace {
public:
    FreeSpace(const LevelDescription& level, float cell, float clearance)
        : cell_(cell),
          originX_(-level.widthM / 2.0F),
          originZ_(-level.heightM / 2.0F),
          columns_(std::max(1, static_cast<int>(std::ceil(level.widthM / cell)))),
          rows_(std::max(1, static_cast<int>(std::ceil(level.heightM / cell)))),
          labels_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), FREE) {
        for (int row = 0; row < rows_; ++row) {
            for (int column = 0; column < columns_; ++column) {
                const Vector2 p = CellCenter(column, row);
                if (p.x < originX_ + clearance || p.x > -originX_ - clearance ||
                    p.y < originZ_ + clearance || p.y > -originZ_ - clearance) {
                    labels_[Index(column, row)] = BLOCKED;
                }
            }
        }
        for (const LevelObstacle& obstacle : level.obstacles) {
            Block(obstacle.footprint, clearance);
        }
        Label();
    }

    // The region of the cell under `point`; BLOCKED when it is blocked or off the map.
    std::int32_t RegionAt(Vector2 point) const {
        const int column = static_cast<int>(std::floor((point.x - originX_) / cell_));
        const int row = static_cast<int>(std::floor((point.y - originZ_) / cell_));
        if (column < 0 || row < 0 || column >= columns_ || row >= rows_) {
            return BLOCKED;
        }
        return labels_[Index(column, row)];
    }

    static constexpr std::int32_t BLOCKED = -1;

private:
    static constexpr std::int32_t FREE = 0;

    std::size_t Index(int column, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column);
    }
    Vector2 CellCenter(int column, int row) const {
        return {originX_ + (static_cast<float>(column) + 0.5F) * cell_,
                originZ_ + (static_cast<float>(row) + 0.5F) * cell_};
    }

    void Block(const OrientedBox& box, float clearance) {
        float minX = box.center.x;
        float maxX = box.center.x;
        float minZ = box.center.y;
        float maxZ = box.center.y;
        for (const Vector2& corner : box.Corners()) {
            minX = std::min(minX, corner.x);
            maxX = std::max(maxX, corner.x);
            minZ = std::min(minZ, corner.y);
            maxZ = std::max(maxZ, corner.y);
        }
        const int firstColumn =
            std::max(0, static_cast<int>(std::floor((minX - clearance - originX_) / cell_)));
        const int lastColumn = std::min(
            columns_ - 1, static_cast<int>(std::floor((maxX + clearance - originX_) / cell_)));
        const int firstRow =
            std::max(0, static_cast<int>(std::floor((minZ - clearance - originZ_) / cell_)));
        const int lastRow = std::min(
            rows_ - 1, static_cast<int>(std::floor((maxZ + clearance - originZ_) / cell_)));
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                if (DistanceToBox(box, CellCenter(column, row)) <= clearance) {
                    labels_[Index(column, row)] = BLOCKED;
                }
            }
        }
    }

    void Label() {
        std::int32_t next = 1;
        std::vector<std::size_t> stack;
        for (int row = 0; row < rows_; ++row) {
            for (int column = 0; column < columns_; ++column) {
                if (labels_[Index(column, row)] != FREE) {
                    continue;
                }
                labels_[Index(column, row)] = next;
                stack.push_back(Index(column, row));
                while (!stack.empty()) {
                    const std::size_t at = stack.back();
                    stack.pop_back();
                    const int c = static_cast<int>(at % static_cast<std::size_t>(columns_));
                    const int r = static_cast<int>(at / static_cast<std::size_t>(columns_));
                    const int neighbours[4][2] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
                    for (const auto& n : neighbours) {
                        if (n[0] < 0 || n[1] < 0 || n[0] >= columns_ || n[1] >= rows_) {
                            continue;
                        }
                        const std::size_t index = Index(n[0], n[1]);
                        if (labels_[index] == FREE) {
                            labels_[index] = next;
                            stack.push_back(index);
                        }
                    }
                }
                ++next;
            }
        }
    }

    float cell_;
    float originX_;
    float originZ_;
    int columns_;
    int rows_;
    std::vector<std::int32_t> labels_;
};

struct NamedBox {
    std::string label;
    const OrientedBox* box;
};

}  // namespace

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

CarCatalogue ReadCarCatalogue(const std::filesystem::path& file) {
    CarCatalogue catalogue;
    std::ifstream in(file);
    if (!in.is_open()) {
        catalogue.error = file.string() + ": cannot be read";
        return catalogue;
    }
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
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
        if (!record["vehicleID"].is_number_integer() || length == physics.end() ||
            width == physics.end() || !length->is_number() || !width->is_number()) {
            continue;
        }
        catalogue.cars.push_back(
            {record["vehicleID"].get<int>(), length->get<float>(), width->get<float>()});
    }
    if (catalogue.cars.empty()) {
        catalogue.error = file.string() + ": no car with a body size";
    }
    return catalogue;
}

std::optional<LevelSlot> SlotFromPath(const std::filesystem::path& file) {
    const std::string folder = file.parent_path().filename().string();
    const std::string name = file.filename().string();
    int type = 0;
    int level = 0;
    char tail = 0;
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
    return issues;
}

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
    const OrientedBox car{start.position,
                          {options_.carWidthM / 2.0F, options_.carLengthM / 2.0F},
                          start.headingDegrees};
    for (const Vector2& corner : car.Corners()) {
        if (std::abs(corner.x) > level.widthM / 2.0F || std::abs(corner.y) > level.heightM / 2.0F) {
            issues.push_back(
                {LevelIssue::Fault::StartBlocked, "the car at the start leaves the map"});
            break;
        }
    }
    for (const LevelObstacle& obstacle : level.obstacles) {
        if (OrientedBox::Penetration(car, obstacle.footprint) > options_.overlapToleranceM) {
            issues.push_back({LevelIssue::Fault::StartBlocked,
                              "the car at the start overlaps " +
                                  std::string(LevelContent::KindName(obstacle.kind)) + " \"" +
                                  obstacle.name + "\""});
        }
    }
}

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
    const FreeSpace space(level, options_.gridCellM, options_.carWidthM / 2.0F);
    const std::int32_t startRegion = space.RegionAt(level.starts.front().position);
    if (startRegion == FreeSpace::BLOCKED) {
        issues.push_back(
            {LevelIssue::Fault::Unreachable, "no room for the car's width at the start"});
        return;
    }
    std::int32_t from = startRegion;
    std::string fromLabel = "the start";
    for (const LevelTarget& target : level.targets) {
        const std::int32_t region = space.RegionAt(target.bay.center);
        if (region != from) {
            issues.push_back({LevelIssue::Fault::Unreachable,
                              TargetLabel(target) + " cannot be reached from " + fromLabel});
        }
        if (region != FreeSpace::BLOCKED) {
            from = region;
            fromLabel = TargetLabel(target);
        }
    }
}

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
        issues.push_back({LevelIssue::Fault::Structure,
                          error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error});
    }
    for (LevelIssue& issue : Check(*read.level, SlotFromPath(file))) {
        issues.push_back(std::move(issue));
    }
    return issues;
}

std::string FormatIssues(const std::string& source, const std::vector<LevelIssue>& issues) {
    std::string line = source + ":";
    for (std::size_t i = 0; i < issues.size(); ++i) {
        line += (i == 0 ? " " : "; ") + issues[i].message;
    }
    return line;
}

}  // namespace velmora::levelcheck
