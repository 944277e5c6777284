// ActiveReward: the highlight that sweeps across today's gift cell, clipped by the cell's mask.
// It jumps to topHiddenPosition, moves to bottomHiddenPosition over animationDurationTime with
// linear easing, waits animationDelayTime and starts again, until its object is destroyed.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"
#include "platform/tween/Tween.h"

namespace velmora::ui {
class RectTransform;
}  // namespace velmora::ui

class ActiveReward final : public velmora::Component {
public:
    velmora::Ref<velmora::ui::RectTransform> rectTransform;
    // Set by whoever places the marker.
    velmora::Vector2 topHiddenPosition{0.0F, 0.0F};
    velmora::Vector2 bottomHiddenPosition{0.0F, 0.0F};
    float animationDurationTime = 1.0F;
    float animationDelayTime = 1.0F;

    void Start() override;
    void OnDestroy() override;

private:
    void Animate();
    velmora::Routine AnimateAfterDelay();

    velmora::Tween move_;
};
