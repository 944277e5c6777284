// GameResultManager: the result view of a career level. The level's manager ends the level,
// credits the reward and hands over a GameResult; the view shows the outcome (title, mode, level,
// collisions, time, reward), fades its four panels in, and offers the way on. After a win it
// first offers to double the reward with a rewarded ad (the skip-ad button that declines shows
// after a few seconds); after a failure it offers to play again, the main menu, or skipping the
// level with a rewarded ad. The back action declines the double-reward offer once its skip-ad
// button shows, and otherwise takes the main-menu way out.
#pragma once

#include <array>    // std::array
#include <cstdint>  // std::int32_t
#include <memory>   // std::shared_ptr
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"
#include "platform/tween/Tween.h"
#include "ui/BackNavigation.h"

namespace velmora {
class GameObject;
class Transform;
namespace ui {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
class ViewBinding;
struct Sprite;
}  // namespace ui
}  // namespace velmora

class GameSceneManager;
class LoadingViewAnimatino;

class GameResultManager final : public velmora::Component {
public:
    // What the level's manager hands over when the level ends.
    struct GameResult {
        bool win = false;
        std::int32_t gameMode = 0;
        // 0-based.
        std::int32_t gameLevel = 0;
        std::int32_t crashes = 0;
        float time = 0.0F;
        // Cash paid for the level; 0 after a failure.
        std::int32_t earned = 0;
    };

    static constexpr std::array<std::string_view, 4> GAME_MODES = {"Starter mode", "Time Mode",
                                                                   "Hard mode", "Hardcore mode"};
    static constexpr float PANEL_FADE_SECONDS = 0.6F;
    // The double-reward offer shows this long before its skip-ad button appears.
    static constexpr float SKIP_AD_DELAY_SECONDS = 4.0F;
    // Waiting for an ad to load: one poll step, and the budget of the whole view's life.
    static constexpr float AD_WAIT_STEP_SECONDS = 0.2F;
    static constexpr float AD_WAIT_BUDGET_SECONDS = 10.0F;
    // The last career level (mode 3, index 23) has no level after it.
    static constexpr std::int32_t LAST_MODE = 3;
    static constexpr std::int32_t LAST_LEVEL = 23;
    static constexpr int SORTING_ORDER = 30;

    // The view described by content/ui/GameResult.json: a canvas of its own under `parent`
    // (nullptr: a scene root), disabled and hidden until the level ends. The buttons are bound to
    // the actions below.
    static GameResultManager& Build(velmora::Transform* parent = nullptr);

    // The scene's level manager; when unset, GameSceneManager::Instance() is asked.
    velmora::Ref<GameSceneManager> gameSceneManager;
    std::shared_ptr<const velmora::ui::Sprite> playSprite;
    std::shared_ptr<const velmora::ui::Sprite> replaySprite;
    velmora::Ref<LoadingViewAnimatino> loadingViewAnimation;
    velmora::Ref<velmora::ui::CanvasGroup> skipAdButton;
    velmora::Ref<velmora::ui::Text> multipliedText;
    velmora::Ref<velmora::GameObject> actionButton;
    velmora::Ref<velmora::ui::Text> actionButtonText;
    velmora::Ref<velmora::ui::Image> actionButtonImage;
    velmora::Ref<velmora::GameObject> skipLevelButton;
    velmora::Ref<velmora::ui::Text> titleText;
    velmora::Ref<velmora::ui::Text> gameModeText;
    velmora::Ref<velmora::ui::Text> gameLevelStatusText;
    velmora::Ref<velmora::ui::Text> gameLevelText;
    velmora::Ref<velmora::ui::Text> crashesText;
    velmora::Ref<velmora::ui::Text> totalTimeText;
    velmora::Ref<velmora::ui::Text> earnedText;
    velmora::Ref<velmora::ui::RectTransform> titlePart;
    velmora::Ref<velmora::ui::RectTransform> resultsPart;
    velmora::Ref<velmora::ui::RectTransform> mainButtonsPart;
    velmora::Ref<velmora::ui::RectTransform> adPart;
    // Taken from the four panels.
    velmora::Ref<velmora::ui::CanvasGroup> titleCG;
    velmora::Ref<velmora::ui::CanvasGroup> resultsCG;
    velmora::Ref<velmora::ui::CanvasGroup> mainButtonsCG;
    velmora::Ref<velmora::ui::CanvasGroup> adCG;

    std::int32_t rewardCount = 0;
    // The pending rewarded ad pays the double reward (true) or the skip (false).
    bool isCashMultiplyReward = false;
    // A rewarded ad has been completed on this view.
    bool isRewarded = false;
    const velmora::WaitForSeconds waitForSeconds{AD_WAIT_STEP_SECONDS};
    // Seconds spent waiting for ads to load; never reset, so the budget spans the view's life.
    float waitTime = 0.0F;
    const velmora::WaitForSeconds wait{SKIP_AD_DELAY_SECONDS};

    // "MM:SS" of whole seconds: 125 s -> "02:05".
    static std::string FormatTime(float seconds);

    void ShowResult(const GameResult& results);

    void RepeatOrNextLevelClicked();
    void MainMenuClicked();
    void WatchAdClicked();
    void SkipLevelClicked();
    void SkipAdButtonClicked();
    // Hides the offer and fades the main buttons in.
    void ShowMainButtons();

    // The ad manager's outcomes; every listener hears every ad, so the flags say what was asked.
    void RewardedAdCompleted();
    void RewardedADSkipped();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Takes the described widgets and gives the buttons their actions.
    void Bind(velmora::ui::ViewBinding& view);
    void TakeCanvasGroups();
    void AnimatePanels(bool withAdContent);
    velmora::Tween FadeIn(velmora::ui::CanvasGroup& group);
    velmora::Routine ShowSkipAdButtonLater();
    void RequestRewardedAd();
    velmora::Routine WaitForRewardedAd();
    GameSceneManager* LevelManager() const;
    bool SystemBackPressed();

    // The ad-wait routine is running: a second press does not start another.
    bool waitingForAd_ = false;
    // The title ribbon and its badge, recoloured for a win or a failure.
    velmora::Ref<velmora::ui::Image> titleRibbon_;
    velmora::Ref<velmora::ui::Image> titleBadgeIcon_;
    // The cash note beside the reward: bright for a win, faded when nothing was earned.
    velmora::Ref<velmora::ui::Image> cashNote_;
    std::vector<velmora::Event<>::Subscription> clicks_;
    velmora::Event<>::Subscription completedSubscription_;
    velmora::Event<>::Subscription skippedSubscription_;
    QUARVEN::UISystem::BackNavigation::Registration back_;
};
