// The career screen: the unlock record, the two panels and their flow, and the build of the
// screen's widgets. Sections: the unlock record; the menu's flow; the mode pictures; the build.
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
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/CloseOnBack.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/ViewKit.h"

using QUARVEN::UISystem::AddIcon;
using QUARVEN::UISystem::AddWrappedText;
using QUARVEN::UISystem::Place;
using QUARVEN::UISystem::Translate;
using QUARVEN::UISystem::Upper;
using velmora::Color;
using velmora::GameObject;
using velmora::Mathf;
using velmora::Vector2;
using velmora::ui::Button;
using velmora::ui::Image;
using velmora::ui::RectTransform;
using velmora::ui::Text;
using velmora::ui::TextAnchor;
using velmora::ui::UiFactory;
using velmora::ui::UiTheme;

namespace {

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
    SetLevelUnlocked(0, 0, true);
    isLevelSelectionOpen = false;
}

void LevelsMenu::OnEnable() {
    UpdateLevelsProgress();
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
    if (auto* screen = GetComponent<QUARVEN::UISystem::UIScreen>()) {
        screen->disableGoingBack = screenDisablesGoingBack_ || isLevelSelectionOpen;
    }
}

void LevelsMenu::ShowOverview() {
    if (MainModesMenu) {
        MainModesMenu->SetActive(true);
    }
    if (LevelSelectionMenu) {
        LevelSelectionMenu->SetActive(false);
    }
    isLevelSelectionOpen = false;
}

void LevelsMenu::UpdateLevelsProgress() {
    for (std::int32_t type = 0; type < CareerProgress::MODE_COUNT; ++type) {
        const auto at = static_cast<std::size_t>(type);
        const std::int32_t percent = CareerProgress::CompletedPercent(type);
        if (completedPercentType[at]) {
            completedPercentType[at]->SetText(std::to_string(percent) + "%");
        }
        if (completedBarType[at]) {
            completedBarType[at]->SetFillAmount(static_cast<float>(percent) / 100.0F);
        }
        if (modeLockedType[at]) {
            modeLockedType[at]->SetActive(!CareerProgress::IsModeOpen(type));
        }
    }
    if (careerCompleteMark) {
        careerCompleteMark->SetActive(CareerProgress::IsCareerComplete());
    }
}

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

constexpr int PICTURE_WIDTH = 210;
constexpr int PICTURE_HEIGHT = 300;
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

std::shared_ptr<const velmora::ui::Sprite> LevelsMenu::ModeBackground(std::int32_t type) {
    static std::array<std::shared_ptr<const velmora::ui::Sprite>, CareerProgress::MODE_COUNT> drawn;
    if (!IsCareerMode(type)) {
        return nullptr;
    }
    auto& sprite = drawn[static_cast<std::size_t>(type)];
    if (!sprite) {
        sprite = DrawModePicture(type);
    }
    return sprite;
}

// --- The build ---------------------------------------------------------------------------------

namespace {

// Long translations shrink to their box instead of breaking words or running out of it.
void FitToBox(Text& text, int minSize) {
    text.SetResizeTextMaxSize(text.fontSize());
    text.SetResizeTextMinSize(minSize);
    text.SetResizeTextForBestFit(true);
}

// The back button of both panels, in the top left corner.
void BuildBackButton(velmora::Transform& at, LevelsMenu& menu) {
    const UiTheme::Palette& palette = UiTheme::palette();
    Button& back = UiFactory::CreateButton("Back Button", at, Upper("Back"));
    back.clickKind = velmora::ui::ClickKind::Back;
    back.GetComponent<Image>()->SetColor(palette.surfaceRaised);
    back.gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
    Place(*back.GetComponent<RectTransform>(), {0.0F, 1.0F}, {0.0F, 1.0F}, {72.0F, -60.0F},
          {300.0F, 100.0F});
    if (velmora::Transform* label = back.transform().Find("Text")) {
        Text& text = *label->gameObject().GetComponent<Text>();
        text.SetColor(palette.text);
        Place(text.rectTransform(), {0.5F, 0.5F}, {0.5F, 0.5F}, {30.0F, 0.0F}, {200.0F, 80.0F});
    }
    Place(AddIcon("Icon", back.transform(), UiTheme::Icon::BackArrow, palette.text).rectTransform(),
          {0.0F, 0.5F}, {0.0F, 0.5F}, {36.0F, 0.0F}, {48.0F, 48.0F});
    LevelsMenu* target = &menu;
    back.onClick.Add([target] { target->OnBackButtonClicked(); });
}

// One mode's card on the overview: number, name, percentage with its bar, and the lock line of
// a closed mode.
void BuildModeCard(velmora::Transform& at, LevelsMenu& menu, std::int32_t type) {
    const UiTheme::Palette& palette = UiTheme::palette();
    const UiTheme::TypeScale& scale = UiTheme::type();
    const auto index = static_cast<std::size_t>(type);
    Button& card = UiFactory::CreateButton("Mode " + std::to_string(type + 1), at, "");
    Image& background = *card.GetComponent<Image>();
    background.SetType(Image::Type::Simple);
    background.SetColor({1.0F, 1.0F, 1.0F, 1.0F});
    background.SetSprite(menu.backgroundImagelevelType[index]);
    card.gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
    Place(*card.GetComponent<RectTransform>(), {0.5F, 0.5F}, {0.5F, 0.5F},
          {-660.0F + 440.0F * static_cast<float>(type), -50.0F}, {400.0F, 640.0F});
    if (velmora::Transform* unused = card.transform().Find("Text")) {
        GameObject::Destroy(unused->gameObject());
    }

    Text& number = AddWrappedText("Number", card.transform(), std::to_string(type + 1),
                                  scale.display, TextAnchor::MiddleLeft, true);
    number.SetColor({1.0F, 1.0F, 1.0F, 0.45F});
    Place(number.rectTransform(), {0.0F, 1.0F}, {0.0F, 1.0F}, {36.0F, -24.0F}, {200.0F, 120.0F});
    Text& name = AddWrappedText("Name", card.transform(), Upper(menu.levelsTitles[index]),
                                scale.title, TextAnchor::UpperLeft, true);
    Place(name.rectTransform(), {0.0F, 1.0F}, {0.0F, 1.0F}, {36.0F, -148.0F}, {330.0F, 130.0F});
    FitToBox(name, 28);

    Text& percent = AddWrappedText("Percent", card.transform(), "0%", scale.display,
                                   TextAnchor::MiddleLeft, true);
    Place(percent.rectTransform(), {0.0F, 0.0F}, {0.0F, 0.0F}, {36.0F, 120.0F}, {330.0F, 110.0F});
    menu.completedPercentType[index] = percent;
    Text& caption = AddWrappedText("Completed", card.transform(), Upper("Completed"), scale.caption,
                                   TextAnchor::MiddleLeft, true);
    caption.SetColor({1.0F, 1.0F, 1.0F, 0.75F});
    Place(caption.rectTransform(), {0.0F, 0.0F}, {0.0F, 0.0F}, {36.0F, 84.0F}, {330.0F, 40.0F});
    Image& track =
        UiFactory::CreatePanel("Progress Bar", card.transform(), {0.0F, 0.0F, 0.0F, 0.35F});
    track.raycastTarget = false;
    Place(track.rectTransform(), {0.5F, 0.0F}, {0.5F, 0.0F}, {0.0F, 40.0F}, {328.0F, 22.0F});
    Image& fill = UiFactory::CreateImage("Fill", track.transform(), palette.text);
    fill.SetType(Image::Type::Filled);
    fill.SetFillMethod(Image::FillMethod::Horizontal);
    fill.SetFillOrigin(Image::FillOrigin::Left);
    fill.SetFillAmount(0.0F);
    fill.raycastTarget = false;
    fill.rectTransform().Stretch();
    fill.rectTransform().SetOffsetMin({5.0F, 5.0F});
    fill.rectTransform().SetOffsetMax({-5.0F, -5.0F});
    menu.completedBarType[index] = fill;

    // A closed mode: a lock badge in the corner and the warning under the name.
    GameObject& locked = UiFactory::CreateRect("Locked", card.transform()).gameObject();
    locked.GetComponent<RectTransform>()->Stretch();
    Image& badge = UiFactory::CreateImage("Lock", locked.transform(), {0.0F, 0.0F, 0.0F, 0.45F});
    badge.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Circle));
    badge.raycastTarget = false;
    Place(badge.rectTransform(), {1.0F, 1.0F}, {1.0F, 1.0F}, {-28.0F, -32.0F}, {96.0F, 96.0F});
    Place(AddIcon("Icon", badge.transform(), UiTheme::Icon::Lock, palette.text).rectTransform(),
          {0.5F, 0.5F}, {0.5F, 0.5F}, {0.0F, 0.0F}, {54.0F, 54.0F});
    const std::string& warningTerm = menu.levelLockedWarnings[index];
    Text& warning = AddWrappedText("Warning", locked.transform(),
                                   warningTerm.empty() ? "" : Translate(warningTerm), scale.caption,
                                   TextAnchor::UpperLeft);
    warning.SetColor({1.0F, 1.0F, 1.0F, 0.85F});
    Place(warning.rectTransform(), {0.0F, 1.0F}, {0.0F, 1.0F}, {36.0F, -286.0F}, {330.0F, 100.0F});
    FitToBox(warning, 20);
    menu.modeLockedType[index] = locked;

    LevelsMenu* target = &menu;
    card.onClick.Add([target, type] { target->ModeSelected(type); });
}

void BuildOverview(velmora::Transform& at, LevelsMenu& menu) {
    const UiTheme::Palette& palette = UiTheme::palette();
    const UiTheme::TypeScale& scale = UiTheme::type();
    RectTransform& panel = UiFactory::CreateRect("Modes Overview", at);
    panel.Stretch();
    menu.MainModesMenu = panel.gameObject();
    Text& title = AddWrappedText("Title", panel.transform(), Upper("Career"), scale.heading,
                                 TextAnchor::MiddleCenter, true);
    Place(title.rectTransform(), {0.5F, 1.0F}, {0.5F, 1.0F}, {0.0F, -50.0F}, {1100.0F, 90.0F});
    Text& subtitle = AddWrappedText("Subtitle", panel.transform(), Translate("Choose a mode"),
                                    scale.body, TextAnchor::MiddleCenter);
    subtitle.SetColor(palette.textMuted);
    Place(subtitle.rectTransform(), {0.5F, 1.0F}, {0.5F, 1.0F}, {0.0F, -140.0F}, {1100.0F, 56.0F});
    for (std::int32_t type = 0; type < CareerProgress::MODE_COUNT; ++type) {
        BuildModeCard(panel.transform(), menu, type);
    }

    Image& complete = UiFactory::CreatePanel("Career Complete", panel.transform(), palette.success);
    complete.raycastTarget = false;
    Place(complete.rectTransform(), {0.5F, 0.0F}, {0.5F, 0.0F}, {0.0F, 40.0F}, {640.0F, 84.0F});
    Place(AddIcon("Star", complete.transform(), UiTheme::Icon::Star, palette.textOnAccent)
              .rectTransform(),
          {0.0F, 0.5F}, {0.0F, 0.5F}, {28.0F, 0.0F}, {52.0F, 52.0F});
    Text& completeText = AddWrappedText("Text", complete.transform(), Upper("Career complete"),
                                        scale.title, TextAnchor::MiddleCenter, true);
    completeText.SetColor(palette.textOnAccent);
    Place(completeText.rectTransform(), {0.5F, 0.5F}, {0.5F, 0.5F}, {30.0F, 0.0F}, {540.0F, 72.0F});
    menu.careerCompleteMark = complete.gameObject();
    complete.gameObject().SetActive(false);
}

void BuildLevelSelection(velmora::Transform& at, LevelsMenu& menu) {
    const UiTheme::Palette& palette = UiTheme::palette();
    const UiTheme::TypeScale& scale = UiTheme::type();
    RectTransform& panel = UiFactory::CreateRect("Level Selection", at);
    panel.Stretch();
    menu.LevelSelectionMenu = panel.gameObject();
    Text& title = AddWrappedText("Title", panel.transform(), "", scale.heading,
                                 TextAnchor::MiddleCenter, true);
    Place(title.rectTransform(), {0.5F, 1.0F}, {0.5F, 1.0F}, {0.0F, -50.0F}, {1100.0F, 90.0F});
    menu.LevelTypeTitle = title;

    Image& warning =
        UiFactory::CreatePanel("Locked Warning", panel.transform(),
                               {palette.warning.r, palette.warning.g, palette.warning.b, 0.16F});
    warning.raycastTarget = false;
    Place(warning.rectTransform(), {0.5F, 1.0F}, {0.5F, 1.0F}, {0.0F, -150.0F}, {1100.0F, 68.0F});
    Place(
        AddIcon("Lock", warning.transform(), UiTheme::Icon::Lock, palette.warning).rectTransform(),
        {0.0F, 0.5F}, {0.0F, 0.5F}, {24.0F, 0.0F}, {40.0F, 40.0F});
    Text& warningText =
        AddWrappedText("Text", warning.transform(), "", scale.body, TextAnchor::MiddleCenter, true);
    warningText.SetColor(palette.warning);
    Place(warningText.rectTransform(), {0.5F, 0.5F}, {0.5F, 0.5F}, {20.0F, 0.0F}, {1000.0F, 60.0F});
    FitToBox(warningText, 24);
    menu.LevelLockedWarning = warning.gameObject();
    menu.LevelLockedWarningText = warningText;

    LevelSelectionList& list = LevelSelectionList::Create(panel.transform());
    RectTransform& listRect = *list.GetComponent<RectTransform>();
    listRect.SetAnchors({0.0F, 0.5F}, {1.0F, 0.5F});
    listRect.SetPivot({0.5F, 0.5F});
    listRect.SetAnchoredPosition({0.0F, -70.0F});
    listRect.SetSizeDelta({-96.0F, 680.0F});
    menu.levelSelectionList = list;

    // Under the list: why a tapped level is locked, for a moment.
    Text& locked = AddWrappedText("Locked Level Message", panel.transform(), "", scale.body,
                                  TextAnchor::MiddleCenter, true);
    locked.SetColor(palette.warning);
    Place(locked.rectTransform(), {0.5F, 0.0F}, {0.5F, 0.0F}, {0.0F, 36.0F}, {1100.0F, 64.0F});
    FitToBox(locked, 24);
    locked.gameObject().SetActive(false);
    list.lockedLevelMessage = locked;
}

}  // namespace

LevelsMenu& LevelsMenu::Build(GameObject& screen) {
    auto& menu = screen.AddComponent<LevelsMenu>();
    for (std::int32_t type = 0; type < CareerProgress::MODE_COUNT; ++type) {
        menu.backgroundImagelevelType[static_cast<std::size_t>(type)] = ModeBackground(type);
    }
    velmora::Transform& at = screen.transform();
    BuildOverview(at, menu);
    BuildLevelSelection(at, menu);
    BuildBackButton(at, menu);
    return menu;
}
