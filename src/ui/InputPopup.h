// InputPopup: a text-input popup with a title, a help line, one field with length limits and
// confirm and cancel buttons, animated in and out on game time.
#pragma once

#include <cstdint>     // std::int32_t
#include <functional>  // std::function
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "platform/tween/Tween.h"
#include "ui/BackNavigation.h"

namespace velmora::ui {
class Button;
class CanvasGroup;
class InputField;
class RectTransform;
class Text;
}  // namespace velmora::ui

class InputPopup final : public velmora::Component {
public:
    struct InputPopupData {
        std::string title;
        // None hides the help text.
        std::optional<std::string> helpBoxTitle;
        std::string inputFieldHintTitle;
        std::int32_t inputFieldMinCharactersCount = 0;
        // Becomes the field's input limit.
        std::int32_t inputFieldMaxCharactersCount = 0;
        std::function<void()> onPopupCancel;
        std::function<void(const std::string&)> onPopupConfirm;
        bool enableCancelButton = true;
    };

    // Set in the template.
    velmora::Ref<velmora::ui::Text> textTitle;
    velmora::Ref<velmora::ui::Text> helpText;
    velmora::Ref<velmora::ui::InputField> inputField;
    velmora::Ref<velmora::ui::Button> cancelButton;
    velmora::Ref<velmora::ui::Button> confirmButton;
    velmora::Ref<velmora::ui::RectTransform> rectTransform;
    velmora::Ref<velmora::ui::CanvasGroup> canvasGroup;
    // When false the popup is only hidden after it closes and can be shown again.
    bool enableDestroying = true;
    float defaultYPosition = 0.0F;
    float defaultYOutPosition = -120.0F;

    // Copied from the data.
    std::string title;
    std::string inputFieldHintTitle;
    std::function<void()> onPopupCancel;
    std::function<void(const std::string&)> onPopupConfirm;
    std::int32_t inputFieldMinCharactersCount = 1;

    void SetupPopup(const InputPopupData& popupData);
    void BuildAndShowPopup();
    void SetInputData(std::string_view text);
    void ValidateInput(const std::string& input);
    bool IsInputValid(std::string_view input) const;
    void PopupConfirmButtonClicked();
    void CancelPopup();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The system back action on a shown popup: cancels it when its cancel button can be
    // pressed; a popup that must be answered keeps the press.
    bool SystemBackPressed();
    // The buttons and the field are wired once per popup object, however often it is shown.
    void WireOnce();
    void Close();
    std::string FieldText() const;

    bool wired_ = false;
    bool built_ = false;
    // Set from a close button press until the popup is shown again, so a second press during
    // the closing animation does not run the action twice.
    bool closing_ = false;
    velmora::Tween scaleTween_;
    velmora::Tween fadeTween_;
    velmora::Tween slideTween_;
    velmora::Event<>::Subscription cancelClick_;
    velmora::Event<>::Subscription confirmClick_;
    velmora::Event<const std::string&>::Subscription valueChanged_;
    QUARVEN::UISystem::BackNavigation::Registration back_;
};
