// The open world's map as data: Tiled objects read into world records in metres, faults in single
// objects reported, and the content rules catching a point off the road or blocked, a region's
// point outside it, a road network split in two and a blocked lane.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "WorldChecks.h"
#include "openworld/WorldDescription.h"
#include "platform/content/TiledMap.h"

namespace {

using velmora::OrientedBox;
using velmora::Vector2;

// A 400 x 192 m map: one rotated building, a road, a respawn point, a region, and two faulty
// objects (a road of one point, an unknown type).
constexpr const char* MAP = R"({
  "type": "map", "version": "1.10", "orientation": "orthogonal", "width": 25, "height": 12,
  "tilewidth": 16, "tileheight": 16,
  "properties": [{"name": "pixelsPerMetre", "type": "float", "value": 1.0}],
  "layers": [{"id": 1, "name": "objects", "type": "objectgroup", "objects": [
    {"id": 1, "name": "Tower", "type": "building", "x": 210, "y": 90, "width": 20, "height": 10,
     "rotation": 90, "properties": [{"name": "height", "type": "float", "value": 30.5}]},
    {"id": 2, "name": "Main", "type": "road", "x": 0, "y": 96, "polyline": [{"x": 0, "y": 0}, {"x": 400, "y": 0}],
     "properties": [{"name": "width", "type": "float", "value": 12}, {"name": "kind", "type": "string", "value": "country"},
                    {"name": "region", "type": "int", "value": 1}]},
    {"id": 3, "name": "R", "type": "respawn", "point": true, "x": 250, "y": 98,
     "properties": [{"name": "heading", "type": "float", "value": 90}, {"name": "region", "type": "int", "value": 1}]},
    {"id": 4, "name": "Village", "type": "region", "x": 200, "y": 0, "width": 200, "height": 192,
     "properties": [{"name": "index", "type": "int", "value": 1}, {"name": "zenith", "type": "color", "value": "#ff336699"}]},
    {"id": 5, "name": "Stub", "type": "road", "x": 10, "y": 10, "polyline": [{"x": 0, "y": 0}]},
    {"id": 6, "name": "Thing", "type": "spaceship", "x": 10, "y": 10, "point": true}
  ]}]})";

TEST(WorldContentTest, ObjectsBecomeWorldRecordsInMetresAndFaultsAreReported) {
    const velmora::TiledMapResult read = velmora::TiledMapReader::Parse(MAP, "test.tmj");
    ASSERT_TRUE(read.Ok()) << read.error.message;
    const WorldDescriptionResult result = WorldContent::FromMap(*read.map, "test.tmj");
    ASSERT_TRUE(result.world);
    const WorldDescription& world = *result.world;
    EXPECT_EQ(world.widthM, 400.0F);
    EXPECT_EQ(world.heightM, 192.0F);
    // Turned 90 degrees about its top-left corner (210, 90): its centre lands at (205, 100).
    ASSERT_EQ(world.buildings.size(), 1U);
    const OrientedBox& tower = world.buildings[0].footprint;
    EXPECT_NEAR(tower.center.x, 5.0F, 1e-4F);
    EXPECT_NEAR(tower.center.y, -4.0F, 1e-4F);
    EXPECT_EQ(tower.halfSize.x, 10.0F);
    EXPECT_EQ(tower.halfSize.y, 5.0F);
    EXPECT_EQ(tower.yawDegrees, 90.0F);
    EXPECT_EQ(world.buildings[0].heightM, 30.5F);
    ASSERT_EQ(world.roads.size(), 1U);
    EXPECT_EQ(world.roads[0].kind, WorldRoad::Kind::Country);
    EXPECT_EQ(world.roads[0].points.front().x, -200.0F);
    EXPECT_EQ(world.roads[0].points.back().x, 200.0F);
    EXPECT_EQ(world.roads[0].points.back().y, 0.0F);
    ASSERT_EQ(world.respawns.size(), 1U);
    EXPECT_EQ(world.respawns[0].position.x, 50.0F);
    EXPECT_EQ(world.respawns[0].position.y, -2.0F);
    EXPECT_EQ(world.respawns[0].region, 1);
    EXPECT_EQ(world.RoadAt(world.respawns[0].position), &world.roads[0]);
    const WorldRegion* village = world.Region(1);
    ASSERT_NE(village, nullptr);
    EXPECT_NEAR(village->zenith.r, 0x33 / 255.0F, 1e-4F);
    EXPECT_NEAR(village->zenith.b, 0x99 / 255.0F, 1e-4F);
    ASSERT_EQ(result.errors.size(), 2U);
    EXPECT_NE(result.errors[0].find("\"Stub\""), std::string::npos);
    EXPECT_NE(result.errors[1].find("unknown type \"spaceship\""), std::string::npos);
}

// Two regions joined by a tunnel: a city street, the tunnel, a village road, a spawn and one
// respawn point in each region.
WorldRegion Region(int index, const char* name, Vector2 centre) {
    WorldRegion region;
    region.index = index;
    region.name = name;
    region.area = {centre, {100.0F, 100.0F}, 0.0F};
    return region;
}

WorldRoad Road(const char* name, WorldRoad::Kind kind, float width, int region,
               std::vector<Vector2> points) {
    WorldRoad road;
    road.name = name;
    road.kind = kind;
    road.widthM = width;
    road.region = region;
    road.points = std::move(points);
    return road;
}

WorldPoint Spot(const char* name, Vector2 at, int region) {
    WorldPoint point;
    point.name = name;
    point.position = at;
    point.headingDegrees = 90.0F;
    point.region = region;
    return point;
}

WorldBlock Block(const char* name, Vector2 centre, Vector2 half) {
    WorldBlock block;
    block.name = name;
    block.footprint = {centre, half, 0.0F};
    block.heightM = 10.0F;
    return block;
}

WorldDescription SmallWorld() {
    WorldDescription world;
    world.widthM = 400.0F;
    world.heightM = 200.0F;
    world.regions.push_back(Region(0, "City", {-100.0F, 0.0F}));
    world.regions.push_back(Region(1, "Village", {100.0F, 0.0F}));
    world.roads.push_back(
        Road("Street", WorldRoad::Kind::Street, 12.0F, 0, {{-190.0F, 0.0F}, {-40.0F, 0.0F}}));
    world.roads.push_back(
        Road("Tunnel", WorldRoad::Kind::Tunnel, 11.0F, 0, {{-40.0F, 0.0F}, {40.0F, 0.0F}}));
    world.roads.push_back(
        Road("Lane", WorldRoad::Kind::Country, 7.5F, 1, {{40.0F, 0.0F}, {190.0F, 0.0F}}));
    WorldTunnel tunnel;
    tunnel.tube = Block("Tunnel", {0.0F, 0.0F}, {40.0F, 6.0F});
    tunnel.cityGate = {-34.0F, 0.0F};
    tunnel.villageGate = {34.0F, 0.0F};
    world.tunnel = tunnel;
    world.spawns.push_back(Spot("Spawn", {-150.0F, -1.9F}, 0));
    world.respawns.push_back(Spot("City Respawn", {-100.0F, -1.9F}, 0));
    world.respawns.push_back(Spot("Village Respawn", {100.0F, -1.6F}, 1));
    return world;
}

TEST(WorldChecksTest, ASoundWorldPassesAndEachFaultIsNamed) {
    EXPECT_EQ(WorldChecks::Check(SmallWorld()), std::vector<std::string>{});
    struct Case {
        const char* fault;
        std::function<void(WorldDescription&)> spoil;
        const char* expected;
    };
    const Case cases[] = {
        {"respawn beside the road",
         [](WorldDescription& w) {
             w.respawns[0].position = {-100.0F, 30.0F};
         },
         "\"City Respawn\" at (-100.0, 30.0): not on a road"},
        {"respawn at the road's very edge",
         [](WorldDescription& w) {
             w.respawns[0].position = {-100.0F, 5.5F};
         },
         "not on a road with room"},
        {"a parked car on the spawn",
         [](WorldDescription& w) {
             w.parkedCars.push_back({"Car", {-148.0F, -1.9F}, 90.0F});
         },
         "spawn point \"Spawn\" at (-150.0, -1.9): too near the parked car"},
        {"a village point in the city",
         [](WorldDescription& w) {
             w.respawns[1].position = {-60.0F, -1.9F};
         },
         "outside its region \"Village\""},
        {"a region without respawns", [](WorldDescription& w) { w.respawns.pop_back(); },
         "region 1 has no respawn point"},
        {"the village road cut off",
         [](WorldDescription& w) {
             w.roads[2].points = {{60.0F, 50.0F}, {190.0F, 50.0F}};
         },
         "does not join a city road to a village road"},
        {"a building across the tunnel",
         [](WorldDescription& w) {
             w.buildings.push_back({"Block", {{0.0F, 0.0F}, {3.0F, 3.0F}, 0.0F}, 10.0F});
         },
         "road \"Tunnel\" at (-4.0, 0.0): blocked by the building \"Block\""},
        {"no tunnel", [](WorldDescription& w) { w.tunnel.reset(); }, "no tunnel road and tunnel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        WorldDescription world = SmallWorld();
        c.spoil(world);
        const std::vector<std::string> errors = WorldChecks::Check(world);
        const bool found = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.find(c.expected) != std::string::npos;
        });
        EXPECT_TRUE(found) << (errors.empty() ? std::string("no error") : errors.front());
    }
}

}  // namespace
