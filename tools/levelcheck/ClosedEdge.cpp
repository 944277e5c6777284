// The closed-edge check: a 4-connected flood fill of the car's centre over free cells, then the
// crossings of the map's edge merged into runs along each side.
#include "ClosedEdge.h"

#include <algorithm>  // std::max, std::min, std::sort
#include <cmath>      // std::ceil, std::floor
#include <cstdint>    // std::uint8_t
#include <sstream>    // std::ostringstream

#include "CellGrid.h"
#include "DrivePlanner.h"  // DistanceToBox

namespace velmora::levelcheck {

namespace {

// A parked car's collider is its catalogue car's height; every catalogue car is taller than this.
constexpr float PARKED_CAR_LOWEST_M = 1.0F;

enum Cell : std::uint8_t { OPEN = 0, BLOCKED = 1, REACHED = 2 };

class EdgeGrid {
public:
    EdgeGrid(const LevelDescription& level, float cell, float ring)
        : halfWidth_(level.widthM / 2.0F),
          halfHeight_(level.heightM / 2.0F),
          grid_(cell, -halfWidth_ - ring, -halfHeight_ - ring, level.widthM + 2.0F * ring,
                level.heightM + 2.0F * ring),
          cells_(grid_.size(), OPEN) {}

    void Block(const OrientedBox& box, float grow) {
        grid_.ForCellsNear(box, grow, [this](std::size_t index) { cells_[index] = BLOCKED; });
    }

    // False when the start's cell is blocked or off the grid.
    bool Fill(Vector2 start) {
        const int column = grid_.Column(start.x);
        const int row = grid_.Row(start.y);
        if (!grid_.Contains(column, row) || cells_[grid_.Index(column, row)] != OPEN) {
            return false;
        }
        cells_[grid_.Index(column, row)] = REACHED;
        grid_.FillFrom(grid_.Index(column, row), [this](std::size_t next) {
            if (cells_[next] != OPEN) {
                return false;
            }
            cells_[next] = REACHED;
            return true;
        });
        return true;
    }

    // Each reached cell inside the map next to a reached one outside it: a crossing of that side,
    // at the inside cell's place along it in map metres.
    std::vector<std::pair<EdgeGap::Side, float>> Crossings() const {
        std::vector<std::pair<EdgeGap::Side, float>> crossings;
        for (int row = 0; row < grid_.rows; ++row) {
            for (int column = 0; column < grid_.columns; ++column) {
                const Vector2 p = grid_.Center(column, row);
                if (cells_[grid_.Index(column, row)] != REACHED || !Inside(p)) {
                    continue;
                }
                const auto outsideReached = [&](int c, int r) {
                    return grid_.Contains(c, r) && cells_[grid_.Index(c, r)] == REACHED &&
                           !Inside(grid_.Center(c, r));
                };
                const float mapX = p.x + halfWidth_;
                const float mapY = halfHeight_ - p.y;
                if (outsideReached(column, row + 1)) {
                    crossings.emplace_back(EdgeGap::Side::Top, mapX);
                }
                if (outsideReached(column, row - 1)) {
                    crossings.emplace_back(EdgeGap::Side::Bottom, mapX);
                }
                if (outsideReached(column - 1, row)) {
                    crossings.emplace_back(EdgeGap::Side::Left, mapY);
                }
                if (outsideReached(column + 1, row)) {
                    crossings.emplace_back(EdgeGap::Side::Right, mapY);
                }
            }
        }
        return crossings;
    }

private:
    bool Inside(Vector2 p) const {
        return p.x > -halfWidth_ && p.x < halfWidth_ && p.y > -halfHeight_ && p.y < halfHeight_;
    }

    float halfWidth_;
    float halfHeight_;
    CellGrid grid_;
    std::vector<std::uint8_t> cells_;
};

const char* SideName(EdgeGap::Side side) {
    switch (side) {
        case EdgeGap::Side::Top:
            return "top";
        case EdgeGap::Side::Bottom:
            return "bottom";
        case EdgeGap::Side::Left:
            return "left";
        case EdgeGap::Side::Right:
            return "right";
    }
    return "";
}

}  // namespace

float ColliderHeightM(LevelObstacle::Kind kind) {
    switch (kind) {
        case LevelObstacle::Kind::Cone:
            return 0.7F;
        case LevelObstacle::Kind::Barrier:
            return 1.0F;
        case LevelObstacle::Kind::Wall:
            return 3.0F;
        case LevelObstacle::Kind::ParkedCar:
            return PARKED_CAR_LOWEST_M;
        case LevelObstacle::Kind::Kerb:
            return 0.15F;
    }
    return 0.0F;
}

bool IsSolid(LevelObstacle::Kind kind) {
    return ColliderHeightM(kind) > CLIMBABLE_STEP_M;
}

std::string EdgeGap::Describe() const {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(2);
    out << SideName(side) << " side at "
        << (side == Side::Top || side == Side::Bottom ? "x " : "y ") << fromM << " to " << toM
        << " m";
    return out.str();
}

std::vector<EdgeGap> FindEdgeGaps(const LevelDescription& level, const ClosedEdgeOptions& options) {
    if (level.starts.empty() || options.carWidthM <= 0.0F || options.cellM <= 0.0F) {
        return {};
    }
    const float half = std::max(options.cellM, options.carWidthM / 2.0F - options.toleranceM);
    EdgeGrid grid(level, options.cellM, half + 3.0F * options.cellM);
    for (const LevelObstacle& obstacle : level.obstacles) {
        if (IsSolid(obstacle.kind)) {
            grid.Block(obstacle.footprint, half);
        }
    }
    if (!grid.Fill(level.starts.front().position)) {
        return {};
    }
    auto crossings = grid.Crossings();
    std::sort(crossings.begin(), crossings.end());
    // Neighbouring crossings of a side make one gap; the car's centre passes along the run, so the
    // opening reaches half the car further at both ends.
    const float reach = options.carWidthM / 2.0F;
    std::vector<EdgeGap> gaps;
    for (const auto& [side, at] : crossings) {
        if (!gaps.empty() && gaps.back().side == side &&
            at - (gaps.back().toM - reach) <= 1.5F * options.cellM) {
            gaps.back().toM = at + reach;
            continue;
        }
        gaps.push_back({side, at - reach, at + reach});
    }
    for (EdgeGap& gap : gaps) {
        const float length = gap.side == EdgeGap::Side::Top || gap.side == EdgeGap::Side::Bottom
                                 ? level.widthM
                                 : level.heightM;
        gap.fromM = std::max(0.0F, gap.fromM);
        gap.toM = std::min(length, gap.toM);
    }
    return gaps;
}

}  // namespace velmora::levelcheck
