// The open world as data: content/world/world.tmj (a Tiled map, docs/world.md) read into plain
// records in world metres: the map regions with their skies, the roads as centre lines with a
// width, open squares and car parks, buildings, village houses, parked cars, street lights, trees,
// the tunnel through the ridge with its gates and reverb check points, trigger volumes that echo,
// the spawn points and each region's respawn points. Nothing here throws: a fault in one object is
// reported and the object left out; a map without a usable size or scale yields no world.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/LevelContent.h"  // velmora::OrientedBox
#include "platform/content/TiledMap.h"
#include "platform/runtime/Math.h"

struct WorldRegion {
    int index = 0;
    std::string name;
    velmora::OrientedBox area;
    velmora::Color zenith;
    velmora::Color horizon;
    velmora::Color ambient;
    float fogStartM = 100.0F;
    float fogEndM = 500.0F;
    float sunPitchDegrees = 45.0F;
    float sunYawDegrees = 0.0F;
};

// The point of the segment a-b nearest to `point`.
velmora::Vector2 ClosestPointOnSegment(velmora::Vector2 point, velmora::Vector2 a,
                                       velmora::Vector2 b);

struct WorldRoad {
    enum class Kind { Street, Country, Tunnel };
    std::string name;
    Kind kind = Kind::Street;
    float widthM = 0.0F;
    int region = 0;
    // The centre line, at least two points.
    std::vector<velmora::Vector2> points;

    // Distance from `point` to the centre line.
    float CentreDistance(velmora::Vector2 point) const;
    float LengthM() const;
};

struct WorldSquare {
    std::string name;
    // "plaza", "carpark", "covered", "park" or "green".
    std::string kind;
    velmora::OrientedBox area;
    int region = 0;
};

// A building, a house, the ridge, the tunnel tube, an edge barrier, a reverb volume.
struct WorldBlock {
    std::string name;
    velmora::OrientedBox footprint;
    float heightM = 0.0F;
    int style = 0;
};

struct WorldPoint {
    std::string name;
    velmora::Vector2 position;
    float headingDegrees = 0.0F;
    int region = 0;
    int style = 0;
    // A tree's size factor.
    float size = 1.0F;
    bool pine = false;
};

struct WorldTunnel {
    WorldBlock tube;
    velmora::Vector2 cityGate;
    velmora::Vector2 villageGate;
    float gateRadiusM = 5.0F;
    std::vector<velmora::Vector2> reverbPoints;
    float reverbRadiusM = 5.0F;
};

struct WorldDescription {
    float widthM = 0.0F;
    float heightM = 0.0F;
    std::vector<WorldRegion> regions;
    std::vector<WorldRoad> roads;
    std::vector<WorldSquare> squares;
    std::vector<WorldBlock> buildings;
    std::vector<WorldBlock> houses;
    std::vector<WorldBlock> ridges;
    std::vector<WorldBlock> barriers;
    std::vector<WorldBlock> reverbVolumes;
    std::vector<WorldPoint> parkedCars;
    std::vector<WorldPoint> lamps;
    std::vector<WorldPoint> trees;
    std::vector<WorldPoint> spawns;
    std::vector<WorldPoint> respawns;
    std::optional<WorldTunnel> tunnel;

    // The road whose surface holds `point` (within half its width of its centre line), else
    // nullptr; the first such road in file order.
    const WorldRoad* RoadAt(velmora::Vector2 point) const;
    const WorldRegion* Region(int index) const;
    float RoadLengthM() const;
};

struct WorldDescriptionResult {
    std::optional<WorldDescription> world;
    // Each names the source and the object; empty when the map was read cleanly.
    std::vector<std::string> errors;

    bool Ok() const { return world.has_value() && errors.empty(); }
};

class WorldContent {
public:
    // Relative to the content folder.
    static constexpr std::string_view WORLD_FILE = "world/world.tmj";

    static WorldDescriptionResult FromMap(const velmora::TiledMap& map,
                                          std::string_view sourceName);
    static WorldDescriptionResult Load(const std::filesystem::path& file);
};
