// ParkingManager: sets a career level up and watches its bays. When the scene starts it loads the
// selected level's content by address through the AssetLoader, finds the targets in it, places
// the player's chosen car at the level's start, and then activates the targets one after the
// other: when the active one reports parked, it is hidden and the next is shown; after the last
// one the level is won.
#pragma once

#include <cstdint>  // std::int32_t
#include <string>
#include <vector>

#include "platform/content/AssetLoader.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"

namespace velmora {
class GameObject;
class Transform;
}  // namespace velmora

class GameSceneManager;
class ParkTarget;

class ParkingManager final : public velmora::Component {
public:
    // The loading bar's share of the level content: from 70 % to 85 %.
    static constexpr float LOAD_PROGRESS_START = 0.7F;
    static constexpr float LOAD_PROGRESS_SPAN = 0.15F;

    // Set in the scene.
    velmora::Ref<GameSceneManager> gameSceneManager;

    std::int32_t currentTarget = 0;
    velmora::Ref<ParkTarget> currentParkTarget;
    velmora::Ref<velmora::GameObject> currentLevel;
    std::vector<velmora::Ref<velmora::GameObject>> Targets;
    std::int32_t thisLevel = 0;
    std::int32_t thisLevelType = 0;
    velmora::AsyncOperationHandle levelLoaderAsync;
    bool levelFinished = false;

    velmora::Routine LoadLevel(std::string path);
    void SetupLevel();
    void LoadVehicle(const std::string& path, velmora::Transform& pos, std::int32_t carID);
    void FinishLevel();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Shows target `index` and binds its ParkTarget and trigger area.
    void BindTarget(std::size_t index);
    // The level cannot be played (no content, no target, no car): the player is taken back to the
    // main menu instead of being left on the loading view.
    void Abandon(const std::string& operation, const std::string& reason);
};
