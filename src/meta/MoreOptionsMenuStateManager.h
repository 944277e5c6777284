// MoreOptionsMenuStateManager: slides the more-options panel in from the screen's side and out
// again: the panel and its handle move, the handle's arrow turns, the backdrop fades. Closing
// hides the panel's container only when the panel's slide has finished; a toggle during a slide
// goes from wherever the panel is.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace velmora {
class GameObject;
namespace ui {
class CanvasGroup;
class RectTransform;
}  // namespace ui
}  // namespace velmora

class MoreOptionsMenuStateManager final : public velmora::Component {
public:
    static constexpr float SLIDE_SECONDS = 0.5F;
    static constexpr float TURN_SECONDS = 0.2F;

    velmora::Ref<velmora::GameObject> menuContainer;
    velmora::Ref<velmora::ui::CanvasGroup> menuBackground;
    velmora::Ref<velmora::ui::RectTransform> menuPanel;
    velmora::Ref<velmora::ui::RectTransform> menuButton;
    velmora::Ref<velmora::ui::RectTransform> menuButtonArrowIcon;
    float menuPanelOpenPositionX = 0.0F;
    float menuPanelClosedPositionX = 0.0F;
    float buttonOpenPositionX = 0.0F;
    float buttonClosedPositionX = 0.0F;
    velmora::Ease menuPanelTweenEase = velmora::Ease::OutBack;

    void ToggleMenu();
    void OpenMenu();
    void CloseMenu(bool instant);

    void Start() override;

private:
    void KillTweens();
    // Moves everything towards one state; the panel's tween is panelTween_.
    void Slide(float panelX, float buttonX, float arrowDegrees, float backgroundAlpha);

    velmora::Tween panelTween_;
    velmora::Tween buttonTween_;
    velmora::Tween arrowTween_;
    velmora::Tween backgroundTween_;
};
