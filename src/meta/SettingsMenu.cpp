// SettingsMenu: the behaviour of the main menu's settings screen (navigation, the general
// settings' tabs and setters, the profile entry, the language list, privacy options, legal
// pages and support). The build and the binding of its look are in SettingsMenuBuild.cpp, the
// support mail's address in SettingsMenuSupport.cpp.
#include "meta/SettingsMenu.h"

#include <mutex>
#include <optional>
#include <string>
#include <utility>  // std::move

#include "core/PreferenceKeys.h"
#include "core/StaticVariables.h"
#include "meta/LanguageSettingsPopup.h"
#include "meta/SettingsMenuValues.h"
#include "meta/SettingsMenuViews.h"
#include "persistence/GameServicesManager.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Transform.h"
#include "platform/services/ConsentSdk.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/UrlOpener.h"
#include "platform/store/PreferenceStore.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/UIManager.h"

using velmora::GameObject;
using velmora::PreferenceStore;
using velmora::Ref;
using UiImage = velmora::ui::Image;

struct SettingsMenu::PendingFormError {
    std::mutex mutex;
    std::optional<std::string> message;
};

namespace {

void Show(const Ref<GameObject>& object, bool visible) {
    if (object) {
        object->SetActive(visible);
    }
}

void Mark(const Ref<UiImage>& image, bool selected) {
    if (image) {
        image->SetEnabled(selected);
    }
}

void OpenAddress(std::string_view url) {
    velmora::Log::Info("[SettingsMenu] opening " + std::string(url));
    velmora::UrlOpener::Current().OpenURL(url);
}

}  // namespace

// --- Lifecycle -----------------------------------------------------------------------------------

void SettingsMenu::Awake() {
    formError_ = std::make_shared<PendingFormError>();
    using velmora::ScriptState;
    fields_.push_back(ScriptState::Publish("qualityLevel", []() -> ScriptState::Value {
        return static_cast<double>(velmora::Application::qualityLevel());
    }));
    fields_.push_back(ScriptState::Publish("targetFrameRate", []() -> ScriptState::Value {
        return static_cast<double>(velmora::Application::targetFrameRate());
    }));
}

void SettingsMenu::OnEnable() {
    servicesChanged_ = GameServicesManager::OnGameServicesCompletedTasks.Subscribe(
        [this](bool) { UpdateMyProfileButton(); });
    UpdateMyProfileButton();
    // The player may have answered the consent form since the screen was last shown.
    RefreshPrivacyOptionsButton();
    // A sub-page is closed by the back action before the screen is left.
    back_ =
        QUARVEN::UISystem::BackNavigation::Register(QUARVEN::UISystem::BackLayer::Panel, [this] {
            if (currentMenu <= FIRST_PAGE || !gameObject().activeInHierarchy()) {
                return false;
            }
            MoveBack();
            return true;
        });
}

void SettingsMenu::OnDisable() {
    servicesChanged_.Reset();
    back_.Reset();
}

void SettingsMenu::Start() {
    GeneralSettings(0);
    RefreshPrivacyOptionsButton();
}

void SettingsMenu::Update() {
    std::optional<std::string> error;
    {
        std::lock_guard lock(formError_->mutex);
        error.swap(formError_->message);
    }
    if (error) {
        velmora::Log::Error("[SettingsMenu] Privacy options form error: " + *error);
    }
}

// --- Navigation ----------------------------------------------------------------------------------

void SettingsMenu::ShowFirstPage(bool shown) {
    if (MainElements) {
        MainElements->gameObject().SetActive(shown);
    }
}

void SettingsMenu::GeneralSettingsClicked() {
    currentMenu = GENERAL_SETTINGS;
    Show(GeneralSettingsContent, true);
    ShowFirstPage(false);
}

void SettingsMenu::AboutUsClicked() {
    currentMenu = ABOUT_OR_PROFILE;
    Show(AboutUsContent, true);
    ShowFirstPage(false);
}

void SettingsMenu::ProfileSettingsClicked() {
    if (!GameServicesManager::IsInitialized()) {
        SignInClicked();
        return;
    }
    currentMenu = ABOUT_OR_PROFILE;
    Show(MyProfileContent, true);
    Show(GeneralSettingsContent, false);
    ShowFirstPage(false);
}

void SettingsMenu::MoveBack() {
    currentMenu = FIRST_PAGE;
    Show(GeneralSettingsContent, false);
    Show(AboutUsContent, false);
    Show(MyProfileContent, false);
    ShowFirstPage(true);
}

void SettingsMenu::OnBackButtonClicked() {
    if (currentMenu <= FIRST_PAGE) {
        if (auto* manager = QUARVEN::UISystem::UIManager::Instance()) {
            manager->OnBackButtonPressed();
        }
        return;
    }
    MoveBack();
}

void SettingsMenu::UpdateMyProfileButton() {
    const bool signedIn = GameServicesManager::IsInitialized();
    Show(defaultMyProfileView, signedIn);
    Show(signInRequiredMyProfileView, !signedIn);
}

// --- General settings ----------------------------------------------------------------------------

void SettingsMenu::GeneralSettings(int j) {
    for (std::size_t i = 0; i < GeneralContents.size(); ++i) {
        const bool active = static_cast<int>(i) == j;
        Show(GeneralContents[i], active);
        const velmora::Color& colour = active ? activeColor : inactiveColor;
        if (i < GeneralButtonsTexts.size() && GeneralButtonsTexts[i]) {
            GeneralButtonsTexts[i]->SetColor(colour);
        }
        if (i < GeneralButtonsImages.size() && GeneralButtonsImages[i]) {
            GeneralButtonsImages[i]->SetColor(colour);
        }
    }
    SetFPSSettings(SettingsMenuValues::StoredInt(StaticVariables::GAME_FRAMERATE,
                                                 PreferenceDefaults::GAME_TARGET_FRAMERATE));
    SetGraphicsQuality(SettingsMenuValues::StoredInt(StaticVariables::GAME_QUALITY_LEVEL,
                                                     PreferenceDefaults::GAME_QUALITY_LEVEL));
    SetDrivingControllerType(SettingsMenuValues::StoredInt(
        PreferenceKeys::DRIVING_CONTROLLER_TYPE, PreferenceDefaults::DRIVING_CONTROLLER_TYPE));
    SetDrivingPedalType(
        SettingsMenuValues::StoredInt(PreferenceKeys::DRIVING_CONTROLLER_PEDAL_TYPE,
                                      PreferenceDefaults::DRIVING_CONTROLLER_PEDAL_TYPE));
    SetupSoundSettingsView();
    if (fogToggle) {
        fogToggle->SetIsOnWithoutNotify(
            SettingsMenuValues::IsSet(StaticVariables::GAME_FOG, PreferenceDefaults::GAME_FOG));
    }
}

void SettingsMenu::FPSSettingsClicked(std::int32_t fps) {
    SetFPSSettings(fps);
}

void SettingsMenu::SetFPSSettings(std::int32_t num) {
    SettingsMenuValues::StoreAndApply(StaticVariables::GAME_FRAMERATE, num);
    SetupFPSSettingsView();
}

void SettingsMenu::SetupFPSSettingsView() {
    const std::int32_t a = SettingsMenuValues::StoredInt(StaticVariables::GAME_FRAMERATE,
                                                         PreferenceDefaults::GAME_TARGET_FRAMERATE);
    if (FPS30Image) {
        FPS30Image->SetSprite(a == 0 ? filledRectangle : outlinedRectangle);
    }
    if (FPS30Text) {
        FPS30Text->SetColor(a == 0 ? blackColor : whiteColor);
    }
    if (FPS60Image) {
        FPS60Image->SetSprite(a == 1 ? filledRectangle : outlinedRectangle);
    }
    if (FPS60Text) {
        FPS60Text->SetColor(a == 1 ? blackColor : whiteColor);
    }
    Show(HighBatteryUse, a == 1);
}

void SettingsMenu::SetGraphicsQuality(std::int32_t level) {
    SettingsMenuValues::StoreAndApply(StaticVariables::GAME_QUALITY_LEVEL, level);
    SettingsMenuViews::ShowQualityLevel(
        level, {LowQualityRadioButtonIcon, MediumQualityRadioButtonIcon, HighQualityRadioButtonIcon,
                RadioButtonOn, RadioButtonOff});
}

void SettingsMenu::FogToggleClicked() {
    // Applied by the game manager at its next refresh, not here.
    const bool on = fogToggle && fogToggle->isOn();
    PreferenceStore::Current().SetInt(StaticVariables::GAME_FOG, on ? 1 : 0);
}

void SettingsMenu::SetDrivingControllerType(std::int32_t type) {
    PreferenceStore::Current().SetInt(PreferenceKeys::DRIVING_CONTROLLER_TYPE, type);
    if (type < 0 || type > 2) {
        return;
    }
    Mark(SteeringWheelController, type == 0);
    Mark(ButtonsController, type == 1);
    Mark(AccelerometerController, type == 2);
}

void SettingsMenu::SetDrivingPedalType(std::int32_t type) {
    Mark(PedalSimpleController, type != 0);
    Mark(PedalSliderController, type == 0);
    PreferenceStore::Current().SetInt(PreferenceKeys::DRIVING_CONTROLLER_PEDAL_TYPE, type);
}

void SettingsMenu::SoundSettingsOptionClicked(int option) {
    // The garage's cars stay muted: the choice is applied when a driving scene starts.
    if (option == 1) {
        SettingsMenuValues::ToggleFlag(PreferenceKeys::VOICE_EFFECTS_ENABLED,
                                       PreferenceDefaults::VOICE_EFFECTS_ENABLED);
    } else if (option == 2) {
        SettingsMenuValues::ToggleFlag(PreferenceKeys::VIBRATION_ENABLED,
                                       PreferenceDefaults::VIBRATION_ENABLED);
    }
    SetupSoundSettingsView();
}

void SettingsMenu::SetupSoundSettingsView() {
    EnableCheckImage(VoiceEffectsCheckImage.get(),
                     SettingsMenuValues::IsSet(PreferenceKeys::VOICE_EFFECTS_ENABLED,
                                               PreferenceDefaults::VOICE_EFFECTS_ENABLED));
    EnableCheckImage(VibrationCheckImage.get(),
                     SettingsMenuValues::IsSet(PreferenceKeys::VIBRATION_ENABLED,
                                               PreferenceDefaults::VIBRATION_ENABLED));
}

void SettingsMenu::EnableCheckImage(UiImage* image, bool enable) {
    if (image != nullptr) {
        image->SetSprite(enable ? CheckIconSprite : RadioButtonOff);
    }
}

// --- Services and pages --------------------------------------------------------------------------

void SettingsMenu::SignInClicked() {
    if (GameServicesManager* services = GameServicesManager::Instance()) {
        services->Initialize();
    } else {
        velmora::Log::Warning("[SettingsMenu] no game services manager to sign in with");
    }
}

void SettingsMenu::LanguageSettingsClicked() {
    auto* manager = QUARVEN::UISystem::UIManager::Instance();
    velmora::ui::Canvas* canvas = manager != nullptr ? manager->canvas() : nullptr;
    velmora::Transform* parent = canvas != nullptr ? &canvas->transform() : &transform().root();
    if (LanguageSettingsPopup* popup = LanguageSettingsPopup::InstantiatePopup(*parent)) {
        popup->ShowAlert();
    }
}

void SettingsMenu::RefreshPrivacyOptionsButton() {
    if (privacyOptionsButton) {
        privacyOptionsButton->SetActive(velmora::ConsentSdk::Current().IsPrivacyOptionsRequired());
    }
}

void SettingsMenu::OpenPrivacyOptionsForm() {
    // The form may answer on the consent service's thread: the error waits for the next frame.
    std::weak_ptr<PendingFormError> pending = formError_;
    velmora::ConsentSdk::Current().ShowPrivacyOptionsForm(
        [pending](const std::optional<velmora::ConsentError>& error) {
            const auto slot = pending.lock();
            if (!error || !slot) {
                return;
            }
            std::lock_guard lock(slot->mutex);
            slot->message = error->message;
        });
}

void SettingsMenu::OpenPrivacyPage() {
    OpenAddress(PRIVACY_PAGE_URL);
}

void SettingsMenu::OpenTermsPage() {
    OpenAddress(TERMS_PAGE_URL);
}

void SettingsMenu::OpenSupportPage() {
    OpenAddress(SupportMailUrl(velmora::DeviceInfo::Current()));
}

// --- Shown without the screen manager ------------------------------------------------------------

namespace {

velmora::Tween FadeImage(const Ref<UiImage>& image, float to, float seconds) {
    return velmora::TweenLibrary::To([image] { return image ? image->color().a : 0.0F; },
                                     [image](float alpha) {
                                         if (image) {
                                             velmora::Color colour = image->color();
                                             colour.a = alpha;
                                             image->SetColor(colour);
                                         }
                                     },
                                     to, seconds)
        .SetEase(velmora::Ease::InOutCubic);
}

velmora::Tween FadeGroup(const Ref<velmora::ui::CanvasGroup>& group, float to, float seconds) {
    return velmora::TweenLibrary::To([group] { return group ? group->alpha() : 0.0F; },
                                     [group](float alpha) {
                                         if (group) {
                                             group->SetAlpha(alpha);
                                         }
                                     },
                                     to, seconds)
        .SetEase(velmora::Ease::InOutCubic);
}

}  // namespace

void SettingsMenu::OpenMenu() {
    if (MainBackground) {
        velmora::Color colour = MainBackground->color();
        colour.a = 0.0F;
        MainBackground->SetColor(colour);
        backgroundTween_ = FadeImage(MainBackground, 1.0F, animDuration * 0.5F);
    }
    if (MainElements) {
        MainElements->SetAlpha(0.0F);
        elementsTween_ = FadeGroup(MainElements, 1.0F, animDuration);
    }
    RefreshPrivacyOptionsButton();
}

void SettingsMenu::CloseMenu() {
    const Ref<UiImage> background = MainBackground;
    if (background) {
        backgroundTween_ = FadeImage(background, 0.0F, animDuration * 0.5F);
    }
    if (MainElements) {
        elementsTween_ =
            FadeGroup(MainElements, 0.0F, animDuration * 0.5F).OnComplete([background] {
                if (!background) {
                    return;
                }
                if (auto* canvas = background->GetComponentInParent<velmora::ui::Canvas>()) {
                    canvas->SetEnabled(false);
                }
            });
    }
}
