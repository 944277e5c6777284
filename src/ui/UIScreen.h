// UIScreen: one full-screen menu panel shown and hidden by the UIManager with a fade of its
// group opacity on unscaled time. Its previousScreen link is the whole navigation history.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace velmora::ui {
class Canvas;
class CanvasGroup;
}  // namespace velmora::ui

namespace QUARVEN::UISystem {

class UIScreen final : public velmora::Component {
public:
    // Both are overwritten by the manager at start.
    velmora::Ease easeType = velmora::Ease::OutCubic;
    float screenShowAnimationDuration = 0.5F;
    // Set per screen in the scene: refuses going back from here, and a screen opened from here
    // does not record it as its previous screen.
    bool disableGoingBack = false;
    // True while shown or fading in or out; false once hidden.
    bool isActive = false;
    // Found on the same object when not assigned.
    velmora::Ref<velmora::ui::Canvas> canvas;
    velmora::Ref<velmora::ui::CanvasGroup> canvasGroup;
    velmora::Tween fadeTween;
    velmora::Ref<UIScreen> previousScreen;

    void ShowScreen();
    void HideScreen(bool immediate);
    void Enable();
    void Disable();
    // Looks up the components that were not assigned.
    void Initialize();
};

}  // namespace QUARVEN::UISystem
