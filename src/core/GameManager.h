// GameManager: the one long-lived component that applies the stored display settings (graphics
// quality, fog in the scenes that want it, frame rate and vertical sync) to the platform, and
// makes sure the mobile-services layer is initialised even when the boot flow did not do it.
// The settings menus write the keys and call ApplyGameSettings again. A copy created by a later
// scene applies the settings once and removes itself.
#pragma once

#include <vector>

#include "core/StaticVariables.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"

namespace velmora::ui {
class Text;
}  // namespace velmora::ui

class GameManager final : public velmora::Component {
public:
    // The frame rates and vertical sync counts of the "GAME_TARGET_FRAMERATE" setting.
    static constexpr int HIGH_FRAME_RATE = 60;
    static constexpr int HIGH_FRAME_RATE_SYNC_COUNT = 1;
    static constexpr int NORMAL_FRAME_RATE = 30;
    static constexpr int NORMAL_FRAME_RATE_SYNC_COUNT = 2;

    // The live manager, or nullptr.
    static GameManager* Instance() { return instance.get(); }

    // Set in the scene; not used.
    velmora::Ref<velmora::ui::Text> fpsText;
    // Build indices of the scenes whose fog follows the "GAME_FOG" setting: the open world.
    std::vector<int> scenesToEnableFog{StaticVariables::SCENE_MIAMI_SCENE};
    // The active scene's build index at the last check.
    int currentSceneBuildInex = -1;

    // Quality level, fog (only in scenesToEnableFog) and frame rate from the store.
    void ApplyGameSettings();
    // Whether the active scene is one of scenesToEnableFog; records its index.
    bool EnableFogInThisScene();

    void Awake() override;
    void Start() override;

private:
    velmora::Routine InitMobileServicesLater();

    static inline velmora::Ref<GameManager> instance;
};
