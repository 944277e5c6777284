// CooldownButton: the lock on a press and the countdown on every physics step.
#include "ui/widgets/CooldownButton.h"

#include <cmath>   // std::ceil
#include <string>  // std::to_string

#include "platform/runtime/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace QUARVEN::UISystem {

namespace {

constexpr float LOCKED_ALPHA = 0.5F;

}  // namespace

void CooldownButton::Awake() {
    // Taken here rather than in Start so that the first OnEnable can already listen to it.
    if (!button) {
        button = GetComponent<velmora::ui::Button>();
    }
}

void CooldownButton::OnEnable() {
    if (button) {
        clickSubscription_ = button->onClick.Subscribe([this] { OnButtonClicked(); });
    }
}

void CooldownButton::Start() {
    if (countDownText) {
        countDownView = countDownText->gameObject();
    }
}

void CooldownButton::OnDisable() {
    clickSubscription_.Reset();
}

void CooldownButton::OnButtonClicked() {
    timeLeftToEnable = coolDownTime;
    if (button) {
        button->SetInteractable(false);
    }
    if (canvasGroup) {
        canvasGroup->SetAlpha(LOCKED_ALPHA);
    }
    if (countDownView) {
        countDownView->SetActive(true);
    }
}

void CooldownButton::FixedUpdate() {
    if (timeLeftToEnable > 0.0F) {
        timeLeftToEnable -= velmora::Time::fixedDeltaTime();
        if (countDownText) {
            // Through int so that a last step that overshoots shows 0, not "-0".
            countDownText->SetText(std::to_string(static_cast<int>(std::ceil(timeLeftToEnable))));
        }
        return;
    }
    if (canvasGroup) {
        canvasGroup->SetAlpha(1.0F);
    }
    if (button) {
        button->SetInteractable(true);
    }
    if (countDownView) {
        countDownView->SetActive(false);
    }
}

}  // namespace QUARVEN::UISystem
