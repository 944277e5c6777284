// SettingsMenu: the main menu's settings screen. Its first page lists the entries (general
// settings, profile, about, language, privacy options, the legal pages, the support mail); the
// general settings are a page of three tabs: graphics (frame rate, quality, fog), controls
// (steering kind, pedal kind) and sound (voice effects, vibration). Every choice is stored at
// once; the frame rate and the quality are applied at once through the game manager, the rest
// when a driving scene starts.
//
// Back from a sub-page returns to the first page; back from the first page leaves the screen.
#pragma once

#include <array>
#include <cstdint>  // std::int32_t
#include <memory>   // std::shared_ptr
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/ScriptState.h"
#include "platform/tween/Tween.h"
#include "ui/BackNavigation.h"

namespace velmora {
class GameObject;
class Transform;
struct DeviceInfo;
namespace ui {
class CanvasGroup;
class Image;
class Text;
class Toggle;
class ViewBinding;
struct Sprite;
}  // namespace ui
}  // namespace velmora

class SettingsMenu final : public velmora::Component {
public:
    // The maker's pages and support address (set per build).
    static constexpr std::string_view PRIVACY_PAGE_URL = "https://velmora.example/privacy";
    static constexpr std::string_view TERMS_PAGE_URL = "https://velmora.example/terms";
    static constexpr std::string_view SUPPORT_ADDRESS = "support@velmora.example";
    static constexpr std::string_view GAME_NAME = "Velmora";

    enum Menu { FIRST_PAGE = 0, GENERAL_SETTINGS = 1, ABOUT_OR_PROFILE = 2 };

    // The screen in the game's look (content/ui/Settings.json) under `parent`, the screen
    // manager's canvas; null when its description cannot be read.
    static SettingsMenu* Build(velmora::Transform& parent);

    // The "mailto:" address of a new support mail from `device`.
    static std::string SupportMailUrl(const velmora::DeviceInfo& device);

    // Navigation.
    int currentMenu = FIRST_PAGE;
    velmora::Ref<velmora::ui::Image> MainBackground;
    velmora::Ref<velmora::ui::CanvasGroup> MainElements;
    velmora::Ref<velmora::GameObject> GeneralSettingsContent;
    velmora::Ref<velmora::GameObject> AboutUsContent;
    velmora::Ref<velmora::GameObject> MyProfileContent;
    float animDuration = 0.6F;

    // Tabs of the general settings: graphics, controls, sound.
    std::vector<velmora::Ref<velmora::GameObject>> GeneralContents;
    std::vector<velmora::Ref<velmora::ui::Text>> GeneralButtonsTexts;
    std::vector<velmora::Ref<velmora::ui::Image>> GeneralButtonsImages;
    velmora::Color activeColor{1.0F, 1.0F, 1.0F, 1.0F};
    velmora::Color inactiveColor{1.0F, 1.0F, 1.0F, 0.5F};

    // Frame rate.
    velmora::Ref<velmora::ui::Image> FPS30Image;
    velmora::Ref<velmora::ui::Image> FPS60Image;
    velmora::Ref<velmora::ui::Text> FPS30Text;
    velmora::Ref<velmora::ui::Text> FPS60Text;
    velmora::Ref<velmora::GameObject> HighBatteryUse;
    std::shared_ptr<const velmora::ui::Sprite> outlinedRectangle;
    std::shared_ptr<const velmora::ui::Sprite> filledRectangle;
    velmora::Color blackColor{0.0F, 0.0F, 0.0F, 1.0F};
    velmora::Color whiteColor{1.0F, 1.0F, 1.0F, 1.0F};

    // Quality and fog.
    velmora::Ref<velmora::ui::Image> LowQualityRadioButtonIcon;
    velmora::Ref<velmora::ui::Image> MediumQualityRadioButtonIcon;
    velmora::Ref<velmora::ui::Image> HighQualityRadioButtonIcon;
    std::shared_ptr<const velmora::ui::Sprite> RadioButtonOn;
    std::shared_ptr<const velmora::ui::Sprite> RadioButtonOff;
    velmora::Ref<velmora::ui::Toggle> fogToggle;

    // Controls: enabled marks the selected choice.
    velmora::Ref<velmora::ui::Image> SteeringWheelController;
    velmora::Ref<velmora::ui::Image> ButtonsController;
    velmora::Ref<velmora::ui::Image> AccelerometerController;
    velmora::Ref<velmora::ui::Image> PedalSimpleController;
    velmora::Ref<velmora::ui::Image> PedalSliderController;

    // Sound.
    velmora::Ref<velmora::ui::Image> VoiceEffectsCheckImage;
    velmora::Ref<velmora::ui::Image> VibrationCheckImage;
    std::shared_ptr<const velmora::ui::Sprite> CheckIconSprite;

    // The profile entry's two looks.
    velmora::Ref<velmora::GameObject> defaultMyProfileView;
    velmora::Ref<velmora::GameObject> signInRequiredMyProfileView;

    velmora::Ref<velmora::GameObject> privacyOptionsButton;

    int getCurrentMenu() const { return currentMenu; }

    void GeneralSettingsClicked();
    void AboutUsClicked();
    void ProfileSettingsClicked();
    void MoveBack();
    void OnBackButtonClicked();

    // Tab `j` shown and coloured active, the others hidden and inactive; then every view is
    // refreshed from the store through its setter.
    void GeneralSettings(int j);

    void FPSSettingsClicked(std::int32_t fps);
    void SetFPSSettings(std::int32_t num);
    void SetupFPSSettingsView();
    void SetGraphicsQuality(std::int32_t level);
    void FogToggleClicked();
    void SetDrivingControllerType(std::int32_t type);
    void SetDrivingPedalType(std::int32_t type);
    // 1 toggles voice effects, 2 vibration; any other option changes nothing.
    void SoundSettingsOptionClicked(int option);
    void SetupSoundSettingsView();
    void EnableCheckImage(velmora::ui::Image* image, bool enable);

    void SignInClicked();
    void UpdateMyProfileButton();
    void LanguageSettingsClicked();
    void RefreshPrivacyOptionsButton();
    void OpenPrivacyOptionsForm();
    void OpenPrivacyPage();
    void OpenTermsPage();
    void OpenSupportPage();

    // Animated show and hide of the whole menu, for hosts that show it without the screen
    // manager.
    void OpenMenu();
    void CloseMenu();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Takes the described widgets and gives the buttons their actions.
    void Bind(velmora::ui::ViewBinding& view);
    void ShowFirstPage(bool shown);

    std::vector<velmora::Event<>::Subscription> clicks_;
    velmora::Event<bool>::Subscription fogChanged_;
    velmora::Event<bool>::Subscription servicesChanged_;
    QUARVEN::UISystem::BackNavigation::Registration back_;
    velmora::Tween backgroundTween_;
    velmora::Tween elementsTween_;
    // The privacy options form's error, handed over from the consent service's thread.
    struct PendingFormError;
    std::shared_ptr<PendingFormError> formError_;
    // The display settings in force, for scripts: "qualityLevel", "targetFrameRate".
    std::vector<velmora::ScriptState::Token> fields_;
};
