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

std::uint64_t chainWalks = 0;

// Walks the enabled groups from `object` up, stopping after one that ignores its parents.
template <typename Test>
bool AllGroups(const GameObject& object, Test flag) {
    ++chainWalks;
    for (const Transform* at = &object.transform(); at != nullptr; at = at->parent()) {
        for (const ComponentAs<CanvasGroup>& entry :
             *at->gameObject().GetComponentsCached<CanvasGroup>()) {
            const CanvasGroup* group = entry.as;
            if (!group->enabled()) {
                continue;
            }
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

CanvasGroup::Flag& CanvasGroup::Flag::operator=(bool value) {
    if (value != value_) {
        value_ = value;
        group_->gameObject().TouchHierarchy();
    }
    return *this;
}

void CanvasGroup::SetAlpha(float alpha) {
    alpha_ = Mathf::Clamp01(alpha);
}

std::uint64_t CanvasGroup::chainWalkCount() {
    return chainWalks;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject& object) {
    return AllGroups(object, [](const CanvasGroup& group) -> bool { return group.interactable; });
}

bool CanvasGroup::GroupsBlockRaycasts(const GameObject& object) {
    return AllGroups(object, [](const CanvasGroup& group) -> bool { return group.blocksRaycasts; });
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

// A group counts for the widgets below only while it is enabled; on an inactive object nobody
// below is active, and activating the object gives them new stamps anyway.
void CanvasGroup::OnEnable() {
    gameObject().TouchHierarchy();
}

void CanvasGroup::OnDisable() {
    gameObject().TouchHierarchy();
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
