// GameSceneManager: runs one career level in the parking scene. It reads the selected level,
// applies its mode's rules (a time limit in time mode, the first-person camera in hardcore mode),
// keeps the clock and the collision counter of the driving view, ends the level (won when the
// parking manager reports every bay parked, failed at the third counted collision or when the
// time runs out), pays the reward, advances the career, and carries out the actions that leave
// the level. One per parking scene, reached through Instance().
//
// The clock starts on the first frame the player can drive: once the loading view has gone.
// While the level is played the back action opens the in-game settings (which pause it).
#pragma once

#include <array>    // std::array
#include <cstdint>  // std::int32_t
#include <optional>
#include <string>

#include "platform/physics/Collision.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"
#include "ui/BackNavigation.h"

namespace velmora {
class GameObject;
class VehicleController;
namespace ui {
class Canvas;
class Image;
class Text;
}  // namespace ui
}  // namespace velmora

class GameResultManager;

class GameSceneManager final : public velmora::Component {
public:
    // Contacts closer than this to the last counted one are not counted.
    static constexpr float COLLISION_INTERVAL_SECONDS = 2.0F;
    // Objects on this layer never count as a collision (the ground, kerbs).
    static constexpr int NO_COLLISION_LAYER = 14;
    // More counted collisions than this fail the level: the third one does.
    static constexpr std::int32_t ALLOWED_COLLISIONS = 2;
    static constexpr std::int32_t COLLISIONS_SHOWN_OF = 3;
    // The clock flashes during the odd seconds of the last ten of a time-mode level.
    static constexpr float CLOCK_WARNING_SECONDS = 10.0F;
    static constexpr float FIRST_PERSON_RETRY_SECONDS = 0.2F;
    // Far above the usual full brake of 1: holds the car where the level ended.
    static constexpr float STOPPED_BRAKE_INPUT = 100.0F;
    static constexpr std::int32_t TIME_MODE = 1;
    static constexpr std::int32_t HARDCORE_MODE = 3;
    static constexpr std::int32_t LAST_LEVEL_INDEX = 23;
    // The time limit of each level of time mode, in seconds.
    static constexpr std::array<std::int32_t, 24> TIME_MODE_LEVEL_DURATION = {
        120, 120, 120, 120, 120, 120, 120, 120, 120, 180, 180, 180,
        180, 180, 180, 180, 180, 180, 180, 180, 180, 180, 180, 180};

    // The manager of the open parking scene; nullptr when there is none.
    static GameSceneManager* Instance();
    // "MM:SS" of whole seconds, two digits each: 127 -> "02:07".
    static std::string FormatClock(std::int32_t wholeSeconds);

    // Set in the scene.
    velmora::Ref<velmora::ui::Canvas> SettingsMenuCanvas;
    velmora::Ref<velmora::GameObject> CameraChangerButton;
    velmora::Ref<velmora::GameObject> MainUIGO;
    velmora::Ref<velmora::ui::Canvas> gameResultCanvas;
    velmora::Ref<velmora::ui::Text> crashesText;
    velmora::Ref<velmora::ui::Text> timeText;
    velmora::Ref<velmora::ui::Image> crashBackgroundImage;
    velmora::Ref<velmora::ui::Image> timeBackgroundImage;

    velmora::Color gameStatusBackroundDefaultColor{0.0F, 0.0F, 0.0F, 150.0F / 255.0F};
    velmora::Color gameStatusBackroundWarnColor{123.0F / 255.0F, 0.0F, 0.0F, 150.0F / 255.0F};
    float collisionWarnTime = 0.0F;
    float timeWarnTime = 0.0F;
    float timeCounter = 0.0F;
    float lastCollisionTime = 0.0F;
    float totalTime = 0.0F;
    std::int32_t collisionCount = 0;
    bool isTimeMode = false;
    bool GameFinished = false;

    // Whether the level ended as won; empty while it is being played.
    std::optional<bool> Outcome() const { return outcome_; }
    // The clock runs: the loading view has gone.
    bool clockStarted() const { return clockStarted_; }
    // A skip can be carried out: the level is being played and no other scene is on its way.
    bool CanSkipLevel() const { return !GameFinished && !leaving_; }

    void FinishGameWithResult(bool winned);
    void CollisionEnter(const velmora::Collision& collision);
    // Loads the parking scene again behind the loading view; it plays whatever level is selected.
    void NextLevel(bool showAd);
    void SkipLevel(bool showAd);
    void LevelSkipped();
    void MirrorsClicked();
    void OpenSettingsMenu();
    void MainMenuButtonClicked();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    velmora::Routine ForceFirstPersonCamera();
    void ShowResult(bool winned, std::int32_t mode, std::int32_t level, std::int32_t earned);
    void Leave(int sceneIndex);

    static inline velmora::Ref<GameSceneManager> instance;
    velmora::Event<velmora::VehicleController&, const velmora::Collision&>::Subscription
        collisions_;
    velmora::Event<>::Subscription restartRequested_;
    velmora::Event<>::Subscription skipRequested_;
    velmora::Event<bool&>::Subscription skipPossible_;
    QUARVEN::UISystem::BackNavigation::Registration back_;
    std::optional<bool> outcome_;
    bool clockStarted_ = false;
    // Another scene has been asked for.
    bool leaving_ = false;
};
