// A reader of Tiled maps in JSON form (.tmj) into plain records: the map's header and properties,
// its layers (object groups, tile layers, image layers and groups) and the objects of the object
// groups with their shape, pose and custom properties. Nothing here throws: a missing file, bad
// JSON, an unsupported version or a malformed field comes back as a `TiledMapError`, and so do a
// file over 16 MiB and arrays or objects nested deeper than 64 levels.
#pragma once

#include <cstdint>     // std::int64_t
#include <filesystem>  // std::filesystem::path
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora {

// A Tiled custom property. `type` is Tiled's: "string", "int", "float", "bool", "color", "file",
// "object" or "class" (a class value is kept as its JSON text).
struct TiledProperty {
    std::string name;
    std::string type;
    std::variant<bool, std::int64_t, double, std::string> value;
};

class TiledProperties {
public:
    std::vector<TiledProperty> items;

    const TiledProperty* Find(std::string_view name) const;
    // Each getter is empty when the property is absent or of another kind; GetFloat also takes an
    // int property, so a designer typing "120" instead of "120.0" is not punished.
    std::optional<std::int64_t> GetInt(std::string_view name) const;
    std::optional<double> GetFloat(std::string_view name) const;
    std::optional<std::string> GetString(std::string_view name) const;
    std::optional<bool> GetBool(std::string_view name) const;
};

struct TiledPoint {
    double x = 0.0;
    double y = 0.0;
};

struct TiledObject {
    int id = 0;
    std::string name;
    // Tiled's `type` (written as `class` by Tiled 1.9).
    std::string type;
    // Pixels; for a rectangle the top-left corner before rotation.
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    // Degrees, clockwise, about (x, y).
    double rotation = 0.0;
    bool visible = true;
    bool point = false;
    bool ellipse = false;
    // Relative to (x, y); empty unless the object is a polygon or a polyline.
    std::vector<TiledPoint> polygon;
    std::vector<TiledPoint> polyline;
    TiledProperties properties;

    bool IsRectangle() const { return !point && !ellipse && polygon.empty() && polyline.empty(); }
};

struct TiledLayer {
    int id = 0;
    std::string name;
    // "objectgroup", "tilelayer", "imagelayer" or "group".
    std::string type;
    bool visible = true;
    TiledProperties properties;
    std::vector<TiledObject> objects;
    // The layers of a group.
    std::vector<TiledLayer> layers;
};

struct TiledMap {
    std::string version;
    std::string tiledVersion;
    std::string orientation;
    std::string renderOrder;
    int width = 0;
    int height = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    bool infinite = false;
    int nextLayerId = 0;
    int nextObjectId = 0;
    TiledProperties properties;
    std::vector<TiledLayer> layers;

    // Every object of every object group, groups walked in file order.
    std::vector<const TiledObject*> AllObjects() const;
};

struct TiledMapError {
    enum class Kind { FileMissing, ReadFailed, BadJson, WrongVersion, BadStructure };
    Kind kind = Kind::BadStructure;
    // "<source>: <what is wrong>".
    std::string message;
};

struct TiledMapResult {
    std::optional<TiledMap> map;
    TiledMapError error;

    bool Ok() const { return map.has_value(); }
};

class TiledMapReader {
public:
    // Map versions 1.x are read; anything else is WrongVersion.
    static TiledMapResult Parse(std::string_view json, std::string_view sourceName);
    static TiledMapResult Load(const std::filesystem::path& file);
};

}  // namespace velmora
