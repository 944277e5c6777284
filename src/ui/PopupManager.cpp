// PopupManager: the overlay canvas, the dimming background, the busy indicator and opening
// input popups from their template.
#include "ui/PopupManager.h"

#include <string>

#include "core/LoadingViewAnimatino.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"

using velmora::Ref;
using velmora::ui::CanvasGroup;

namespace {

// Controls one overlay canvas shared by a busy indicator and input popups. ShowInputPopup blocks
// the background, builds a popup from the template and wraps its two callbacks so that closing it
// unblocks the background again. Blocking and unblocking share backgroundTween_, and each kills
// the other's fade before going on. The canvas has no count of its users: one Disable turns it off
// for all of them.
constexpr float BLOCK_FADE_SECONDS = 0.4F;
constexpr float UNBLOCK_FADE_SECONDS = 0.3F;

}  // namespace

Ref<PopupManager> PopupManager::instance;

PopupManager* PopupManager::Instance() {
    return instance.get();
}

// The first manager stays the instance; a later one destroys its whole game object, not just this
// component.
void PopupManager::Awake() {
    if (instance && instance.get() != this) {
        velmora::Log::Warning("[PopupManager] a second popup manager removes itself");
        velmora::Object::Destroy(gameObject());
        return;
    }
    instance = *this;
}

void PopupManager::OnEnable() {
    // While the busy indicator shows, a wait is under way: the back action waits with it.
    back_ = QUARVEN::UISystem::BackNavigation::Register(
        QUARVEN::UISystem::BackLayer::Popup,
        [this] { return loadingView && loadingView->gameObject().activeInHierarchy(); });
}

void PopupManager::OnDisable() {
    back_.Reset();
}

// Does nothing while the manager's own object is inactive, whereas Disable works in that state
// too.
void PopupManager::Enable() {
    if (!gameObject().activeInHierarchy() || !canvas) {
        return;
    }
    canvas->SetEnabled(true);
    canvas->gameObject().SetActive(true);
}

void PopupManager::Disable() {
    if (!canvas) {
        return;
    }
    canvas->SetEnabled(false);
    canvas->gameObject().SetActive(false);
}

void PopupManager::SetBackgroundActive(bool active) {
    if (blockingBackgroundCanvasGroup) {
        blockingBackgroundCanvasGroup->gameObject().SetActive(active);
    }
}

void PopupManager::ShowLoadingPopup() {
    Enable();
    // The busy indicator is shown without the dimming background.
    SetBackgroundActive(false);
    if (loadingView) {
        loadingView->gameObject().SetActive(true);
        loadingView->StartAnimation();
    }
}

void PopupManager::HideLoadingPopup() {
    Disable();
    SetBackgroundActive(true);
    if (loadingView) {
        loadingView->gameObject().SetActive(false);
    }
}

// Leaves the canvas enabled and does not close an open input popup.
void PopupManager::HideEverything() {
    SetBackgroundActive(false);
    if (loadingView) {
        loadingView->gameObject().SetActive(false);
    }
}

void PopupManager::BlockBackground(bool animate) {
    Enable();
    SetBackgroundActive(true);
    // A fade out still running would end by disabling the canvas, and with it the popup now being
    // opened.
    backgroundTween_.Kill();
    if (!animate || !blockingBackgroundCanvasGroup) {
        return;
    }
    Ref<CanvasGroup> group = blockingBackgroundCanvasGroup;
    // The fade in begins from fully transparent, whatever alpha an earlier fade left.
    group->SetAlpha(0.0F);
    backgroundTween_ = velmora::TweenLibrary::To([group] { return group ? group->alpha() : 0.0F; },
                                                 [group](float alpha) {
                                                     if (group) {
                                                         group->SetAlpha(alpha);
                                                     }
                                                 },
                                                 1.0F, BLOCK_FADE_SECONDS)
                           .SetEase(velmora::Ease::InOutCubic)
                           .SetTarget(group);
}

// Switches the background and the canvas off, at once or after a 0.3 s fade. In the animated case
// both stay on until the fade ends, or it would not be visible.
void PopupManager::UnblockBackground(bool animate) {
    backgroundTween_.Kill();
    if (!animate || !blockingBackgroundCanvasGroup) {
        SetBackgroundActive(false);
        Disable();
        return;
    }
    Ref<CanvasGroup> group = blockingBackgroundCanvasGroup;
    Ref<PopupManager> self = *this;
    group->SetAlpha(1.0F);
    backgroundTween_ = velmora::TweenLibrary::To([group] { return group ? group->alpha() : 0.0F; },
                                                 [group](float alpha) {
                                                     if (group) {
                                                         group->SetAlpha(alpha);
                                                     }
                                                 },
                                                 0.0F, UNBLOCK_FADE_SECONDS)
                           .SetEase(velmora::Ease::InOutCubic)
                           .SetTarget(*this)
                           .OnComplete([self] {
                               if (self) {
                                   self->SetBackgroundActive(false);
                                   self->Disable();
                               }
                           });
}

// Returns the popup already showing. The pointer gives no ownership: the popup may destroy itself
// on closing, so a caller must not use it after that.
InputPopup* PopupManager::ShowInputPopup(const InputPopup::InputPopupData& popupData) {
    BlockBackground(true);
    // Without a canvas the popup is placed under the manager itself.
    velmora::Transform* parent = canvas ? &canvas->transform() : &transform();
    velmora::GameObject* object = velmora::Object::Instantiate(INPUT_POPUP, parent);
    InputPopup* popup = object != nullptr ? object->GetComponent<InputPopup>() : nullptr;
    if (popup == nullptr) {
        velmora::Log::Error("[PopupManager] the template \"" + std::string(INPUT_POPUP) +
                            "\" has no InputPopup; the popup is not shown");
        // The template was built but lacks the component, so the object is removed rather than
        // left in the scene.
        if (object != nullptr) {
            velmora::Object::Destroy(*object);
        }
        // The background was blocked before the template was tried, so it is released here,
        // without a fade as nothing was shown.
        UnblockBackground(false);
        return nullptr;
    }
    popup->SetupPopup(popupData);
    popup->BuildAndShowPopup();
    Ref<PopupManager> self = *this;
    // Wrapped after SetupPopup, which would overwrite the wrapper with the caller's own callback.
    // The popup reads the member only when it closes, so changing it after the show is in time.
    // The capture takes the old callback before the assignment replaces it.
    popup->onPopupCancel = [cancel = popup->onPopupCancel, self] {
        if (cancel) {
            cancel();
        }
        if (self) {
            self->UnblockBackground(true);
        }
    };
    // Runs when the popup's 0.3 s fade has ended, and the background then takes its own 0.3 s, so
    // the dimming is gone about 0.6 s after the press.
    popup->onPopupConfirm = [confirm = popup->onPopupConfirm, self](const std::string& text) {
        if (confirm) {
            confirm(text);
        }
        if (self) {
            self->UnblockBackground(true);
        }
    };
    return popup;
}
