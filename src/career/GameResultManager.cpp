// GameResultManager: filling and animating the result view, its ad offers, and the view's build
// in the game's look on the 1920x1080 reference: a dark backdrop over the stopped level, the
// title ribbon (green after a win, red after a failure), the results card (mode, level,
// collisions, time, reward with the cash note), and at the bottom either the double-reward offer
// or the main buttons (main menu, next level / play again, skip level).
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
#include "platform/runtime/Transform.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "platform/vehicle/VehicleControlSprites.h"
#include "services/AdManager.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/ViewKit.h"

namespace {

using velmora::Color;
using velmora::GameObject;
using velmora::Transform;
using velmora::TweenLibrary;
using velmora::Vector2;
using velmora::ui::Button;
using velmora::ui::CanvasGroup;
using velmora::ui::RectTransform;
using velmora::ui::Text;
using velmora::ui::TextAnchor;
using velmora::ui::UiFactory;
using velmora::ui::UiTheme;
using UiImage = velmora::ui::Image;
using QUARVEN::UISystem::AddIcon;
using QUARVEN::UISystem::AddText;
using QUARVEN::UISystem::Centre;
using QUARVEN::UISystem::CreateViewCanvas;
using QUARVEN::UISystem::PlaceAt;
using QUARVEN::UISystem::Stretch;
using QUARVEN::UISystem::Upper;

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

// --- The view's build
// ------------------------------------------------------------------------------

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

// A themed button with an optional icon on the left of its caption; returns the caption.
Text& IconButton(const std::string& name, Transform& parent, Vector2 size, const Color& colour,
                 std::shared_ptr<const velmora::ui::Sprite> icon, const std::string& caption,
                 const Color& ink, Button*& button, UiImage** iconImage = nullptr) {
    button = &UiFactory::CreateButton(name, parent, "");
    button->gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
    auto* background = button->GetComponent<UiImage>();
    background->SetColor(colour);
    background->rectTransform().SetSizeDelta(size);
    auto& element = button->gameObject().AddComponent<velmora::ui::LayoutElement>();
    element.SetPreferredWidth(size.x);
    element.SetPreferredHeight(size.y);
    // The factory's own label stays empty; the caption below sits beside the icon.
    if (Transform* factoryLabel = button->transform().Find("Text")) {
        factoryLabel->gameObject().SetActive(false);
    }
    const float iconSize = size.y * 0.46F;
    float textLeft = 24.0F;
    if (icon) {
        UiImage& image = AddIcon("Icon", button->transform(), std::move(icon), ink);
        PlaceAt(image.rectTransform(), {0.0F, 0.5F}, {30.0F + iconSize * 0.5F, 0.0F},
                {iconSize, iconSize});
        textLeft = 40.0F + iconSize;
        if (iconImage != nullptr) {
            *iconImage = &image;
        }
    }
    Text& label = AddText("Caption", button->transform(), caption, UiTheme::type().body, ink,
                          TextAnchor::MiddleCenter, true);
    RectTransform& rect = label.rectTransform();
    rect.SetAnchors({0.0F, 0.0F}, {1.0F, 1.0F});
    rect.SetOffsetMin({textLeft, 0.0F});
    rect.SetOffsetMax({-24.0F, 0.0F});
    return label;
}

// One line of the results card: a muted caption on the left, the value on the right.
Text& ResultRow(Transform& card, const std::string& name, float y, Text*& caption,
                const std::string& captionText, int valueSize, const Color& valueColour) {
    const UiTheme::Palette& palette = UiTheme::palette();
    RectTransform& row = Centre(UiFactory::CreateRect(name, card), {0.0F, y}, {820.0F, 64.0F});
    caption = &AddText("Caption", row.transform(), captionText, UiTheme::type().body,
                       palette.textMuted, TextAnchor::MiddleLeft);
    Stretch(caption->rectTransform());
    Text& value = AddText("Value", row.transform(), "", valueSize, valueColour,
                          TextAnchor::MiddleRight, true);
    Stretch(value.rectTransform());
    return value;
}

void Separator(Transform& card, float y) {
    UiImage& line = UiFactory::CreateImage("Separator", card, {1.0F, 1.0F, 1.0F, 0.08F});
    line.raycastTarget = false;
    Centre(line.rectTransform(), {0.0F, y}, {820.0F, 2.0F});
}

RectTransform& Part(const std::string& name, Transform& parent, Vector2 offset, Vector2 size) {
    RectTransform& part = Centre(UiFactory::CreateRect(name, parent), offset, size);
    part.gameObject().AddComponent<CanvasGroup>();
    return part;
}

}  // namespace

GameResultManager& GameResultManager::Build(Transform* parent) {
    const UiTheme::Palette& palette = UiTheme::palette();
    const UiTheme::TypeScale& type = UiTheme::type();
    velmora::ui::Canvas& canvas = CreateViewCanvas("Game Result Canvas", SORTING_ORDER, parent);
    Transform& root = canvas.transform();
    auto& view = canvas.gameObject().AddComponent<GameResultManager>();
    view.playSprite = UiTheme::IconSprite(UiTheme::Icon::Play);
    view.replaySprite =
        velmora::VehicleControlSprites::Get(velmora::VehicleControlSprites::Kind::Reverse);

    // The stopped level stays visible, darkened, behind the view; the backdrop takes the taps.
    UiImage& backdrop = UiFactory::CreateImage("Backdrop", root, {0.02F, 0.04F, 0.11F, 0.78F});
    Stretch(backdrop.rectTransform());

    // Title ribbon with its badge.
    RectTransform& title = Part("Title Part", root, {0.0F, 360.0F}, {1040.0F, 150.0F});
    view.titlePart = title;
    UiImage& ribbon = UiFactory::CreatePanel("Ribbon", title.transform(), palette.success);
    ribbon.raycastTarget = false;
    Centre(ribbon.rectTransform(), {0.0F, 0.0F}, {1040.0F, 130.0F});
    view.titleRibbon_ = ribbon;
    UiImage& badge = AddIcon("Badge", title.transform(), UiTheme::IconSprite(UiTheme::Icon::Circle),
                             palette.background);
    Centre(badge.rectTransform(), {-450.0F, 0.0F}, {112.0F, 112.0F});
    UiImage& badgeIcon =
        AddIcon("Icon", badge.transform(), UiTheme::IconSprite(UiTheme::Icon::Check), palette.text);
    Centre(badgeIcon.rectTransform(), {0.0F, 0.0F}, {64.0F, 64.0F});
    view.titleBadgeIcon_ = badgeIcon;
    Text& titleText = AddText("Title Text", title.transform(), "", type.heading, palette.text,
                              TextAnchor::MiddleCenter, true);
    Centre(titleText.rectTransform(), {40.0F, 0.0F}, {880.0F, 120.0F});
    view.titleText = titleText;

    // Results card.
    RectTransform& results = Part("Results Part", root, {0.0F, 30.0F}, {940.0F, 440.0F});
    view.resultsPart = results;
    UiImage& card =
        UiFactory::CreatePanel("Card", results.transform(),
                               {palette.surface.r, palette.surface.g, palette.surface.b, 0.96F});
    card.raycastTarget = false;
    Stretch(card.rectTransform());
    Text& mode = AddText("Game Mode Text", results.transform(), "", type.title, palette.accent,
                         TextAnchor::MiddleCenter, true);
    Centre(mode.rectTransform(), {0.0F, 160.0F}, {820.0F, 70.0F});
    view.gameModeText = mode;
    Separator(results.transform(), 118.0F);
    Text* caption = nullptr;
    view.gameLevelText =
        ResultRow(results.transform(), "Level Row", 78.0F, caption, "", type.title, palette.text);
    view.gameLevelStatusText = *caption;
    Separator(results.transform(), 38.0F);
    view.crashesText = ResultRow(results.transform(), "Collisions Row", -2.0F, caption,
                                 Upper("Collisions") + ":", type.title, palette.text);
    Separator(results.transform(), -42.0F);
    view.totalTimeText = ResultRow(results.transform(), "Time Row", -82.0F, caption,
                                   Upper("Time") + ":", type.title, palette.text);
    Separator(results.transform(), -122.0F);
    Text& earned = ResultRow(results.transform(), "Reward Row", -166.0F, caption,
                             Upper("Reward") + ":", type.heading, palette.success);
    // The amount leaves room on its right for the cash note.
    earned.rectTransform().SetOffsetMax({-96.0F, 0.0F});
    UiImage& note = AddIcon("Cash Icon", *earned.transform().parent(), CashNoteSprite(),
                            {1.0F, 1.0F, 1.0F, 1.0F});
    PlaceAt(note.rectTransform(), {1.0F, 0.5F}, {-40.0F, 0.0F}, {80.0F, 50.0F});
    view.earnedText = earned;
    view.cashNote_ = note;

    // The double-reward offer.
    RectTransform& ad = Part("Ad Part", root, {0.0F, -320.0F}, {1040.0F, 220.0F});
    view.adPart = ad;
    // Above the offer's buttons, clear of them.
    Centre(AddText("Offer Caption", ad.transform(), Upper("Double your reward"), type.body,
                   palette.warning, TextAnchor::MiddleCenter, true)
               .rectTransform(),
           {0.0F, 76.0F}, {900.0F, 52.0F});
    Button* watch = nullptr;
    Text& watchCaption =
        IconButton("Watch Ad Button", ad.transform(), {560.0F, 112.0F}, palette.warning,
                   UiTheme::IconSprite(UiTheme::Icon::Play), "", palette.textOnAccent, watch);
    Centre(watch->GetComponent<UiImage>()->rectTransform(), {-150.0F, -20.0F}, {560.0F, 112.0F});
    // "x2  1,000" and the note: the amount offered is the caption.
    watchCaption.SetFontSize(type.title);
    watchCaption.rectTransform().SetOffsetMin({150.0F, 0.0F});
    watchCaption.rectTransform().SetOffsetMax({-110.0F, 0.0F});
    view.multipliedText = watchCaption;
    UiImage& watchNote =
        AddIcon("Cash Icon", watch->transform(), CashNoteSprite(), {1.0F, 1.0F, 1.0F, 1.0F});
    PlaceAt(watchNote.rectTransform(), {1.0F, 0.5F}, {-64.0F, 0.0F}, {72.0F, 45.0F});
    Text& times = AddText("Multiplier", watch->transform(), "x2", type.title, palette.textOnAccent,
                          TextAnchor::MiddleCenter, true);
    PlaceAt(times.rectTransform(), {0.0F, 0.5F}, {130.0F, 0.0F}, {70.0F, 60.0F});
    view.clicks_.push_back(watch->onClick.Subscribe([&view] { view.WatchAdClicked(); }));

    Button* skipAd = nullptr;
    IconButton("Skip Ad Button", ad.transform(), {300.0F, 96.0F}, palette.surfaceRaised, nullptr,
               Upper("No, thanks"), palette.textMuted, skipAd);
    Centre(skipAd->GetComponent<UiImage>()->rectTransform(), {330.0F, -20.0F}, {300.0F, 96.0F});
    view.skipAdButton = skipAd->gameObject().AddComponent<CanvasGroup>();
    view.clicks_.push_back(skipAd->onClick.Subscribe([&view] { view.SkipAdButtonClicked(); }));

    // The main buttons, centred in a row whatever is shown.
    RectTransform& buttons = Part("Main Buttons Part", root, {0.0F, -320.0F}, {1200.0F, 130.0F});
    view.mainButtonsPart = buttons;
    auto& row = buttons.gameObject().AddComponent<velmora::ui::HorizontalLayoutGroup>();
    row.spacing = 36.0F;
    row.childAlignment = TextAnchor::MiddleCenter;
    row.childControlWidth = false;
    row.childControlHeight = false;
    row.childForceExpandWidth = false;
    row.childForceExpandHeight = false;

    Button* mainMenu = nullptr;
    IconButton("Main Menu Button", buttons.transform(), {360.0F, 112.0F}, palette.surfaceRaised,
               UiTheme::IconSprite(UiTheme::Icon::BackArrow), Upper("Main Menu"), palette.text,
               mainMenu);
    view.clicks_.push_back(mainMenu->onClick.Subscribe([&view] { view.MainMenuClicked(); }));

    Button* action = nullptr;
    UiImage* actionIcon = nullptr;
    Text& actionCaption =
        IconButton("Action Button", buttons.transform(), {400.0F, 112.0F}, palette.success,
                   view.playSprite, "", palette.textOnAccent, action, &actionIcon);
    view.actionButton = action->gameObject();
    view.actionButtonText = actionCaption;
    view.actionButtonImage = *actionIcon;
    view.clicks_.push_back(action->onClick.Subscribe([&view] { view.RepeatOrNextLevelClicked(); }));

    Button* skipLevel = nullptr;
    Text& skipCaption = IconButton("Skip Level Button", buttons.transform(), {360.0F, 112.0F},
                                   palette.warning, UiTheme::IconSprite(UiTheme::Icon::Play),
                                   Upper("Skip Level"), palette.textOnAccent, skipLevel);
    skipCaption.SetFontSize(type.body);
    Text& adBadge = AddText("Ad Badge", skipLevel->transform(), Upper("Ad"), type.caption - 6,
                            palette.textOnAccent, TextAnchor::MiddleCenter, true);
    PlaceAt(adBadge.rectTransform(), {1.0F, 1.0F}, {-30.0F, -18.0F}, {50.0F, 28.0F});
    view.skipLevelButton = skipLevel->gameObject();
    view.clicks_.push_back(skipLevel->onClick.Subscribe([&view] { view.SkipLevelClicked(); }));

    // The busy icon while an ad loads.
    UiImage& busy = AddIcon("Loading View Animation", root,
                            UiTheme::IconSprite(UiTheme::Icon::Gear), palette.text);
    Centre(busy.rectTransform(), {0.0F, -320.0F}, {96.0F, 96.0F});
    auto& spinner = busy.gameObject().AddComponent<LoadingViewAnimatino>();
    spinner.autoStart = false;
    spinner.loadingIcon = busy.rectTransform();
    view.loadingViewAnimation = spinner;
    busy.gameObject().SetActive(false);

    view.TakeCanvasGroups();
    canvas.SetEnabled(false);
    canvas.gameObject().SetActive(false);
    return view;
}
