// AnimatorFadeInOutForImages: a cycle waits `waitDelay`, then tweens the image's alpha linearly;
// reaching exactly 1 turns straight back, anything else waits the repeat delay and starts over.
#include "ui/widgets/AnimatorFadeInOutForImages.h"

#include "platform/tween/TweenLibrary.h"
#include "platform/ui/Image.h"

namespace QUARVEN {

using velmora::Color;
using velmora::Routine;
using velmora::WaitForSeconds;

namespace {

// Loops an image's alpha by letting a routine and a tween hand over to each other. StartAnimation
// launches Cycle, which waits and calls Fade; when the tween completes, it either runs Fade again
// for the way back or sets the repeat delay and calls StartAnimation. Start has to come first, as
// it takes the image and the base colour that every fade reuses with another alpha.
Color WithAlpha(Color color, float alpha) {
    color.a = alpha;
    return color;
}

}  // namespace

void AnimatorFadeInOutForImages::Start() {
    image = GetComponent<velmora::ui::Image>();
    if (image) {
        defaultColor = image->color();
    }
    // Set before the first cycle, since Cycle reads it. Once a fade has ended in a pause it holds
    // the repeat delay, so a later enabling waits that long, not the start delay.
    waitDelay = WaitForSeconds{startDelay};
    started_ = true;
    if (autoStart && gameObject().activeInHierarchy()) {
        StartAnimation();
    }
}

void AnimatorFadeInOutForImages::OnEnable() {
    // The first enabling comes before Start, which starts the first cycle itself.
    if (started_ && autoStart && gameObject().activeInHierarchy()) {
        StartAnimation();
    }
}

void AnimatorFadeInOutForImages::OnDisable() {
    fadeTween_.Kill();
}

void AnimatorFadeInOutForImages::StartAnimation() {
    StartRoutine(Cycle());
}

Routine AnimatorFadeInOutForImages::Cycle() {
    co_await waitDelay;
    Fade(fadeFrom, fadeTo);
}

void AnimatorFadeInOutForImages::Fade(float from, float to) {
    if (!image) {
        return;
    }
    // StartAnimation can be called while a fade is still running; ending the old tween leaves one
    // writer of the colour.
    fadeTween_.Kill();
    image->SetColor(WithAlpha(defaultColor, from));
    fadeTween_ = velmora::TweenLibrary::To([this] { return image ? image->color() : defaultColor; },
                                           [this](Color value) {
                                               if (image) {
                                                   image->SetColor(value);
                                               }
                                           },
                                           WithAlpha(defaultColor, to), animationDuration)
                     .SetEase(velmora::Ease::Linear)
                     .SetTarget(*this)
                     .OnComplete([this, from, to] {
                         // With a fade from 0 to 1, the first leg ends here with `to` at 1 and
                         // runs Fade(1, 0), whose end skips this branch and pauses. The exact
                         // comparison holds because `to` is the value passed in, not the animated
                         // alpha.
                         if (to == 1.0F) {
                             Fade(1.0F, from);
                             return;
                         }
                         waitDelay = WaitForSeconds{repeatDelay};
                         if (gameObject().activeInHierarchy()) {
                             StartAnimation();
                         }
                     });
}

}  // namespace QUARVEN
