// MainSceneController: the garage scene's controller. On arrival it finishes the loading view,
// silences the cars and offers the daily gift calendar once the cloud synchronisation has ended
// (at once in a build without game services, which has none to wait for); it starts the career
// or the open world, shows the sign-in-required view, blocks the interface while a level
// launches, and switches the garage between its light and dark look.
#pragma once

#include <memory>  // std::shared_ptr
#include <string>
#include <vector>

#include "platform/content/AssetLoader.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/ScriptState.h"
#include "platform/tween/Tween.h"
#include "ui/BackNavigation.h"

namespace velmora {
class Material;
class MeshRenderer;
class Texture;
}  // namespace velmora

class MainSceneController final : public velmora::Component {
public:
    // The main texture property the look swaps on the floor.
    static constexpr const char* MAIN_TEXTURE = "_MainTex";

    // Set in the scene.
    velmora::Ref<velmora::GameObject> signInRequiredView;
    velmora::Ref<velmora::GameObject> signInRequiredMessageAndroid;
    velmora::Ref<velmora::GameObject> signInRequiredMessageiOS;
    velmora::Ref<velmora::Transform> cameraTarget;
    velmora::Ref<velmora::GameObject> UIBlock;
    velmora::Ref<velmora::MeshRenderer> garageGround;
    std::shared_ptr<const velmora::Texture> blackGroundTexture;
    std::shared_ptr<const velmora::Texture> whiteGroundTexture;
    std::shared_ptr<velmora::Material> blackSkybox;
    std::shared_ptr<velmora::Material> whiteSkybox;
    velmora::Ref<velmora::GameObject> levelsMenu;

    // The calendar instantiated by the last check; releasing it destroys that calendar.
    velmora::AsyncOperationHandle dailyRewardsLoaderAsync;
    float animDuration = 0.5F;
    // The look now applied: true = light.
    bool isWhite = false;
    static inline const velmora::WaitForSeconds _waitForSeconds1{1.0};

    static MainSceneController* Instance();

    // Activates the full-screen input blocker; it stays until the scene ends.
    void BlockUI();
    // Offers the calendar, one second later, when a day is left and today's gift was not
    // claimed yet (DailyRewardsCalendar::Today).
    void CheckDailyRewards();
    void SignInClicked();
    void ShowSignInRequired();
    void StartGameClicked();
    void LoadGame();
    // Loads the open world behind a new loading view.
    void LoadMiamiScene();
    // Moves the camera target to the main menu's height or the lower one of other menus.
    void ChangeCameraTargetPosition(bool isMainScene);
    void ChangeGarageTheme(bool white);

    // Today's local date as day (two digits), month (two digits) and year, no separators.
    static std::string TodaysDateStamp();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnGameServicesCompletedTasks(bool successful);
    velmora::Routine HideLoader();
    velmora::Routine LoadDailyRewards();

    static inline velmora::Ref<MainSceneController> instance;
    velmora::Event<bool>::Subscription servicesSubscription_;
    // The bottom of the back chain: the main menu is the root of the game.
    QUARVEN::UISystem::BackNavigation::Registration back_;
    velmora::Tween cameraTween_;
    // What scripts read of the garage: the two balances and the calendar's last claimed day.
    std::vector<velmora::ScriptState::Token> fields_;
};
