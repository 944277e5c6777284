// CanvasGroup: the opacity and input switch of a whole subtree. Nested groups multiply their
// alpha and AND their interactable and blocksRaycasts flags, unless a group ignores its parents.
// A subtree that does not block raycasts is invisible to the pointer; one that is not
// interactable still catches the pointer but its widgets do not react.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora::ui {

class RectTransform;

class CanvasGroup final : public Component {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Whether the groups on this object and above allow interaction (and raycasts).
    static bool GroupsAllowInteraction(const GameObject& object);
    static bool GroupsBlockRaycasts(const GameObject& object);

    void Awake() override;
    ~CanvasGroup() override;

private:
    float alpha_ = 1.0F;
    Ref<RectTransform> rect_;
};

}  // namespace velmora::ui
