// GameSettingsMenu: the in-game settings' behaviour. The menu's look is
// content/ui/GameSettings.json (a dark backdrop over the paused drive, one card with the section
// list on the left and the open section's page on the right); here it is built, bound, and its
// buttons given their actions, click kinds and the section tabs.
#include "meta/GameSettingsMenu.h"

#include <array>
#include <cstddef>  // std::size_t
#include <string>
#include <utility>  // std::move

#include "core/AudioManager.h"
#include "core/GameLoader.h"
#include "core/PreferenceKeys.h"
#include "core/StaticVariables.h"
#include "garage/Currency.h"
#include "meta/SettingsManager.h"
#include "meta/SettingsMenuSprites.h"
#include "meta/SettingsMenuValues.h"
#include "meta/SettingsMenuViews.h"
#include "meta/VehicleAudioMute.h"
#include "platform/net/MultiplayerService.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "platform/services/ServiceSlot.h"
#include "platform/store/PreferenceStore.h"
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
#include "platform/vehicle/VehicleMobileControls.h"
#include "platform/vehicle/VehicleSettings.h"
#include "ui/UITab.h"
#include "ui/ViewKit.h"

namespace {

using QUARVEN::UISystem::CreateViewCanvas;
using velmora::GameObject;
using velmora::PreferenceStore;
using velmora::Ref;
using velmora::Transform;
using velmora::VehicleSettings;
using velmora::ui::Button;
using velmora::ui::RectTransform;
using velmora::ui::Text;
using velmora::ui::UiTheme;
using velmora::ui::ViewBinding;
using velmora::ui::ViewLibrary;
using UiImage = velmora::ui::Image;

constexpr std::string_view SCREEN = "GameSettings";

std::int32_t StoredInt(std::string_view key, std::int32_t fallback) {
    return SettingsMenuValues::StoredInt(key, fallback);
}

bool ToggleFlag(std::string_view key, std::int32_t fallback) {
    return SettingsMenuValues::ToggleFlag(key, fallback);
}

// Selection is shown by enabling the frame image. An unset reference is skipped, so the setters
// work on a menu that is only partly wired.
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
    const bool voiceEffects = SettingsMenuValues::IsSet(PreferenceKeys::VOICE_EFFECTS_ENABLED,
                                                        PreferenceDefaults::VOICE_EFFECTS_ENABLED);
    EnableCheckImage(VoiceEffectsCheckImage.get(), voiceEffects);
    ApplyVoiceEffects(voiceEffects);
    EnableCheckImage(VibrationCheckImage.get(),
                     SettingsMenuValues::IsSet(PreferenceKeys::VIBRATION_ENABLED,
                                               PreferenceDefaults::VIBRATION_ENABLED));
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
    // Repeated so that a pedal switched on or off elsewhere is put back to the chosen kind.
    ApplyPedalVisibility();
}

void GameSettingsMenu::ApplyPedalVisibility() {
    // Type 0 is the gradual pedal and any other value is the simple one, the same split
    // SetDrivingPedalType uses for its marks.
    const bool gradual = drivingPedalType == 0;
    // SetActive is called only when the state is wrong, since this runs in FixedUpdate.
    if (GradualGasPedal && GradualGasPedal->activeSelf() != gradual) {
        GradualGasPedal->SetActive(gradual);
    }
    // The simple pedal must be the opposite of `gradual`, so being equal to it is the wrong state:
    // with type 0 an active GasPedal is switched off.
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
    // The numbers match the choice cards made in Build: 0 steering wheel, 1 buttons, 2 tilt. Any
    // other value leaves the controller as it was.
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
    // Exactly one of the three frames ends up on: type 1 gives off, on, off. For a type without a
    // card the frames are left alone.
    if (type >= 0 && type <= 2) {
        Mark(SteeringWheelController, type == 0);
        Mark(ButtonsController, type == 1);
        Mark(AccelerometerController, type == 2);
    }
    // The pedal choice is read again and applied along with the steering. At startup this is the
    // step that brings the stored pedal type into the menu.
    SetDrivingPedalType(StoredInt(PreferenceKeys::DRIVING_CONTROLLER_PEDAL_TYPE,
                                  PreferenceDefaults::DRIVING_CONTROLLER_PEDAL_TYPE));
}

void GameSettingsMenu::SetDrivingPedalType(std::int32_t type) {
    // Set before ApplyPedalVisibility, which reads this field and not the store.
    drivingPedalType = type;
    PreferenceStore::Current().SetInt(PreferenceKeys::DRIVING_CONTROLLER_PEDAL_TYPE, type);
    ApplyPedalVisibility();
    // The slider card stands for type 0 and the simple card for the rest, so one of the two is
    // marked whatever the value.
    Mark(PedalSliderController, type == 0);
    Mark(PedalSimpleController, type != 0);
}

void GameSettingsMenu::SetGraphicsQuality(std::int32_t level) {
    SettingsMenuValues::StoreAndApply(StaticVariables::GAME_QUALITY_LEVEL, level);
    SettingsMenuViews::ShowQualityLevel(
        level, {LowQualityRadioButtonIcon, MediumQualityRadioButtonIcon, HighQualityRadioButtonIcon,
                RadioButtonOn, RadioButtonOff});
}

void GameSettingsMenu::VoiceEffectsButtonClicked() {
    // The old state comes back, so the new one is its opposite. From a stored 1 the flag becomes
    // 0, the tick goes and the cars fall silent.
    const bool wasOn = ToggleFlag(PreferenceKeys::VOICE_EFFECTS_ENABLED,
                                  PreferenceDefaults::VOICE_EFFECTS_ENABLED);
    EnableCheckImage(VoiceEffectsCheckImage.get(), !wasOn);
    ApplyVoiceEffects(!wasOn);
}

void GameSettingsMenu::VibrationButtonClicked() {
    // This click stores the flag and updates the picture; it starts no vibration itself.
    const bool wasOn =
        ToggleFlag(PreferenceKeys::VIBRATION_ENABLED, PreferenceDefaults::VIBRATION_ENABLED);
    EnableCheckImage(VibrationCheckImage.get(), !wasOn);
}

void GameSettingsMenu::EnableCheckImage(UiImage* image, bool enable) {
    if (image != nullptr) {
        // The unchecked state borrows the empty radio ring, so a check row and a radio row look
        // the same when off.
        image->SetSprite(enable ? CheckIconSprite : RadioButtonOff);
    }
}

void GameSettingsMenu::MainMenuButtonClicked() {
    velmora::Time::SetTimeScale(1.0F);
    paused_ = false;
    velmora::MultiplayerService* rooms =
        velmora::ServiceSlot<velmora::MultiplayerService>::Installed();
    if (rooms != nullptr && rooms->InRoom()) {
        rooms->LeaveRoom();
    }
    velmora::SceneManager::LoadScene(0);
}

void GameSettingsMenu::RestartClicked() {
    velmora::Time::SetTimeScale(1.0F);
    CloseMenu();
    // In the career scene the level restarts through an event, without a scene load from here. In
    // the other scenes the city scene is loaded again through the loader.
    if (sceneNumber == CAREER_SCENE_NUMBER) {
        // Raising an event nobody listens to would pass unnoticed, so the case is logged.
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
    // The mobile controls go off first, so the handling preset is applied again with that choice
    // already in place.
    settings.SetMobileControllerEnabled(false);
    settings.ReapplyHandlingPreset();
}

// --- The build -----------------------------------------------------------------------------------

GameSettingsMenu& GameSettingsMenu::Build(Transform* parent, int sceneNumber,
                                          GameObject* drivingView) {
    // The description names the driving-control pictures.
    velmora::VehicleControlSprites::Offer();
    GameObject* described = ViewLibrary::Instantiate(SCREEN, parent);
    // Without its file the menu is an empty canvas: the settings are still applied.
    GameObject& root =
        described != nullptr
            ? *described
            : CreateViewCanvas("Game Settings Canvas", SORTING_ORDER, parent).gameObject();
    // The menu applies the settings when it is created: it wakes once every view is wired.
    root.SetActive(false);
    auto& menu = root.AddComponent<GameSettingsMenu>();
    menu.sceneNumber = sceneNumber;
    menu.pausesGame = sceneNumber == CAREER_SCENE_NUMBER;
    menu.SettingsMenuCanvas = root.GetComponent<velmora::ui::Canvas>();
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
    menu.RadioButtonOn = SettingsMenuSprites::RadioButton(true);
    menu.RadioButtonOff = SettingsMenuSprites::RadioButton(false);
    if (const auto description = ViewLibrary::Load(SCREEN)) {
        ViewBinding view(root, *description);
        menu.Bind(view);
    }
    menu.OpenMenu();
    root.SetActive(true);
    return menu;
}

void GameSettingsMenu::Bind(ViewBinding& view) {
    view.Bind("Game Settings Canvas/Dark Background", DarkBackground)
        .Bind("Main Elements", MainElements)
        .Bind("Pages/Hint", hint_)
        .Bind("Driving Options Contents", DrivingOptionsContents)
        .Bind("Sound Settings Contents", SoundSettingsContents)
        .Bind("Graphics Quality Contents", GraphicsQualityContents)
        .Bind("Steering Wheel Mark", SteeringWheelController)
        .Bind("Buttons Mark", ButtonsController)
        .Bind("Tilt Mark", AccelerometerController)
        .Bind("Gradual Pedal Mark", PedalSliderController)
        .Bind("Simple Pedal Mark", PedalSimpleController)
        .Bind("Voice Effects/State", VoiceEffectsCheckImage)
        .Bind("Vibration/State", VibrationCheckImage)
        .Bind("Low Quality/State", LowQualityRadioButtonIcon)
        .Bind("Medium Quality/State", MediumQualityRadioButtonIcon)
        .Bind("High Quality/State", HighQualityRadioButtonIcon);

    using velmora::ui::ClickKind;
    using Action = SettingsMenuViews::Action;
    const std::array<Action, 17> actions{{
        {"Close Button", ClickKind::Back, [this] { CloseMenu(); }},
        {"Driving Options Button", ClickKind::Option, [this] { DrivingOptionsClicked(); }},
        {"Sound Settings Button", ClickKind::Option, [this] { SoundSettingsClicked(); }},
        {"Graphics Quality Button", ClickKind::Option, [this] { GraphicsQualityClicked(); }},
        {"Restart Button", ClickKind::Press, [this] { RestartClicked(); }},
        {"Skip Level Button", ClickKind::Press, [this] { SkipLevel(); }},
        {"Main Menu Button", ClickKind::Press, [this] { MainMenuButtonClicked(); }},
        {"Steering Wheel", ClickKind::Option, [this] { SetDrivingControllerType(0); }},
        {"Buttons", ClickKind::Option, [this] { SetDrivingControllerType(1); }},
        {"Tilt", ClickKind::Option, [this] { SetDrivingControllerType(2); }},
        {"Gradual Pedal", ClickKind::Option, [this] { SetDrivingPedalType(0); }},
        {"Simple Pedal", ClickKind::Option, [this] { SetDrivingPedalType(1); }},
        {"Voice Effects", ClickKind::Option, [this] { VoiceEffectsButtonClicked(); }},
        {"Vibration", ClickKind::Option, [this] { VibrationButtonClicked(); }},
        {"Low Quality", ClickKind::Option, [this] { SetGraphicsQuality(0); }},
        {"Medium Quality", ClickKind::Option, [this] { SetGraphicsQuality(1); }},
        {"High Quality", ClickKind::Option, [this] { SetGraphicsQuality(2); }},
    }};
    const bool career = sceneNumber == CAREER_SCENE_NUMBER;
    for (const Action& action : actions) {
        if (career || action.button != "Skip Level Button") {
            SettingsMenuViews::BindAction(view, action, clicks_);
        }
    }

    // The section buttons are the tabs of the list; each shows its "Selected" look when open.
    if (auto* list = view.Get<RectTransform>("Main List")) {
        auto& tabs = list->gameObject().AddComponent<QUARVEN::UISystem::UITabManager>();
        for (std::string_view section :
             {"Driving Options Button", "Sound Settings Button", "Graphics Quality Button"}) {
            Button* button = view.Get<Button>(section);
            Transform* look = button != nullptr ? button->transform().Find("Selected") : nullptr;
            if (look == nullptr) {
                continue;
            }
            auto& tab = button->gameObject().AddComponent<QUARVEN::UISystem::UITab>();
            tab.activeState = look->gameObject();
            tab.SetStateActive(false);
            tabs.tabs.emplace_back(tab);
        }
        sectionTabs = tabs;
    }

    // Skipping a level is for the career; elsewhere the main menu takes its place in the list.
    auto* skip = view.Get<RectTransform>("Skip Level Button");
    auto* mainMenu = view.Get<RectTransform>("Main Menu Button");
    if (career) {
        if (auto* price = view.Get<Text>("Skip Level Button/Price")) {
            price->SetText(std::to_string(SKIP_LEVEL_GOLD_PRICE));
        }
    } else if (skip != nullptr && mainMenu != nullptr) {
        mainMenu->SetAnchoredPosition(skip->anchoredPosition());
        skip->gameObject().SetActive(false);
        GameObject::Destroy(skip->gameObject());
    }
}
