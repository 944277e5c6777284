// GameResultManager: filling and animating the result view and its ad offers. The view's look is
// content/ui/GameResult.json (a dark backdrop over the stopped level, the title ribbon, the
// results card, and at the bottom either the double-reward offer or the main buttons); here it is
// built, bound and given its buttons' actions. The cash note is game art, drawn once and offered
// to the description as the sprite "CashNote".
#include "career/GameResultManager.h"

#include <algorithm>  // std::max, std::min
#include <cmath>      // std::sqrt, std::abs
#include <cstddef>    // std::size_t
#include <cstdio>     // std::snprintf
#include <utility>    // std::move

#include "career/GameSceneManager.h"
#include "career/Utils.h"
#include "core/AudioManager.h"
#include "core/LoadingViewAnimatino.h"
#include "garage/Currency.h"
#include "platform/render/Image.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Transform.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTheme.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"
#include "platform/vehicle/VehicleControlSprites.h"
#include "services/AdManager.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/ViewKit.h"

namespace {

using velmora::Color;
using velmora::GameObject;
using velmora::Ref;
using velmora::Transform;
using velmora::TweenLibrary;
using velmora::ui::Button;
using velmora::ui::CanvasGroup;
using velmora::ui::RectTransform;
using velmora::ui::UiTheme;
using velmora::ui::ViewBinding;
using velmora::ui::ViewLibrary;
using UiImage = velmora::ui::Image;
using QUARVEN::UISystem::Upper;

constexpr std::string_view SCREEN = "GameResult";
constexpr std::string_view CASH_NOTE = "UI/Sprites/CashNote";
constexpr int COLLISIONS_TO_FAIL = 3;
// Fifty float steps of 0.2 add up to a hair under 10 s; the budget check allows for that.
constexpr float WAIT_EPSILON = 1e-4F;

}  // namespace

// --- The view's behaviour ------------------------------------------------------------------------

std::string GameResultManager::FormatTime(float seconds) {
    const int whole = std::max(0, static_cast<int>(seconds));
    const int minutes = whole / 60;
    const int remaining = whole % 60;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes % 100, remaining);
    return text;
}

void GameResultManager::Start() {
    TakeCanvasGroups();
}

void GameResultManager::OnEnable() {
    completedSubscription_ =
        AdManager::RewardedAdCompleted.Subscribe([this] { RewardedAdCompleted(); });
    skippedSubscription_ = AdManager::RewardedAdSkipped.Subscribe([this] { RewardedADSkipped(); });
    back_ = QUARVEN::UISystem::BackNavigation::Register(QUARVEN::UISystem::BackLayer::Panel,
                                                        [this] { return SystemBackPressed(); });
}

void GameResultManager::OnDisable() {
    completedSubscription_.Reset();
    skippedSubscription_.Reset();
    back_.Reset();
    waitingForAd_ = false;
}

void GameResultManager::TakeCanvasGroups() {
    const auto groupOf = [](const velmora::Ref<RectTransform>& part) -> velmora::Ref<CanvasGroup> {
        return part ? part->GetComponent<CanvasGroup>() : nullptr;
    };
    titleCG = groupOf(titlePart);
    resultsCG = groupOf(resultsPart);
    mainButtonsCG = groupOf(mainButtonsPart);
    adCG = groupOf(adPart);
}

void GameResultManager::ShowResult(const GameResult& results) {
    if (!titleCG || !resultsCG || !mainButtonsCG || !adCG) {
        TakeCanvasGroups();
    }
    // The level's manager shows the view first; a caller that did not still gets a working view.
    if (!gameObject().activeSelf()) {
        gameObject().SetActive(true);
    }
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlaySound(AudioManager::SoundType::ResultShown);
    }
    if (auto* canvas = GetComponent<velmora::ui::Canvas>();
        canvas != nullptr && !canvas->enabled()) {
        canvas->SetEnabled(true);
    }
    if (auto* rect = GetComponent<RectTransform>()) {
        velmora::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    }

    const bool win = results.win;
    if (titleText) {
        titleText->SetText(Upper(win ? "Level Completed Inl" : "Level Failed Inl") + "!");
    }
    if (gameModeText) {
        const bool known =
            results.gameMode >= 0 && static_cast<std::size_t>(results.gameMode) < GAME_MODES.size();
        gameModeText->SetText(known ? Upper(GAME_MODES[static_cast<std::size_t>(results.gameMode)])
                                    : "");
    }
    if (gameLevelStatusText) {
        gameLevelStatusText->SetText(Upper("Level") + ":");
    }
    if (gameLevelText) {
        gameLevelText->SetText(std::to_string(results.gameLevel + 1));
    }
    if (crashesText) {
        crashesText->SetText(std::to_string(results.crashes) + "/" +
                             std::to_string(COLLISIONS_TO_FAIL));
    }
    if (totalTimeText) {
        totalTimeText->SetText(FormatTime(results.time));
    }
    if (earnedText) {
        earnedText->SetText(Utils::GetBeautifiedPrice(results.earned, ","));
        // Green is the colour of money won; a failure's nothing reads in the muted grey.
        earnedText->SetColor(win ? UiTheme::palette().success : UiTheme::palette().textMuted);
    }
    if (cashNote_) {
        cashNote_->SetColor(win ? velmora::Color{1.0F, 1.0F, 1.0F, 1.0F}
                                : velmora::Color{1.0F, 1.0F, 1.0F, 0.3F});
    }
    if (multipliedText) {
        multipliedText->SetText(Utils::GetBeautifiedPrice(results.earned * 2, ","));
    }
    if (actionButtonText) {
        actionButtonText->SetText(Upper(win ? "Next Level" : "Play Again"));
    }
    if (actionButtonImage) {
        actionButtonImage->SetSprite(win ? playSprite : replaySprite);
    }
    if (titleRibbon_) {
        titleRibbon_->SetColor(win ? UiTheme::palette().success : UiTheme::palette().danger);
    }
    if (titleBadgeIcon_) {
        titleBadgeIcon_->SetSprite(
            UiTheme::IconSprite(win ? UiTheme::Icon::Check : UiTheme::Icon::Close));
    }
    rewardCount = results.earned;

    if (skipLevelButton) {
        skipLevelButton->SetActive(!win);
    }
    if (actionButton) {
        const bool careerDone =
            win && results.gameMode == LAST_MODE && results.gameLevel == LAST_LEVEL;
        actionButton->SetActive(!careerDone);
    }

    for (const auto* group : {&titleCG, &resultsCG, &mainButtonsCG, &adCG}) {
        if (*group) {
            (*group)->SetAlpha(0.0F);
        }
    }
    if (adPart) {
        adPart->gameObject().SetActive(false);
    }

    if (win) {
        if (adPart) {
            adPart->gameObject().SetActive(true);
        }
        if (skipAdButton) {
            skipAdButton->gameObject().SetActive(false);
        }
        if (mainButtonsPart) {
            mainButtonsPart->gameObject().SetActive(false);
        }
        AnimatePanels(true);
    } else {
        AnimatePanels(false);
    }
}

velmora::Tween GameResultManager::FadeIn(CanvasGroup& group) {
    velmora::Ref<CanvasGroup> target(group);
    return TweenLibrary::To([target] { return target ? target->alpha() : 1.0F; },
                            [target](float alpha) {
                                if (target) {
                                    target->SetAlpha(alpha);
                                }
                            },
                            1.0F, PANEL_FADE_SECONDS)
        .SetEase(velmora::Ease::InOutCubic)
        .SetTarget(group);
}

void GameResultManager::AnimatePanels(bool withAdContent) {
    if (!titleCG) {
        velmora::Log::Warning(
            "[GameResultManager] The title panel has no canvas group; nothing to animate");
        return;
    }
    FadeIn(*titleCG).OnComplete([this, withAdContent] {
        if (resultsCG && resultsCG->alpha() < 1.0F) {
            resultsCG->SetAlpha(0.0F);
            FadeIn(*resultsCG);
        }
        if (withAdContent) {
            if (adPart && adCG) {
                adPart->gameObject().SetActive(true);
                FadeIn(*adCG).OnComplete([this] {
                    if (isActiveAndEnabled()) {
                        StartRoutine(ShowSkipAdButtonLater());
                    }
                });
            }
        } else if (mainButtonsPart && mainButtonsCG) {
            mainButtonsPart->gameObject().SetActive(true);
            FadeIn(*mainButtonsCG);
        }
    });
}

velmora::Routine GameResultManager::ShowSkipAdButtonLater() {
    co_await wait;
    if (skipAdButton) {
        skipAdButton->gameObject().SetActive(true);
        skipAdButton->SetAlpha(0.0F);
        FadeIn(*skipAdButton);
    }
}

void GameResultManager::ShowMainButtons() {
    if (adPart) {
        adPart->gameObject().SetActive(false);
    }
    if (mainButtonsPart && mainButtonsCG) {
        mainButtonsPart->gameObject().SetActive(true);
        mainButtonsCG->SetAlpha(0.0F);
        FadeIn(*mainButtonsCG);
    }
}

GameSceneManager* GameResultManager::LevelManager() const {
    if (gameSceneManager) {
        return gameSceneManager.get();
    }
    return GameSceneManager::Instance();
}

// The view keeps every press while it is shown: nothing under it may act.
bool GameResultManager::SystemBackPressed() {
    const auto* canvas = GetComponent<velmora::ui::Canvas>();
    if (canvas != nullptr && !canvas->enabled()) {
        return false;
    }
    if (adPart && adPart->gameObject().activeInHierarchy()) {
        if (skipAdButton && skipAdButton->gameObject().activeInHierarchy()) {
            SkipAdButtonClicked();
        }
        return true;
    }
    if (mainButtonsPart && mainButtonsPart->gameObject().activeInHierarchy() && !waitingForAd_) {
        MainMenuClicked();
    }
    return true;
}

void GameResultManager::RepeatOrNextLevelClicked() {
    if (GameSceneManager* level = LevelManager()) {
        level->NextLevel(!isRewarded);
    } else {
        velmora::Log::Error(
            "GameResultManager | RepeatOrNextLevelClicked | No level manager in the scene");
    }
}

void GameResultManager::MainMenuClicked() {
    if (GameSceneManager* level = LevelManager()) {
        level->MainMenuButtonClicked();
    } else {
        velmora::Log::Error("GameResultManager | MainMenuClicked | No level manager in the scene");
    }
}

void GameResultManager::WatchAdClicked() {
    isCashMultiplyReward = true;
    RequestRewardedAd();
}

void GameResultManager::SkipLevelClicked() {
    isCashMultiplyReward = false;
    RequestRewardedAd();
}

void GameResultManager::SkipAdButtonClicked() {
    ShowMainButtons();
}

void GameResultManager::RequestRewardedAd() {
    if (AdManager::IsRewardedAdReady()) {
        AdManager::ShowRewardedAd();
        return;
    }
    if (!waitingForAd_ && isActiveAndEnabled()) {
        StartRoutine(WaitForRewardedAd());
    }
}

velmora::Routine GameResultManager::WaitForRewardedAd() {
    waitingForAd_ = true;
    if (loadingViewAnimation) {
        loadingViewAnimation->gameObject().SetActive(true);
        loadingViewAnimation->StartAnimation();
    }
    AdManager::LoadRewardedAd();
    while (!AdManager::IsRewardedAdReady()) {
        co_await waitForSeconds;
        waitTime += AD_WAIT_STEP_SECONDS;
        if (waitTime >= AD_WAIT_BUDGET_SECONDS - WAIT_EPSILON) {
            break;
        }
    }
    if (loadingViewAnimation) {
        loadingViewAnimation->StopAnimation();
        loadingViewAnimation->gameObject().SetActive(false);
    }
    waitingForAd_ = false;
    if (AdManager::IsRewardedAdReady()) {
        AdManager::ShowRewardedAd();
    } else {
        velmora::Log::Info("[GameResultManager] No rewarded ad became ready; the offer stays");
    }
}

void GameResultManager::RewardedAdCompleted() {
    isRewarded = true;
    if (isCashMultiplyReward) {
        QUARVEN::Economy::CurrencyManager::CashCurrency().Earn(rewardCount);
        if (earnedText) {
            earnedText->SetText(Utils::GetBeautifiedPrice(rewardCount * 2, ","));
        }
        ShowMainButtons();
        return;
    }
    if (GameSceneManager* level = LevelManager()) {
        level->SkipLevel(false);
    } else {
        velmora::Log::Error(
            "GameResultManager | RewardedAdCompleted | No level manager to skip the level");
    }
}

// An ad that ended without its reward grants nothing; the offer stays for another try.
void GameResultManager::RewardedADSkipped() {}

// --- The view's build ---------------------------------------------------------------------------

namespace {

// A green banknote with a lighter frame and a coin-like seal in its middle, drawn once.
std::shared_ptr<const velmora::ui::Sprite> CashNoteSprite() {
    static std::shared_ptr<const velmora::ui::Sprite> drawn;
    if (drawn) {
        return drawn;
    }
    constexpr int W = 160;
    constexpr int H = 100;
    constexpr float CORNER = 14.0F;
    auto picture = std::make_shared<velmora::Image>();
    picture->width = W;
    picture->height = H;
    picture->pixels.resize(static_cast<std::size_t>(W) * H * 4);
    const Color body{0.20F, 0.70F, 0.38F, 1.0F};
    const Color frame{0.62F, 0.93F, 0.70F, 1.0F};
    const Color seal{0.10F, 0.42F, 0.23F, 1.0F};
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float px = static_cast<float>(x) + 0.5F;
            const float py = static_cast<float>(y) + 0.5F;
            const float dx = std::abs(px - W * 0.5F) - (W * 0.5F - CORNER);
            const float dy = std::abs(py - H * 0.5F) - (H * 0.5F - CORNER);
            const float outside = std::sqrt(std::max(dx, 0.0F) * std::max(dx, 0.0F) +
                                            std::max(dy, 0.0F) * std::max(dy, 0.0F)) +
                                  std::min(std::max(dx, dy), 0.0F) - CORNER;
            const float coverage = std::min(1.0F, std::max(0.0F, 0.5F - outside));
            const float inset = -outside;
            const float centre =
                std::sqrt((px - W * 0.5F) * (px - W * 0.5F) + (py - H * 0.5F) * (py - H * 0.5F));
            Color colour = body;
            if (inset > 9.0F && inset < 13.0F) {
                colour = frame;
            } else if (centre < 26.0F && centre > 20.0F) {
                colour = frame;
            } else if (centre <= 20.0F) {
                colour = seal;
            }
            const std::size_t at = (static_cast<std::size_t>(y) * W + x) * 4;
            picture->pixels[at + 0] = static_cast<std::uint8_t>(colour.r * 255.0F + 0.5F);
            picture->pixels[at + 1] = static_cast<std::uint8_t>(colour.g * 255.0F + 0.5F);
            picture->pixels[at + 2] = static_cast<std::uint8_t>(colour.b * 255.0F + 0.5F);
            picture->pixels[at + 3] = static_cast<std::uint8_t>(coverage * 255.0F + 0.5F);
        }
    }
    drawn = velmora::ui::Sprite::Create("Cash Note", std::move(picture));
    return drawn;
}

}  // namespace

GameResultManager& GameResultManager::Build(Transform* parent) {
    if (!velmora::Resources::Has(CASH_NOTE)) {
        velmora::Resources::Register<velmora::ui::Sprite>(std::string(CASH_NOTE), CashNoteSprite());
    }
    GameObject* root = ViewLibrary::Instantiate(SCREEN, parent);
    if (root == nullptr) {
        // Without its file the view is an empty canvas: the level still ends and goes on.
        root = &QUARVEN::UISystem::CreateViewCanvas("Game Result Canvas", SORTING_ORDER, parent)
                    .gameObject();
    }
    auto& view = root->AddComponent<GameResultManager>();
    view.playSprite = UiTheme::IconSprite(UiTheme::Icon::Play);
    view.replaySprite =
        velmora::VehicleControlSprites::Get(velmora::VehicleControlSprites::Kind::Reverse);
    if (const auto description = ViewLibrary::Load(SCREEN)) {
        ViewBinding bind(*root, *description);
        view.Bind(bind);
    }
    view.TakeCanvasGroups();
    if (auto* canvas = root->GetComponent<velmora::ui::Canvas>()) {
        canvas->SetEnabled(false);
    }
    root->SetActive(false);
    return view;
}

void GameResultManager::Bind(ViewBinding& bind) {
    Ref<Button> watch;
    Ref<Button> skipAd;
    Ref<Button> mainMenu;
    Ref<Button> action;
    Ref<Button> skipLevel;
    Ref<UiImage> busy;
    bind.Bind("Title Part", titlePart)
        .Bind("Title Part/Ribbon", titleRibbon_)
        .Bind("Badge/Icon", titleBadgeIcon_)
        .Bind("Title Text", titleText)
        .Bind("Results Part", resultsPart)
        .Bind("Game Mode Text", gameModeText)
        .Bind("Level Row/Caption", gameLevelStatusText)
        .Bind("Level Row/Value", gameLevelText)
        .Bind("Collisions Row/Value", crashesText)
        .Bind("Time Row/Value", totalTimeText)
        .Bind("Reward Row/Value", earnedText)
        .Bind("Reward Row/Cash Icon", cashNote_)
        .Bind("Ad Part", adPart)
        .Bind("Watch Ad Button", watch)
        .Bind("Watch Ad Button/Caption", multipliedText)
        .Bind("Skip Ad Button", skipAd)
        .Bind("Main Buttons Part", mainButtonsPart)
        .Bind("Main Menu Button", mainMenu)
        .Bind("Action Button", action)
        .Bind("Action Button/Icon", actionButtonImage)
        .Bind("Action Button/Caption", actionButtonText)
        .Bind("Skip Level Button", skipLevel)
        .Bind("Loading View Animation", busy);

    const auto onClick = [this](const Ref<Button>& button, void (GameResultManager::*handler)()) {
        if (!button) {
            return;
        }
        button->gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
        clicks_.push_back(button->onClick.Subscribe([this, handler] { (this->*handler)(); }));
    };
    onClick(watch, &GameResultManager::WatchAdClicked);
    onClick(skipAd, &GameResultManager::SkipAdButtonClicked);
    onClick(mainMenu, &GameResultManager::MainMenuClicked);
    onClick(action, &GameResultManager::RepeatOrNextLevelClicked);
    onClick(skipLevel, &GameResultManager::SkipLevelClicked);
    if (skipAd) {
        skipAdButton = skipAd->GetComponent<CanvasGroup>();
    }
    if (action) {
        actionButton = action->gameObject();
    }
    if (skipLevel) {
        skipLevelButton = skipLevel->gameObject();
    }
    if (busy) {
        // The busy icon while an ad loads.
        auto& spinner = busy->gameObject().AddComponent<LoadingViewAnimatino>();
        spinner.autoStart = false;
        spinner.loadingIcon = busy->rectTransform();
        loadingViewAnimation = spinner;
        busy->gameObject().SetActive(false);
    }
}
