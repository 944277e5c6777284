// GameController: the open world's arrival. It finishes the loading view, gives the multiplayer
// service the player's nickname and puts the player's car into the world: at once in single play,
// or 3 s after the scene starts as a networked object in a room (a local car when the service
// makes none). Every spawn is announced through `onVehicleSpawned`.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"

namespace velmora {
class GameObject;
class Transform;
}  // namespace velmora

class GameController final : public velmora::Component {
public:
    // How long a room's player waits before the car appears, while the room's cars arrive.
    static constexpr double MULTIPLAYER_SPAWN_WAIT_SECONDS = 3.0;
    // The car appears this far above its spawn point.
    static constexpr float SPAWN_LIFT_M = 1.0F;

    // Set in the scene; at least one.
    std::vector<velmora::Ref<velmora::Transform>> spawnPositions;
    // Raised after every spawn with the car's transform.
    static inline velmora::Event<velmora::Transform&> onVehicleSpawned;
    // The loader-hiding routine's counter and step.
    float time = 0.0F;
    const velmora::WaitForSeconds wait{0.1};

    static bool IsOnlineGame();
    // "Vehicles/" and the active car's template name.
    static std::string GetVehiclePath();

    void Spawn();

    void Start() override;

private:
    velmora::Routine HideLoader();
    velmora::Routine SpawnAfterWait();
    // The car made through the service, or nullptr when it made none.
    velmora::GameObject* InstantiateNetworked(const velmora::Vector3& position,
                                              const velmora::Quaternion& rotation);
    void RemovePreviousCar();
};
