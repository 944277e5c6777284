// CanvasGroup and RectMask2D: registration with their rects and the group chain queries.
#include "platform/ui/CanvasGroup.h"

#include "platform/runtime/GameObject.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace velmora::ui {

namespace {

RectTransform& EnsureRect(Component& component) {
    RectTransform* rect = component.GetComponent<RectTransform>();
    return rect != nullptr ? *rect : component.gameObject().AddComponent<RectTransform>();
}

// Walks the enabled groups from `object` up, stopping after one that ignores its parents.
template <typename Flag>
bool AllGroups(const GameObject& object, Flag flag) {
    for (const Transform* at = &object.transform(); at != nullptr; at = at->parent()) {
        for (const CanvasGroup* group : at->gameObject().GetComponents<CanvasGroup>()) {
            if (!group->enabled()) {
                continue;
            }
            // The group's own flag is tested before ignoreParentGroups, so a group that ignores
            // its parents still counts itself. With no enabled group on the way up the answer is
            // true.
            if (!flag(*group)) {
                return false;
            }
            if (group->ignoreParentGroups) {
                return true;
            }
        }
    }
    return true;
}

}  // namespace

// Clamped so that the product of nested alphas also stays within 0..1.
void CanvasGroup::SetAlpha(float alpha) { alpha_ = Mathf::Clamp01(alpha); }

bool CanvasGroup::GroupsAllowInteraction(const GameObject& object) {
    return AllGroups(object, [](const CanvasGroup& group) { return group.interactable; });
}

bool CanvasGroup::GroupsBlockRaycasts(const GameObject& object) {
    return AllGroups(object, [](const CanvasGroup& group) { return group.blocksRaycasts; });
}

void CanvasGroup::Awake() {
    RectTransform& rect = EnsureRect(*this);
    // The first group to wake keeps the rect's single slot. A second group on the same object is
    // not linked there, yet AllGroups still finds it through GetComponents.
    if (rect.group_ == nullptr) {
        rect.group_ = this;
    }
    rect_ = rect;
}

CanvasGroup::~CanvasGroup() {
    // Only the group that holds the slot may empty it; destroying a second one must leave the
    // first linked.
    if (RectTransform* rect = rect_.get(); rect != nullptr && rect->group_ == this) {
        rect->group_ = nullptr;
    }
}

RectTransform& RectMask2D::rectTransform() const {
    // Before Awake has set rect_ the rect is looked up on the object, which must already have one
    // by then.
    return rect_ ? *rect_ : *GetComponent<RectTransform>();
}

void RectMask2D::Awake() {
    RectTransform& rect = EnsureRect(*this);
    // Same rule as for groups: the first mask on the object holds the slot, and only that one
    // clears it on destruction.
    if (rect.mask_ == nullptr) {
        rect.mask_ = this;
    }
    rect_ = rect;
}

RectMask2D::~RectMask2D() {
    if (RectTransform* rect = rect_.get(); rect != nullptr && rect->mask_ == this) {
        rect->mask_ = nullptr;
    }
}

}  // namespace velmora::ui
