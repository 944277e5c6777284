// One level's cell: its template (a card inside the 423-unit slot) and what it shows.
#include "career/LevelsListItem.h"

#include <string>

#include "career/GameSceneManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/ViewKit.h"

using QUARVEN::UISystem::AddIcon;
using QUARVEN::UISystem::AddWrappedText;
using QUARVEN::UISystem::PlaceAt;
using QUARVEN::UISystem::Upper;
using velmora::Color;
using velmora::Vector2;
using velmora::ui::Button;
using velmora::ui::Image;
using velmora::ui::RectTransform;
using velmora::ui::Text;
using velmora::ui::TextAnchor;
using velmora::ui::UiFactory;
using velmora::ui::UiTheme;

namespace {

// The gap between a card and its slot's edges along the list, in canvas units.
constexpr float CARD_INSET = 18.0F;
constexpr int NUMBER_FONT_SIZE = 168;

// A round badge in the card's top right corner with an icon on it.
Image& CornerBadge(const std::string& name, velmora::Transform& card, const Color& disc,
                   UiTheme::Icon icon, const Color& iconColour, float iconSize) {
    Image& badge = UiFactory::CreateImage(name, card, disc);
    badge.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Circle));
    badge.raycastTarget = false;
    PlaceAt(badge.rectTransform(), {1.0F, 1.0F}, {-58.0F, -58.0F}, {84.0F, 84.0F});
    Image& mark = AddIcon("Icon", badge.transform(), icon, iconColour);
    PlaceAt(mark.rectTransform(), {0.5F, 0.5F}, {0.0F, 0.0F}, {iconSize, iconSize});
    return badge;
}

}  // namespace

LevelsListItem& LevelsListItem::Create(velmora::Transform& parent) {
    const UiTheme::Palette& palette = UiTheme::palette();
    const UiTheme::TypeScale& type = UiTheme::type();
    RectTransform& root = UiFactory::CreateRect("Level Cell", parent);
    auto& item = root.gameObject().AddComponent<LevelsListItem>();

    Button& card = UiFactory::CreateButton("Card", root.transform(), "");
    RectTransform& cardRect = *card.GetComponent<RectTransform>();
    cardRect.SetAnchors({0.0F, 0.0F}, {1.0F, 1.0F});
    cardRect.SetOffsetMin({CARD_INSET, 0.0F});
    cardRect.SetOffsetMax({-CARD_INSET, 0.0F});
    Image& background = *card.GetComponent<Image>();
    background.SetType(Image::Type::Simple);
    background.SetColor(Color{1.0F, 1.0F, 1.0F, 1.0F});
    item.backgroundImage = background;
    card.gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();

    Text& caption = AddWrappedText("Caption", card.transform(), Upper("Level"), type.caption,
                                   TextAnchor::MiddleCenter, true);
    caption.SetColor({1.0F, 1.0F, 1.0F, 0.75F});
    PlaceAt(caption.rectTransform(), {0.5F, 1.0F}, {0.0F, -64.0F}, {340.0F, 44.0F});

    if (velmora::Transform* number = card.transform().Find("Text")) {
        Text& levelText = *number->gameObject().GetComponent<Text>();
        levelText.SetFontSize(NUMBER_FONT_SIZE);
        levelText.SetColor(palette.text);
        levelText.raycastTarget = false;
        PlaceAt(levelText.rectTransform(), {0.5F, 0.5F}, {0.0F, 24.0F}, {340.0F, 220.0F});
        item.levelText = levelText;
    }

    Text& best = AddWrappedText("Best Time", card.transform(), "", type.caption,
                                TextAnchor::MiddleCenter, true);
    best.SetColor(palette.text);
    PlaceAt(best.rectTransform(), {0.5F, 0.0F}, {0.0F, 166.0F}, {340.0F, 44.0F});
    item.bestTimeText = best;

    Image& pill = UiFactory::CreatePanel("Reward", card.transform(), {0.0F, 0.0F, 0.0F, 0.38F});
    pill.raycastTarget = false;
    PlaceAt(pill.rectTransform(), {0.5F, 0.0F}, {0.0F, 76.0F}, {270.0F, 88.0F});
    Text& reward =
        UiFactory::CreateText("Amount", pill.transform(), "", type.title, TextAnchor::MiddleCenter);
    reward.SetFontStyle(Text::FontStyle::Bold);
    reward.SetColor(palette.text);
    reward.raycastTarget = false;
    reward.rectTransform().Stretch();
    item.rewardText = reward;

    // Above everything: the shade and the lock badge of a locked level. The shade is the card's
    // own picture tinted black, so it keeps the card's rounded corners.
    Image& shade =
        UiFactory::CreateImage("Locked Shade", card.transform(), {0.0F, 0.0F, 0.0F, 0.55F});
    shade.raycastTarget = false;
    shade.rectTransform().Stretch();
    item.lockedShade = shade;
    item.lockImage = CornerBadge("Lock", card.transform(), {0.0F, 0.0F, 0.0F, 0.55F},
                                 UiTheme::Icon::Lock, palette.text, 48.0F);
    // In the lock's corner, which a completed level never needs.
    item.completedMark = CornerBadge("Completed", card.transform(), palette.success,
                                     UiTheme::Icon::Check, palette.textOnAccent, 52.0F);

    LevelsListItem* self = &item;
    item.clickSubscription_ = card.onClick.Subscribe([self] { self->ButtonClicked(); });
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
    if (clicked) {
        clicked(*this);
    }
}
