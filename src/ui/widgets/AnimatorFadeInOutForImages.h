// AnimatorFadeInOutForImages: a looping attention fade of an image, set up in the view. With
// `fadeTo` 1 it pulses (up to 1, straight back, pause, again); with any other `fadeTo` it fades
// one way and restarts from `fadeFrom` after each pause. Waits run in game time.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"
#include "platform/tween/Tween.h"

namespace velmora::ui {
class Image;
}  // namespace velmora::ui

namespace QUARVEN {

class AnimatorFadeInOutForImages : public velmora::Component {
public:
    bool autoStart = true;
    float animationDuration = 0.5F;
    float startDelay = 0.0F;
    float repeatDelay = 0.0F;
    float fadeFrom = 0.0F;
    float fadeTo = 1.0F;
    // The wait before the next fade: the start delay first, the repeat delay afterwards.
    velmora::WaitForSeconds waitDelay{0.0};
    velmora::Ref<velmora::ui::Image> image;
    velmora::Color defaultColor;

    // Starts a cycle after the current wait (for binding to view events).
    void StartAnimation();

    void Start() override;
    void OnEnable() override;
    // A hidden image keeps no fade running, so showing it again starts one fresh cycle.
    void OnDisable() override;

private:
    velmora::Routine Cycle();
    void Fade(float from, float to);

    velmora::Tween fadeTween_;
    bool started_ = false;
};

}  // namespace QUARVEN
