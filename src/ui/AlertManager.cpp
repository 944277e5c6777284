// AlertManager: the banner's slide in, stay and slide out.
#include "ui/AlertManager.h"

#include "platform/localization/LocalizationService.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using velmora::Ref;
using velmora::ui::RectTransform;

// Shows one banner at a time by moving a rect between two heights and switching its canvas on and
// off. showAlert slides it in, the end of that slide starts the stay routine, and the routine
// calls closeAlert, which slides it out and then disables the canvas. The current tween and
// routine are kept in members so that a new alert can stop them.
Ref<AlertManager> AlertManager::instance;

AlertManager* AlertManager::Instance() {
    return instance.get();
}

// The manager that woke last becomes the instance. The canvas starts disabled, so the banner stays
// hidden until the first alert.
void AlertManager::Awake() {
    instance = *this;
    if (!rectTransform) {
        rectTransform = GetComponent<RectTransform>();
    }
    if (!canvas) {
        canvas = GetComponentInParent<velmora::ui::Canvas>(true);
    }
    if (canvas) {
        canvas->SetEnabled(false);
    }
}

void AlertManager::OnEnable() {
    back_ =
        QUARVEN::UISystem::BackNavigation::Register(QUARVEN::UISystem::BackLayer::Popup, [this] {
            if (!shown_) {
                return false;
            }
            StopRoutine(stayRoutine_);
            closeAlert();
            return true;
        });
}

void AlertManager::OnDisable() {
    back_.Reset();
}

velmora::Tween AlertManager::MoveTo(float y, float seconds) {
    Ref<RectTransform> rect = rectTransform;
    return velmora::TweenLibrary::To(
               [rect] { return rect ? rect->anchoredPosition().y : 0.0F; },
               [rect](float value) {
                   if (rect) {
                       rect->SetAnchoredPosition({rect->anchoredPosition().x, value});
                   }
               },
               y, seconds)
        .SetEase(velmora::Ease::InOutCubic)
        .SetTarget(rect);
}

void AlertManager::showAlert(std::string_view alertTitle) {
    // A new alert replaces the one on screen, so an old stay cannot close it early.
    StopRoutine(stayRoutine_);
    moveTween_.Kill();
    shown_ = true;
    if (canvas) {
        canvas->SetEnabled(true);
    }
    if (title) {
        title->SetText(velmora::LocalizationService::Instance().GetTranslation(alertTitle));
    }
    if (!rectTransform) {
        return;
    }
    Ref<AlertManager> self = *this;
    moveTween_ =
        MoveTo(static_cast<float>(showingPositionY), alertInAnimDuration).OnComplete([self] {
            if (self && self->isActiveAndEnabled()) {
                self->stayRoutine_ = self->StartRoutine(self->StayThenClose());
            }
        });
}

velmora::Routine AlertManager::StayThenClose() {
    co_await velmora::WaitForSeconds{alertStayDuration};
    closeAlert();
}

void AlertManager::closeAlert() {
    shown_ = false;
    moveTween_.Kill();
    if (!rectTransform) {
        if (canvas) {
            canvas->SetEnabled(false);
        }
        return;
    }
    rectTransform->SetAnchoredPosition(
        {rectTransform->anchoredPosition().x, static_cast<float>(showingPositionY)});
    Ref<velmora::ui::Canvas> shownCanvas = canvas;
    moveTween_ =
        MoveTo(static_cast<float>(hiddenPositionY), alertOutAnimDuration).OnComplete([shownCanvas] {
            if (shownCanvas) {
                shownCanvas->SetEnabled(false);
            }
        });
}
