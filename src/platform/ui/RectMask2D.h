// RectMask2D: clips the drawing of its children to its own rectangle (the axis-aligned bounds of
// its corners) through the batch's scissor, and hides the clipped-away parts from raycasts.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora::ui {

class RectTransform;

class RectMask2D final : public Component {
public:
    RectTransform& rectTransform() const;

    void Awake() override;
    ~RectMask2D() override;

private:
    Ref<RectTransform> rect_;
};

}  // namespace velmora::ui
