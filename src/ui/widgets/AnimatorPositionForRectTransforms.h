// AnimatorPositionForRectTransforms: a looping slide of a view element (a hint arrow, a shine)
// from one anchored position to another, set up in the view. Every cycle jumps back to the start
// position, slides linearly, then waits the repeat delay. Waits run in game time.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"
#include "platform/tween/Tween.h"

namespace velmora::ui {
class RectTransform;
}  // namespace velmora::ui

namespace QUARVEN {

class AnimatorPositionForRectTransforms : public velmora::Component {
public:
    bool autoStart = true;
    float animationDuration = 0.5F;
    float startDelay = 0.0F;
    float repeatDelay = 0.0F;
    velmora::Vector2 startPosition;
    velmora::Vector2 endPosition;
    // The wait before the next slide: the start delay first, the repeat delay afterwards.
    velmora::WaitForSeconds waitDelay{0.0};
    velmora::Ref<velmora::ui::RectTransform> rectTransform;

    // Starts a cycle after the current wait (for binding to view events).
    void StartAnimation();

    void Start() override;
    void OnEnable() override;
    // A hidden element keeps no slide running, so showing it again starts one fresh cycle.
    void OnDisable() override;

private:
    velmora::Routine Cycle();

    velmora::Tween slideTween_;
    bool started_ = false;
};

}  // namespace QUARVEN
