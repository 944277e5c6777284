// The daily gift calendar: its build from the descriptions, the grid of four weeks, today's
// marker, the confirmation, the claim and the closing. Sections: the template; the grid; the
// claim; closing.
#include "meta/DailyRewardsSystem.h"

#include <string>

#include "core/PreferenceKeys.h"
#include "core/StaticVariables.h"
#include "garage/AllVehicles.h"
#include "garage/Currency.h"
#include "meta/ActiveReward.h"
#include "meta/DailyRewardsArt.h"
#include "meta/DailyRewardsCalendar.h"
#include "persistence/GameServicesManager.h"
#include "platform/content/AssetLoader.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/LocalClock.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/text/TextCase.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewDescription.h"
#include "platform/ui/ViewLibrary.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/ViewKit.h"

using DailyRewardsArt::Cell;
using velmora::Color;
using velmora::GameObject;
using velmora::Ref;
using velmora::Vector2;
using velmora::ui::Button;
using velmora::ui::CanvasGroup;
using velmora::ui::Image;
using velmora::ui::RectTransform;
using velmora::ui::Text;
using velmora::ui::ViewBinding;
using velmora::ui::ViewLibrary;

namespace {

constexpr const char* OBJECT_NAME = "CanvasDailyRewards";
constexpr int SORTING_ORDER = 150;
constexpr float FADE_SECONDS = 1.0F;
constexpr float WEEK_STEP = 530.0F;
// Where the cells sit in their week block.
constexpr float CELL_STEP_X = 280.0F;
constexpr float CELL_FIRST_X = -476.0F;
constexpr float CELL_TOP_ROW_Y = -178.0F;
constexpr float CELL_BOTTOM_ROW_Y = -368.0F;
constexpr Vector2 SEVENTH_DAY_POSITION{420.0F, -272.0F};
// The week titles' terms.
constexpr std::string_view WEEK_TERMS[DailyRewardsCalendar::WEEKS] = {
    "First week gifts", "Second week gifts", "Third week gifts", "Fourth week gifts"};
// Today's cell says so above its number.
constexpr std::string_view TODAY_TERM = "Today";
// The sweep across today's cell.
constexpr float SWEEP_SECONDS = 1.2F;
constexpr float SWEEP_PAUSE_SECONDS = 1.0F;
// The coin of the gold gifts: bright on the cells, deep amber on the big gold's own gold card.
constexpr Color COIN{1.0F, 0.83F, 0.26F, 1.0F};
constexpr Color DEEP_COIN{0.55F, 0.30F, 0.02F, 1.0F};

velmora::Tween Fade(const Ref<CanvasGroup>& group, float from, float to, velmora::Ease ease) {
    if (!group) {
        return {};
    }
    group->SetAlpha(from);
    return velmora::TweenLibrary::To([group] { return group ? group->alpha() : 0.0F; },
                                     [group](float alpha) {
                                         if (group) {
                                             group->SetAlpha(alpha);
                                         }
                                     },
                                     to, FADE_SECONDS)
        .SetEase(ease);
}

Ref<CanvasGroup> GroupOf(ViewBinding& view, std::string_view path) {
    Ref<CanvasGroup> group;
    view.Bind(path, group);
    return group;
}

}  // namespace

// --- The template ------------------------------------------------------------------------------

void DailyRewardsSystem::RegisterTemplate() {
    velmora::AssetLoader::RegisterInstance(
        std::string(StaticVariables::GAMEOBJECT_DAILY_REWARDS),
        [](velmora::Transform* parent) -> GameObject& {
            DailyRewardsArt::RegisterSprites();
            GameObject* root = ViewLibrary::Instantiate(SCREEN, parent);
            const auto description = ViewLibrary::Load(SCREEN);
            if (root == nullptr || !description) {
                // Without its file the calendar has nothing to show: it removes itself at start.
                velmora::Log::Error("[DailyRewardsSystem] The calendar has no description");
                root =
                    &velmora::ui::UiFactory::CreateCanvas(OBJECT_NAME, SORTING_ORDER).gameObject();
                root->AddComponent<DailyRewardsSystem>();
                return *root;
            }
            auto& calendar = root->AddComponent<DailyRewardsSystem>();
            ViewBinding view(*root, *description);
            calendar.mainCanvasCG = root->GetComponent<CanvasGroup>();
            calendar.mainContentCG = GroupOf(view, "Main Content");
            calendar.mainBackgroundCG = GroupOf(view, "Background");
            calendar.confirAlertCG = GroupOf(view, "Confirmation Alert");
            view.Bind("Confirmation Alert", calendar.confirmationAlert)
                .Bind("Gift Icon", calendar.GiftIcon)
                .Bind("Gift Value", calendar.GiftValue)
                .Bind("Rewards Container", calendar.MainContainer);
            if (calendar.MainContainer) {
                calendar.rewardsParent = calendar.MainContainer->transform();
            }
            RectTransform* viewport = view.Get<RectTransform>("Viewport");
            if (auto* scroll = view.Get<RectTransform>("Rewards Scroll"); scroll && viewport) {
                viewport->gameObject().AddComponent<velmora::ui::RectMask2D>();
                auto& scrolling = scroll->gameObject().AddComponent<velmora::ui::ScrollRect>();
                scrolling.horizontal = false;
                scrolling.movementType = velmora::ui::ScrollRect::MovementType::Clamped;
                scrolling.SetViewport(viewport);
                scrolling.SetContent(calendar.MainContainer.get());
            }
            if (auto* claim = view.Get<Button>("Claim Button")) {
                claim->gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
                claim->onClick.Add([&calendar] { calendar.RewardConfirmButtonClicked(); });
            }
            if (auto* close = view.Get<Button>("Close Button")) {
                close->clickKind = velmora::ui::ClickKind::Back;
                close->onClick.Add([&calendar] { calendar.CloseClicked(); });
            }
            return *root;
        });
}

// --- The grid ----------------------------------------------------------------------------------

void DailyRewardsSystem::Awake() {
    using velmora::ScriptState;
    const Ref<DailyRewardsSystem> self(this);
    fields_.push_back(ScriptState::Publish("dailyGiftDay", [self]() -> ScriptState::Value {
        return self ? static_cast<double>(self->todaysReward) : 0.0;
    }));
    fields_.push_back(ScriptState::Publish("dailyGiftScroll", [self]() -> ScriptState::Value {
        return self && self->MainContainer
                   ? static_cast<double>(self->MainContainer->anchoredPosition().y)
                   : 0.0;
    }));
}

void DailyRewardsSystem::OnEnable() {
    back_ =
        QUARVEN::UISystem::BackNavigation::Register(QUARVEN::UISystem::BackLayer::Popup, [this] {
            if (confirmationAlert && confirmationAlert->activeSelf() && !claimed_) {
                CloseConfirmation();
            } else {
                CloseClicked();
            }
            return true;
        });
}

void DailyRewardsSystem::OnDisable() {
    back_.Reset();
}

void DailyRewardsSystem::Start() {
    rewardsCanvas = GetComponent<velmora::ui::Canvas>();
    if (rewardsCanvas) {
        rewardsCanvas->SetEnabled(false);
    }
    for (std::size_t week = 0; week < weekTitles.size(); ++week) {
        weekTitles[week] = QUARVEN::UISystem::Translate(WEEK_TERMS[week]);
    }
    moneyMain = DailyRewardsArt::CellSprite(Cell::Cash, false);
    moneyMainCollected = DailyRewardsArt::CellSprite(Cell::Cash, true);
    moneyPremium = DailyRewardsArt::CellSprite(Cell::Gold, false);
    moneyPremiumCollected = DailyRewardsArt::CellSprite(Cell::Gold, true);
    prizeCar1 = DailyRewardsArt::CellSprite(Cell::SportCar, false);
    prizeCar1Collected = DailyRewardsArt::CellSprite(Cell::SportCar, true);
    prizeCar2 = DailyRewardsArt::CellSprite(Cell::LuxCar, false);
    prizeCar2Collected = DailyRewardsArt::CellSprite(Cell::LuxCar, true);
    prizeMoneyMore = DailyRewardsArt::CellSprite(Cell::GoldMore, false);
    prizeMoneyMoreCollected = DailyRewardsArt::CellSprite(Cell::GoldMore, true);
    spriteMoneyMain = DailyRewardsArt::CashIcon();
    spriteMoneyPremium = velmora::ui::UiTheme::IconSprite(velmora::ui::UiTheme::Icon::Coin);
    spriteMoneyPremiumMore = spriteMoneyPremium;
    spriteCar1 = DailyRewardsArt::CarIcon();
    spriteCar2 = spriteCar1;
    Build();
}

void DailyRewardsSystem::Build() {
    rewardsCounts.fill(0);
    todaysDateTime = DailyRewardsCalendar::DateStamp(velmora::LocalClock::Now());
    const DailyRewardsCalendar::Offer offer = DailyRewardsCalendar::Today();
    if (offer.status != DailyRewardsCalendar::Status::Offered || !MainContainer) {
        // Claimed today, complete, or nothing to build into: gone before it is ever drawn.
        gameObject().SetActive(false);
        velmora::Object::Destroy(gameObject());
        return;
    }
    todaysReward = offer.day;
    const auto week =
        static_cast<std::size_t>((todaysReward - 1) / DailyRewardsCalendar::DAYS_PER_WEEK);
    MainContainer->SetAnchoredPosition({0.0F, MainContainerPositions[week]});
    for (std::int32_t w = 0; w < DailyRewardsCalendar::WEEKS; ++w) {
        BuildWeek(w);
    }
    if (rewardsCanvas) {
        rewardsCanvas->SetEnabled(true);
    }
    contentTween_ = Fade(mainContentCG, 0.0F, 1.0F, velmora::Ease::InSine);
    backgroundTween_ = Fade(mainBackgroundCG, 0.0F, 1.0F, velmora::Ease::OutCubic);
}

void DailyRewardsSystem::BuildWeek(std::int32_t week) {
    GameObject* block = ViewLibrary::Instantiate(WEEK_VIEW, rewardsParent.get());
    const auto description = ViewLibrary::Load(WEEK_VIEW);
    if (block == nullptr || !description) {
        return;
    }
    block->name = "Week " + std::to_string(week + 1);
    if (auto* rect = block->GetComponent<RectTransform>()) {
        rect->SetAnchoredPosition({0.0F, yPos});
    }
    ViewBinding view(*block, *description);
    if (Text* title = view.Get<Text>("Title Background/Title")) {
        title->SetText(velmora::ToUpper(weekTitles[static_cast<std::size_t>(week)]));
    }
    for (std::int32_t b = 0; b < DailyRewardsCalendar::DAYS_PER_WEEK; ++b) {
        BuildDay(block->transform(), DailyRewardsCalendar::DAYS_PER_WEEK * week + b + 1);
    }
    yPos -= WEEK_STEP;
}

GameObject* DailyRewardsSystem::BuildDay(velmora::Transform& weekBlock, std::int32_t day) {
    const bool seventh = DailyRewardsCalendar::IsSeventhDay(day);
    const std::string_view viewName = seventh ? PRIZE_DAY_VIEW : DAY_VIEW;
    GameObject* cell = ViewLibrary::Instantiate(viewName, &weekBlock);
    const auto description = ViewLibrary::Load(viewName);
    if (cell == nullptr || !description) {
        return nullptr;
    }
    cell->name = "Day " + std::to_string(day);
    const std::int32_t b = (day - 1) % DailyRewardsCalendar::DAYS_PER_WEEK;
    const std::int32_t week = (day - 1) / DailyRewardsCalendar::DAYS_PER_WEEK;
    const bool collected = IsPrizeCollected(day);
    const DailyRewardsCalendar::Gift gift = DailyRewardsCalendar::GiftOf(day);
    ViewBinding view(*cell, *description);

    std::shared_ptr<const velmora::ui::Sprite> background;
    std::shared_ptr<const velmora::ui::Sprite> icon;
    Color iconColour = Color::White;
    Vector2 position = SEVENTH_DAY_POSITION;
    if (seventh) {
        const bool car = gift.kind == DailyRewardsCalendar::Gift::Kind::Car;
        if (week == 0) {
            background = collected ? prizeCar1Collected : prizeCar1;
        } else if (week == 2) {
            background = collected ? prizeCar2Collected : prizeCar2;
        } else {
            background = collected ? prizeMoneyMoreCollected : prizeMoneyMore;
        }
        icon = car ? spriteCar1 : spriteMoneyPremiumMore;
        iconColour = car ? Color::White : DEEP_COIN;
        // Dark on the bright gold card; on a claimed (greyed) card every value is white.
        if (Text* value = view.Get<Text>("Value")) {
            value->SetColor(car || collected ? Color::White : Color::Black);
        }
    } else {
        rewardsCounts[static_cast<std::size_t>(day)] =
            DailyRewardsCalendar::WEEKDAY_AMOUNTS[static_cast<std::size_t>(b)];
        const bool cash = b % 2 == 0;
        background = cash ? (collected ? moneyMainCollected : moneyMain)
                          : (collected ? moneyPremiumCollected : moneyPremium);
        icon = cash ? spriteMoneyMain : spriteMoneyPremium;
        iconColour = cash ? Color::White : COIN;
        position = {static_cast<float>(b % 3) * CELL_STEP_X + CELL_FIRST_X,
                    b < 3 ? CELL_TOP_ROW_Y : CELL_BOTTOM_ROW_Y};
    }
    if (auto* rect = cell->GetComponent<RectTransform>()) {
        rect->SetAnchoredPosition(position);
    }
    if (Text* number = view.Get<Text>("Day")) {
        number->SetText(std::to_string(day));
    }
    if (Text* value = view.Get<Text>("Value")) {
        value->SetText(DailyRewardsCalendar::CellLabel(day));
    }
    if (auto* image = cell->GetComponent<Image>()) {
        image->SetSprite(background);
    }
    if (Image* iconImage = view.Get<Image>("Icon")) {
        iconImage->SetSprite(icon);
        iconImage->SetColor(collected ? velmora::ui::UiTheme::palette().textMuted : iconColour);
    }
    if (GameObject* done = view.Find("Collected")) {
        done->SetActive(collected);
    }
    if (auto* button = cell->GetComponent<Button>()) {
        button->gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
        button->onClick.Add([this, day] { OnButtonClicked(day); });
    }
    if (day == todaysReward) {
        MarkToday(*cell, day);
        if (Text* caption = view.Get<Text>("Caption")) {
            caption->SetText(QUARVEN::UISystem::Upper(TODAY_TERM));
        }
    }
    return cell;
}

void DailyRewardsSystem::MarkToday(GameObject& cell, std::int32_t day) {
    cell.AddComponent<velmora::ui::RectMask2D>();
    const std::int32_t week = (day - 1) / DailyRewardsCalendar::DAYS_PER_WEEK;
    const DailyRewardsCalendar::Gift gift = DailyRewardsCalendar::GiftOf(day);
    std::string_view marker = activeRewardMoneyMain;
    if (DailyRewardsCalendar::IsSeventhDay(day)) {
        marker = week == 0   ? activeRewardCar1
                 : week == 2 ? activeRewardCar2
                             : activeRewardPremiumMore;
    } else if (gift.kind == DailyRewardsCalendar::Gift::Kind::Gold) {
        marker = activeRewardMoneyPremium;
    }
    GameObject* sweep = ViewLibrary::Instantiate(marker, &cell.transform());
    if (sweep == nullptr) {
        return;
    }
    // The sweep starts above the cell's top left and leaves past its bottom right.
    const auto* rect = cell.GetComponent<RectTransform>();
    const Vector2 size = rect != nullptr ? rect->rect().size() : Vector2{260.0F, 170.0F};
    auto& active = sweep->AddComponent<ActiveReward>();
    active.topHiddenPosition = {-size.x, size.y};
    active.bottomHiddenPosition = {size.x, -size.y};
    active.animationDurationTime = SWEEP_SECONDS;
    active.animationDelayTime = SWEEP_PAUSE_SECONDS;
}

// --- The claim ---------------------------------------------------------------------------------

bool DailyRewardsSystem::IsPrizeCollected(std::int32_t day) const {
    return velmora::PreferenceStore::Current().GetInt(PRIZE + std::to_string(day), 0) == 1;
}

void DailyRewardsSystem::SetPrizeCollected(std::int32_t day, std::int32_t value) const {
    velmora::PreferenceStore::Current().SetInt(PRIZE + std::to_string(day), value);
}

void DailyRewardsSystem::OnButtonClicked(std::int32_t index) {
    if (index != todaysReward || claimed_ || closing_) {
        return;
    }
    const DailyRewardsCalendar::Gift gift = DailyRewardsCalendar::GiftOf(index);
    if (GiftIcon) {
        std::shared_ptr<const velmora::ui::Sprite> icon;
        Color colour = Color::White;
        if (index == DailyRewardsCalendar::SPORT_CAR_DAY) {
            icon = spriteCar1;
        } else if (index == DailyRewardsCalendar::LUX_CAR_DAY) {
            icon = spriteCar2;
        } else if (DailyRewardsCalendar::IsSeventhDay(index)) {
            icon = spriteMoneyPremiumMore;
            colour = COIN;
        } else if (rewardsCounts[static_cast<std::size_t>(index)] > 999) {
            icon = spriteMoneyMain;
        } else {
            icon = spriteMoneyPremium;
            colour = COIN;
        }
        GiftIcon->SetSprite(icon);
        GiftIcon->SetColor(colour);
    }
    if (GiftValue) {
        GiftValue->SetText(DailyRewardsCalendar::ConfirmationLabel(index));
        GiftValue->SetColor(gift.kind == DailyRewardsCalendar::Gift::Kind::Cash
                                ? velmora::ui::UiTheme::palette().success
                            : gift.kind == DailyRewardsCalendar::Gift::Kind::Gold
                                ? velmora::ui::UiTheme::palette().warning
                                : velmora::ui::UiTheme::palette().text);
    }
    if (confirmationAlert) {
        confirmationAlert->SetActive(true);
    }
    alertTween_ = Fade(confirAlertCG, 0.0F, 1.0F, velmora::Ease::OutCubic);
}

void DailyRewardsSystem::RewardConfirmButtonClicked() {
    if (claimed_ || closing_ || !DailyRewardsCalendar::IsDay(todaysReward)) {
        return;
    }
    claimed_ = true;
    const DailyRewardsCalendar::Gift gift = DailyRewardsCalendar::GiftOf(todaysReward);
    velmora::PreferenceStore& store = velmora::PreferenceStore::Current();
    if (gift.kind == DailyRewardsCalendar::Gift::Kind::Car) {
        if (AllVehicles::GetVehicleByID(gift.vehicleID).vehicleID != gift.vehicleID) {
            velmora::Log::Warning("[DailyRewardsSystem] The catalogue has no car " +
                                  std::to_string(gift.vehicleID) + "; it is owned all the same");
        }
        store.SetInt(std::string(StaticVariables::PURCHASED_CAR) + std::to_string(gift.vehicleID),
                     1);
    } else if (DailyRewardsCalendar::IsSeventhDay(todaysReward)) {
        QUARVEN::Economy::CurrencyManager::GoldCurrency().Earn(
            DailyRewardsCalendar::SEVENTH_DAY_GOLD);
    } else {
        const std::int32_t amount = rewardsCounts[static_cast<std::size_t>(todaysReward)];
        if (amount < DailyRewardsCalendar::CASH_FROM) {
            QUARVEN::Economy::CurrencyManager::GoldCurrency().Earn(amount);
        } else {
            QUARVEN::Economy::CurrencyManager::CashCurrency().Earn(amount);
        }
    }
    store.SetString(PreferenceKeys::LAST_REWARD_DATE, todaysDateTime);
    store.SetInt(PreferenceKeys::LAST_REWARD, todaysReward);
    SetPrizeCollected(todaysReward, 1);
    velmora::Log::Info("[DailyRewardsSystem] Day " + std::to_string(todaysReward) + " claimed on " +
                       todaysDateTime);
    FadeOutAndGo();
    // After the local keys: a failed upload loses nothing.
    GameServicesManager::UpdateSavedGame();
}

// --- Closing -----------------------------------------------------------------------------------

void DailyRewardsSystem::CloseConfirmation() {
    alertTween_.Kill();
    if (confirmationAlert) {
        confirmationAlert->SetActive(false);
    }
}

void DailyRewardsSystem::CloseClicked() {
    if (claimed_ || closing_) {
        return;
    }
    closing_ = true;
    velmora::Log::Info("[DailyRewardsSystem] Closed without a claim");
    FadeOutAndGo();
}

void DailyRewardsSystem::FadeOutAndGo() {
    if (mainCanvasCG) {
        // Nothing in a calendar on its way out takes a press.
        mainCanvasCG->interactable = false;
    }
    canvasTween_ = Fade(mainCanvasCG, 1.0F, 0.0F, velmora::Ease::InOutCubic);
    StartRoutine(DestroyAfterFade());
}

velmora::Routine DailyRewardsSystem::DestroyAfterFade() {
    co_await velmora::WaitForSeconds(FADE_SECONDS);
    velmora::Object::Destroy(gameObject());
}
