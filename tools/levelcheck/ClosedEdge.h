// ClosedEdge: whether a car can leave a level's lot. The narrowest car's centre is flood-filled
// from the start over a grid that reaches past the map's edge; only solid colliders block it
// (what a car cannot drive over: walls, barriers, parked cars, cones), grown by half that car's
// width. Kerbs are driven over and gates lift, so neither closes anything. Every place where the
// fill crosses the map's edge is a gap in the lot's boundary.
#pragma once

#include <string>
#include <vector>

#include "platform/content/LevelContent.h"

namespace velmora::levelcheck {

// The height of each kind's collider in the game (a parked car's is at least this), and the
// highest step a car drives over.
float ColliderHeightM(LevelObstacle::Kind kind);
constexpr float CLIMBABLE_STEP_M = 0.3F;
// Stops a car: its collider stands higher than a car climbs.
bool IsSolid(LevelObstacle::Kind kind);

struct EdgeGap {
    enum class Side { Top, Bottom, Left, Right };
    Side side = Side::Top;
    // Along the side in map metres (x for the top and bottom, y for the left and right sides, as
    // Tiled measures them): where the opening is, about as wide as the car plus its room to spare.
    float fromM = 0.0F;
    float toM = 0.0F;

    // "top side at x 10.00 to 12.50 m".
    std::string Describe() const;
};

struct ClosedEdgeOptions {
    // The narrowest car's width.
    float carWidthM = 0.0F;
    float cellM = 0.1F;
    // The car squeezes this much narrower than it is, so a gap the grid rounds down still counts.
    float toleranceM = 0.05F;
};

// The gaps through which the car gets from the start out of the lot; empty when the edge is closed
// (or the start itself is boxed in).
std::vector<EdgeGap> FindEdgeGaps(const LevelDescription& level, const ClosedEdgeOptions& options);

}  // namespace velmora::levelcheck
