// SettingsMenu's look: content/ui/Settings.json, built as a screen of the main menu's screen
// manager; here its widgets are bound and its buttons given their actions and click kinds.
#include <array>
#include <functional>  // std::function
#include <string>
#include <string_view>

#include "meta/MyProfileManager.h"
#include "meta/SettingsMenu.h"
#include "meta/SettingsMenuSprites.h"
#include "meta/SettingsMenuViews.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiTheme.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"
#include "platform/vehicle/VehicleControlSprites.h"
#include "ui/UIScreen.h"

namespace {

constexpr std::string_view SCREEN = "Settings";

using velmora::GameObject;
using velmora::ui::Button;
using velmora::ui::ViewBinding;

}  // namespace

SettingsMenu* SettingsMenu::Build(velmora::Transform& parent) {
    velmora::VehicleControlSprites::Offer();
    const auto description = velmora::ui::ViewLibrary::Load(SCREEN);
    GameObject* root = velmora::ui::ViewLibrary::Instantiate(SCREEN, &parent);
    if (!description || root == nullptr) {
        return nullptr;
    }
    // Every view is wired before the menu wakes.
    const bool wasActive = root->activeSelf();
    root->SetActive(false);
    root->AddComponent<QUARVEN::UISystem::UIScreen>();
    auto& menu = root->AddComponent<SettingsMenu>();
    menu.CheckIconSprite = velmora::ui::UiTheme::IconSprite(velmora::ui::UiTheme::Icon::Check);
    menu.RadioButtonOn = SettingsMenuSprites::RadioButton(true);
    menu.RadioButtonOff = SettingsMenuSprites::RadioButton(false);
    menu.filledRectangle = velmora::ui::UiTheme::PanelSprite();
    menu.outlinedRectangle = SettingsMenuSprites::OutlinedRectangle();
    ViewBinding view(*root, *description);
    menu.Bind(view);
    root->SetActive(wasActive);
    return &menu;
}

void SettingsMenu::Bind(ViewBinding& view) {
    view.Bind("Main Background", MainBackground)
        .Bind("Main Elements", MainElements)
        .Bind("General Settings Content", GeneralSettingsContent)
        .Bind("About Us Content", AboutUsContent)
        .Bind("My Profile Content", MyProfileContent)
        .Bind("Default Profile View", defaultMyProfileView)
        .Bind("Sign In Profile View", signInRequiredMyProfileView)
        .Bind("Privacy Options Button", privacyOptionsButton)
        .Bind("FPS 30/Frame", FPS30Image)
        .Bind("FPS 60/Frame", FPS60Image)
        .Bind("FPS 30/Label", FPS30Text)
        .Bind("FPS 60/Label", FPS60Text)
        .Bind("High Battery Use", HighBatteryUse)
        .Bind("Low Quality/State", LowQualityRadioButtonIcon)
        .Bind("Medium Quality/State", MediumQualityRadioButtonIcon)
        .Bind("High Quality/State", HighQualityRadioButtonIcon)
        .Bind("Fog Toggle", fogToggle)
        .Bind("Steering Wheel Mark", SteeringWheelController)
        .Bind("Buttons Mark", ButtonsController)
        .Bind("Tilt Mark", AccelerometerController)
        .Bind("Gradual Pedal Mark", PedalSliderController)
        .Bind("Simple Pedal Mark", PedalSimpleController)
        .Bind("Voice Effects/State", VoiceEffectsCheckImage)
        .Bind("Vibration/State", VibrationCheckImage);
    for (std::string_view tab : {"Graphics", "Controls", "Sound"}) {
        const std::string name(tab);
        GeneralContents.emplace_back(view.Find(name + " Contents"));
        GeneralButtonsTexts.emplace_back(view.Get<velmora::ui::Text>(name + " Tab/Caption"));
        GeneralButtonsImages.emplace_back(view.Get<velmora::ui::Image>(name + " Tab/Icon"));
    }
    if (auto* version = view.Get<velmora::ui::Text>("Version Text")) {
        version->SetText(std::string(velmora::Application::version()));
    }
    // The profile page: the nickname and the lifetime figures, inside the settings' own panel.
    if (MyProfileContent) {
        MyProfileManager::Build(MyProfileContent->transform());
    }
    if (fogToggle) {
        fogChanged_ = fogToggle->onValueChanged.Subscribe([this](bool) { FogToggleClicked(); });
    }

    using velmora::ui::ClickKind;
    using Action = SettingsMenuViews::Action;
    const std::array<Action, 24> actions{{
        {"Back Button", ClickKind::Back, [this] { OnBackButtonClicked(); }},
        {"General Settings Button", ClickKind::Press, [this] { GeneralSettingsClicked(); }},
        {"Language Button", ClickKind::Press, [this] { LanguageSettingsClicked(); }},
        {"Profile Button", ClickKind::Press, [this] { ProfileSettingsClicked(); }},
        {"About Button", ClickKind::Press, [this] { AboutUsClicked(); }},
        {"Privacy Options Button", ClickKind::Press, [this] { OpenPrivacyOptionsForm(); }},
        {"Privacy Policy Button", ClickKind::Press, [this] { OpenPrivacyPage(); }},
        {"Terms Button", ClickKind::Press, [this] { OpenTermsPage(); }},
        {"Support Button", ClickKind::Press, [this] { OpenSupportPage(); }},
        {"Graphics Tab", ClickKind::Option, [this] { GeneralSettings(0); }},
        {"Controls Tab", ClickKind::Option, [this] { GeneralSettings(1); }},
        {"Sound Tab", ClickKind::Option, [this] { GeneralSettings(2); }},
        {"FPS 30", ClickKind::Option, [this] { FPSSettingsClicked(0); }},
        {"FPS 60", ClickKind::Option, [this] { FPSSettingsClicked(1); }},
        {"Low Quality", ClickKind::Option, [this] { SetGraphicsQuality(0); }},
        {"Medium Quality", ClickKind::Option, [this] { SetGraphicsQuality(1); }},
        {"High Quality", ClickKind::Option, [this] { SetGraphicsQuality(2); }},
        {"Steering Wheel", ClickKind::Option, [this] { SetDrivingControllerType(0); }},
        {"Buttons", ClickKind::Option, [this] { SetDrivingControllerType(1); }},
        {"Tilt", ClickKind::Option, [this] { SetDrivingControllerType(2); }},
        {"Gradual Pedal", ClickKind::Option, [this] { SetDrivingPedalType(0); }},
        {"Simple Pedal", ClickKind::Option, [this] { SetDrivingPedalType(1); }},
        {"Voice Effects", ClickKind::Option, [this] { SoundSettingsOptionClicked(1); }},
        {"Vibration", ClickKind::Option, [this] { SoundSettingsOptionClicked(2); }},
    }};
    for (const Action& action : actions) {
        SettingsMenuViews::BindAction(view, action, clicks_);
    }
}
