// The career level content as the game uses it: a Tiled map (docs/levels.md) turned into a typed
// level description in world metres (targets in play order with their bays, the start pose,
// gates, obstacles with their footprints), and the mapping between the game's level addresses and
// the level files. Faults in the map come back as messages; nothing here throws.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/TiledMap.h"
#include "platform/runtime/Math.h"  // velmora::Vector2

namespace velmora {

// A rectangle on the ground plane in world metres: `center` is (world X, world Z); `halfSize.x`
// lies along the box's right axis, `halfSize.y` along its forward axis; `yawDegrees` turns it
// clockwise seen from above (yaw 0: forward is +Z).
struct OrientedBox {
    Vector2 center;
    Vector2 halfSize;
    float yawDegrees = 0.0F;

    Vector2 Right() const;
    Vector2 Forward() const;
    // Counter-clockwise from the back-left corner.
    std::array<Vector2, 4> Corners() const;
    bool Contains(Vector2 point) const;
    float ShortSide() const;
    float LongSide() const;

    // How deep the two boxes overlap along the axis where they overlap least (separating-axis
    // test); 0 or less when they only touch or are apart.
    static float Penetration(const OrientedBox& a, const OrientedBox& b);
};

struct LevelTarget {
    int order = 0;
    std::string name;
    std::string lettering;
    OrientedBox bay;
};

struct LevelStart {
    Vector2 position;
    float headingDegrees = 0.0F;
};

struct LevelGate {
    enum class Hinge { Left, Right };
    std::string name;
    // The closed arm.
    OrientedBox arm;
    Hinge hinge = Hinge::Left;
    // The play order of the target the gate leads to.
    int target = 0;
    float finalGateAngle = -50.0F;
    float gateAnimationDuration = 2.0F;
};

struct LevelObstacle {
    enum class Kind { Cone, Barrier, Wall, ParkedCar, Kerb };
    Kind kind = Kind::Cone;
    std::string name;
    OrientedBox footprint;
    // The catalogue car of a parked car, when the map names one.
    std::optional<int> carId;
};

struct LevelDescription {
    int mode = 0;
    // Player-facing, 1 to 24.
    int level = 0;
    // 0 outside time mode.
    float timeLimitSeconds = 0.0F;
    std::string title;
    // The lot's size in metres; the world origin is its centre.
    float widthM = 0.0F;
    float heightM = 0.0F;
    // Sorted by play order.
    std::vector<LevelTarget> targets;
    // Every start object found; a well-formed level has exactly one.
    std::vector<LevelStart> starts;
    std::vector<LevelGate> gates;
    std::vector<LevelObstacle> obstacles;
};

struct LevelContentResult {
    std::optional<LevelDescription> level;
    // Each names the source and the object; empty when the level was read cleanly.
    std::vector<std::string> errors;

    bool Ok() const { return level.has_value() && errors.empty(); }
};

class LevelContent {
public:
    static constexpr float CONE_SIZE_M = 0.4F;

    // Reads what it can: a fault in one object (an object more than 10 km out, or larger, among
    // them) is reported and that object left out; a map that is not orthogonal, has no usable
    // scale or a lot side outside 1 to 1000 m yields no level.
    static LevelContentResult FromMap(const TiledMap& map, std::string_view sourceName);
    static LevelContentResult Load(const std::filesystem::path& file);

    static std::string_view KindName(LevelObstacle::Kind kind);

    // What a bay must leave, on its short and on its long side, around the largest catalogue car:
    // shrinking linearly from level 1 to level 24 (mode 0: 1.2 to 0.8 m, mode 1: 1.0 to 0.7 m,
    // mode 2: 0.7 to 0.45 m, mode 3: 0.5 to 0.3 m). Levels outside 1..24 are clamped.
    static float BayMarginM(int mode, int levelNumber);
    // The time mode's limit: 120 s for levels 1 to 9, 180 s for levels 10 to 24; 0 in the other
    // modes, which have no limit.
    static float TimeLimitSeconds(int mode, int levelNumber);

    // "Assets/Prefabs/GAME_LEVELS/Type <typeNumber>/Level (<levelNumber>).prefab"; both numbers
    // are 1-based (mode + 1, level index + 1).
    static std::string LevelAddress(int typeNumber, int levelNumber);
    // "levels/type-<t>/level-<n>.tmj" (relative to the content folder) for a level address with
    // t in 1..4 and n in 1..24; empty for anything else.
    static std::optional<std::string> LevelFileForAddress(std::string_view address);
};

}  // namespace velmora
