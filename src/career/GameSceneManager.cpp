// The level's clock, collision counter, finish and exits.
#include "career/GameSceneManager.h"

#include <algorithm>  // std::clamp
#include <cstdio>     // std::snprintf

#include "career/CareerProgress.h"
#include "career/GameResultManager.h"
#include "core/GameLoader.h"
#include "core/StaticVariables.h"
#include "garage/Currency.h"
#include "meta/GameSettingsMenu.h"
#include "persistence/GameServicesManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneRegistry.h"
#include "services/AnalyticsManager.h"

namespace {

// MainMenuButtonClicked loads this scene index directly, without going through the loading view
// that the other exits try first.
constexpr int BOOT_SCENE = 0;

// Looked up on each call instead of cached, so callers get the car that is active now. Null when
// there is no registry or it has no active car; both callers test for that.
velmora::VehicleController* PlayerVehicle() {
    velmora::VehicleSceneRegistry* registry = velmora::VehicleSceneRegistry::Instance();
    return registry != nullptr ? registry->activePlayerVehicle() : nullptr;
}

void LoadBehindLoadingView(int sceneIndex) {
    if (GameLoader* loader = GameLoader::Instantiate()) {
        loader->LoadGameScene(sceneIndex);
        return;
    }
    velmora::Log::Error(
        "GameSceneManager | LoadBehindLoadingView | no loading view, loading scene " +
        std::to_string(sceneIndex) + " at once");
    velmora::SceneManager::LoadScene(sceneIndex);
}

}  // namespace

GameSceneManager* GameSceneManager::Instance() {
    return instance.get();
}

std::string GameSceneManager::FormatClock(std::int32_t wholeSeconds) {
    // Negative input reads as zero. Minutes wrap at 100 to keep two digits, so 6000 seconds gives
    // "00:00"; the text is therefore five characters plus the terminator and fits the buffer.
    const std::int32_t clamped = std::max(wholeSeconds, 0);
    const std::int32_t minutes = (clamped / 60) % 100;
    const std::int32_t seconds = clamped % 60;
    char text[8];
    std::snprintf(text, sizeof(text), "%02d:%02d", minutes, seconds);
    return text;
}

void GameSceneManager::Awake() {
    instance = this;
    // The in-game settings menu's restart and paid skip act on the level of this manager.
    restartRequested_ =
        GameSettingsMenu::RestartLevelRequested.Subscribe([this] { NextLevel(true); });
    skipRequested_ = GameSettingsMenu::SkipLevelRequested.Subscribe([this] { SkipLevel(false); });
    skipPossible_ = GameSettingsMenu::SkipLevelPossible.Subscribe(
        [this](bool& possible) { possible = possible || CanSkipLevel(); });
    // Under the in-game settings and the result view, which close or answer first.
    back_ =
        QUARVEN::UISystem::BackNavigation::Register(QUARVEN::UISystem::BackLayer::Scene, [this] {
            if (GameFinished || leaving_) {
                return false;
            }
            OpenSettingsMenu();
            return true;
        });
}

void GameSceneManager::OnDestroy() {
    collisions_.Reset();
    restartRequested_.Reset();
    skipRequested_.Reset();
    skipPossible_.Reset();
    back_.Reset();
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void GameSceneManager::Start() {
    timeCounter = 0.0F;
    const std::int32_t type = CareerProgress::SelectedType();
    isTimeMode = type == TIME_MODE;
    if (isTimeMode) {
        // The index is held to 0..23, the range of the duration table, so a selection outside it
        // takes the limit of the nearest end. Levels 0 to 8 get 120 seconds and levels 9 to 23 get
        // 180.
        const auto index = static_cast<std::size_t>(
            std::clamp<std::int32_t>(CareerProgress::SelectedLevel(), 0, LAST_LEVEL_INDEX));
        totalTime = static_cast<float>(TIME_MODE_LEVEL_DURATION[index]);
    }
    if (type == HARDCORE_MODE) {
        if (CameraChangerButton) {
            CameraChangerButton->SetActive(false);
        }
        // A routine is used because the player's camera may not be registered yet when Start runs.
        StartRoutine(ForceFirstPersonCamera());
    }
    if (gameResultCanvas) {
        // Both the canvas and its object are switched off here; ShowResult switches both back on.
        gameResultCanvas->SetEnabled(false);
        gameResultCanvas->gameObject().SetActive(false);
    }
    // The collision handler goes through a Ref and tests it at each hit, so a hit reported when
    // the Ref no longer resolves is ignored.
    const velmora::Ref<GameSceneManager> self(this);
    collisions_ = velmora::VehicleController::OnPlayerCollision.Subscribe(
        [self](velmora::VehicleController&, const velmora::Collision& collision) {
            if (self) {
                self->CollisionEnter(collision);
            }
        });
}

velmora::Routine GameSceneManager::ForceFirstPersonCamera() {
    for (;;) {
        velmora::VehicleSceneRegistry* registry = velmora::VehicleSceneRegistry::Instance();
        if (velmora::VehicleCamera* camera =
                registry != nullptr ? registry->activePlayerCamera() : nullptr) {
            camera->LockMode(velmora::VehicleCamera::CameraMode::FPS);
            co_return;
        }
        co_await velmora::WaitForSeconds{FIRST_PERSON_RETRY_SECONDS};
    }
}

void GameSceneManager::Update() {
    // Behind the loading view the level cannot be driven yet: the clock waits for its first
    // drivable frame, which still shows the level's full time.
    float dt = 0.0F;
    if (clockStarted_) {
        dt = velmora::Time::deltaTime();
    } else if (const GameLoader* loader = GameLoader::Instance();
               loader == nullptr || !loader->isActiveAndEnabled()) {
        clockStarted_ = true;
        // The clock no longer runs behind the loading view, so the two seconds between counted
        // collisions would now forgive the first contact of the drive: it counts at once.
        lastCollisionTime = timeCounter - COLLISION_INTERVAL_SECONDS;
    }
    timeCounter += dt;

    if (crashBackgroundImage) {
        crashBackgroundImage->SetColor(collisionWarnTime > 0.0F ? gameStatusBackroundWarnColor
                                                                : gameStatusBackroundDefaultColor);
    }
    if (collisionWarnTime > 0.0F) {
        collisionWarnTime -= dt;
    }
    if (timeBackgroundImage) {
        timeBackgroundImage->SetColor(timeWarnTime > 0.0F ? gameStatusBackroundWarnColor
                                                          : gameStatusBackroundDefaultColor);
    }
    if (timeWarnTime > 0.0F) {
        timeWarnTime -= dt;
    }

    std::string clock;
    if (isTimeMode) {
        const float remaining = totalTime - timeCounter;
        const auto whole = static_cast<std::int32_t>(remaining);
        if (remaining <= CLOCK_WARNING_SECONDS) {
            timeWarnTime = whole % 2 != 0 ? 1.0F : 0.0F;
        }
        if (remaining > 0.0F) {
            clock = FormatClock(whole);
        } else if (!GameFinished) {
            FinishGameWithResult(false);
            clock = FormatClock(0);
        }
    } else {
        clock = FormatClock(static_cast<std::int32_t>(timeCounter));
    }
    if (timeText && !clock.empty()) {
        timeText->SetText(clock);
    }
}

void GameSceneManager::CollisionEnter(const velmora::Collision& collision) {
    if (timeCounter - lastCollisionTime >= COLLISION_INTERVAL_SECONDS &&
        collision.layer != NO_COLLISION_LAYER) {
        collisionWarnTime = 1.0F;
        ++collisionCount;
        lastCollisionTime = timeCounter;
        if (crashesText) {
            crashesText->SetText(std::to_string(collisionCount) + "/" +
                                 std::to_string(COLLISIONS_SHOWN_OF));
        }
    }
    if (collisionCount > ALLOWED_COLLISIONS) {
        FinishGameWithResult(false);
    }
}

void GameSceneManager::FinishGameWithResult(bool winned) {
    if (GameFinished) {
        return;
    }
    GameFinished = true;
    outcome_ = winned;

    if (velmora::VehicleController* vehicle = PlayerVehicle()) {
        // The engine stays off: not even a pedal (or a burnout taking control) restarts it.
        vehicle->autoStartEngine = false;
        vehicle->SetEngine(false);
        vehicle->SetControl(false);
        vehicle->brakeInput = STOPPED_BRAKE_INPUT;
    }
    const std::int32_t level = CareerProgress::SelectedLevel();
    const std::int32_t mode = CareerProgress::SelectedType();
    const std::int32_t reward = StaticVariables::LevelReward(mode, level);
    AnalyticsManager::LogEvent_LevelEnd(mode, level);

    if (MainUIGO) {
        MainUIGO->SetActive(false);
    }
    const std::int32_t earned = winned ? reward : 0;
    ShowResult(winned, mode, level, earned);
    QUARVEN::Economy::CurrencyManager::CashCurrency().Earn(earned);
    if (!winned) {
        return;
    }
    if (level < LAST_LEVEL_INDEX) {
        velmora::Log::Info("LEVEL FINISHED: " + std::to_string(level) + " lv, " +
                           std::to_string(mode) + " type.");
    }
    CareerProgress::RecordWin(mode, level, timeCounter);
    // Unlocks and selects the next level (or the next mode's first) and asks for the upload.
    CareerProgress::AdvanceAfterWin();
}

void GameSceneManager::ShowResult(bool winned, std::int32_t mode, std::int32_t level,
                                  std::int32_t earned) {
    GameResultManager::GameResult result;
    result.gameMode = mode;
    result.gameLevel = level;
    result.win = winned;
    result.crashes = collisionCount;
    result.earned = earned;
    result.time = timeCounter;
    if (!gameResultCanvas) {
        velmora::Log::Warning(
            "GameSceneManager | FinishGameWithResult | no result view in the scene");
        return;
    }
    gameResultCanvas->SetEnabled(true);
    gameResultCanvas->gameObject().SetActive(true);
    if (auto* view =
            gameResultCanvas->gameObject().GetComponentInChildren<GameResultManager>(true)) {
        view->ShowResult(result);
    }
}

void GameSceneManager::Leave(int sceneIndex) {
    leaving_ = true;
    LoadBehindLoadingView(sceneIndex);
}

void GameSceneManager::NextLevel(bool /*showAd*/) {
    Leave(StaticVariables::SCENE_PARKING_CITY);
}

void GameSceneManager::SkipLevel(bool /*showAd*/) {
    LevelSkipped();
}

void GameSceneManager::LevelSkipped() {
    const bool levelFollows = CareerProgress::AdvanceAfterSkip();
    // After the unlock, so the upload carries it (and the gold a paid skip took).
    GameServicesManager::UpdateSavedGame();
    if (levelFollows) {
        Leave(StaticVariables::SCENE_PARKING_CITY);
        return;
    }
    // The last level of the career was skipped: there is no level to load, so the player goes
    // back to the main scene with the career complete.
    Leave(StaticVariables::SCENE_MAIN_SCENE);
}

void GameSceneManager::MirrorsClicked() {
    velmora::VehicleController* vehicle = PlayerVehicle();
    velmora::Transform* mirrors =
        vehicle != nullptr ? vehicle->transform().Find("Mirrors") : nullptr;
    if (mirrors != nullptr) {
        velmora::GameObject& object = mirrors->gameObject();
        object.SetActive(!object.activeSelf());
    }
}

void GameSceneManager::OpenSettingsMenu() {
    if (SettingsMenuCanvas) {
        SettingsMenuCanvas->SetEnabled(true);
        SettingsMenuCanvas->gameObject().SetActive(true);
        if (auto* menu =
                SettingsMenuCanvas->gameObject().GetComponentInChildren<GameSettingsMenu>(true)) {
            menu->OpenMenu();
        }
    }
    if (MainUIGO) {
        MainUIGO->SetActive(false);
    }
}

void GameSceneManager::MainMenuButtonClicked() {
    leaving_ = true;
    velmora::SceneManager::LoadScene(BOOT_SCENE);
}
