// UIScreen: enabling, disabling and the unscaled-time fades of one menu panel.
#include "ui/UIScreen.h"

#include "platform/runtime/GameObject.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"

namespace QUARVEN::UISystem {

using velmora::Ref;
using velmora::TweenLibrary;
using velmora::ui::CanvasGroup;

// Switches a panel on and off and fades its CanvasGroup between 0 and 1. ShowScreen enables the
// panel first and then fades in; HideScreen fades out first and disables the panel when the fade
// completes. Both use the one fadeTween and kill it before starting another, so two fades never
// compete for the same opacity. Without a group both take effect at once. Components that were
// assigned are kept, and only empty ones are looked up.
void UIScreen::Initialize() {
    if (!canvas) {
        canvas = GetComponent<velmora::ui::Canvas>();
    }
    if (!canvasGroup) {
        canvasGroup = GetComponent<CanvasGroup>();
    }
}

void UIScreen::Enable() {
    Initialize();
    if (canvas) {
        canvas->SetEnabled(true);
    }
    gameObject().SetActive(true);
    isActive = true;
}

void UIScreen::Disable() {
    Initialize();
    if (canvas) {
        canvas->SetEnabled(false);
    }
    gameObject().SetActive(false);
    isActive = false;
}

void UIScreen::ShowScreen() {
    Enable();
    // Only the newest fade is kept: a hide still running must not disable the screen later.
    fadeTween.Kill();
    if (!canvasGroup) {
        return;
    }
    Ref<CanvasGroup> group = canvasGroup;
    group->SetAlpha(0.0F);
    fadeTween = TweenLibrary::To([group] { return group ? group->alpha() : 0.0F; },
                                 [group](float alpha) {
                                     if (group) {
                                         group->SetAlpha(alpha);
                                     }
                                 },
                                 1.0F, screenShowAnimationDuration)
                    .SetEase(easeType)
                    .SetUpdate(true)
                    .SetTarget(*this)
                    .OnComplete([group] {
                        // Input flags are set here, when the fade-in completes, not when it
                        // starts.
                        if (group) {
                            group->SetAlpha(1.0F);
                            group->interactable = true;
                            group->blocksRaycasts = true;
                        }
                    });
}

void UIScreen::HideScreen(bool immediate) {
    // Killed before either branch, so a fade-in still running cannot raise the opacity of a screen
    // that is being hidden.
    fadeTween.Kill();
    if (immediate || !canvasGroup) {
        Disable();
        return;
    }
    Ref<CanvasGroup> group = canvasGroup;
    // The completion callback runs after this call has returned, so it reaches the screen through
    // a Ref that it can test.
    Ref<UIScreen> self = *this;
    // The fade-out starts from full opacity, even when it interrupts a fade-in halfway.
    group->SetAlpha(1.0F);
    fadeTween = TweenLibrary::To([group] { return group ? group->alpha() : 0.0F; },
                                 [group](float alpha) {
                                     if (group) {
                                         group->SetAlpha(alpha);
                                     }
                                 },
                                 0.0F, screenShowAnimationDuration)
                    .SetEase(easeType)
                    .SetUpdate(true)
                    .SetTarget(*this)
                    .OnComplete([group, self] {
                        if (group) {
                            group->SetAlpha(0.0F);
                        }
                        if (self) {
                            // Disabling waits until now because an inactive object would vanish at
                            // once, with no visible fade.
                            self->Disable();
                        }
                    });
}

}  // namespace QUARVEN::UISystem
