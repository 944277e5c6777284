// LevelBuilder: turns a career level's description (read from its Tiled map) into the object tree
// the parking scene plays: the lot's surface and markings, one "Target <order>" per bay in play
// order (its "Park Target" with the painted bay, the lettering and the guiding arrow, and the
// "Trigger Area" with its ParkingTrigger), the "Vehicle Start Position", the barrier gates (their
// arms solid, on kinematic bodies the gates move), and the obstacles as static colliders with
// their models. It also registers every career level's address with the AssetLoader, mapped to
// the level's file in the content folder.
#pragma once

#include <string>

namespace velmora {
class GameObject;
class Transform;
struct LevelDescription;
}  // namespace velmora

class LevelBuilder {
public:
    // Obstacles a car may touch without it counting as a collision: kerbs (the ground is the
    // scene's). The same layer as GameSceneManager::NO_COLLISION_LAYER.
    static constexpr int NO_COLLISION_LAYER = 14;
    // Height of a bay's trigger area and of the start above the ground, in metres.
    static constexpr float TRIGGER_HEIGHT_M = 1.5F;
    static constexpr float START_HEIGHT_M = 0.05F;
    // The gate's trigger reaches this far to both sides of the arm: a car coming at 10 km/h
    // (2.8 m/s) is 2.2 s away when it enters, so an arm lifting in the usual 2 s is up before the
    // car's nose gets there.
    static constexpr float GATE_REACH_M = 6.0F;
    static constexpr float GATE_TRIGGER_HEIGHT_M = 2.5F;
    static constexpr float ARM_HEIGHT_M = 1.0F;

    // Registers the 96 level addresses; each build reads its file when it is instantiated (a
    // missing or unreadable file fails the request, with the reason).
    static void RegisterLevels();
    // The level's object tree under `parent` (nullptr: a root of the active scene).
    static velmora::GameObject& Build(const velmora::LevelDescription& level,
                                      const std::string& rootName, velmora::Transform* parent);
};
