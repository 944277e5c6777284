// Level objects to Tiled JSON: centre-based rectangles become Tiled's corner-and-rotation form,
// metres become pixels, and the map header carries everything Tiled needs to open the file.
#include "LevelBuilder.h"

#include <cmath>  // std::cos, std::sin, std::round

#include <nlohmann/json.hpp>

#include "platform/content/LevelContent.h"  // LevelContent::TimeLimitSeconds

namespace velmora::levelgen {

namespace {

using Json = nlohmann::ordered_json;

constexpr double DEG_TO_RAD = 3.14159265358979323846 / 180.0;

// Pixels, kept to hundredths so the files stay readable and stable.
double Pixels(double metres) {
    // Scaling by 100 before rounding keeps two decimals: 123.456 pixels becomes 123.46.
    return std::round(metres * LevelBuilder::PIXELS_PER_METRE * 100.0) / 100.0;
}

// The ordered JSON type writes keys in the order they are set here. `value` must already have the
// JSON kind that `type` names; nothing is converted.
Json PropertyJson(const std::string& name, const std::string& type, const Json& value) {
    Json property;
    property["name"] = name;
    property["type"] = type;
    property["value"] = value;
    return property;
}

}  // namespace

// Only stores the map's header data. The object methods then append to objects_ in call order, and
// Write turns the whole list into JSON without changing the builder. Sizes are in metres and
// should be whole, because Write rounds the map's size but not the objects' positions.
LevelBuilder::LevelBuilder(int mode, int levelNumber, std::string title, double widthM,
                           double heightM)
    : mode_(mode),
      levelNumber_(levelNumber),
      title_(std::move(title)),
      widthM_(widthM),
      heightM_(heightM) {}

// The callers add their properties through the returned reference straight away; another Add may
// move the stored objects and leave it dangling.
LevelBuilder::Object& LevelBuilder::Add(std::string type, const std::string& baseName,
                                        const Rect& rect, bool point) {
    // Each base name has its own count, raised before use, so the first two cones are "Cone 1" and
    // "Cone 2" whatever was added between them.
    const int number = ++nameCounters_[baseName];
    Object object;
    object.type = std::move(type);
    object.name = baseName + " " + std::to_string(number);
    object.rect = rect;
    object.point = point;
    objects_.push_back(std::move(object));
    return objects_.back();
}

// Orders follow the calls, 1, 2, 3, so targets must be added in play order. The returned order is
// what Gate takes as its `targetOrder`. Write reads the order back as the first property, so
// nothing may be put before it.
int LevelBuilder::Target(const Rect& bay) {
    Object& object = Add("target", "Target", bay);
    ++targetCount_;
    object.properties.push_back({"order", "int", "", static_cast<double>(targetCount_)});
    return targetCount_;
}

void LevelBuilder::Start(double x, double y, double headingDegrees) {
    Object& object = Add("start", "Vehicle Start", {x, y, 0.0, 0.0, 0.0}, true);
    // Replaces the numbered name from Add with a fixed one.
    object.name = "Vehicle Start Position";
    object.properties.push_back({"heading", "float", "", headingDegrees});
}

void LevelBuilder::Gate(const Rect& arm, bool hingeLeft, int targetOrder) {
    Object& object = Add("gate", "Gate", arm);
    // A property has both a text and a number field; Write picks one by the type, so the 0.0 here
    // is never written.
    object.properties.push_back({"hinge", "string", hingeLeft ? "left" : "right", 0.0});
    object.properties.push_back({"target", "int", "", static_cast<double>(targetOrder)});
    // Lifted to -80 degrees the solid arm clears a tall car that cuts the corner at the hinge
    // (at the component's default -50 an SUV within 0.8 m of the hinge hits it).
    object.properties.push_back({"finalGateAngle", "float", "", GATE_OPEN_ANGLE});
}

void LevelBuilder::Cone(double x, double y) {
    Add("cone", "Cone", {x, y, 0.0, 0.0, 0.0}, true);
}
void LevelBuilder::Barrier(const Rect& rect) {
    Add("barrier", "Barrier", rect);
}
void LevelBuilder::Wall(const Rect& rect) {
    Add("wall", "Wall", rect);
}
void LevelBuilder::Kerb(const Rect& rect) {
    Add("kerb", "Kerb", rect);
}

// The corners may come in either order: x0 = 5 and x1 = 2 still give centre 3.5 and width 3.
void LevelBuilder::WallSpan(double x0, double y0, double x1, double y1) {
    Wall({(x0 + x1) / 2.0, (y0 + y1) / 2.0, std::abs(x1 - x0), std::abs(y1 - y0), 0.0});
}

// The car's length is the rectangle's height, so at rotation 0 it stands along y and at 90 along
// x.
void LevelBuilder::ParkedCar(double cx, double cy, double rotation, const CarSize& car) {
    Object& object = Add("parked_car", "Parked Car", {cx, cy, car.widthM, car.lengthM, rotation});
    object.properties.push_back({"car", "int", "", static_cast<double>(car.vehicleID)});
}

void LevelBuilder::Boundary(double thickness, Edge edge) {
    const bool wall = edge == Edge::Wall;
    const auto piece = [&](const Rect& rect) {
        Add(wall ? "wall" : "barrier", wall ? "Edge Wall" : "Edge Barrier", rect);
    };
    piece({widthM_ / 2.0, thickness / 2.0, widthM_, thickness, 0.0});
    piece({widthM_ / 2.0, heightM_ - thickness / 2.0, widthM_, thickness, 0.0});
    piece({thickness / 2.0, heightM_ / 2.0, thickness, heightM_ - 2.0 * thickness, 0.0});
    piece({widthM_ - thickness / 2.0, heightM_ / 2.0, thickness, heightM_ - 2.0 * thickness, 0.0});
}

std::string LevelBuilder::Write() const {
    Json objects = Json::array();
    int id = 0;
    for (const Object& object : objects_) {
        Json json;
        json["id"] = ++id;
        json["name"] = object.name;
        json["type"] = object.type;
        const Rect& r = object.rect;
        if (object.point) {
            json["point"] = true;
            json["x"] = Pixels(r.cx);
            json["y"] = Pixels(r.cy);
            json["width"] = 0;
            json["height"] = 0;
            json["rotation"] = 0;
        } else {
            // Tiled places a rectangle by its top-left corner and turns it about that corner.
            const double radians = r.rotation * DEG_TO_RAD;
            const double halfW = r.width / 2.0;
            const double halfH = r.height / 2.0;
            // Steps back from the centre by half the width and half the height, both turned by the
            // rotation. A 2 x 4 m rectangle centred on (10, 10) and turned 90 degrees gets its
            // corner at (12, 9).
            json["x"] = Pixels(r.cx - (std::cos(radians) * halfW - std::sin(radians) * halfH));
            json["y"] = Pixels(r.cy - (std::sin(radians) * halfW + std::cos(radians) * halfH));
            json["width"] = Pixels(r.width);
            json["height"] = Pixels(r.height);
            json["rotation"] = r.rotation;
        }
        json["visible"] = true;
        Json properties = Json::array();
        for (const Property& property : object.properties) {
            if (property.type == "string") {
                properties.push_back(PropertyJson(property.name, property.type, property.text));
            } else if (property.type == "int") {
                // Numbers are held as doubles; without the cast an order of 3 would be written as
                // 3.0.
                properties.push_back(
                    PropertyJson(property.name, property.type, static_cast<int>(property.number)));
            } else {
                properties.push_back(PropertyJson(property.name, property.type, property.number));
            }
        }
        // Decided here and not in Target, because only now is the final number of targets known: a
        // lone target shows "P", several show their order.
        if (object.type == "target") {
            const std::string lettering =
                targetCount_ == 1 ? std::string("P")
                                  : std::to_string(static_cast<int>(object.properties[0].number));
            properties.push_back(PropertyJson("lettering", "string", lettering));
        }
        // Cones, walls and kerbs carry no properties and leave the key out.
        if (!properties.empty()) {
            json["properties"] = properties;
        }
        objects.push_back(json);
    }

    Json layer;
    layer["draworder"] = "index";
    layer["id"] = 1;
    layer["name"] = "objects";
    layer["objects"] = objects;
    layer["opacity"] = 1;
    layer["type"] = "objectgroup";
    layer["visible"] = true;
    layer["x"] = 0;
    layer["y"] = 0;

    Json map;
    map["compressionlevel"] = -1;
    // A tile is one metre square, so the size in tiles is the size in metres.
    map["height"] = static_cast<int>(std::round(heightM_));
    map["infinite"] = false;
    map["layers"] = Json::array({layer});
    map["nextlayerid"] = 2;
    // `id` still holds the last object's id, so the next free one follows it, or is 1 for an empty
    // map.
    map["nextobjectid"] = id + 1;
    map["orientation"] = "orthogonal";
    Json properties = Json::array();
    properties.push_back(PropertyJson("level", "int", levelNumber_));
    properties.push_back(PropertyJson("mode", "int", mode_));
    // A limit of 0 means the level is untimed, and the property is left out.
    if (const float limit = LevelContent::TimeLimitSeconds(mode_, levelNumber_); limit > 0.0F) {
        properties.push_back(PropertyJson("timeLimit", "float", static_cast<double>(limit)));
    }
    properties.push_back(PropertyJson("title", "string", title_));
    map["properties"] = properties;
    map["renderorder"] = "right-down";
    map["tiledversion"] = "1.8.2";
    map["tileheight"] = PIXELS_PER_METRE;
    map["tilesets"] = Json::array();
    map["tilewidth"] = PIXELS_PER_METRE;
    map["type"] = "map";
    map["version"] = "1.8";
    map["width"] = static_cast<int>(std::round(widthM_));
    return map.dump(1) + "\n";
}

}  // namespace velmora::levelgen
