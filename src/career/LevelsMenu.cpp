// The career screen: the unlock record, the two panels and their flow, and the build of the
// screen, whose look is content/ui/LevelsMenu.json. Sections: the unlock record; the menu's
// flow; the mode pictures; the build.
#include "career/LevelsMenu.h"

#include <algorithm>  // std::max, std::min
#include <cmath>      // std::abs, std::sqrt
#include <cstdint>    // std::uint8_t
#include <string>
#include <string_view>
#include <vector>

#include "career/LevelSelectionList.h"
#include "core/PreferenceKeys.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTheme.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/CloseOnBack.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/ViewKit.h"

using QUARVEN::UISystem::Translate;
using QUARVEN::UISystem::Upper;
using velmora::Color;
using velmora::GameObject;
using velmora::Mathf;
using velmora::Ref;
using velmora::ui::Button;
using velmora::ui::Image;
using velmora::ui::RectTransform;
using velmora::ui::Text;
using velmora::ui::UiTheme;
using velmora::ui::ViewBinding;
using velmora::ui::ViewLibrary;

namespace {

constexpr std::string_view SCREEN = "LevelsMenu";

bool IsCareerMode(std::int32_t type) {
    return type >= 0 && type < CareerProgress::MODE_COUNT;
}

}  // namespace

// --- The unlock record -------------------------------------------------------------------------

bool LevelsMenu::IsLevelUnlocked(std::int32_t type, std::int32_t level) {
    return CareerProgress::IsLevelUnlocked(type, level);
}

void LevelsMenu::SetLevelUnlocked(std::int32_t type, std::int32_t level, bool unlocked) {
    CareerProgress::SetLevelUnlocked(type, level, unlocked);
}

// --- The menu's flow ---------------------------------------------------------------------------

void LevelsMenu::Awake() {
    // Guarantees that a player without any progress has a level to start with. Setting it again on
    // a later Awake changes nothing, because the flag is then already true.
    SetLevelUnlocked(0, 0, true);
    isLevelSelectionOpen = false;
}

void LevelsMenu::OnEnable() {
    ShowModeTexts();
    UpdateLevelsProgress();
}

void LevelsMenu::ShowModeTexts() {
    for (std::size_t index = 0; index < modeNames_.size(); ++index) {
        if (modeNames_[index]) {
            modeNames_[index]->SetText(Upper(levelsTitles[index]));
        }
        if (modeWarnings_[index] && !levelLockedWarnings[index].empty()) {
            modeWarnings_[index]->SetText(Translate(levelLockedWarnings[index]));
        }
    }
}

void LevelsMenu::Start() {
    if (const auto* screen = GetComponent<QUARVEN::UISystem::UIScreen>()) {
        screenDisablesGoingBack_ = screen->disableGoingBack;
    }
    if (LevelSelectionMenu &&
        LevelSelectionMenu->GetComponent<QUARVEN::UISystem::CloseOnBack>() == nullptr) {
        LevelSelectionMenu->AddComponent<QUARVEN::UISystem::CloseOnBack>().close = [this] {
            CloseLevelSelection();
        };
    }
    ShowOverview();
}

void LevelsMenu::LateUpdate() {
    // Restored only here, after every Update of the frame, so the back key that closed the list
    // does not also leave the screen.
    if (auto* screen = GetComponent<QUARVEN::UISystem::UIScreen>()) {
        // A screen that forbids going back by itself stays that way; otherwise the block follows
        // the list. With the screen's own setting false, an open list gives true and a closed one
        // false.
        screen->disableGoingBack = screenDisablesGoingBack_ || isLevelSelectionOpen;
    }
}

// Puts panels and flag into the overview state together. Start uses it for the first view and
// CloseLevelSelection for the return, so it must work from either panel. It does not touch the
// screen's back setting, which LateUpdate brings into line.
void LevelsMenu::ShowOverview() {
    if (MainModesMenu) {
        MainModesMenu->SetActive(true);
    }
    if (LevelSelectionMenu) {
        LevelSelectionMenu->SetActive(false);
    }
    isLevelSelectionOpen = false;
}

// Copies the career progress into the overview's widgets. Each one is tested first, because Build
// adds this component before it creates them, and a call in between finds them unset.
void LevelsMenu::UpdateLevelsProgress() {
    for (std::int32_t type = 0; type < CareerProgress::MODE_COUNT; ++type) {
        const auto at = static_cast<std::size_t>(type);
        const std::int32_t percent = CareerProgress::CompletedPercent(type);
        if (completedPercentType[at]) {
            completedPercentType[at]->SetText(std::to_string(percent) + "%");
        }
        if (completedBarType[at]) {
            // The fill amount runs from 0 to 1, so 45 percent appears as "45%" with the bar at
            // 0.45.
            completedBarType[at]->SetFillAmount(static_cast<float>(percent) / 100.0F);
        }
        if (modeLockedType[at]) {
            // This just shows the lock mark. The card can still be tapped, and ModeSelected then
            // opens the closed mode's list with its warning.
            modeLockedType[at]->SetActive(!CareerProgress::IsModeOpen(type));
        }
    }
    if (careerCompleteMark) {
        careerCompleteMark->SetActive(CareerProgress::IsCareerComplete());
    }
}

// Switches from the overview to the list of one mode. An unknown mode is refused before any panel
// changes, so the screen stays as it was. A closed mode is accepted; SetupLevel explains the lock.
void LevelsMenu::ModeSelected(std::int32_t mode) {
    if (!IsCareerMode(mode)) {
        velmora::Log::Warning("LevelsMenu | ModeSelected | no career mode " + std::to_string(mode));
        return;
    }
    if (MainModesMenu) {
        MainModesMenu->SetActive(false);
    }
    if (LevelSelectionMenu) {
        LevelSelectionMenu->SetActive(true);
    }
    if (LevelTypeTitle) {
        LevelTypeTitle->SetText(Upper(levelsTitles[static_cast<std::size_t>(mode)]));
    }
    SetupLevel(mode);
    isLevelSelectionOpen = true;
    if (auto* screen = GetComponent<QUARVEN::UISystem::UIScreen>()) {
        // Set at once instead of waiting for LateUpdate, so a back key handled later in the same
        // frame does not leave the screen.
        screen->disableGoingBack = true;
    }
}

void LevelsMenu::SetupLevel(std::int32_t type) {
    if (!IsCareerMode(type)) {
        return;
    }
    const auto at = static_cast<std::size_t>(type);
    const bool open = CareerProgress::IsModeOpen(type);
    if (LevelLockedWarning) {
        LevelLockedWarning->SetActive(!open);
    }
    if (!open && LevelLockedWarningText) {
        LevelLockedWarningText->SetText(Translate(levelLockedWarnings[at]));
    }

    const std::int32_t levels = levelsCount[at];
    std::vector<LevelsListData> list;
    list.reserve(static_cast<std::size_t>(levels));
    // The first level not yet won: the one before the first locked level (0 when level 0 is
    // locked), or the last level when all are unlocked.
    int goTo = levels - 1;
    bool lockedSeen = false;
    for (std::int32_t n = 0; n < levels; ++n) {
        LevelsListData cell;
        cell.isUnlocked = IsLevelUnlocked(type, n);
        cell.level = n;
        cell.rewardAmount = CareerProgress::LevelReward(type, n);
        cell.isCompleted = CareerProgress::IsLevelCompleted(type, n);
        cell.bestTimeSeconds = CareerProgress::BestTime(type, n);
        cell.levelImage = backgroundImagelevelType[at];
        if (!cell.isUnlocked && !lockedSeen) {
            lockedSeen = true;
            goTo = std::max(n - 1, 0);
        }
        list.push_back(std::move(cell));
    }
    if (levelSelectionList) {
        levelSelectionList->SetupList(std::move(list), goTo, type);
    }
}

void LevelsMenu::CloseLevelSelection() {
    ShowOverview();
}

// Works in two stages: with the list open the first tap returns to the overview, and the next one
// goes to the UIManager, if there is one, to leave the screen.
void LevelsMenu::OnBackButtonClicked() {
    if (isLevelSelectionOpen) {
        CloseLevelSelection();
        return;
    }
    if (QUARVEN::UISystem::UIManager* manager = QUARVEN::UISystem::UIManager::Instance()) {
        manager->OnBackButtonPressed();
    }
}

// --- The mode pictures -------------------------------------------------------------------------

namespace {

// The picture is smaller than the 400 by 640 mode card that shows it, so the corner, glow and
// hatch sizes below are picture pixels, not canvas units.
constexpr int PICTURE_WIDTH = 210;
constexpr int PICTURE_HEIGHT = 300;
// Must stay below half the shorter side, 105 pixels, or the corner centres computed in
// DrawModePicture would cross over.
constexpr float PICTURE_CORNER = 22.0F;

struct ModeColours {
    Color top;
    Color bottom;
};

// Starter green, time blue, hard orange, hardcore crimson.
constexpr ModeColours MODE_COLOURS[CareerProgress::MODE_COUNT] = {
    {{0.16F, 0.74F, 0.50F, 1.0F}, {0.03F, 0.30F, 0.29F, 1.0F}},
    {{0.20F, 0.62F, 1.00F, 1.0F}, {0.05F, 0.18F, 0.50F, 1.0F}},
    {{1.00F, 0.60F, 0.16F, 1.0F}, {0.60F, 0.18F, 0.07F, 1.0F}},
    {{0.93F, 0.22F, 0.34F, 1.0F}, {0.34F, 0.04F, 0.20F, 1.0F}},
};

// A rounded card: the mode's gradient, a soft light from the top left, and the diagonal hatch
// of a parking lot's no-parking area along its foot.
std::shared_ptr<const velmora::ui::Sprite> DrawModePicture(std::int32_t type) {
    const ModeColours& colours = MODE_COLOURS[type];
    auto picture = std::make_shared<velmora::Image>();
    picture->width = PICTURE_WIDTH;
    picture->height = PICTURE_HEIGHT;
    picture->pixels.resize(static_cast<std::size_t>(PICTURE_WIDTH) * PICTURE_HEIGHT * 4);
    const float halfW = PICTURE_WIDTH * 0.5F;
    const float halfH = PICTURE_HEIGHT * 0.5F;
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(PICTURE_HEIGHT - 1);
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            const float px = static_cast<float>(x) + 0.5F;
            const float py = static_cast<float>(y) + 0.5F;
            const float glowDistance =
                std::sqrt((px - 0.2F * PICTURE_WIDTH) * (px - 0.2F * PICTURE_WIDTH) +
                          (py - 0.08F * PICTURE_HEIGHT) * (py - 0.08F * PICTURE_HEIGHT));
            const float glow = 0.22F * std::max(0.0F, 1.0F - glowDistance / (0.9F * PICTURE_WIDTH));
            const bool stripe = t > 0.72F && (x + y) % 26 < 9;
            const float white = glow * glow * 4.0F + (stripe ? 0.06F : 0.0F);
            // Rounded-rectangle coverage for smooth corners.
            const float dx = std::abs(px - halfW) - (halfW - PICTURE_CORNER);
            const float dy = std::abs(py - halfH) - (halfH - PICTURE_CORNER);
            const float outside = std::sqrt(std::max(dx, 0.0F) * std::max(dx, 0.0F) +
                                            std::max(dy, 0.0F) * std::max(dy, 0.0F)) +
                                  std::min(std::max(dx, dy), 0.0F) - PICTURE_CORNER;
            const float coverage = Mathf::Clamp01(0.5F - outside);
            const float channels[3] = {Mathf::Lerp(colours.top.r, colours.bottom.r, t),
                                       Mathf::Lerp(colours.top.g, colours.bottom.g, t),
                                       Mathf::Lerp(colours.top.b, colours.bottom.b, t)};
            const std::size_t at = (static_cast<std::size_t>(y) * PICTURE_WIDTH + x) * 4;
            for (int c = 0; c < 3; ++c) {
                const float value = channels[c] + (1.0F - channels[c]) * white;
                picture->pixels[at + c] =
                    static_cast<std::uint8_t>(Mathf::Clamp01(value) * 255.0F + 0.5F);
            }
            picture->pixels[at + 3] = static_cast<std::uint8_t>(coverage * 255.0F + 0.5F);
        }
    }
    return velmora::ui::Sprite::Create("Level Type " + std::to_string(type + 1),
                                       std::move(picture));
}

}  // namespace

// Draws a mode's picture on the first request and keeps it for the rest of the run, so later calls
// return the same sprite without drawing its 63000 pixels again. A type outside the modes gives
// nullptr.
std::shared_ptr<const velmora::ui::Sprite> LevelsMenu::ModeBackground(std::int32_t type) {
    static std::array<std::shared_ptr<const velmora::ui::Sprite>, CareerProgress::MODE_COUNT> drawn;
    if (!IsCareerMode(type)) {
        return nullptr;
    }
    // Has to be a reference: the assignment below must fill the kept array, not a local copy.
    auto& sprite = drawn[static_cast<std::size_t>(type)];
    if (!sprite) {
        sprite = DrawModePicture(type);
    }
    return sprite;
}

// --- The build ---------------------------------------------------------------------------------

LevelsMenu& LevelsMenu::Build(GameObject& screen) {
    auto& menu = screen.AddComponent<LevelsMenu>();
    for (std::int32_t type = 0; type < CareerProgress::MODE_COUNT; ++type) {
        menu.backgroundImagelevelType[static_cast<std::size_t>(type)] = ModeBackground(type);
    }
    const auto description = ViewLibrary::Load(SCREEN);
    if (!description || !ViewLibrary::InstantiateInto(SCREEN, screen)) {
        // Without its file the career screen stays empty; the menu's flow still runs.
        return menu;
    }
    ViewBinding view(screen, *description);
    menu.Bind(view);
    menu.ShowModeTexts();
    return menu;
}

void LevelsMenu::Bind(ViewBinding& view) {
    Ref<RectTransform> selection;
    Ref<Image> warning;
    view.Bind("Modes Overview", MainModesMenu)
        .Bind("Level Selection", selection)
        .Bind("Level Selection/Title", LevelTypeTitle)
        .Bind("Locked Warning", warning)
        .Bind("Locked Warning/Text", LevelLockedWarningText)
        .Bind("Career Complete", careerCompleteMark);
    if (warning) {
        LevelLockedWarning = warning->gameObject();
    }

    for (std::int32_t type = 0; type < CareerProgress::MODE_COUNT; ++type) {
        const auto index = static_cast<std::size_t>(type);
        const std::string card = "Mode " + std::to_string(type + 1);
        view.Bind(card + "/Percent", completedPercentType[index])
            .Bind(card + "/Progress Bar/Fill", completedBarType[index])
            .Bind(card + "/Locked", modeLockedType[index])
            .Bind(card + "/Name", modeNames_[index])
            .Bind(card + "/Locked/Warning", modeWarnings_[index]);
        if (auto* button = view.Get<Button>(card)) {
            if (auto* background = button->GetComponent<Image>()) {
                background->SetSprite(backgroundImagelevelType[index]);
            }
            button->gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
            button->onClick.Add([this, type] { ModeSelected(type); });
        }
    }

    if (auto* back = view.Get<Button>("Back Button")) {
        back->clickKind = velmora::ui::ClickKind::Back;
        back->gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
        back->onClick.Add([this] { OnBackButtonClicked(); });
    }

    // The list is a component of its own, between the warning and the locked-level message.
    Ref<Text> lockedMessage;
    view.Bind("Locked Level Message", lockedMessage);
    if (!selection) {
        return;
    }
    LevelSelectionMenu = selection->gameObject();
    LevelSelectionList& list = LevelSelectionList::Create(selection->transform());
    RectTransform& listRect = *list.GetComponent<RectTransform>();
    listRect.SetAnchors({0.0F, 0.5F}, {1.0F, 0.5F});
    listRect.SetPivot({0.5F, 0.5F});
    listRect.SetAnchoredPosition({0.0F, -70.0F});
    listRect.SetSizeDelta({-96.0F, 680.0F});
    if (lockedMessage) {
        list.transform().SetSiblingIndex(lockedMessage->transform().GetSiblingIndex());
    }
    list.lockedLevelMessage = lockedMessage;
    levelSelectionList = list;
}
