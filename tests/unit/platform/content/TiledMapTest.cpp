// TiledMapReader: what a .tmj file gives (header, properties, shapes, nested layers) and that every
// kind of bad input comes back as the right error instead of escaping the reader.
#include <gtest/gtest.h>

#include <unistd.h>  // getpid

#include <cstdint>  // std::uintmax_t
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/content/TiledMap.h"

namespace {

using velmora::TiledMapError;
using velmora::TiledMapReader;

// One map covers the variants the reader must handle: a tile layer without objects, an object
// written with "class" instead of "type", a point, a polygon, an ellipse, and a group whose object
// layer sits one level deeper. The object groups hold 3 + 1 = 4 objects.
constexpr const char* MAP = R"({
 "type": "map", "version": "1.10", "tiledversion": "1.10.2", "orientation": "orthogonal",
 "renderorder": "right-down", "width": 20, "height": 30, "tilewidth": 32, "tileheight": 32,
 "infinite": false, "nextlayerid": 4, "nextobjectid": 5,
 "properties": [
  {"name": "mode", "type": "int", "value": 1},
  {"name": "timeLimit", "type": "int", "value": 120},
  {"name": "ratio", "type": "float", "value": 0.5},
  {"name": "title", "type": "string", "value": "First"},
  {"name": "night", "type": "bool", "value": true}
 ],
 "layers": [
  {"id": 1, "name": "ground", "type": "tilelayer", "data": [], "width": 0, "height": 0},
  {"id": 2, "name": "objects", "type": "objectgroup", "objects": [
   {"id": 1, "name": "Target 1", "type": "target", "x": 64, "y": 96.5, "width": 115.2,
    "height": 217.6, "rotation": 30, "properties": [{"name": "order", "type": "int", "value": 1}]},
   {"id": 2, "name": "Start", "class": "start", "point": true, "x": 320, "y": 768, "visible": false},
   {"id": 3, "name": "Island", "type": "wall", "x": 10, "y": 20,
    "polygon": [{"x": 0, "y": 0}, {"x": 32, "y": 0}, {"x": 16, "y": 24}]}
  ]},
  {"id": 3, "name": "group", "type": "group", "layers": [
   {"id": 4, "name": "inner", "type": "objectgroup", "objects": [
    {"id": 4, "name": "Cone 1", "type": "cone", "ellipse": true, "x": 1, "y": 2, "width": 8, "height": 8}
   ]}
  ]}
 ]
})";

TEST(TiledMapReaderTest, ReadsHeaderPropertiesShapesAndNestedLayers) {
    const auto result = TiledMapReader::Parse(MAP, "map.tmj");
    ASSERT_TRUE(result.Ok()) << result.error.message;
    const velmora::TiledMap& map = *result.map;
    // The version is kept as text. Read as a number, 1.10 would become 1.1 and the two versions
    // could not be told apart.
    EXPECT_EQ(map.version, "1.10");
    EXPECT_EQ(map.orientation, "orthogonal");
    EXPECT_EQ(map.width, 20);
    EXPECT_EQ(map.height, 30);
    EXPECT_EQ(map.tileWidth, 32);
    EXPECT_EQ(map.nextObjectId, 5);

    // The getters return optionals, so comparing with a plain value checks in one step that the
    // property exists, has a fitting type and holds that value.
    EXPECT_EQ(map.properties.GetInt("mode"), 1);
    // An int property serves where a float is asked for, not the other way round.
    EXPECT_EQ(map.properties.GetFloat("timeLimit"), 120.0);
    EXPECT_EQ(map.properties.GetFloat("ratio"), 0.5);
    // A float is not rounded or cut to an int: 0.5 gives no value rather than 0. In the same way
    // an int is not turned into text when a string is asked for.
    EXPECT_FALSE(map.properties.GetInt("ratio").has_value());
    EXPECT_EQ(map.properties.GetString("title"), "First");
    EXPECT_FALSE(map.properties.GetString("mode").has_value());
    EXPECT_EQ(map.properties.GetBool("night"), true);
    EXPECT_FALSE(map.properties.GetInt("missing").has_value());

    // The objects come out in file order with nested groups included, so the cone inside the group
    // is last, at index 3. The count is an ASSERT because the indexing below relies on it.
    const auto objects = map.AllObjects();
    ASSERT_EQ(objects.size(), 4U);
    const velmora::TiledObject& target = *objects[0];
    EXPECT_EQ(target.type, "target");
    EXPECT_DOUBLE_EQ(target.y, 96.5);
    EXPECT_DOUBLE_EQ(target.width, 115.2);
    EXPECT_DOUBLE_EQ(target.rotation, 30.0);
    EXPECT_TRUE(target.IsRectangle());
    EXPECT_EQ(target.properties.GetInt("order"), 1);

    // Tiled 1.9 writes `class` where other versions write `type`.
    EXPECT_EQ(objects[1]->type, "start");
    EXPECT_TRUE(objects[1]->point);
    EXPECT_FALSE(objects[1]->visible);
    // A point does not count as a rectangle, and neither does the polygon below. LevelContent
    // refuses such shapes where it needs a box, for example for a target or a wall.
    EXPECT_FALSE(objects[1]->IsRectangle());

    ASSERT_EQ(objects[2]->polygon.size(), 3U);
    // Polygon points stay relative to the object's own position. The third is (16, 24) as written,
    // not (26, 44), which adding the object's x 10 and y 20 would give.
    EXPECT_DOUBLE_EQ(objects[2]->polygon[2].x, 16.0);
    EXPECT_DOUBLE_EQ(objects[2]->polygon[2].y, 24.0);
    EXPECT_FALSE(objects[2]->IsRectangle());

    EXPECT_EQ(objects[3]->name, "Cone 1");
    EXPECT_TRUE(objects[3]->ellipse);
    // Only top-level layers are counted here, and the tile layer is among them. The nested layer
    // is reached through its group at index 2.
    ASSERT_EQ(map.layers.size(), 3U);
    EXPECT_EQ(map.layers[2].layers.at(0).name, "inner");
}

TEST(TiledMapReaderTest, AcceptsEveryMajorOneVersion) {
    // Three versions are JSON strings, one of them without a minor part, and the last is a bare
    // JSON number. All have to pass.
    for (const char* version : {R"("1")", R"("1.8")", R"("1.10")", "1.2"}) {
        const std::string json =
            std::string(R"({"type": "map", "version": )") + version + R"(, "layers": []})";
        // These maps have no width, height or tile size, so leaving those fields out is not an
        // error for the reader. A field of the wrong type is one, as the "wide" row in the next
        // test shows.
        EXPECT_TRUE(TiledMapReader::Parse(json, "v.tmj").Ok()) << version;
    }
}

TEST(TiledMapReaderTest, ReportsEachKindOfBadInput) {
    struct Case {
        const char* json;
        TiledMapError::Kind kind;
        const char* fragment;
    };
    // The kind tells the stages apart. Cut-off or empty text is BadJson, while [1, 2] is valid
    // JSON of the wrong shape and so BadStructure. A missing version counts as WrongVersion.
    // "10.1" must be refused although it begins with 1, so the whole major number has to be
    // compared. The structure messages also name the layer, object or property at fault.
    const Case cases[] = {
        {R"({"type": "map", "version": "1.8", "layers": [)", TiledMapError::Kind::BadJson,
         "not valid JSON"},
        {"", TiledMapError::Kind::BadJson, "not valid JSON"},
        {R"({"type": "map", "layers": []})", TiledMapError::Kind::WrongVersion, "no \"version\""},
        {R"({"type": "map", "version": "2.0", "layers": []})", TiledMapError::Kind::WrongVersion,
         "\"2.0\""},
        {R"({"type": "map", "version": "10.1", "layers": []})", TiledMapError::Kind::WrongVersion,
         "\"10.1\""},
        {R"([1, 2])", TiledMapError::Kind::BadStructure, "not a JSON object"},
        {R"({"type": "tileset", "version": "1.8", "layers": []})",
         TiledMapError::Kind::BadStructure, "not \"map\""},
        {R"({"type": "map", "version": "1.8"})", TiledMapError::Kind::BadStructure,
         "no \"layers\""},
        {R"({"type": "map", "version": "1.8", "width": "wide", "layers": []})",
         TiledMapError::Kind::BadStructure, "\"width\" is not an integer"},
        {R"({"type": "map", "version": "1.8", "layers": [{"name": "a", "type": "objectgroup"}]})",
         TiledMapError::Kind::BadStructure, "layer \"a\": has no \"objects\""},
        {R"({"type": "map", "version": "1.8", "layers": [{"name": "a", "type": "objectgroup",
             "objects": [{"id": 7, "x": "left"}]}]})",
         TiledMapError::Kind::BadStructure, "object 7: \"x\" is not a number"},
        {R"({"type": "map", "version": "1.8", "layers": [{"name": "a", "type": "objectgroup",
             "objects": [{"id": 3, "properties": [{"name": "order", "type": "int", "value": "one"}]}]}]})",
         TiledMapError::Kind::BadStructure, "object 3 property \"order\": is not an integer"},
        {R"({"type": "map", "version": "1.8", "layers": [{"name": "a", "type": "objectgroup",
             "objects": [{"id": 3, "polygon": {"x": 1}}]}]})",
         TiledMapError::Kind::BadStructure, "not a list"},
    };
    for (const Case& c : cases) {
        const auto result = TiledMapReader::Parse(c.json, "bad.tmj");
        // Stops at the first input that is wrongly accepted, printing its JSON, because the error
        // fields below mean nothing for a successful parse.
        ASSERT_FALSE(result.Ok()) << c.json;
        EXPECT_EQ(result.error.kind, c.kind) << c.json;
        // The name passed to Parse must appear in the message, so that an error can be traced to
        // its file.
        EXPECT_NE(result.error.message.find("bad.tmj: "), std::string::npos)
            << result.error.message;
        EXPECT_NE(result.error.message.find(c.fragment), std::string::npos) << result.error.message;
    }
}

// Group layers are read, and a class property's value written out, recursively: a deep file is
// refused before either can run the stack out.
TEST(TiledMapReaderTest, RefusesNestingDeeperThanAnyMap) {
    const auto nested = [](const std::string& open, const std::string& close, int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += open;
        }
        for (int i = 0; i < depth; ++i) {
            text += close;
        }
        return text;
    };
    const std::string head = R"({"type": "map", "version": "1.8", "layers": [)";
    const std::string group = R"({"name": "g", "type": "group", "layers": [)";
    const std::string classValue =
        R"({"type": "objectgroup", "objects": [], "properties": [{"name": "c", "type": "class", "value": )";
    const std::string deepGroups = head + nested(group, "]}", 100000) + "]}";
    const std::string deepClass = head + classValue + nested("[", "]", 100000) + "}]}]}";
    for (const std::string& json : {deepGroups, deepClass}) {
        const auto result = TiledMapReader::Parse(json, "deep.tmj");
        ASSERT_FALSE(result.Ok());
        EXPECT_EQ(result.error.kind, TiledMapError::Kind::BadStructure);
        EXPECT_NE(result.error.message.find("deep.tmj: nested deeper than 64 levels"),
                  std::string::npos)
            << result.error.message;
    }
    // Brackets inside strings are text, not nesting.
    const auto quoted = TiledMapReader::Parse(
        head + R"({"name": ")" + nested("[", "", 100) + R"(\"{{{\\", "type": "tilelayer"}]})",
        "quoted.tmj");
    EXPECT_TRUE(quoted.Ok()) << quoted.error.message;
    const auto shallow =
        TiledMapReader::Parse(head + nested(group, "]}", 30) + "]}", "shallow.tmj");
    EXPECT_TRUE(shallow.Ok()) << shallow.error.message;
}

TEST(TiledMapReaderTest, RefusesAFileBeyondTheSizeLimitUnread) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("velmora-huge-" + std::to_string(::getpid()) + ".tmj");
    std::ofstream(file) << " ";
    std::filesystem::resize_file(file, (std::uintmax_t{16} << 20) + 1);
    const auto result = TiledMapReader::Load(file);
    std::filesystem::remove(file);
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.error.kind, TiledMapError::Kind::ReadFailed);
    EXPECT_NE(result.error.message.find("16777217 bytes is beyond the limit of 16777216 bytes"),
              std::string::npos)
        << result.error.message;
}

TEST(TiledMapReaderTest, LoadsFilesAndReportsAMissingOne) {
    const std::filesystem::path fixtures = VELMORA_TEST_LEVEL_FIXTURES;
    const auto good = TiledMapReader::Load(fixtures / "good.tmj");
    ASSERT_TRUE(good.Ok()) << good.error.message;
    // The same fixture gives LevelContentTest one target, one start, one gate and five obstacles,
    // which makes these 8 objects. Adding an object to good.tmj means updating the counts in both
    // tests.
    EXPECT_EQ(good.map->AllObjects().size(), 8U);

    const auto missing = TiledMapReader::Load(fixtures / "no-such-level.tmj");
    ASSERT_FALSE(missing.Ok());
    EXPECT_EQ(missing.error.kind, TiledMapError::Kind::FileMissing);
    EXPECT_NE(missing.error.message.find("no-such-level.tmj"), std::string::npos);

    // A folder exists on disk, so a check for existence alone would let it through. It must be
    // reported as FileMissing, not as bad JSON.
    const auto folder = TiledMapReader::Load(fixtures);
    EXPECT_EQ(folder.error.kind, TiledMapError::Kind::FileMissing);
}

}  // namespace
