// The development scene "drive" (build index 104): a flat lot with bay lines, cones and a wall,
// where a catalogue car is driven by hand or by the script driver's `drive` command.
#pragma once

#include <cstdint>  // std::int32_t
#include <optional>

namespace velmora::scenes {

// The car the scene spawns; without one, the player's active car.
class DriveSceneSettings {
public:
    static std::optional<std::int32_t> carID;
};

void BuildDriveScene();

}  // namespace velmora::scenes
