// Level content: Tiled objects to typed level records, oriented-box geometry, level addresses.
#include "platform/content/LevelContent.h"

#include <algorithm>     // std::sort, std::min, std::max
#include <charconv>      // std::from_chars
#include <cmath>         // std::cos, std::sin, std::abs, std::isfinite
#include <system_error>  // std::errc

namespace velmora {

namespace {

constexpr std::string_view ADDRESS_PREFIX = "Assets/Prefabs/GAME_LEVELS/Type ";
constexpr std::string_view ADDRESS_MIDDLE = "/Level (";
constexpr std::string_view ADDRESS_SUFFIX = ").prefab";
constexpr int TYPE_COUNT = 4;
constexpr int LEVELS_PER_TYPE = 24;
// A lot side beyond this is a corrupt map, not a level: the game builds its ground from it.
constexpr int MAX_LOT_SIDE_M = 1000;
// Objects farther out than this from the lot's centre (or larger) are faults; in metres, well
// inside the range where a float still places a car to the millimetre.
constexpr double MAX_OBJECT_REACH_M = 10000.0;
// Ten full turns either way: the editor writes -360 to 360.
constexpr double MAX_TURN_DEGREES = 3600.0;
// Numeric properties (orders, car ids, headings, angles, durations, the time limit) beyond this
// are corrupt: as floats they would be infinite, as ints cut to another number.
constexpr double MAX_PROPERTY_VALUE = 1e6;

// Map pixels (y down, origin top-left) to world ground metres (origin at the map's centre, +Z at
// the top of the map).
struct MapFrame {
    // The edge of a square tile in pixels, since one tile is one metre; it is a divisor, so
    // FromMap rejects sizes of zero or less before building a frame.
    double pixelsPerMetre = 1.0;
    double widthM = 0.0;
    double heightM = 0.0;

    // Scales first, then moves the origin to the centre and flips y. With 32 px tiles and a 20 by
    // 10 map, pixel (0, 0) becomes (-10, 5) and pixel (640, 320) becomes (10, -5).
    Vector2 ToWorld(double xPixels, double yPixels) const {
        return {static_cast<float>(xPixels / pixelsPerMetre - widthM / 2.0),
                static_cast<float>(heightM / 2.0 - yPixels / pixelsPerMetre)};
    }

    // Tiled stores a rectangle's top-left corner and rotates about it, so the centre is found by
    // turning the half-size vector and adding it to that corner. A 64 by 32 px object at (320,
    // 160) turned by 90 degrees has its centre at pixel (304, 192), not at (352, 176).
    OrientedBox RectangleBox(const TiledObject& object) const {
        const double radians = object.rotation * static_cast<double>(Mathf::Deg2Rad);
        const double halfW = object.width / 2.0;
        const double halfH = object.height / 2.0;
        const double centerX = object.x + std::cos(radians) * halfW - std::sin(radians) * halfH;
        const double centerY = object.y + std::sin(radians) * halfW + std::cos(radians) * halfH;
        OrientedBox box;
        box.center = ToWorld(centerX, centerY);
        box.halfSize = {static_cast<float>(halfW / pixelsPerMetre),
                        static_cast<float>(halfH / pixelsPerMetre)};
        // Both angles run clockwise as seen on the map, so the rotation carries over without a
        // sign change even though y is flipped.
        box.yawDegrees = static_cast<float>(object.rotation);
        return box;
    }
};

// Position and size within reach of the lot (in metres), the turn within MAX_TURN_DEGREES.
bool WithinReach(const TiledObject& object, double pixelsPerMetre) {
    const double metres[] = {object.x / pixelsPerMetre, object.y / pixelsPerMetre,
                             object.width / pixelsPerMetre, object.height / pixelsPerMetre};
    for (const double value : metres) {
        if (!std::isfinite(value) || std::abs(value) > MAX_OBJECT_REACH_M) {
            return false;
        }
    }
    return std::abs(object.rotation) <= MAX_TURN_DEGREES;
}

// The first int or float property beyond MAX_PROPERTY_VALUE either way, or null.
const TiledProperty* PropertyBeyondRange(const TiledProperties& properties) {
    for (const TiledProperty& property : properties.items) {
        const auto* number = std::get_if<double>(&property.value);
        const auto* integer = std::get_if<std::int64_t>(&property.value);
        const double value = number != nullptr    ? *number
                             : integer != nullptr ? static_cast<double>(*integer)
                                                  : 0.0;
        if (std::abs(value) > MAX_PROPERTY_VALUE) {
            return &property;
        }
    }
    return nullptr;
}

std::string BeyondRange(const TiledProperty& property) {
    return "property \"" + property.name + "\" lies beyond " +
           std::to_string(static_cast<int>(MAX_PROPERTY_VALUE)) + " either way";
}

// Builds the start of an object's error message, such as: level.tmj: object 7 "Bay A". The id is
// always there, because the name may be empty.
std::string Describe(std::string_view source, const TiledObject& object) {
    std::string text(source);
    text += ": object " + std::to_string(object.id);
    if (!object.name.empty()) {
        text += " \"" + object.name + "\"";
    }
    return text;
}

// The match is exact and case-sensitive. FromMap tries it after target, start and gate, so an
// empty result there means an unknown type. The strings mirror KindName; a new kind needs both.
std::optional<LevelObstacle::Kind> ObstacleKind(std::string_view type) {
    if (type == "cone") {
        return LevelObstacle::Kind::Cone;
    }
    if (type == "barrier") {
        return LevelObstacle::Kind::Barrier;
    }
    if (type == "wall") {
        return LevelObstacle::Kind::Wall;
    }
    if (type == "parked_car") {
        return LevelObstacle::Kind::ParkedCar;
    }
    if (type == "kerb") {
        return LevelObstacle::Kind::Kerb;
    }
    return std::nullopt;
}

// Half the length of the box's shadow on `axis`, which must be a unit vector for the result to be
// in metres.
float ProjectedRadius(const OrientedBox& box, Vector2 axis) {
    return box.halfSize.x * std::abs(Vector2::Dot(box.Right(), axis)) +
           box.halfSize.y * std::abs(Vector2::Dot(box.Forward(), axis));
}

// Reads a decimal number without sign or leading zeros from the front of `text`.
std::optional<int> TakeNumber(std::string_view& text) {
    int value = 0;
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parse check comes first so that front() is not reached on empty text. Overflow also
    // fails here. Refusing a leading zero leaves one spelling per number: "7)" gives 7 and leaves
    // ")", while "07" is refused. `text` is unchanged on failure.
    if (code != std::errc{} || end == text.data() || text.front() == '0' || text.front() == '-' ||
        text.front() == '+') {
        return std::nullopt;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

// Consumes `prefix` only on a match; otherwise `text` stays as it was. A text shorter than the
// prefix simply compares unequal, as substr clamps the length.
bool TakePrefix(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) {
        return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

}  // namespace

// A unit vector, as is Forward, in (world X, world Z). The minus sign makes yaw clockwise from
// above: at 90 degrees right is (0, -1) and forward is (1, 0).
Vector2 OrientedBox::Right() const {
    const float radians = yawDegrees * Mathf::Deg2Rad;
    return {std::cos(radians), -std::sin(radians)};
}

Vector2 OrientedBox::Forward() const {
    const float radians = yawDegrees * Mathf::Deg2Rad;
    return {std::sin(radians), std::cos(radians)};
}

std::array<Vector2, 4> OrientedBox::Corners() const {
    const Vector2 right = Right() * halfSize.x;
    const Vector2 forward = Forward() * halfSize.y;
    return {center - right - forward, center + right - forward, center + right + forward,
            center - right + forward};
}

// Projects the offset from the centre onto the box's own axes, so the rotation needs no further
// handling. Points exactly on an edge count as inside.
bool OrientedBox::Contains(Vector2 point) const {
    const Vector2 offset = point - center;
    return std::abs(Vector2::Dot(offset, Right())) <= halfSize.x &&
           std::abs(Vector2::Dot(offset, Forward())) <= halfSize.y;
}

float OrientedBox::ShortSide() const {
    return 2.0F * std::min(halfSize.x, halfSize.y);
}
float OrientedBox::LongSide() const {
    return 2.0F * std::max(halfSize.x, halfSize.y);
}

// For two rectangles the edge directions of both are the only axes that need testing. Two unturned
// boxes with half sizes (1, 2) and centres 1.5 m apart in X overlap by 1 + 1 - 1.5 = 0.5 on X and
// by 4 on Z, so the result is 0.5. A gap on one axis is enough to make it negative.
float OrientedBox::Penetration(const OrientedBox& a, const OrientedBox& b) {
    const std::array<Vector2, 4> axes = {a.Right(), a.Forward(), b.Right(), b.Forward()};
    // Starts at the largest finite float, so the first axis replaces it.
    float least = 3.402823466e+38F;
    for (const Vector2& axis : axes) {
        const float distance = std::abs(Vector2::Dot(b.center - a.center, axis));
        least = std::min(least, ProjectedRadius(a, axis) + ProjectedRadius(b, axis) - distance);
    }
    return least;
}

LevelContentResult LevelContent::FromMap(const TiledMap& map, std::string_view sourceName) {
    LevelContentResult result;
    const std::string source(sourceName);
    if (map.orientation != "orthogonal") {
        result.errors.push_back(source + ": orientation \"" + map.orientation +
                                "\" is not \"orthogonal\"");
        return result;
    }
    if (map.tileWidth <= 0 || map.tileWidth != map.tileHeight) {
        result.errors.push_back(source + ": tiles must be square (1 tile = 1 m)");
        return result;
    }
    if (map.width < 1 || map.height < 1 || map.width > MAX_LOT_SIDE_M ||
        map.height > MAX_LOT_SIDE_M) {
        result.errors.push_back(source + ": the lot of " + std::to_string(map.width) + "x" +
                                std::to_string(map.height) + " m is not between 1 and " +
                                std::to_string(MAX_LOT_SIDE_M) + " m a side");
        return result;
    }
    const MapFrame frame{static_cast<double>(map.tileWidth), static_cast<double>(map.width),
                         static_cast<double>(map.height)};

    LevelDescription level;
    level.widthM = static_cast<float>(map.width);
    level.heightM = static_cast<float>(map.height);
    const auto mode = map.properties.GetInt("mode");
    const auto number = map.properties.GetInt("level");
    if (!mode || *mode < 0 || *mode >= TYPE_COUNT) {
        result.errors.push_back(source + ": map property \"mode\" must be an int from 0 to 3");
    } else {
        level.mode = static_cast<int>(*mode);
    }
    if (!number || *number < 1 || *number > LEVELS_PER_TYPE) {
        result.errors.push_back(source + ": map property \"level\" must be an int from 1 to 24");
    } else {
        level.level = static_cast<int>(*number);
    }
    if (const TiledProperty* beyond = PropertyBeyondRange(map.properties)) {
        result.errors.push_back(source + ": map " + BeyondRange(*beyond));
        return result;
    }
    level.timeLimitSeconds = static_cast<float>(map.properties.GetFloat("timeLimit").value_or(0.0));
    level.title = map.properties.GetString("title").value_or("");

    for (const TiledObject* objectPointer : map.AllObjects()) {
        const TiledObject& object = *objectPointer;
        const std::string where = Describe(source, object);
        const bool rectangle = object.IsRectangle();
        if (!WithinReach(object, frame.pixelsPerMetre)) {
            result.errors.push_back(where + ": its place or size lies beyond " +
                                    std::to_string(static_cast<int>(MAX_OBJECT_REACH_M)) +
                                    " m or it turns more than ten times");
            continue;
        }
        if (const TiledProperty* beyond = PropertyBeyondRange(object.properties)) {
            result.errors.push_back(where + ": " + BeyondRange(*beyond));
            continue;
        }
        if (object.type == "target") {
            const auto order = object.properties.GetInt("order");
            if (!rectangle) {
                result.errors.push_back(where + ": a target must be a rectangle");
            } else if (!order) {
                result.errors.push_back(where + ": a target needs an int property \"order\"");
            } else {
                level.targets.push_back({static_cast<int>(*order), object.name,
                                         object.properties.GetString("lettering").value_or("P"),
                                         frame.RectangleBox(object)});
            }
        } else if (object.type == "start") {
            const auto heading = object.properties.GetFloat("heading");
            if (!object.point) {
                result.errors.push_back(where + ": the start must be a point");
            } else if (!heading) {
                result.errors.push_back(where + ": the start needs a float property \"heading\"");
            } else {
                level.starts.push_back(
                    {frame.ToWorld(object.x, object.y), static_cast<float>(*heading)});
            }
        } else if (object.type == "gate") {
            const auto hinge = object.properties.GetString("hinge");
            const auto target = object.properties.GetInt("target");
            if (!rectangle) {
                result.errors.push_back(where + ": a gate must be a rectangle");
            } else if (!hinge || (*hinge != "left" && *hinge != "right")) {
                result.errors.push_back(where + ": a gate needs \"hinge\" \"left\" or \"right\"");
            } else if (!target) {
                result.errors.push_back(where + ": a gate needs an int property \"target\"");
            } else {
                LevelGate gate;
                gate.name = object.name;
                gate.arm = frame.RectangleBox(object);
                gate.hinge = *hinge == "left" ? LevelGate::Hinge::Left : LevelGate::Hinge::Right;
                gate.target = static_cast<int>(*target);
                gate.finalGateAngle = static_cast<float>(
                    object.properties.GetFloat("finalGateAngle").value_or(gate.finalGateAngle));
                gate.gateAnimationDuration =
                    static_cast<float>(object.properties.GetFloat("gateAnimationDuration")
                                           .value_or(gate.gateAnimationDuration));
                level.gates.push_back(std::move(gate));
            }
        } else if (const auto kind = ObstacleKind(object.type)) {
            LevelObstacle obstacle;
            obstacle.kind = *kind;
            obstacle.name = object.name;
            if (*kind == LevelObstacle::Kind::Cone && object.point) {
                obstacle.footprint.center = frame.ToWorld(object.x, object.y);
                obstacle.footprint.halfSize = {CONE_SIZE_M / 2.0F, CONE_SIZE_M / 2.0F};
                obstacle.footprint.yawDegrees = static_cast<float>(object.rotation);
            } else if (!rectangle) {
                result.errors.push_back(where + ": a " + object.type + " must be a rectangle");
                continue;
            } else {
                obstacle.footprint = frame.RectangleBox(object);
            }
            if (const auto car = object.properties.GetInt("car")) {
                obstacle.carId = static_cast<int>(*car);
            }
            level.obstacles.push_back(std::move(obstacle));
        } else {
            result.errors.push_back(where + ": unknown object type \"" + object.type + "\"");
        }
    }

    std::stable_sort(level.targets.begin(), level.targets.end(),
                     [](const LevelTarget& a, const LevelTarget& b) { return a.order < b.order; });
    for (std::size_t i = 1; i < level.targets.size(); ++i) {
        if (level.targets[i].order == level.targets[i - 1].order) {
            result.errors.push_back(source + ": two targets have order " +
                                    std::to_string(level.targets[i].order));
        }
    }
    result.level = std::move(level);
    return result;
}

LevelContentResult LevelContent::Load(const std::filesystem::path& file) {
    const TiledMapResult map = TiledMapReader::Load(file);
    if (!map.Ok()) {
        LevelContentResult result;
        result.errors.push_back(map.error.message);
        return result;
    }
    return FromMap(*map.map, file.string());
}

std::string_view LevelContent::KindName(LevelObstacle::Kind kind) {
    switch (kind) {
        case LevelObstacle::Kind::Cone:
            return "cone";
        case LevelObstacle::Kind::Barrier:
            return "barrier";
        case LevelObstacle::Kind::Wall:
            return "wall";
        case LevelObstacle::Kind::ParkedCar:
            return "parked_car";
        case LevelObstacle::Kind::Kerb:
            return "kerb";
    }
    // Reached only for a value outside the enumerators, for example one cast from an integer.
    return "obstacle";
}

// Both arguments are clamped, which keeps the table index in bounds and t within 0 to 1. Mode 0,
// level 12 gives t = 11 / 23, about 0.478, and so a margin of about 1.01 m.
float LevelContent::BayMarginM(int mode, int levelNumber) {
    struct Range {
        float first;
        float last;
    };
    static constexpr std::array<Range, TYPE_COUNT> MARGINS = {
        {{1.2F, 0.8F}, {1.0F, 0.7F}, {0.7F, 0.45F}, {0.5F, 0.3F}}};
    const Range range = MARGINS[static_cast<std::size_t>(Mathf::Clamp(mode, 0, TYPE_COUNT - 1))];
    const float t = static_cast<float>(Mathf::Clamp(levelNumber, 1, LEVELS_PER_TYPE) - 1) /
                    static_cast<float>(LEVELS_PER_TYPE - 1);
    return Mathf::LerpUnclamped(range.first, range.last, t);
}

// The level number is not clamped here: anything up to 9 gives 120 and anything above gives 180.
float LevelContent::TimeLimitSeconds(int mode, int levelNumber) {
    if (mode != 1) {
        return 0.0F;
    }
    return levelNumber <= 9 ? 120.0F : 180.0F;
}

// Does no range check; LevelFileForAddress is where numbers out of range are turned away.
std::string LevelContent::LevelAddress(int typeNumber, int levelNumber) {
    return std::string(ADDRESS_PREFIX) + std::to_string(typeNumber) + std::string(ADDRESS_MIDDLE) +
           std::to_string(levelNumber) + std::string(ADDRESS_SUFFIX);
}

// Peels the address from the front, each step leaving the rest for the next. Type 2, level 7 gives
// "levels/type-2/level-7.tmj".
std::optional<std::string> LevelContent::LevelFileForAddress(std::string_view address) {
    std::string_view rest = address;
    if (!TakePrefix(rest, ADDRESS_PREFIX)) {
        return std::nullopt;
    }
    const auto type = TakeNumber(rest);
    if (!type || !TakePrefix(rest, ADDRESS_MIDDLE)) {
        return std::nullopt;
    }
    const auto level = TakeNumber(rest);
    // The rest must equal the suffix exactly, so trailing text is refused as well.
    if (!level || rest != ADDRESS_SUFFIX || *type < 1 || *type > TYPE_COUNT || *level < 1 ||
        *level > LEVELS_PER_TYPE) {
        return std::nullopt;
    }
    return "levels/type-" + std::to_string(*type) + "/level-" + std::to_string(*level) + ".tmj";
}

}  // namespace velmora
