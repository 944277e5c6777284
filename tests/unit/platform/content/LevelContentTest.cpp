// LevelContent: map objects to world-metre records (rotation about Tiled's corner, the flipped
// y axis, the centred origin), play order, structural faults, the oriented-box overlap test and
// the mapping of level addresses to files.
#include <gtest/gtest.h>

#include <algorithm>  // std::any_of
#include <filesystem>
#include <string>

#include "platform/content/LevelContent.h"

namespace {

using velmora::LevelContent;
using velmora::LevelObstacle;
using velmora::OrientedBox;
using velmora::Vector2;

// A 20 x 30 m map (32 px per metre) holding the given objects.
std::string MapWith(const std::string& objects, const std::string& extraMapFields = "") {
    // Any extraMapFields text is spliced in just before "properties", so a non-empty value must
    // end with a comma. The objects text is a bare comma-separated list that may be empty. The
    // fixed slot, mode 2 and level 7, lies inside the accepted ranges, so faults found in the
    // result come from the objects a test passes in.
    return R"({"type": "map", "version": "1.8", "orientation": "orthogonal", "width": 20, "height": 30,
              "tilewidth": 32, "tileheight": 32, )" +
           extraMapFields + R"("properties": [{"name": "mode", "type": "int", "value": 2},
              {"name": "level", "type": "int", "value": 7}],
              "layers": [{"name": "objects", "type": "objectgroup", "objects": [)" +
           objects + "]}]}";
}

// A parse failure is recorded as a non-fatal failure and an empty result is returned. This keeps
// *map.map from being read when there is no map, and the calling test then fails on its own checks
// too.
velmora::LevelContentResult Read(const std::string& json) {
    const auto map = velmora::TiledMapReader::Parse(json, "level.tmj");
    EXPECT_TRUE(map.Ok()) << map.error.message;
    return map.Ok() ? LevelContent::FromMap(*map.map, "level.tmj") : velmora::LevelContentResult{};
}

// One matching message is enough, so tests depend neither on the order of the errors nor on how
// many there are. With no errors at all the answer is false.
bool HasError(const velmora::LevelContentResult& result, const std::string& fragment) {
    return std::any_of(result.errors.begin(), result.errors.end(), [&](const std::string& error) {
        return error.find(fragment) != std::string::npos;
    });
}

TEST(LevelContentTest, ReadsEveryObjectOfTheFixtureInWorldMetres) {
    const auto result =
        LevelContent::Load(std::filesystem::path(VELMORA_TEST_LEVEL_FIXTURES) / "good.tmj");
    // This has to be an ASSERT because the level is dereferenced on the next line. The message
    // picks the first error only when there is one, since front() on an empty list is undefined.
    ASSERT_TRUE(result.Ok()) << (result.errors.empty() ? "" : result.errors.front());
    const velmora::LevelDescription& level = *result.level;
    EXPECT_EQ(level.mode, 0);
    EXPECT_EQ(level.level, 1);
    EXPECT_EQ(level.title, "Fixture");
    EXPECT_FLOAT_EQ(level.widthM, 20.0F);
    EXPECT_FLOAT_EQ(level.heightM, 30.0F);

    // The bay's corner is at (8, 3) m on the map, 3.6 x 6.8 m: its centre (9.8, 6.4) lies at
    // world X = 9.8 - 10, Z = 15 - 6.4.
    ASSERT_EQ(level.targets.size(), 1U);
    const velmora::LevelTarget& target = level.targets[0];
    EXPECT_EQ(target.name, "Target 1");
    EXPECT_EQ(target.lettering, "P");
    EXPECT_NEAR(target.bay.center.x, -0.2F, 1e-4F);
    EXPECT_NEAR(target.bay.center.y, 8.6F, 1e-4F);
    // The sides are compared as shorter and longer, so the check holds whichever of the box's own
    // axes carries the length.
    EXPECT_NEAR(target.bay.ShortSide(), 3.6F, 1e-4F);
    EXPECT_NEAR(target.bay.LongSide(), 6.8F, 1e-4F);

    ASSERT_EQ(level.starts.size(), 1U);
    // The same conversion read backwards: world (0, -9) is the map point x = 0 + 10 = 10 m, y = 15
    // + 9 = 24 m, near the bottom edge of the 30 m map. The y member of a ground Vector2 holds
    // world Z.
    EXPECT_NEAR(level.starts[0].position.x, 0.0F, 1e-4F);
    EXPECT_NEAR(level.starts[0].position.y, -9.0F, 1e-4F);
    EXPECT_FLOAT_EQ(level.starts[0].headingDegrees, 0.0F);

    ASSERT_EQ(level.gates.size(), 1U);
    EXPECT_EQ(level.gates[0].hinge, velmora::LevelGate::Hinge::Left);
    EXPECT_EQ(level.gates[0].target, 1);
    EXPECT_FLOAT_EQ(level.gates[0].finalGateAngle, -50.0F);
    EXPECT_FLOAT_EQ(level.gates[0].gateAnimationDuration, 2.0F);

    ASSERT_EQ(level.obstacles.size(), 5U);
    // Returns a copy of the first obstacle of the given kind. The kind must be present in the
    // fixture, because the iterator is dereferenced without comparing it with end().
    const auto find = [&](LevelObstacle::Kind kind) {
        return *std::find_if(level.obstacles.begin(), level.obstacles.end(),
                             [&](const LevelObstacle& obstacle) { return obstacle.kind == kind; });
    };
    const LevelObstacle cone = find(LevelObstacle::Kind::Cone);
    // World (5, -1) is the map point (15, 16) m: 15 - 10 = 5 and 15 - 16 = -1.
    EXPECT_NEAR(cone.footprint.center.x, 5.0F, 1e-4F);
    EXPECT_NEAR(cone.footprint.center.y, -1.0F, 1e-4F);
    EXPECT_FLOAT_EQ(cone.footprint.ShortSide(), LevelContent::CONE_SIZE_M);
    // carId is optional. Comparing it with 8 also fails when it is empty, so the parked car needs
    // no separate has_value() check, while the wall must have no id at all.
    EXPECT_EQ(find(LevelObstacle::Kind::ParkedCar).carId, 8);
    EXPECT_FALSE(find(LevelObstacle::Kind::Wall).carId.has_value());
    // The kerb runs the full 20 m width of the map.
    EXPECT_NEAR(find(LevelObstacle::Kind::Kerb).footprint.LongSide(), 20.0F, 1e-4F);
}

TEST(LevelContentTest, TurnsRectanglesAboutTheirTopLeftCornerClockwise) {
    // Corner (10, 5) m, 4 x 2 m, turned 90 degrees: on the map it covers x 8..10, y 5..9.
    const auto result = Read(MapWith(R"({"id": 1, "type": "wall", "x": 320, "y": 160, "width": 128,
                                         "height": 64, "rotation": 90})"));
    ASSERT_TRUE(result.Ok());
    const OrientedBox& box = result.level->obstacles.at(0).footprint;
    // The pixels give a corner at 320 / 32 = 10, 160 / 32 = 5 and a size of 4 x 2 m. The unturned
    // offset from corner to centre, (2, 1), becomes (-1, 2) after a clockwise quarter turn with y
    // pointing down. The centre is then (9, 7) on the map, or X = 9 - 10 = -1 and Z = 15 - 7 = 8
    // in the world. Turning about the centre instead would leave it at (12, 6).
    EXPECT_NEAR(box.center.x, -1.0F, 1e-4F);
    EXPECT_NEAR(box.center.y, 8.0F, 1e-4F);
    // The extremes start far outside the map so that the first corner replaces them. Taking bounds
    // over all corners makes the check independent of the order in which Corners() lists them.
    float minX = 1e9F, maxX = -1e9F, minZ = 1e9F, maxZ = -1e9F;
    for (const Vector2& corner : box.Corners()) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minZ = std::min(minZ, corner.y);
        maxZ = std::max(maxZ, corner.y);
    }
    EXPECT_NEAR(minX, -2.0F, 1e-4F);
    EXPECT_NEAR(maxX, 0.0F, 1e-4F);
    // The flipped axis swaps the ends: map y 9 becomes the lower bound, 15 - 9 = 6, and map y 5
    // the upper one, 15 - 5 = 10.
    EXPECT_NEAR(minZ, 6.0F, 1e-4F);
    EXPECT_NEAR(maxZ, 10.0F, 1e-4F);
    // Both points tell a turned box from an unturned one. The first is 1.9 m from the centre along
    // Z, within the turned half length of 2 but beyond the unturned half depth of 1. The second is
    // 1.5 m away along X, where the turned box reaches only 1 m and an unturned one would reach 2.
    EXPECT_TRUE(box.Contains({-1.0F, 9.9F}));
    EXPECT_FALSE(box.Contains({-2.5F, 8.0F}));
}

TEST(LevelContentTest, OrdersTargetsByTheirOrderAndRejectsDuplicates) {
    // Placeholders are used because the id occurs twice, in "id" and in "name", and the tests
    // later recognise a target by that name.
    const std::string target =
        R"({"id": %ID%, "name": "Target %ID%", "type": "target", "x": 0, "y": 0,
        "width": 32, "height": 32, "properties": [{"name": "order", "type": "int", "value": %ORDER%}]})";
    auto make = [&](int id, int order) {
        std::string text = target;
        // Each pass replaces one %ID%, whose length is 4, and searches again from the start. The
        // loop ends because the digits put in never form a new placeholder. %ORDER% occurs once,
        // so a single replacement of 7 characters does for it.
        for (std::size_t at; (at = text.find("%ID%")) != std::string::npos;)
            text.replace(at, 4, std::to_string(id));
        text.replace(text.find("%ORDER%"), 7, std::to_string(order));
        return text;
    };
    // The file order 1, 2, 3 carries play orders 3, 1, 2, so the expected sequence is Target 2,
    // Target 3, Target 1. A list left in file order would fail at the first name.
    const auto ordered = Read(MapWith(make(1, 3) + "," + make(2, 1) + "," + make(3, 2)));
    ASSERT_TRUE(ordered.Ok());
    ASSERT_EQ(ordered.level->targets.size(), 3U);
    EXPECT_EQ(ordered.level->targets[0].name, "Target 2");
    EXPECT_EQ(ordered.level->targets[1].name, "Target 3");
    EXPECT_EQ(ordered.level->targets[2].name, "Target 1");

    const auto duplicate = Read(MapWith(make(1, 1) + "," + make(2, 1)));
    EXPECT_TRUE(HasError(duplicate, "two targets have order 1"));
}

TEST(LevelContentTest, ReportsStructuralFaultsAndKeepsTheRest) {
    // The object is JSON appended after a valid one. The fragment is a piece of the message
    // expected for it, not the full text.
    struct Case {
        std::string object;
        const char* fragment;
    };
    const Case cases[] = {
        {R"({"id": 4, "name": "Tree", "type": "tree", "x": 0, "y": 0})",
         "object 4 \"Tree\": unknown object type \"tree\""},
        {R"({"id": 4, "type": "", "x": 0, "y": 0})", "unknown object type \"\""},
        {R"({"id": 4, "type": "target", "x": 0, "y": 0, "width": 32, "height": 32})",
         "needs an int property \"order\""},
        {R"({"id": 4, "type": "target", "point": true, "x": 0, "y": 0,
             "properties": [{"name": "order", "type": "int", "value": 1}]})",
         "a target must be a rectangle"},
        {R"({"id": 4, "type": "start", "x": 0, "y": 0, "width": 32, "height": 32,
             "properties": [{"name": "heading", "type": "float", "value": 0}]})",
         "the start must be a point"},
        {R"({"id": 4, "type": "start", "point": true, "x": 0, "y": 0})",
         "needs a float property \"heading\""},
        {R"({"id": 4, "type": "gate", "x": 0, "y": 0, "width": 32, "height": 8,
             "properties": [{"name": "hinge", "type": "string", "value": "middle"},
                            {"name": "target", "type": "int", "value": 1}]})",
         "\"hinge\" \"left\" or \"right\""},
        {R"({"id": 4, "type": "gate", "x": 0, "y": 0, "width": 32, "height": 8,
             "properties": [{"name": "hinge", "type": "string", "value": "left"}]})",
         "needs an int property \"target\""},
        {R"({"id": 4, "type": "wall", "x": 0, "y": 0, "polygon": [{"x": 0, "y": 0}, {"x": 9, "y": 0}, {"x": 0, "y": 9}]})",
         "a wall must be a rectangle"},
        {R"({"id": 4, "type": "parked_car", "ellipse": true, "x": 0, "y": 0, "width": 9, "height": 9})",
         "a parked_car must be a rectangle"},
    };
    // This sound object comes first in each map. Finding exactly one obstacle afterwards shows
    // that a faulty neighbour neither discards it nor, for the bad wall and parked car, adds an
    // obstacle of its own.
    const std::string kept =
        R"({"id": 1, "type": "barrier", "x": 0, "y": 0, "width": 64, "height": 16})";
    for (const Case& c : cases) {
        const auto result = Read(MapWith(kept + "," + c.object));
        // A level and errors can be present together: has_value() is true here while Ok() is
        // false. Callers that need a faultless level must therefore ask Ok(), not just whether
        // there is a level.
        ASSERT_TRUE(result.level.has_value()) << c.object;
        EXPECT_FALSE(result.Ok()) << c.object;
        EXPECT_TRUE(HasError(result, c.fragment))
            << c.object << " -> " << (result.errors.empty() ? "" : result.errors.front());
        EXPECT_EQ(result.level->obstacles.size(), 1U) << c.object;
    }
}

TEST(LevelContentTest, LeavesOutObjectsBeyondReachAndNumbersBeyondRange) {
    const std::string kept =
        R"({"id": 1, "type": "barrier", "x": 0, "y": 0, "width": 64, "height": 16})";
    const char* const objects[] = {
        R"({"id": 4, "type": "wall", "x": 1e300, "y": 0, "width": 32, "height": 32})",
        R"({"id": 4, "type": "wall", "x": 0, "y": -320032, "width": 32, "height": 32})",
        R"({"id": 4, "type": "wall", "x": 0, "y": 0, "width": 1e39, "height": 32})",
        R"({"id": 4, "type": "wall", "x": 0, "y": 0, "width": 32, "height": 32, "rotation": 1e40})",
        R"({"id": 4, "type": "start", "point": true, "x": -1e20, "y": 0,
            "properties": [{"name": "heading", "type": "float", "value": 0}]})",
    };
    for (const char* object : objects) {
        const auto result = Read(MapWith(kept + "," + object));
        ASSERT_TRUE(result.level.has_value()) << object;
        EXPECT_TRUE(HasError(result, "object 4: its place or size lies beyond 10000 m")) << object;
        EXPECT_EQ(result.level->obstacles.size(), 1U) << object;
        EXPECT_TRUE(result.level->starts.empty()) << object;
    }

    // Numbers a float would hold as infinite, or an int cut to another number.
    const auto heading = Read(MapWith(kept + "," + R"({"id": 4, "type": "start", "point": true,
        "x": 0, "y": 0, "properties": [{"name": "heading", "type": "float", "value": 1e300}]})"));
    EXPECT_TRUE(HasError(heading, "object 4: property \"heading\" lies beyond 1000000 either way"));
    EXPECT_TRUE(heading.level->starts.empty());
    const auto order = Read(MapWith(kept + "," + R"({"id": 4, "type": "target", "x": 0, "y": 0,
        "width": 32, "height": 32, "properties": [{"name": "order", "type": "int", "value": 4294967297}]})"));
    EXPECT_TRUE(HasError(order, "object 4: property \"order\" lies beyond 1000000 either way"));
    EXPECT_TRUE(order.level->targets.empty());
    const auto limit =
        Read(R"({"type": "map", "version": "1.8", "orientation": "orthogonal", "width": 4,
        "height": 4, "tilewidth": 32, "tileheight": 32, "layers": [],
        "properties": [{"name": "timeLimit", "type": "float", "value": -1e39}]})");
    EXPECT_FALSE(limit.level.has_value());
    EXPECT_TRUE(HasError(limit, "map property \"timeLimit\" lies beyond 1000000 either way"));
}

TEST(LevelContentTest, RejectsMapsWithoutAUsableFrameOrSlot) {
    const auto isometric =
        Read(R"({"type": "map", "version": "1.8", "orientation": "isometric", "width": 4,
        "height": 4, "tilewidth": 32, "tileheight": 16, "layers": []})");
    EXPECT_FALSE(isometric.level.has_value());
    EXPECT_TRUE(HasError(isometric, "not \"orthogonal\""));

    const auto oblong =
        Read(R"({"type": "map", "version": "1.8", "orientation": "orthogonal", "width": 4,
        "height": 4, "tilewidth": 32, "tileheight": 16, "layers": []})");
    EXPECT_FALSE(oblong.level.has_value());
    EXPECT_TRUE(HasError(oblong, "square"));

    const auto noSlot =
        Read(R"({"type": "map", "version": "1.8", "orientation": "orthogonal", "width": 4,
        "height": 4, "tilewidth": 32, "tileheight": 32, "layers": [],
        "properties": [{"name": "mode", "type": "int", "value": 4}]})");
    EXPECT_TRUE(HasError(noSlot, "\"mode\" must be an int from 0 to 3"));
    EXPECT_TRUE(HasError(noSlot, "\"level\" must be an int from 1 to 24"));

    for (const char* size :
         {R"("width": 0, "height": 4)", R"("width": 4, "height": -3)",
          R"("width": 1001, "height": 4)", R"("width": 4, "height": 2000000000)"}) {
        const auto lot =
            Read(std::string(R"({"type": "map", "version": "1.8", "orientation": "orthogonal", )") +
                 size + R"(, "tilewidth": 32, "tileheight": 32, "layers": []})");
        EXPECT_FALSE(lot.level.has_value()) << size;
        EXPECT_TRUE(HasError(lot, "is not between 1 and 1000 m a side")) << size;
    }
}

TEST(OrientedBoxTest, PenetrationSeparatesTouchingOverlappingAndDiagonalBoxes) {
    struct Case {
        const char* what;
        OrientedBox a;
        OrientedBox b;
        bool overlaps;
    };
    // A box is written as centre, half sizes and degrees. Half widths 1 + 1 make boxes 2 m apart
    // just touch, and 1.9 m leaves a 0.1 m overlap. After a quarter turn the second box reaches 2
    // m along X, so 3.05 m clears 1 + 2 = 3 and 2.9 m does not. The diagonal pair also fixes the
    // sense of rotation: clockwise turning puts the 2.26 m between centres across the thin sides,
    // which reach only 0.5 + 0.5 m.
    const Case cases[] = {
        {"side by side, sharing an edge", {{0, 0}, {1, 2}, 0}, {{2, 0}, {1, 2}, 0}, false},
        {"reaching 0.1 m into each other", {{0, 0}, {1, 2}, 0}, {{1.9F, 0}, {1, 2}, 0}, true},
        {"one inside the other", {{0, 0}, {3, 3}, 0}, {{0.5F, 0.5F}, {0.2F, 0.2F}, 45}, true},
        {"a box turned a quarter turn fits beside",
         {{0, 0}, {1, 2}, 0},
         {{3.05F, 0}, {1, 2}, 90},
         false},
        {"a box turned a quarter turn reaches in",
         {{0, 0}, {1, 2}, 0},
         {{2.9F, 0}, {1, 2}, 90},
         true},
        // Their axis-aligned bounds overlap, the boxes themselves do not.
        {"diagonal neighbours", {{0, 0}, {0.5F, 2}, 45}, {{1.6F, -1.6F}, {0.5F, 2}, 45}, false},
    };
    for (const Case& c : cases) {
        // The 0.01 m threshold keeps a shared edge, where the depth is zero apart from rounding,
        // from counting as an overlap. The second check requires the same depth whichever box is
        // passed first.
        EXPECT_EQ(OrientedBox::Penetration(c.a, c.b) > 0.01F, c.overlaps) << c.what;
        EXPECT_FLOAT_EQ(OrientedBox::Penetration(c.a, c.b), OrientedBox::Penetration(c.b, c.a))
            << c.what;
    }
}

TEST(LevelContentTest, MapsLevelAddressesToLevelFiles) {
    // The first argument is the type number printed in the address, 1 to 4, whereas BayMarginM and
    // TimeLimitSeconds are called below with modes counted from 0.
    EXPECT_EQ(LevelContent::LevelAddress(1, 1),
              "Assets/Prefabs/GAME_LEVELS/Type 1/Level (1).prefab");
    EXPECT_EQ(LevelContent::LevelAddress(4, 24),
              "Assets/Prefabs/GAME_LEVELS/Type 4/Level (24).prefab");
    struct Case {
        const char* address;
        const char* file;
    };
    // An address has to match as a whole and in one spelling. The refused rows cover numbers just
    // outside types 1 to 4 and levels 1 to 24, a leading zero, a minus sign, text after ".prefab",
    // missing parentheses, another kind of asset and empty text. A null file means that no path
    // may come back.
    const Case cases[] = {
        {"Assets/Prefabs/GAME_LEVELS/Type 1/Level (1).prefab", "levels/type-1/level-1.tmj"},
        {"Assets/Prefabs/GAME_LEVELS/Type 4/Level (24).prefab", "levels/type-4/level-24.tmj"},
        {"Assets/Prefabs/GAME_LEVELS/Type 3/Level (10).prefab", "levels/type-3/level-10.tmj"},
        // The mode-4 mark names no level.
        {"Assets/Prefabs/GAME_LEVELS/Type 5/Level (1).prefab", nullptr},
        {"Assets/Prefabs/GAME_LEVELS/Type 0/Level (1).prefab", nullptr},
        {"Assets/Prefabs/GAME_LEVELS/Type 1/Level (25).prefab", nullptr},
        {"Assets/Prefabs/GAME_LEVELS/Type 1/Level (0).prefab", nullptr},
        {"Assets/Prefabs/GAME_LEVELS/Type 01/Level (1).prefab", nullptr},
        {"Assets/Prefabs/GAME_LEVELS/Type 1/Level (1).prefab.bak", nullptr},
        {"Assets/Prefabs/GAME_LEVELS/Type 1/Level 1.prefab", nullptr},
        {"Assets/Prefabs/GAME_LEVELS/Type -1/Level (1).prefab", nullptr},
        {"Vehicles/Hatchback_Pico", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const auto file = LevelContent::LevelFileForAddress(c.address);
        if (c.file == nullptr) {
            EXPECT_FALSE(file.has_value()) << c.address;
        } else {
            EXPECT_EQ(file, c.file) << c.address;
        }
    }
}

TEST(LevelContentTest, MarginsShrinkWithDifficultyAndTimeLimitsFollowTheLevel) {
    EXPECT_NEAR(LevelContent::BayMarginM(0, 1), 1.2F, 1e-5F);
    EXPECT_NEAR(LevelContent::BayMarginM(0, 24), 0.8F, 1e-5F);
    EXPECT_NEAR(LevelContent::BayMarginM(3, 1), 0.5F, 1e-5F);
    EXPECT_NEAR(LevelContent::BayMarginM(3, 24), 0.3F, 1e-5F);
    for (int mode = 0; mode < 4; ++mode) {
        // Starts at 2 because each level is compared with the one before it. The margin must fall
        // strictly, so two neighbouring levels with equal margins would fail.
        for (int level = 2; level <= 24; ++level) {
            EXPECT_LT(LevelContent::BayMarginM(mode, level),
                      LevelContent::BayMarginM(mode, level - 1));
        }
        // Modes are compared at equal levels only, the first and the last. Nothing here requires
        // the first level of a mode to be tighter than the last level of the mode before.
        if (mode > 0) {
            EXPECT_LT(LevelContent::BayMarginM(mode, 1), LevelContent::BayMarginM(mode - 1, 1));
            EXPECT_LT(LevelContent::BayMarginM(mode, 24), LevelContent::BayMarginM(mode - 1, 24));
        }
    }
    // Levels 9 and 10 pin the step from 120 to 180 seconds. The last two checks use modes 0 and 2,
    // which give 0; level 10 in mode 2 shows that the step depends on the mode as well as the
    // level.
    EXPECT_FLOAT_EQ(LevelContent::TimeLimitSeconds(1, 1), 120.0F);
    EXPECT_FLOAT_EQ(LevelContent::TimeLimitSeconds(1, 9), 120.0F);
    EXPECT_FLOAT_EQ(LevelContent::TimeLimitSeconds(1, 10), 180.0F);
    EXPECT_FLOAT_EQ(LevelContent::TimeLimitSeconds(1, 24), 180.0F);
    EXPECT_FLOAT_EQ(LevelContent::TimeLimitSeconds(0, 5), 0.0F);
    EXPECT_FLOAT_EQ(LevelContent::TimeLimitSeconds(2, 10), 0.0F);
}

}  // namespace
