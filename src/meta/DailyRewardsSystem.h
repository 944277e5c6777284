// DailyRewardsSystem: the daily gift calendar the main scene instantiates at the address
// "UI/CanvasDailyRewards" (content/ui/DailyRewards*.json). It builds the four weeks of day cells,
// scrolls to the week of today's gift, marks today's cell with a looping ActiveReward, and on the
// claim pays the gift through the currencies or the catalogue's ownership keys, stores the claim,
// asks for a cloud upload, fades out and removes itself. It removes itself at once, unseen, when
// today's gift was claimed already or the calendar is complete. The close button and the back
// action close it unclaimed (the same day is offered again at the next check); back closes the
// confirmation first.
#pragma once

#include <array>    // std::array
#include <cstdint>  // std::int32_t
#include <memory>   // std::shared_ptr
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/ScriptState.h"
#include "platform/tween/Tween.h"
#include "ui/BackNavigation.h"

namespace velmora {
class GameObject;
namespace ui {
class Canvas;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
struct Sprite;
}  // namespace ui
}  // namespace velmora

class DailyRewardsSystem final : public velmora::Component {
public:
    // The descriptions of the calendar and of its copied parts.
    static constexpr std::string_view SCREEN = "DailyRewards";
    static constexpr std::string_view WEEK_VIEW = "DailyRewardsWeek";
    static constexpr std::string_view DAY_VIEW = "DailyRewardsDay";
    static constexpr std::string_view PRIZE_DAY_VIEW = "DailyRewardsPrizeDay";
    static constexpr std::string_view MARKER_VIEW = "DailyRewardsMarker";

    // Registers the calendar's address with the asset loader and its sprites.
    static void RegisterTemplate();

    // Group opacity controls.
    velmora::Ref<velmora::ui::CanvasGroup> mainCanvasCG;
    velmora::Ref<velmora::ui::CanvasGroup> mainContentCG;
    velmora::Ref<velmora::ui::CanvasGroup> mainBackgroundCG;
    velmora::Ref<velmora::ui::CanvasGroup> confirAlertCG;
    // Where the week blocks are created, inside the scrolled MainContainer.
    velmora::Ref<velmora::Transform> rewardsParent;
    velmora::Ref<velmora::ui::RectTransform> MainContainer;
    // The vertical offset of MainContainer that shows each week.
    std::array<float, 4> MainContainerPositions = {0.0F, 488.0F, 1050.0F, 1450.0F};

    // The descriptions copied for today's marker, by kind of day.
    std::string activeRewardMoneyMain{MARKER_VIEW}, activeRewardMoneyPremium{MARKER_VIEW},
        activeRewardCar1{MARKER_VIEW}, activeRewardCar2{MARKER_VIEW},
        activeRewardPremiumMore{MARKER_VIEW};

    // Cell sprites and their claimed variants.
    std::shared_ptr<const velmora::ui::Sprite> moneyMain, moneyPremium;
    std::shared_ptr<const velmora::ui::Sprite> moneyMainCollected, moneyPremiumCollected;
    std::shared_ptr<const velmora::ui::Sprite> prizeCar1, prizeCar2, prizeMoneyMore;
    std::shared_ptr<const velmora::ui::Sprite> prizeCar1Collected, prizeCar2Collected,
        prizeMoneyMoreCollected;

    // The confirmation panel and its gift icons.
    velmora::Ref<velmora::GameObject> confirmationAlert;
    velmora::Ref<velmora::ui::Image> GiftIcon;
    velmora::Ref<velmora::ui::Text> GiftValue;
    std::shared_ptr<const velmora::ui::Sprite> spriteMoneyMain, spriteMoneyPremium,
        spriteMoneyPremiumMore, spriteCar1, spriteCar2;

    velmora::Ref<velmora::ui::Canvas> rewardsCanvas;
    std::string PRIZE = "PRIZE_";
    // The vertical position of the next week block.
    float yPos = -370.0F;
    std::array<std::string, 4> weekTitles = {
        "First week prizes & rewards", "Second week prizes & rewards",
        "Third week prizes & rewards", "Fourth week prizes & rewards"};
    // The amount of each ordinary day, by day number, once the grid is built.
    std::array<std::int32_t, 30> rewardsCounts{};
    // The day offered today; 0 until computed.
    std::int32_t todaysReward = 0;
    // Today's date stamp.
    std::string todaysDateTime;

    // A day cell was pressed: only today's opens the confirmation.
    void OnButtonClicked(std::int32_t index);
    // The confirmation's claim button: pays today's gift once.
    void RewardConfirmButtonClicked();
    // The close button: the calendar goes without a claim.
    void CloseClicked();

    bool IsPrizeCollected(std::int32_t day) const;
    void SetPrizeCollected(std::int32_t day, std::int32_t value) const;

    // The calendar has been claimed this time (the claim pays once whatever is pressed after).
    bool claimed() const { return claimed_; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Build();
    void BuildWeek(std::int32_t week);
    velmora::GameObject* BuildDay(velmora::Transform& weekBlock, std::int32_t day);
    void MarkToday(velmora::GameObject& cell, std::int32_t day);
    void CloseConfirmation();
    void FadeOutAndGo();
    velmora::Routine DestroyAfterFade();

    bool claimed_ = false;
    bool closing_ = false;
    velmora::Tween contentTween_;
    velmora::Tween backgroundTween_;
    velmora::Tween alertTween_;
    velmora::Tween canvasTween_;
    QUARVEN::UISystem::BackNavigation::Registration back_;
    // While it is open: the day offered and the scroll offset of its week.
    std::vector<velmora::ScriptState::Token> fields_;
};
