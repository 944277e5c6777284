// Layout elements and fitters, the size queries by priority, and the rebuild passes.
#include "platform/ui/Layout.h"

#include <algorithm>  // std::max
#include <limits>

#include "platform/runtime/GameObject.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/detail/UiWorld.h"

namespace velmora::ui {

namespace {

RectTransform* RectOf(const Component& component) {
    return component.GetComponent<RectTransform>();
}

bool Live(const ILayoutElement* element) {
    // ILayoutElement is not itself a Component, so this casts across to the object's other base.
    // An element that isn't a Component counts as not live.
    const auto* component = dynamic_cast<const Component*>(element);
    return component != nullptr && component->isActiveAndEnabled();
}

template <typename Getter>
float LayoutProperty(const RectTransform& rect, Getter get, float fallback) {
    // The fallback stays only if no live element gives a size of zero or more.
    float value = fallback;
    int bestPriority = std::numeric_limits<int>::min();
    for (const ILayoutElement* element : rect.gameObject().GetComponents<ILayoutElement>()) {
        if (!Live(element)) {
            continue;
        }
        const float candidate = get(*element);
        // Skipped before priorities are compared, so an unset value of high priority doesn't hide
        // a set one of lower priority.
        if (candidate < 0.0F) {
            continue;
        }
        const int priority = element->layoutPriority();
        // A higher priority wins even with a smaller size; at equal priority the larger size wins.
        // A LayoutElement (priority 1 by default) asking for 200 beats an element of priority 0
        // asking for 340, but if it leaves the size at -1 the 340 stands.
        if (priority > bestPriority) {
            value = candidate;
            bestPriority = priority;
        } else if (priority == bestPriority && candidate > value) {
            value = candidate;
        }
    }
    return value;
}

bool HasEnabledGroup(const RectTransform& rect) {
    for (const LayoutGroup* group : rect.gameObject().GetComponents<LayoutGroup>()) {
        if (group->isActiveAndEnabled()) {
            return true;
        }
    }
    return false;
}

bool HasController(const RectTransform& rect) {
    for (const ILayoutController* controller :
         rect.gameObject().GetComponents<ILayoutController>()) {
        const auto* component = dynamic_cast<const Component*>(controller);
        if (component != nullptr && component->isActiveAndEnabled()) {
            return true;
        }
    }
    return false;
}

template <typename Visit>
void ForActiveChildren(const RectTransform& rect, Visit visit) {
    const Transform& transform = rect.transform();
    for (int i = 0; i < transform.childCount(); ++i) {
        GameObject& child = transform.GetChild(i)->gameObject();
        // Inactive children are left out with everything below them, and so is a child without a
        // RectTransform, even if deeper objects have one.
        if (!child.activeInHierarchy()) {
            continue;
        }
        if (RectTransform* childRect = child.GetComponent<RectTransform>()) {
            visit(*childRect);
        }
    }
}

// Children first, so that a group sums sizes its children have already worked out.
void Calculate(RectTransform& rect, Axis axis) {
    ForActiveChildren(rect, [axis](RectTransform& child) { Calculate(child, axis); });
    for (ILayoutElement* element : rect.gameObject().GetComponents<ILayoutElement>()) {
        if (!Live(element)) {
            continue;
        }
        if (axis == Axis::Horizontal) {
            element->CalculateLayoutInputHorizontal();
        } else {
            element->CalculateLayoutInputVertical();
        }
    }
}

// Parents first, so that children are placed inside the size their parent ended with.
void Control(RectTransform& rect, Axis axis) {
    // Collected into a list first, because they may have to run in another order than the
    // components have on the object.
    std::vector<ILayoutController*> controllers;
    for (ILayoutController* controller : rect.gameObject().GetComponents<ILayoutController>()) {
        const auto* component = dynamic_cast<const Component*>(controller);
        if (component != nullptr && component->isActiveAndEnabled()) {
            controllers.push_back(controller);
        }
    }
    // Self-sizing controllers go first so that a group on the same object places children inside
    // the final size. The stable version keeps the component order within both halves.
    std::stable_partition(controllers.begin(), controllers.end(),
                          [](const ILayoutController* c) { return c->controlsSelf(); });
    for (ILayoutController* controller : controllers) {
        if (axis == Axis::Horizontal) {
            controller->SetLayoutHorizontal();
        } else {
            controller->SetLayoutVertical();
        }
    }
    // Runs after this rect's own controllers, since a child's controllers may depend on the size
    // just set.
    ForActiveChildren(rect, [axis](RectTransform& child) { Control(child, axis); });
}

}  // namespace

// --- LayoutElement -------------------------------------------------------------------------

void LayoutElement::Changed(float& field, float value) {
    // Shared by the size setters, which pass the field by reference. Setting the value it already
    // has queues nothing, so a caller may set sizes every frame at little cost.
    if (field != value) {
        field = value;
        if (RectTransform* rect = RectOf(*this)) {
            LayoutRebuilder::MarkLayoutForRebuild(*rect);
        }
    }
}

void LayoutElement::SetIgnoreLayout(bool ignore) {
    // Joining or leaving the layout moves the siblings too, so the containing groups are rebuilt.
    if (ignoreLayout_ != ignore) {
        ignoreLayout_ = ignore;
        if (RectTransform* rect = RectOf(*this)) {
            LayoutRebuilder::MarkLayoutForRebuild(*rect);
        }
    }
}

void LayoutElement::SetMinWidth(float value) {
    Changed(minWidth_, value);
}
void LayoutElement::SetMinHeight(float value) {
    Changed(minHeight_, value);
}
void LayoutElement::SetPreferredWidth(float value) {
    Changed(preferredWidth_, value);
}
void LayoutElement::SetPreferredHeight(float value) {
    Changed(preferredHeight_, value);
}
void LayoutElement::SetFlexibleWidth(float value) {
    Changed(flexibleWidth_, value);
}
void LayoutElement::SetFlexibleHeight(float value) {
    Changed(flexibleHeight_, value);
}

void LayoutElement::SetLayoutPriority(int value) {
    if (layoutPriority_ != value) {
        layoutPriority_ = value;
        if (RectTransform* rect = RectOf(*this)) {
            LayoutRebuilder::MarkLayoutForRebuild(*rect);
        }
    }
}

void LayoutElement::OnEnable() {
    if (RectTransform* rect = RectOf(*this)) {
        LayoutRebuilder::MarkLayoutForRebuild(*rect);
    }
}

void LayoutElement::OnDisable() {
    OnEnable();
}

// --- ContentSizeFitter ---------------------------------------------------------------------

void ContentSizeFitter::SetHorizontalFit(FitMode mode) {
    if (horizontalFit_ != mode) {
        horizontalFit_ = mode;
        // Called here just for its effect of queueing a rebuild.
        OnEnable();
    }
}

void ContentSizeFitter::SetVerticalFit(FitMode mode) {
    if (verticalFit_ != mode) {
        verticalFit_ = mode;
        OnEnable();
    }
}

void ContentSizeFitter::OnEnable() {
    if (RectTransform* rect = RectOf(*this)) {
        LayoutRebuilder::MarkLayoutForRebuild(*rect);
    }
}

void ContentSizeFitter::OnDisable() {
    OnEnable();
}

void ContentSizeFitter::SetLayoutHorizontal() {
    Fit(Axis::Horizontal, horizontalFit_);
}

void ContentSizeFitter::SetLayoutVertical() {
    Fit(Axis::Vertical, verticalFit_);
}

void ContentSizeFitter::Fit(Axis axis, FitMode mode) {
    RectTransform* rect = RectOf(*this);
    // Unconstrained leaves the size on this axis as it was set elsewhere.
    if (rect == nullptr || mode == FitMode::Unconstrained) {
        return;
    }
    // Both queries fall back to 0, so a fitted axis shrinks to zero when no live element on the
    // object gives a size.
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rect, axis)
                                                : LayoutUtility::GetPreferredSize(*rect, axis);
    rect->SetSizeWithCurrentAnchors(axis, size);
}

// --- LayoutUtility -------------------------------------------------------------------------

float LayoutUtility::GetMinSize(const RectTransform& rect, Axis axis) {
    return axis == Axis::Horizontal
               ? LayoutProperty(
                     rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0F)
               : LayoutProperty(
                     rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0F);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, Axis axis) {
    const float preferred =
        axis == Axis::Horizontal
            ? LayoutProperty(
                  rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0F)
            : LayoutProperty(
                  rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0F);
    return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, Axis axis) {
    return axis == Axis::Horizontal
               ? LayoutProperty(
                     rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0F)
               : LayoutProperty(
                     rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0F);
}

void LayoutUtility::GetSizes(const RectTransform& rect, Axis axis, float& min, float& preferred,
                             float& flexible) {
    struct Best {
        float value = 0.0F;
        int priority = std::numeric_limits<int>::min();
        void Offer(float candidate, int candidatePriority) {
            if (candidate < 0.0F) {
                return;
            }
            if (candidatePriority > priority) {
                value = candidate;
                priority = candidatePriority;
            } else if (candidatePriority == priority && candidate > value) {
                value = candidate;
            }
        }
    };
    Best bestMin, bestPreferred, bestFlexible;
    const bool horizontal = axis == Axis::Horizontal;
    for (const ILayoutElement* element : rect.gameObject().GetComponents<ILayoutElement>()) {
        if (!Live(element)) {
            continue;
        }
        const int priority = element->layoutPriority();
        bestMin.Offer(horizontal ? element->minWidth() : element->minHeight(), priority);
        bestPreferred.Offer(horizontal ? element->preferredWidth() : element->preferredHeight(),
                            priority);
        bestFlexible.Offer(horizontal ? element->flexibleWidth() : element->flexibleHeight(),
                           priority);
    }
    min = bestMin.value;
    preferred = std::max(bestMin.value, bestPreferred.value);
    flexible = bestFlexible.value;
}

bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
    for (const LayoutElement* element : rect.gameObject().GetComponents<LayoutElement>()) {
        // One enabled element that asks for it is enough; a disabled one has no say.
        if (element->isActiveAndEnabled() && element->ignoreLayout()) {
            return true;
        }
    }
    return false;
}

// --- LayoutRebuilder -----------------------------------------------------------------------

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    detail::UiWorld* world = detail::UiWorld::Get();
    // The layout also runs without a world; only the begin and end calls around it are left out.
    if (world != nullptr) {
        world->BeginLayoutRebuild();
    }
    // The order of these four passes matters. Calculate goes children first and Control parents
    // first, and the width is fully set before any height is asked for, so a wrapped text can
    // report the height it needs at its final width.
    Calculate(rect, Axis::Horizontal);
    Control(rect, Axis::Horizontal);
    Calculate(rect, Axis::Vertical);
    Control(rect, Axis::Vertical);
    if (world != nullptr) {
        world->EndLayoutRebuild();
    }
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
    detail::UiWorld* world = detail::UiWorld::Get();
    // Setting sizes during a rebuild can lead back here; returning then keeps the layout from
    // queueing itself again.
    if (world == nullptr || world->rebuildingLayout()) {
        return;
    }
    // The rect is a root by itself only if it has an enabled controller; otherwise a parent group
    // must supply one.
    RectTransform* root = HasController(rect) ? &rect : nullptr;
    // Climbs while each parent has an enabled group and keeps the last one. For an item in group B
    // inside group A the root moves from B to A, because B's new size can shift its siblings in A.
    // The first parent without an enabled group ends the climb, even if there are groups further
    // up.
    for (RectTransform* parent = rect.parentRect(); parent != nullptr && HasEnabledGroup(*parent);
         parent = parent->parentRect()) {
        root = parent;
    }
    // With neither a controller on the rect nor a group directly above it, there is no layout to
    // redo.
    if (root != nullptr) {
        world->QueueLayoutRebuild(*root);
    }
}

}  // namespace velmora::ui
