// CooldownButton: a button that locks itself for a cool-down after every press, dims its group
// and shows the whole seconds left on a countdown text until it unlocks.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

namespace velmora::ui {
class Button;
class CanvasGroup;
class Text;
}  // namespace velmora::ui

namespace QUARVEN::UISystem {

class CooldownButton final : public velmora::Component {
public:
    // Set in the view.
    velmora::Ref<velmora::ui::Text> countDownText;
    float coolDownTime = 10.0F;
    // Optional; dimmed while locked.
    velmora::Ref<velmora::ui::CanvasGroup> canvasGroup;
    // Its own button when not set.
    velmora::Ref<velmora::ui::Button> button;

    // The countdown text's object, taken when it starts.
    velmora::Ref<velmora::GameObject> countDownView;
    float timeLeftToEnable = 0.0F;

    void OnButtonClicked();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;

private:
    velmora::Event<>::Subscription clickSubscription_;
};

}  // namespace QUARVEN::UISystem
