// GameSettingsMenu: the in-game settings' behaviour, and the menu's build in the game's look on
// the 1920x1080 reference: a dark backdrop over the paused drive, one card with the section list
// on the left (driving options, sound, graphics, then restart, skip level for gold and main
// menu) and the open section's page on the right.
#include "meta/GameSettingsMenu.h"

#include <algorithm>   // std::clamp, std::max, std::min
#include <cmath>       // std::sqrt
#include <cstddef>     // std::size_t
#include <functional>  // std::function
#include <string>
#include <utility>  // std::move

#include "core/AudioManager.h"
#include "core/GameLoader.h"
#include "core/GameManager.h"
#include "core/PreferenceKeys.h"
#include "core/StaticVariables.h"
#include "garage/Currency.h"
#include "meta/SettingsManager.h"
#include "meta/VehicleAudioMute.h"
#include "platform/render/Image.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "platform/vehicle/VehicleControlSprites.h"
#include "platform/vehicle/VehicleMobileControls.h"
#include "platform/vehicle/VehicleSettings.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/UITab.h"
#include "ui/ViewKit.h"

namespace {

using QUARVEN::UISystem::AddIcon;
using QUARVEN::UISystem::AddText;
using QUARVEN::UISystem::Centre;
using QUARVEN::UISystem::CreateViewCanvas;
using QUARVEN::UISystem::PlaceAt;
using QUARVEN::UISystem::Stretch;
using QUARVEN::UISystem::Upper;
using velmora::Color;
using velmora::GameObject;
using velmora::PreferenceStore;
using velmora::Ref;
using velmora::Transform;
using velmora::Vector2;
using velmora::VehicleSettings;
using velmora::ui::Button;
using velmora::ui::RectTransform;
using velmora::ui::Text;
using velmora::ui::TextAnchor;
using velmora::ui::UiFactory;
using velmora::ui::UiTheme;
using UiImage = velmora::ui::Image;
using ControlSprites = velmora::VehicleControlSprites;

constexpr int FLAG_SET = 1;

std::int32_t StoredInt(std::string_view key, std::int32_t fallback) {
    return PreferenceStore::Current().GetInt(key, fallback);
}

// A flag toggle: 1 becomes 0, anything else becomes 1. Returns whether it was set before.
bool ToggleFlag(std::string_view key, std::int32_t fallback) {
    const bool wasSet = StoredInt(key, fallback) == FLAG_SET;
    PreferenceStore::Current().SetInt(key, wasSet ? 0 : FLAG_SET);
    return wasSet;
}

void Mark(const Ref<UiImage>& image, bool selected) {
    if (image) {
        image->SetEnabled(selected);
    }
}

void Show(const Ref<GameObject>& object, bool visible) {
    if (object) {
        object->SetActive(visible);
    }
}

}  // namespace

// --- Behaviour -----------------------------------------------------------------------------------

void GameSettingsMenu::Awake() {
    VehicleSettings::Instance().SetMobileControllerEnabled(true);
    SetDrivingControllerType(StoredInt(PreferenceKeys::DRIVING_CONTROLLER_TYPE,
                                       PreferenceDefaults::DRIVING_CONTROLLER_TYPE));
    SetGraphicsQuality(
        StoredInt(StaticVariables::GAME_QUALITY_LEVEL, PreferenceDefaults::GAME_QUALITY_LEVEL));
    // This is where the muting of the main scene is lifted for driving, or kept.
    const bool voiceEffects = StoredInt(PreferenceKeys::VOICE_EFFECTS_ENABLED,
                                        PreferenceDefaults::VOICE_EFFECTS_ENABLED) == FLAG_SET;
    EnableCheckImage(VoiceEffectsCheckImage.get(), voiceEffects);
    ApplyVoiceEffects(voiceEffects);
    EnableCheckImage(VibrationCheckImage.get(),
                     StoredInt(PreferenceKeys::VIBRATION_ENABLED,
                               PreferenceDefaults::VIBRATION_ENABLED) == FLAG_SET);
    CloseMenu();
    back_ =
        QUARVEN::UISystem::BackNavigation::Register(QUARVEN::UISystem::BackLayer::Panel, [this] {
            if (!IsOpen()) {
                return false;
            }
            CloseMenu();
            return true;
        });
}

void GameSettingsMenu::OnDestroy() {
    back_.Reset();
    // A scene left with the menu open must not leave the next one paused.
    if (paused_) {
        velmora::Time::SetTimeScale(1.0F);
    }
}

void GameSettingsMenu::FixedUpdate() {
    ApplyPedalVisibility();
}

void GameSettingsMenu::ApplyPedalVisibility() {
    const bool gradual = drivingPedalType == 0;
    if (GradualGasPedal && GradualGasPedal->activeSelf() != gradual) {
        GradualGasPedal->SetActive(gradual);
    }
    if (GasPedal && GasPedal->activeSelf() == gradual) {
        GasPedal->SetActive(!gradual);
    }
}

void GameSettingsMenu::ApplyVoiceEffects(bool enabled) {
    SetInterfaceSoundsEnabled(enabled);
    if (enabled) {
        VehicleAudioMute::ResumeVehicleAudio();
        SettingsManager::ResumeCarsSounds();
    } else {
        VehicleAudioMute::MuteVehicleAudio();
        SettingsManager::MuteCarsSounds();
    }
}

void GameSettingsMenu::OpenMenu() {
    Show(hint_, true);
    Show(DrivingOptionsContents, false);
    Show(SoundSettingsContents, false);
    Show(GraphicsQualityContents, false);
    SelectTab(-1);
    if (pausesGame) {
        velmora::Time::SetTimeScale(0.0F);
        paused_ = true;
    }
}

bool GameSettingsMenu::IsOpen() const {
    return SettingsMenuCanvas && SettingsMenuCanvas->enabled() &&
           SettingsMenuCanvas->gameObject().activeInHierarchy();
}

void GameSettingsMenu::CloseMenu() {
    Show(MainUIGO, true);
    if (SettingsMenuCanvas) {
        SettingsMenuCanvas->SetEnabled(false);
    }
    velmora::Time::SetTimeScale(1.0F);
    paused_ = false;
}

void GameSettingsMenu::ShowPage(const Ref<GameObject>& page) {
    Show(hint_, false);
    const Ref<GameObject>* pages[] = {&DrivingOptionsContents, &SoundSettingsContents,
                                      &GraphicsQualityContents};
    for (int i = 0; i < 3; ++i) {
        const bool shown = pages[i]->get() == page.get();
        Show(*pages[i], shown);
        if (shown) {
            SelectTab(i);
        }
    }
}

// The tab of section `index` shows as selected and the others as not; -1 selects none.
void GameSettingsMenu::SelectTab(int index) {
    if (!sectionTabs) {
        return;
    }
    if (index >= 0 && index < sectionTabs->GetNumberOfTabs()) {
        sectionTabs->SelectTab(index, false);
        return;
    }
    for (const Ref<QUARVEN::UISystem::UITab>& tab : sectionTabs->tabs) {
        if (tab) {
            tab->SetStateActive(false);
        }
    }
}

void GameSettingsMenu::DrivingOptionsClicked() {
    ShowPage(DrivingOptionsContents);
}

void GameSettingsMenu::SoundSettingsClicked() {
    ShowPage(SoundSettingsContents);
}

void GameSettingsMenu::GraphicsQualityClicked() {
    ShowPage(GraphicsQualityContents);
}

void GameSettingsMenu::SetDrivingControllerType(std::int32_t type) {
    PreferenceStore::Current().SetInt(PreferenceKeys::DRIVING_CONTROLLER_TYPE, type);
    VehicleSettings& settings = VehicleSettings::Instance();
    using Kind = VehicleSettings::MobileController;
    switch (type) {
        case 0:
            settings.SetMobileController(Kind::SteeringWheel);
            settings.SetMobileControllerEnabled(true);
            break;
        case 1:
            settings.SetMobileController(Kind::TouchScreen);
            break;
        case 2:
            settings.SetMobileController(Kind::Gyro);
            break;
        default:
            break;
    }
    if (type >= 0 && type <= 2) {
        Mark(SteeringWheelController, type == 0);
        Mark(ButtonsController, type == 1);
        Mark(AccelerometerController, type == 2);
    }
    SetDrivingPedalType(StoredInt(PreferenceKeys::DRIVING_CONTROLLER_PEDAL_TYPE,
                                  PreferenceDefaults::DRIVING_CONTROLLER_PEDAL_TYPE));
}

void GameSettingsMenu::SetDrivingPedalType(std::int32_t type) {
    drivingPedalType = type;
    PreferenceStore::Current().SetInt(PreferenceKeys::DRIVING_CONTROLLER_PEDAL_TYPE, type);
    ApplyPedalVisibility();
    Mark(PedalSliderController, type == 0);
    Mark(PedalSimpleController, type != 0);
}

void GameSettingsMenu::SetGraphicsQuality(std::int32_t level) {
    PreferenceStore::Current().SetInt(StaticVariables::GAME_QUALITY_LEVEL, level);
    if (GameManager* manager = GameManager::Instance()) {
        manager->ApplyGameSettings();
    }
    if (level < 0 || level > 2) {
        return;
    }
    const Ref<UiImage>* icons[] = {&LowQualityRadioButtonIcon, &MediumQualityRadioButtonIcon,
                                   &HighQualityRadioButtonIcon};
    for (int i = 0; i < 3; ++i) {
        if (*icons[i]) {
            (*icons[i])->SetSprite(i == level ? RadioButtonOn : RadioButtonOff);
        }
    }
}

void GameSettingsMenu::VoiceEffectsButtonClicked() {
    const bool wasOn = ToggleFlag(PreferenceKeys::VOICE_EFFECTS_ENABLED,
                                  PreferenceDefaults::VOICE_EFFECTS_ENABLED);
    EnableCheckImage(VoiceEffectsCheckImage.get(), !wasOn);
    ApplyVoiceEffects(!wasOn);
}

void GameSettingsMenu::VibrationButtonClicked() {
    const bool wasOn =
        ToggleFlag(PreferenceKeys::VIBRATION_ENABLED, PreferenceDefaults::VIBRATION_ENABLED);
    EnableCheckImage(VibrationCheckImage.get(), !wasOn);
}

void GameSettingsMenu::EnableCheckImage(UiImage* image, bool enable) {
    if (image != nullptr) {
        image->SetSprite(enable ? CheckIconSprite : RadioButtonOff);
    }
}

void GameSettingsMenu::MainMenuButtonClicked() {
    velmora::Time::SetTimeScale(1.0F);
    paused_ = false;
    velmora::SceneManager::LoadScene(0);
}

void GameSettingsMenu::RestartClicked() {
    velmora::Time::SetTimeScale(1.0F);
    CloseMenu();
    if (sceneNumber == CAREER_SCENE_NUMBER) {
        if (RestartLevelRequested.Empty()) {
            velmora::Log::Error("[GameSettingsMenu] Restart: no level manager in the scene");
        } else {
            RestartLevelRequested.Raise();
        }
        return;
    }
    if (GameLoader* loader = GameLoader::Instantiate()) {
        loader->LoadGameScene(StaticVariables::SCENE_MIAMI_SCENE);
    }
}

void GameSettingsMenu::SkipLevel() {
    // Asked first, so that gold is never spent on a skip nothing carries out.
    bool possible = false;
    SkipLevelPossible.Raise(possible);
    if (!possible) {
        velmora::Log::Error(
            "[GameSettingsMenu] Skip: no level manager can skip this level; no gold spent");
        return;
    }
    auto& gold = QUARVEN::Economy::CurrencyManager::GoldCurrency();
    if (gold.GetBalance() < SKIP_LEVEL_GOLD_PRICE) {
        return;
    }
    gold.Spend(SKIP_LEVEL_GOLD_PRICE);
    // The next level loads unpaused.
    CloseMenu();
    SkipLevelRequested.Raise();
}

void GameSettingsMenu::ResetTimeScale() {
    velmora::Time::SetTimeScale(1.0F);
    paused_ = false;
}

void GameSettingsMenu::SetDrivingControllerTypeToKeyboard() {
    VehicleSettings& settings = VehicleSettings::Instance();
    settings.SetMobileControllerEnabled(false);
    settings.ReapplyHandlingPreset();
}

// --- The build -----------------------------------------------------------------------------------

namespace {

// A flat themed button with an icon on the left and a caption; `onClick` is kept by the menu.
Button& ListButton(GameSettingsMenu& menu, std::vector<velmora::Event<>::Subscription>& clicks,
                   const std::string& name, Transform& parent, Vector2 offset, Vector2 size,
                   const Color& colour, std::shared_ptr<const velmora::ui::Sprite> icon,
                   const std::string& caption, const Color& ink,
                   void (GameSettingsMenu::*action)()) {
    Button& button = UiFactory::CreateButton(name, parent, "");
    button.gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
    auto* background = button.GetComponent<UiImage>();
    background->SetColor(colour);
    Centre(background->rectTransform(), offset, size);
    if (Transform* factoryLabel = button.transform().Find("Text")) {
        factoryLabel->gameObject().SetActive(false);
    }
    const float iconSize = size.y * 0.52F;
    const float textLeft = icon ? 44.0F + iconSize : 28.0F;
    if (icon) {
        PlaceAt(AddIcon("Icon", button.transform(), std::move(icon), ink).rectTransform(),
                {0.0F, 0.5F}, {24.0F + iconSize * 0.5F, 0.0F}, {iconSize, iconSize});
    }
    Text& label = AddText("Caption", button.transform(), caption, UiTheme::type().body - 4, ink,
                          TextAnchor::MiddleLeft, true);
    RectTransform& rect = label.rectTransform();
    Stretch(rect);
    rect.SetOffsetMin({textLeft, 0.0F});
    clicks.push_back(button.onClick.Subscribe([&menu, action] { (menu.*action)(); }));
    return button;
}

// The selected look of a section button, a tab of the section list: an accent wash over the
// button with a bar down its leading edge, under the button's icon and caption.
QUARVEN::UISystem::UITab& SectionTab(Button& button) {
    button.clickKind = velmora::ui::ClickKind::Option;
    const UiTheme::Palette& palette = UiTheme::palette();
    RectTransform& look = UiFactory::CreateRect("Selected", button.transform());
    Stretch(look);
    look.transform().SetAsFirstSibling();
    UiImage& wash = UiFactory::CreatePanel(
        "Wash", look.transform(), {palette.accent.r, palette.accent.g, palette.accent.b, 0.3F});
    wash.raycastTarget = false;
    Stretch(wash.rectTransform());
    UiImage& bar = UiFactory::CreateImage("Bar", look.transform(), palette.accent);
    bar.raycastTarget = false;
    PlaceAt(bar.rectTransform(), {0.0F, 0.5F}, {4.0F, 0.0F}, {8.0F, 92.0F});
    auto& tab = button.gameObject().AddComponent<QUARVEN::UISystem::UITab>();
    tab.activeState = look.gameObject();
    tab.SetStateActive(false);
    return tab;
}

// A choice card of a page: its selection mark (an accent frame behind the card) and the card
// with a picture over its caption. Returns the mark.
UiImage& ChoiceCard(std::vector<velmora::Event<>::Subscription>& clicks, const std::string& name,
                    Transform& page, Vector2 offset, Vector2 size,
                    std::shared_ptr<const velmora::ui::Sprite> picture, const std::string& caption,
                    std::function<void()> choose) {
    const UiTheme::Palette& palette = UiTheme::palette();
    UiImage& mark = UiFactory::CreatePanel(name + " Mark", page, palette.accent);
    mark.raycastTarget = false;
    Centre(mark.rectTransform(), offset, {size.x + 12.0F, size.y + 12.0F});
    Button& card = UiFactory::CreateButton(name, page, "");
    card.clickKind = velmora::ui::ClickKind::Option;
    card.gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
    auto* background = card.GetComponent<UiImage>();
    background->SetColor(palette.surfaceRaised);
    Centre(background->rectTransform(), offset, size);
    if (Transform* factoryLabel = card.transform().Find("Text")) {
        factoryLabel->gameObject().SetActive(false);
    }
    PlaceAt(AddIcon("Picture", card.transform(), std::move(picture), palette.text).rectTransform(),
            {0.5F, 0.5F}, {0.0F, 18.0F}, {size.y * 0.5F, size.y * 0.5F});
    Text& label = AddText("Caption", card.transform(), caption, UiTheme::type().caption - 4,
                          palette.text, TextAnchor::MiddleCenter, true);
    PlaceAt(label.rectTransform(), {0.5F, 0.0F}, {0.0F, 30.0F}, {size.x - 16.0F, 40.0F});
    clicks.push_back(card.onClick.Subscribe(std::move(choose)));
    return mark;
}

// A row of a page with a caption and a state image on the right (check or radio); the whole row
// is the button. Returns the state image.
UiImage& StateRow(std::vector<velmora::Event<>::Subscription>& clicks, const std::string& name,
                  Transform& page, float y, const std::string& caption,
                  std::function<void()> press) {
    const UiTheme::Palette& palette = UiTheme::palette();
    Button& row = UiFactory::CreateButton(name, page, "");
    row.clickKind = velmora::ui::ClickKind::Option;
    row.gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
    auto* background = row.GetComponent<UiImage>();
    background->SetColor(palette.surfaceRaised);
    Centre(background->rectTransform(), {0.0F, y}, {560.0F, 96.0F});
    if (Transform* factoryLabel = row.transform().Find("Text")) {
        factoryLabel->gameObject().SetActive(false);
    }
    Text& label = AddText("Caption", row.transform(), caption, UiTheme::type().body, palette.text,
                          TextAnchor::MiddleLeft, true);
    Stretch(label.rectTransform());
    label.rectTransform().SetOffsetMin({32.0F, 0.0F});
    UiImage& state = AddIcon("State", row.transform(), nullptr, palette.accent);
    PlaceAt(state.rectTransform(), {1.0F, 0.5F}, {-54.0F, 0.0F}, {56.0F, 56.0F});
    clicks.push_back(row.onClick.Subscribe(std::move(press)));
    return state;
}

GameObject& Page(const std::string& name, Transform& area, const std::string& title) {
    RectTransform& page = UiFactory::CreateRect(name, area);
    Stretch(page);
    Centre(AddText("Title", page.transform(), title, UiTheme::type().title, UiTheme::palette().text,
                   TextAnchor::MiddleLeft, true)
               .rectTransform(),
           {0.0F, 250.0F}, {660.0F, 60.0F});
    return page.gameObject();
}

// The radio mark: a ring, with a dot in it when on. Drawn once per kind.
std::shared_ptr<const velmora::ui::Sprite> RadioSprite(bool on) {
    static std::shared_ptr<const velmora::ui::Sprite> drawn[2];
    auto& sprite = drawn[on ? 1 : 0];
    if (sprite) {
        return sprite;
    }
    constexpr int SIZE = 96;
    auto picture = std::make_shared<velmora::Image>();
    picture->width = SIZE;
    picture->height = SIZE;
    picture->pixels.assign(static_cast<std::size_t>(SIZE) * SIZE * 4, 255);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const float dx = static_cast<float>(x) + 0.5F - SIZE * 0.5F;
            const float dy = static_cast<float>(y) + 0.5F - SIZE * 0.5F;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Coverage of the ring (radii 36 to 46) and of the dot (radius 24), with a soft edge.
            const float ring = std::clamp(std::min(r - 36.0F, 46.0F - r) + 0.5F, 0.0F, 1.0F);
            const float dot = on ? std::clamp(24.0F - r + 0.5F, 0.0F, 1.0F) : 0.0F;
            picture->pixels[(static_cast<std::size_t>(y) * SIZE + x) * 4 + 3] =
                static_cast<std::uint8_t>(std::max(ring, dot) * 255.0F + 0.5F);
        }
    }
    sprite = velmora::ui::Sprite::Create(on ? "Radio On" : "Radio Off", std::move(picture));
    return sprite;
}

}  // namespace

GameSettingsMenu& GameSettingsMenu::Build(Transform* parent, int sceneNumber,
                                          GameObject* drivingView) {
    const UiTheme::Palette& palette = UiTheme::palette();
    const UiTheme::TypeScale& type = UiTheme::type();
    velmora::ui::Canvas& canvas = CreateViewCanvas("Game Settings Canvas", SORTING_ORDER, parent);
    // The menu applies the settings when it is created: it wakes once every view is wired.
    GameObject& root = canvas.gameObject();
    root.SetActive(false);
    auto& menu = root.AddComponent<GameSettingsMenu>();
    menu.sceneNumber = sceneNumber;
    menu.pausesGame = sceneNumber == CAREER_SCENE_NUMBER;
    menu.SettingsMenuCanvas = canvas;
    if (drivingView != nullptr) {
        menu.MainUIGO = *drivingView;
        if (auto* controls =
                drivingView->GetComponentInChildren<velmora::VehicleMobileControls>(true)) {
            if (controls->gasPedal) {
                menu.GasPedal = controls->gasPedal->gameObject();
            }
            if (controls->gradualGasPedal) {
                menu.GradualGasPedal = controls->gradualGasPedal->gameObject();
            }
        }
    }
    menu.CheckIconSprite = UiTheme::IconSprite(UiTheme::Icon::Check);
    menu.RadioButtonOn = RadioSprite(true);
    menu.RadioButtonOff = RadioSprite(false);
    auto& clicks = menu.clicks_;

    UiImage& dark =
        UiFactory::CreateImage("Dark Background", root.transform(), {0.01F, 0.02F, 0.07F, 0.72F});
    Stretch(dark.rectTransform());
    menu.DarkBackground = dark;

    RectTransform& main = Centre(UiFactory::CreateRect("Main Elements", root.transform()),
                                 {0.0F, 0.0F}, {1360.0F, 800.0F});
    menu.MainElements = main.gameObject().AddComponent<velmora::ui::CanvasGroup>();
    UiImage& card = UiFactory::CreatePanel(
        "Card", main.transform(),
        {palette.background.r, palette.background.g, palette.background.b, 0.97F});
    card.raycastTarget = false;
    Stretch(card.rectTransform());

    // Header: the gear, the title, and the close button that goes back to driving.
    PlaceAt(AddIcon("Header Icon", main.transform(), UiTheme::IconSprite(UiTheme::Icon::Gear),
                    palette.accent)
                .rectTransform(),
            {0.0F, 1.0F}, {76.0F, -66.0F}, {64.0F, 64.0F});
    PlaceAt(AddText("Header", main.transform(), Upper("Settings"), type.heading - 8, palette.text,
                    TextAnchor::MiddleLeft, true)
                .rectTransform(),
            {0.0F, 1.0F}, {430.0F, -66.0F}, {640.0F, 80.0F});
    Button& close = UiFactory::CreateButton("Close Button", main.transform(), "");
    close.clickKind = velmora::ui::ClickKind::Back;
    close.gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
    close.GetComponent<UiImage>()->SetSprite(UiTheme::IconSprite(UiTheme::Icon::Circle));
    close.GetComponent<UiImage>()->SetColor(palette.surfaceRaised);
    PlaceAt(close.GetComponent<UiImage>()->rectTransform(), {1.0F, 1.0F}, {-70.0F, -66.0F},
            {84.0F, 84.0F});
    if (Transform* factoryLabel = close.transform().Find("Text")) {
        factoryLabel->gameObject().SetActive(false);
    }
    Centre(
        AddIcon("Icon", close.transform(), UiTheme::IconSprite(UiTheme::Icon::Close), palette.text)
            .rectTransform(),
        {0.0F, 0.0F}, {40.0F, 40.0F});
    clicks.push_back(close.onClick.Subscribe([&menu] { menu.CloseMenu(); }));

    // The section list.
    RectTransform& list = PlaceAt(UiFactory::CreateRect("Main List", main.transform()),
                                  {0.0F, 0.5F}, {260.0F, -40.0F}, {440.0F, 640.0F});
    const Vector2 entry{440.0F, 92.0F};
    Transform& at = list.transform();
    auto& tabs = list.gameObject().AddComponent<QUARVEN::UISystem::UITabManager>();
    tabs.tabs.emplace_back(SectionTab(ListButton(
        menu, clicks, "Driving Options Button", at, {0.0F, 260.0F}, entry, palette.surfaceRaised,
        ControlSprites::Get(ControlSprites::Kind::SteeringWheel), Upper("Driving Options"),
        palette.text, &GameSettingsMenu::DrivingOptionsClicked)));
    tabs.tabs.emplace_back(SectionTab(ListButton(
        menu, clicks, "Sound Settings Button", at, {0.0F, 156.0F}, entry, palette.surfaceRaised,
        ControlSprites::Get(ControlSprites::Kind::Horn), Upper("Sound Settings"), palette.text,
        &GameSettingsMenu::SoundSettingsClicked)));
    tabs.tabs.emplace_back(SectionTab(ListButton(
        menu, clicks, "Graphics Quality Button", at, {0.0F, 52.0F}, entry, palette.surfaceRaised,
        UiTheme::IconSprite(UiTheme::Icon::Star), Upper("Graphics Quality"), palette.text,
        &GameSettingsMenu::GraphicsQualityClicked)));
    menu.sectionTabs = tabs;
    UiImage& rule = UiFactory::CreateImage("Separator", at, {1.0F, 1.0F, 1.0F, 0.1F});
    rule.raycastTarget = false;
    Centre(rule.rectTransform(), {0.0F, -14.0F}, {440.0F, 2.0F});
    ListButton(menu, clicks, "Restart Button", at, {0.0F, -80.0F}, entry, palette.accent,
               ControlSprites::Get(ControlSprites::Kind::Reverse), Upper("Restart"),
               palette.textOnAccent, &GameSettingsMenu::RestartClicked);
    if (sceneNumber == CAREER_SCENE_NUMBER) {
        Button& skip =
            ListButton(menu, clicks, "Skip Level Button", at, {0.0F, -184.0F}, entry,
                       palette.warning, UiTheme::IconSprite(UiTheme::Icon::Play),
                       Upper("Skip Level"), palette.textOnAccent, &GameSettingsMenu::SkipLevel);
        // The price on the right: 55 and the gold coin.
        PlaceAt(AddText("Price", skip.transform(), std::to_string(SKIP_LEVEL_GOLD_PRICE), type.body,
                        palette.textOnAccent, TextAnchor::MiddleRight, true)
                    .rectTransform(),
                {1.0F, 0.5F}, {-110.0F, 0.0F}, {100.0F, 60.0F});
        PlaceAt(AddIcon("Gold Icon", skip.transform(), UiTheme::IconSprite(UiTheme::Icon::Coin),
                        {0.55F, 0.36F, 0.02F, 1.0F})
                    .rectTransform(),
                {1.0F, 0.5F}, {-38.0F, 0.0F}, {48.0F, 48.0F});
    }
    ListButton(menu, clicks, "Main Menu Button", at,
               {0.0F, sceneNumber == CAREER_SCENE_NUMBER ? -288.0F : -184.0F}, entry,
               palette.surfaceRaised, UiTheme::IconSprite(UiTheme::Icon::BackArrow),
               Upper("Main Menu"), palette.text, &GameSettingsMenu::MainMenuButtonClicked);

    // The page area, with a hint while no section is open.
    RectTransform& area = PlaceAt(UiFactory::CreateRect("Pages", main.transform()), {1.0F, 0.5F},
                                  {-420.0F, -40.0F}, {760.0F, 640.0F});
    UiImage& well = UiFactory::CreatePanel(
        "Well", area.transform(), {palette.surface.r, palette.surface.g, palette.surface.b, 0.9F});
    well.raycastTarget = false;
    Stretch(well.rectTransform());
    RectTransform& hint = UiFactory::CreateRect("Hint", area.transform());
    Stretch(hint);
    Centre(AddIcon("Icon", hint.transform(), UiTheme::IconSprite(UiTheme::Icon::Gear),
                   {1.0F, 1.0F, 1.0F, 0.08F})
               .rectTransform(),
           {0.0F, 40.0F}, {220.0F, 220.0F});
    Centre(AddText("Text", hint.transform(), Upper("Choose a section"), type.body,
                   palette.textMuted, TextAnchor::MiddleCenter)
               .rectTransform(),
           {0.0F, -120.0F}, {700.0F, 60.0F});
    menu.hint_ = hint.gameObject();

    GameObject& driving = Page("Driving Options Contents", area.transform(), Upper("Steering"));
    menu.DrivingOptionsContents = driving;
    const Vector2 choice{220.0F, 170.0F};
    menu.SteeringWheelController =
        ChoiceCard(clicks, "Steering Wheel", driving.transform(), {-235.0F, 120.0F}, choice,
                   ControlSprites::Get(ControlSprites::Kind::SteeringWheel),
                   Upper("Steering Wheel"), [&menu] { menu.SetDrivingControllerType(0); });
    menu.ButtonsController =
        ChoiceCard(clicks, "Buttons", driving.transform(), {0.0F, 120.0F}, choice,
                   ControlSprites::Get(ControlSprites::Kind::SteerRight), Upper("Buttons"),
                   [&menu] { menu.SetDrivingControllerType(1); });
    menu.AccelerometerController =
        ChoiceCard(clicks, "Tilt", driving.transform(), {235.0F, 120.0F}, choice,
                   ControlSprites::Get(ControlSprites::Kind::Tilt), Upper("Tilt"),
                   [&menu] { menu.SetDrivingControllerType(2); });
    Centre(AddText("Pedal Title", driving.transform(), Upper("Gas Pedal"), type.title, palette.text,
                   TextAnchor::MiddleLeft, true)
               .rectTransform(),
           {0.0F, -40.0F}, {660.0F, 60.0F});
    menu.PedalSliderController =
        ChoiceCard(clicks, "Gradual Pedal", driving.transform(), {-120.0F, -170.0F}, choice,
                   ControlSprites::Get(ControlSprites::Kind::GasPedal), Upper("Gradual"),
                   [&menu] { menu.SetDrivingPedalType(0); });
    menu.PedalSimpleController =
        ChoiceCard(clicks, "Simple Pedal", driving.transform(), {120.0F, -170.0F}, choice,
                   ControlSprites::Get(ControlSprites::Kind::BrakePedal), Upper("On/Off"),
                   [&menu] { menu.SetDrivingPedalType(1); });

    GameObject& sound = Page("Sound Settings Contents", area.transform(), Upper("Sound Settings"));
    menu.SoundSettingsContents = sound;
    menu.VoiceEffectsCheckImage =
        StateRow(clicks, "Voice Effects", sound.transform(), 120.0F, Upper("Voice Effects"),
                 [&menu] { menu.VoiceEffectsButtonClicked(); });
    menu.VibrationCheckImage =
        StateRow(clicks, "Vibration", sound.transform(), 0.0F, Upper("Vibration"),
                 [&menu] { menu.VibrationButtonClicked(); });

    GameObject& graphics =
        Page("Graphics Quality Contents", area.transform(), Upper("Graphics Quality"));
    menu.GraphicsQualityContents = graphics;
    menu.LowQualityRadioButtonIcon =
        StateRow(clicks, "Low Quality", graphics.transform(), 120.0F, Upper("Low"),
                 [&menu] { menu.SetGraphicsQuality(0); });
    menu.MediumQualityRadioButtonIcon =
        StateRow(clicks, "Medium Quality", graphics.transform(), 0.0F, Upper("Medium"),
                 [&menu] { menu.SetGraphicsQuality(1); });
    menu.HighQualityRadioButtonIcon =
        StateRow(clicks, "High Quality", graphics.transform(), -120.0F, Upper("High"),
                 [&menu] { menu.SetGraphicsQuality(2); });

    menu.OpenMenu();
    root.SetActive(true);
    return menu;
}
