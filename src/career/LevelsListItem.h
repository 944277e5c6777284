// LevelsListItem and LevelsListData: one cell of the level list and the record it shows: the
// mode's background, the level number (index + 1), the cash reward as "$" and plain digits, the
// lock shown exactly when the level is locked, and for a completed level a check with its best
// time ("BEST 01:42") when one is recorded. A tap reports the cell to the list through `clicked`.
#pragma once

#include <cstdint>     // std::int32_t
#include <functional>  // std::function
#include <memory>      // std::shared_ptr
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/RecyclingScroller.h"

namespace velmora {
class Transform;
namespace ui {
class Image;
class Text;
struct Sprite;
}  // namespace ui
}  // namespace velmora

struct LevelsListData {
    std::shared_ptr<const velmora::ui::Sprite> levelImage;
    std::int32_t rewardAmount = 0;
    // 0-based.
    std::int32_t level = 0;
    bool isUnlocked = false;
    bool isCompleted = false;
    std::optional<float> bestTimeSeconds;
};

class LevelsListItem final : public velmora::ui::RecyclingCellView {
public:
    // The identifier the list registers the cell template under.
    static constexpr std::string_view CELL_IDENTIFIER = "LevelsListItem";

    // The cell template: a card with its button, background, number, reward pill and lock.
    static LevelsListItem& Create(velmora::Transform& parent);
    // "$" followed by the amount in plain digits: $2800.
    static std::string RewardText(std::int32_t rewardAmount);
    // "BEST 01:42": the translated caption and the time in whole minutes and seconds.
    static std::string BestTimeText(float seconds);

    velmora::Ref<velmora::ui::Image> backgroundImage;
    velmora::Ref<velmora::ui::Image> lockImage;
    velmora::Ref<velmora::ui::Text> levelText;
    velmora::Ref<velmora::ui::Text> rewardText;
    // Darkens a locked card; shown with the lock.
    velmora::Ref<velmora::ui::Image> lockedShade;
    // The mark of a completed level, and its best time under the number.
    velmora::Ref<velmora::ui::Image> completedMark;
    velmora::Ref<velmora::ui::Text> bestTimeText;
    LevelsListData data;
    // Set by the list.
    std::function<void(LevelsListItem&)> clicked;

    void SetData(const LevelsListData& levelData);
    // Bound to the cell's button.
    void ButtonClicked();

    void RefreshCellView() override { SetData(data); }

private:
    velmora::Event<>::Subscription clickSubscription_;
};
