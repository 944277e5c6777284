// One level's cell: its template (content/ui/LevelCell.json, a card inside the 423-unit slot)
// and what it shows.
#include "career/LevelsListItem.h"

#include <string>

#include "career/GameSceneManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/ViewKit.h"

using QUARVEN::UISystem::Upper;
using velmora::ui::Button;
using velmora::ui::Image;
using velmora::ui::Text;
using velmora::ui::ViewBinding;
using velmora::ui::ViewLibrary;

namespace {

constexpr std::string_view CELL = "LevelCell";

}  // namespace

LevelsListItem& LevelsListItem::Create(velmora::Transform& parent) {
    velmora::GameObject* root = ViewLibrary::Instantiate(CELL, &parent);
    if (root == nullptr) {
        // Without its file a cell is an empty slot: the list still scrolls and the others work.
        root = &velmora::ui::UiFactory::CreateRect("Level Cell", parent).gameObject();
    }
    auto& item = root->AddComponent<LevelsListItem>();
    const auto description = ViewLibrary::Load(CELL);
    if (!description) {
        return item;
    }
    ViewBinding view(*root, *description);
    velmora::Ref<Button> card;
    view.Bind("Card", card)
        .Bind("Card/Text", item.levelText)
        .Bind("Best Time", item.bestTimeText)
        .Bind("Amount", item.rewardText)
        .Bind("Locked Shade", item.lockedShade)
        .Bind("Lock", item.lockImage)
        .Bind("Completed", item.completedMark);
    if (card) {
        item.backgroundImage = card->GetComponent<Image>();
        card->gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
        LevelsListItem* self = &item;
        item.clickSubscription_ = card->onClick.Subscribe([self] { self->ButtonClicked(); });
    }
    return item;
}

std::string LevelsListItem::RewardText(std::int32_t rewardAmount) {
    return "$" + std::to_string(rewardAmount);
}

std::string LevelsListItem::BestTimeText(float seconds) {
    return Upper("Best") + " " + GameSceneManager::FormatClock(static_cast<std::int32_t>(seconds));
}

void LevelsListItem::SetData(const LevelsListData& levelData) {
    data = levelData;
    const bool locked = !data.isUnlocked;
    // Scripts and tests find a level's cell by its number.
    gameObject().name = "Level " + std::to_string(data.level + 1);
    if (backgroundImage) {
        backgroundImage->SetSprite(data.levelImage);
    }
    if (lockedShade) {
        lockedShade->SetSprite(data.levelImage);
        lockedShade->gameObject().SetActive(locked);
    }
    if (lockImage) {
        lockImage->gameObject().SetActive(locked);
    }
    if (levelText) {
        levelText->SetText(std::to_string(data.level + 1));
    }
    if (rewardText) {
        rewardText->SetText(RewardText(data.rewardAmount));
    }
    const bool completed = data.isUnlocked && data.isCompleted;
    if (completedMark) {
        completedMark->gameObject().SetActive(completed);
    }
    if (bestTimeText) {
        const bool timed = completed && data.bestTimeSeconds.has_value();
        bestTimeText->gameObject().SetActive(timed);
        bestTimeText->SetText(timed ? BestTimeText(*data.bestTimeSeconds) : "");
    }
}

void LevelsListItem::ButtonClicked() {
    // The handler is empty until GetCellView assigns it, and calling an empty std::function
    // throws. The cell passes itself so the list can read level and reward from its record.
    if (clicked) {
        clicked(*this);
    }
}
