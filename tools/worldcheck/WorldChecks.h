// The open world's content rules: every spawn and respawn point lies on a road, with room for a
// car on both sides and nothing solid within reach; each respawn point lies in its own region;
// the roads make one network that joins both regions through the tunnel; and no solid thing
// stands in the lanes of any road. Each broken rule is one line naming the object and the place.
#pragma once

#include <string>
#include <vector>

#include "openworld/WorldDescription.h"

struct WorldCheckSummary {
    float roadLengthM = 0.0F;
    int roads = 0;
    int respawns = 0;
    int spawns = 0;
};

class WorldChecks {
public:
    // A point's clearance from the road's edge: half a car's width and a little.
    static constexpr float ROAD_EDGE_CLEARANCE_M = 1.1F;
    // Nothing solid nearer a spawn or respawn point than this (half a car's length and a margin).
    static constexpr float POINT_CLEARANCE_M = 3.0F;
    // A lane is clear for this much either side of a road's centre line.
    static constexpr float LANE_HALF_WIDTH_M = 1.2F;

    static std::vector<std::string> Check(const WorldDescription& world);
    static WorldCheckSummary Summarise(const WorldDescription& world);
};
