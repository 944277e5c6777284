// LanguageSettingsPopup: the list of the languages the localisation service offers, one row
// each, labelled with the language's name in the current language and highlighted when it is the
// current one; a row switches the game's language at once (every open screen's texts follow, and
// the service remembers the choice). Opened from the settings menu.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "platform/tween/Tween.h"
#include "ui/BackNavigation.h"

namespace velmora {
class GameObject;
class Transform;
namespace ui {
class Button;
class CanvasGroup;
}  // namespace ui
}  // namespace velmora

class LanguageSettingsPopup final : public velmora::Component {
public:
    // The highlight of the current language's row: a strong yellow.
    static constexpr velmora::Color CURRENT_ROW_COLOUR{1.0F, 235.0F / 255.0F, 4.0F / 255.0F, 1.0F};
    static constexpr float FADE_SECONDS = 0.4F;

    // Builds the popup (content/ui/SettingsLanguagePopup.json) under `parent`; null when its
    // description cannot be read.
    static LanguageSettingsPopup* InstantiatePopup(velmora::Transform& parent);

    velmora::Ref<velmora::ui::CanvasGroup> canvasGroup;
    velmora::Ref<velmora::Transform> languageOptionsContent;
    velmora::Ref<velmora::GameObject> closePopupButton;
    std::string currentLanguage = "English";
    std::vector<std::string> languages;
    std::vector<velmora::Ref<velmora::ui::Button>> languageOptionsButtons;
    std::string localizedLang;
    std::function<void()> onPopupClosed;

    // Fades in over 0.4 s.
    void ShowAlert();
    // Fades out over 0.4 s, then raises onPopupClosed and destroys the popup.
    void CloseAlert();
    // Makes `lang` the current language, then UpdateOptions().
    void OnOptionSelected(const std::string& lang);
    // Colours the current language's row yellow and the others white.
    void UpdateOptions();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    velmora::Tween fade_;
    std::vector<velmora::Event<>::Subscription> clicks_;
    QUARVEN::UISystem::BackNavigation::Registration back_;
    bool closing_ = false;
};
