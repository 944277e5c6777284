// InputPopup: set-up from its data, the show, confirm and cancel animations and validation.
#include "ui/InputPopup.h"

#include <cstddef>  // std::size_t

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using velmora::Ease;
using velmora::Ref;
using velmora::TweenLibrary;
using velmora::Vector3;
using velmora::ui::CanvasGroup;
using velmora::ui::RectTransform;

namespace {

// Drives a text popup from set-up to closing. SetupPopup copies the data, BuildAndShowPopup fills
// the visible parts and starts the opening tweens, and each change of the field's text runs
// ValidateInput, which switches the confirm button. Confirm and cancel both set closing_, play
// their animation, run the caller's callback and end in Close, which destroys or hides the popup.
// Without a canvas group there is no fade, and the callback and Close run at once.
constexpr float ANIMATION_SECONDS = 0.3F;
// The popup grows from 70 % to full size while it fades in.
constexpr float SHOW_START_SCALE = 0.7F;

// Characters as the field counts them: code points, not bytes.
std::size_t CountCharacters(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) {
        // In UTF-8 the continuation bytes have the form 10xxxxxx, so counting the others counts
        // code points: "é" is C3 A9, where C3 counts and A9 does not, giving 1.
        if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) {
            ++count;
        }
    }
    return count;
}

// The caller must keep the returned tween in fadeTween_, so that the next fade can stop this one.
velmora::Tween FadeAlpha(const Ref<CanvasGroup>& group, float to) {
    return TweenLibrary::To([group] { return group ? group->alpha() : 0.0F; },
                            [group](float alpha) {
                                if (group) {
                                    group->SetAlpha(alpha);
                                }
                            },
                            to, ANIMATION_SECONDS)
        .SetEase(Ease::InOutCubic)
        .SetTarget(group);
}

}  // namespace

// Stores the title and hint without showing them; BuildAndShowPopup puts them on screen, so it has
// to follow.
void InputPopup::SetupPopup(const InputPopupData& popupData) {
    title = popupData.title;
    inputFieldHintTitle = popupData.inputFieldHintTitle;
    onPopupCancel = popupData.onPopupCancel;
    onPopupConfirm = popupData.onPopupConfirm;
    inputFieldMinCharactersCount = popupData.inputFieldMinCharactersCount;
    if (inputField) {
        // The maximum lives only in the field, and IsInputValid reads it back from there.
        inputField->SetCharacterLimit(popupData.inputFieldMaxCharactersCount);
    }
    if (cancelButton) {
        cancelButton->SetInteractable(popupData.enableCancelButton);
    }
    if (helpText) {
        if (popupData.helpBoxTitle.has_value()) {
            helpText->SetEnabled(true);
            helpText->SetText(*popupData.helpBoxTitle);
        } else {
            helpText->SetText("");
            helpText->SetEnabled(false);
        }
    }
    WireOnce();
}

void InputPopup::WireOnce() {
    if (wired_) {
        return;
    }
    wired_ = true;
    if (inputField) {
        valueChanged_ = inputField->onValueChanged.Subscribe(
            [this](const std::string& text) { ValidateInput(text); });
    }
    if (cancelButton) {
        cancelClick_ = cancelButton->onClick.Subscribe([this] { CancelPopup(); });
    }
    if (confirmButton) {
        confirmClick_ = confirmButton->onClick.Subscribe([this] { PopupConfirmButtonClicked(); });
    }
}

void InputPopup::BuildAndShowPopup() {
    built_ = true;
    closing_ = false;
    if (canvasGroup) {
        canvasGroup->SetEnabled(true);
        canvasGroup->gameObject().SetActive(true);
    }
    gameObject().SetActive(true);
    if (textTitle) {
        textTitle->SetText(title);
    }
    if (inputField) {
        if (auto* placeholder = dynamic_cast<velmora::ui::Text*>(inputField->placeholder())) {
            placeholder->SetText(inputFieldHintTitle);
        }
    }
    WireOnce();
    ValidateInput(FieldText());

    scaleTween_.Kill();
    fadeTween_.Kill();
    slideTween_.Kill();
    if (rectTransform) {
        rectTransform->SetAnchoredPosition({0.0F, defaultYPosition});
        velmora::Transform& transform = rectTransform->transform();
        transform.SetLocalScale(Vector3{SHOW_START_SCALE, SHOW_START_SCALE, SHOW_START_SCALE});
        scaleTween_ =
            TweenLibrary::Scale(transform, 1.0F, ANIMATION_SECONDS).SetEase(Ease::InOutCubic);
    }
    if (canvasGroup) {
        canvasGroup->SetAlpha(0.0F);
        fadeTween_ = FadeAlpha(canvasGroup, 1.0F);
    }
}

void InputPopup::Start() {
    // A popup placed in a scene already showing is presented like one opened from code.
    if (!built_ && gameObject().activeInHierarchy() && !title.empty()) {
        BuildAndShowPopup();
    }
}

void InputPopup::OnEnable() {
    back_ = QUARVEN::UISystem::BackNavigation::Register(QUARVEN::UISystem::BackLayer::Popup,
                                                        [this] { return SystemBackPressed(); });
}

void InputPopup::OnDisable() {
    back_.Reset();
}

bool InputPopup::SystemBackPressed() {
    if (canvasGroup && !canvasGroup->isActiveAndEnabled()) {
        return false;
    }
    if (!closing_ && cancelButton && cancelButton->IsInteractable()) {
        CancelPopup();
    }
    return true;
}

void InputPopup::SetInputData(std::string_view text) {
    if (inputField) {
        inputField->SetText(text);
    }
}

// With a minimum of 3 and a limit of 5, "ab" fails, "abcd" passes and "abcdef" fails.
bool InputPopup::IsInputValid(std::string_view input) const {
    // Signed, so that a negative minimum compares as negative instead of turning into a huge
    // unsigned number.
    const auto length = static_cast<std::int64_t>(CountCharacters(input));
    if (length < inputFieldMinCharactersCount) {
        return false;
    }
    // A field without a limit (0) takes any length.
    const int limit = inputField ? inputField->characterLimit() : 0;
    return limit <= 0 || length <= limit;
}

void InputPopup::ValidateInput(const std::string& input) {
    if (confirmButton) {
        confirmButton->SetInteractable(IsInputValid(input));
    }
}

std::string InputPopup::FieldText() const {
    return inputField ? inputField->text() : std::string();
}

// Runs the confirm callback after the fade, not at the press, so the text handed over is the
// field's content at that later moment.
void InputPopup::PopupConfirmButtonClicked() {
    if (closing_) {
        return;
    }
    closing_ = true;
    fadeTween_.Kill();
    if (!canvasGroup) {
        if (onPopupConfirm) {
            onPopupConfirm(FieldText());
        }
        Close();
        return;
    }
    // The opening fade may have been cut short, so the closing one starts from full opacity.
    canvasGroup->SetAlpha(1.0F);
    Ref<InputPopup> self = *this;
    fadeTween_ = FadeAlpha(canvasGroup, 0.0F).OnComplete([self] {
        if (!self) {
            return;
        }
        // Copied first: the confirm action may set the popup up again for its next use.
        const auto confirm = self->onPopupConfirm;
        if (confirm) {
            confirm(self->FieldText());
        }
        // Checked again because the callback may have destroyed the popup.
        if (self) {
            self->Close();
        }
    });
}

void InputPopup::CancelPopup() {
    if (closing_) {
        return;
    }
    closing_ = true;
    slideTween_.Kill();
    fadeTween_.Kill();
    if (rectTransform) {
        Ref<RectTransform> rect = rectTransform;
        slideTween_ =
            TweenLibrary::To([rect] { return rect ? rect->anchoredPosition().y : 0.0F; },
                             [rect](float y) {
                                 if (rect) {
                                     rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
                                 }
                             },
                             defaultYOutPosition, ANIMATION_SECONDS)
                .SetEase(Ease::InOutCubic)
                .SetTarget(rect);
    }
    Ref<InputPopup> self = *this;
    const auto finish = [self] {
        if (!self) {
            return;
        }
        const auto cancel = self->onPopupCancel;
        if (cancel) {
            cancel();
        }
        if (self) {
            self->Close();
        }
    };
    if (!canvasGroup) {
        finish();
        return;
    }
    fadeTween_ = FadeAlpha(canvasGroup, 0.0F).OnComplete(finish);
}

// The hiding branch switches off what BuildAndShowPopup switches on again, which is what lets a
// kept popup be reused.
void InputPopup::Close() {
    if (enableDestroying) {
        velmora::Object::Destroy(gameObject());
        return;
    }
    if (canvasGroup) {
        canvasGroup->SetEnabled(false);
        canvasGroup->gameObject().SetActive(false);
    } else {
        gameObject().SetActive(false);
    }
}
