# The view animators: the delayed-state animator, the tweening animator and the two looping
# attention animators (fading images, sliding rects).
velmora_module(velmora_ui_animators
    SOURCES
        AnimatorFadeInOutForImages.cpp
        AnimatorPositionForRectTransforms.cpp
        UIAnimator.cpp
        UIAnimatorV2.cpp
    DEPS velmora_runtime velmora_ui velmora_tween)
