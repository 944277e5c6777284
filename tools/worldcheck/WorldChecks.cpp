// The open world's content rules.
#include "WorldChecks.h"

#include "DrivePlanner.h"  // DistanceToBox

#include <algorithm>  // std::clamp, std::min
#include <cmath>      // std::abs
#include <cstdio>     // std::snprintf
#include <queue>

namespace {

using velmora::OrientedBox;
using velmora::Vector2;
using velmora::levelcheck::DistanceToBox;

std::string Place(Vector2 p) {
    char text[64];
    std::snprintf(text, sizeof(text), "(%.1f, %.1f)", static_cast<double>(p.x),
                  static_cast<double>(p.y));
    return text;
}

struct Solid {
    std::string what;
    OrientedBox footprint;
};

std::vector<Solid> Solids(const WorldDescription& world) {
    std::vector<Solid> solids;
    const auto blocks = [&solids](const std::vector<WorldBlock>& list, const char* what) {
        for (const WorldBlock& block : list) {
            solids.push_back({std::string(what) + " \"" + block.name + "\"", block.footprint});
        }
    };
    blocks(world.buildings, "building");
    blocks(world.houses, "house");
    blocks(world.ridges, "ridge");
    blocks(world.barriers, "barrier");
    for (const WorldPoint& car : world.parkedCars) {
        solids.push_back({"parked car at " + Place(car.position),
                          {car.position, {0.9F, 2.15F}, car.headingDegrees}});
    }
    for (const WorldPoint& lamp : world.lamps) {
        solids.push_back(
            {"street light at " + Place(lamp.position), {lamp.position, {0.15F, 0.15F}, 0.0F}});
    }
    for (const WorldPoint& tree : world.trees) {
        const float half = 0.2F * std::clamp(tree.size, 0.3F, 3.0F);
        solids.push_back({"tree at " + Place(tree.position), {tree.position, {half, half}, 0.0F}});
    }
    for (const WorldSquare& square : world.squares) {
        if (square.kind == "plaza") {
            // The fountain in its middle.
            solids.push_back(
                {"fountain of \"" + square.name + "\"", {square.area.center, {5.5F, 5.5F}, 0.0F}});
        }
    }
    return solids;
}

float SegmentPointDistance(Vector2 p, Vector2 a, Vector2 b) {
    return Vector2::Distance(p, ClosestPointOnSegment(p, a, b));
}

float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

float SegmentDistance(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    const float d1 = Cross(b - a, c - a);
    const float d2 = Cross(b - a, d - a);
    const float d3 = Cross(d - c, a - c);
    const float d4 = Cross(d - c, b - c);
    if (((d1 > 0.0F) != (d2 > 0.0F)) && ((d3 > 0.0F) != (d4 > 0.0F))) {
        return 0.0F;
    }
    return std::min({SegmentPointDistance(a, c, d), SegmentPointDistance(b, c, d),
                     SegmentPointDistance(c, a, b), SegmentPointDistance(d, a, b)});
}

// Two roads join where their surfaces meet.
bool Joined(const WorldRoad& a, const WorldRoad& b) {
    const float reach = (a.widthM + b.widthM) * 0.25F;
    for (std::size_t i = 1; i < a.points.size(); ++i) {
        for (std::size_t j = 1; j < b.points.size(); ++j) {
            if (SegmentDistance(a.points[i - 1], a.points[i], b.points[j - 1], b.points[j]) <=
                reach) {
                return true;
            }
        }
    }
    return false;
}

void CheckPoint(const WorldDescription& world, const std::vector<Solid>& solids,
                const WorldPoint& point, const char* kind, std::vector<std::string>& errors) {
    const std::string where =
        std::string(kind) + " \"" + point.name + "\" at " + Place(point.position);
    const WorldRoad* road = nullptr;
    for (const WorldRoad& candidate : world.roads) {
        if (candidate.CentreDistance(point.position) <=
            candidate.widthM * 0.5F - WorldChecks::ROAD_EDGE_CLEARANCE_M) {
            road = &candidate;
            break;
        }
    }
    if (road == nullptr) {
        errors.push_back(where + ": not on a road with room for a car");
    }
    for (const Solid& solid : solids) {
        if (DistanceToBox(solid.footprint, point.position) < WorldChecks::POINT_CLEARANCE_M) {
            errors.push_back(where + ": too near the " + solid.what);
        }
    }
    if (std::abs(point.position.x) > world.widthM * 0.5F ||
        std::abs(point.position.y) > world.heightM * 0.5F) {
        errors.push_back(where + ": outside the world");
    }
}

}  // namespace

std::vector<std::string> WorldChecks::Check(const WorldDescription& world) {
    std::vector<std::string> errors;
    const std::vector<Solid> solids = Solids(world);
    if (world.spawns.empty()) {
        errors.push_back("the world has no spawn point");
    }
    for (const WorldPoint& spawn : world.spawns) {
        CheckPoint(world, solids, spawn, "spawn point", errors);
    }
    for (const WorldPoint& respawn : world.respawns) {
        CheckPoint(world, solids, respawn, "respawn point", errors);
        const WorldRegion* region = world.Region(respawn.region);
        if (region == nullptr) {
            errors.push_back("respawn point \"" + respawn.name + "\" at " +
                             Place(respawn.position) + ": names region " +
                             std::to_string(respawn.region) + ", which the world lacks");
        } else if (!region->area.Contains(respawn.position)) {
            errors.push_back("respawn point \"" + respawn.name + "\" at " +
                             Place(respawn.position) + ": lies outside its region \"" +
                             region->name + "\"");
        }
    }
    for (const int index : {0, 1}) {
        const bool any = std::any_of(world.respawns.begin(), world.respawns.end(),
                                     [index](const WorldPoint& p) { return p.region == index; });
        if (!any) {
            errors.push_back("region " + std::to_string(index) + " has no respawn point");
        }
    }

    // Nothing solid in any lane.
    for (const WorldRoad& road : world.roads) {
        for (std::size_t i = 1; i < road.points.size(); ++i) {
            const Vector2 a = road.points[i - 1];
            const Vector2 b = road.points[i];
            const float length = Vector2::Distance(a, b);
            for (float d = 0.0F; d <= length; d += 2.0F) {
                const Vector2 at = Vector2::Lerp(a, b, length > 0.0F ? d / length : 0.0F);
                for (const Solid& solid : solids) {
                    if (DistanceToBox(solid.footprint, at) < LANE_HALF_WIDTH_M) {
                        errors.push_back("road \"" + road.name + "\" at " + Place(at) +
                                         ": blocked by the " + solid.what);
                        d = length + 1.0F;
                        break;
                    }
                }
            }
        }
    }

    // One network joining both regions through the tunnel.
    const std::size_t count = world.roads.size();
    std::vector<int> component(count, -1);
    int components = 0;
    for (std::size_t start = 0; start < count; ++start) {
        if (component[start] >= 0) {
            continue;
        }
        std::queue<std::size_t> open;
        open.push(start);
        component[start] = components;
        while (!open.empty()) {
            const std::size_t at = open.front();
            open.pop();
            for (std::size_t next = 0; next < count; ++next) {
                if (component[next] < 0 && Joined(world.roads[at], world.roads[next])) {
                    component[next] = components;
                    open.push(next);
                }
            }
        }
        ++components;
    }
    if (components > 1) {
        for (std::size_t i = 0; i < count; ++i) {
            if (component[i] != component[0]) {
                errors.push_back("road \"" + world.roads[i].name +
                                 "\" is not joined to the road network of \"" +
                                 world.roads[0].name + "\"");
            }
        }
    }
    const WorldRoad* tunnel = nullptr;
    for (const WorldRoad& road : world.roads) {
        if (road.kind == WorldRoad::Kind::Tunnel) {
            tunnel = &road;
        }
    }
    if (tunnel == nullptr || !world.tunnel) {
        errors.push_back("the world has no tunnel road and tunnel between its regions");
    } else {
        bool city = false;
        bool village = false;
        for (const WorldRoad& road : world.roads) {
            if (&road != tunnel && Joined(road, *tunnel)) {
                city = city || road.region == 0;
                village = village || road.region == 1;
            }
        }
        if (!city || !village) {
            errors.push_back("the tunnel road \"" + tunnel->name +
                             "\" does not join a city road to a village road");
        }
        const WorldTunnel& t = *world.tunnel;
        for (const Vector2 gate : {t.cityGate, t.villageGate}) {
            if (tunnel->CentreDistance(gate) > tunnel->widthM * 0.5F) {
                errors.push_back("the tunnel gate at " + Place(gate) +
                                 " is not on the tunnel road");
            }
        }
        if (Vector2::Distance(t.cityGate, t.villageGate) <= 2.0F * t.gateRadiusM) {
            errors.push_back("the tunnel gates' check circles overlap");
        }
    }
    return errors;
}

WorldCheckSummary WorldChecks::Summarise(const WorldDescription& world) {
    return {world.RoadLengthM(), static_cast<int>(world.roads.size()),
            static_cast<int>(world.respawns.size()), static_cast<int>(world.spawns.size())};
}
