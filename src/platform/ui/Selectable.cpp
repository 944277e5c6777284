// Selectable: pointer and selection tracking and the colour-tint transition.
#include "platform/ui/Selectable.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace velmora::ui {

// Reduces the interactable flag, the canvas groups and the pointer and selection flags to one
// state, and fades the target graphic to that state's colour. The event handlers only change a
// flag and then call EvaluateAndTransition, which does nothing while the state stays the same.
// That makes the per-frame call from Update cheap. Enabling applies the tint at once, and
// disabling clears the flags and the tint.
void Selectable::SetInteractable(bool interactable) {
    if (interactable_ == interactable) {
        return;
    }
    interactable_ = interactable;
    // A widget that can no longer be used gives up the selection. The flag is already false here,
    // so an evaluation triggered by the deselection yields Disabled.
    if (!interactable && EventSystem::current != nullptr &&
        EventSystem::current->currentSelectedGameObject() == &gameObject()) {
        EventSystem::current->SetSelectedGameObject(nullptr);
    }
    EvaluateAndTransition(false);
}

bool Selectable::IsInteractable() const {
    return interactable_ && GroupsAllowInteraction();
}

// Only an active object's stamp covers every group above: a group on an inactive object may be
// disabled without telling anyone.
bool Selectable::GroupsAllowInteraction() const {
    const GameObject& object = gameObject();
    if (!object.activeInHierarchy()) {
        return CanvasGroup::GroupsAllowInteraction(object);
    }
    if (groupsStamp_ != object.hierarchyStamp()) {
        groupsAllow_ = CanvasGroup::GroupsAllowInteraction(object);
        groupsStamp_ = object.hierarchyStamp();
    }
    return groupsAllow_;
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    targetGraphic_ = graphic;
    // Instant, so the new graphic takes on the current tint even though the state has not changed.
    EvaluateAndTransition(true);
}

// The order of the tests is the priority: a widget that is both selected and hovered shows
// Selected, and since a press also selects, it normally stays Selected after release.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    if (isPointerDown_) {
        return SelectionState::Pressed;
    }
    if (hasSelection_) {
        return SelectionState::Selected;
    }
    if (isPointerInside_) {
        return SelectionState::Highlighted;
    }
    return SelectionState::Normal;
}

void Selectable::Select() {
    if (EventSystem::current != nullptr) {
        EventSystem::current->SetSelectedGameObject(&gameObject());
    }
}

void Selectable::EvaluateAndTransition(bool instant) {
    const SelectionState state = currentSelectionState();
    if (shownOnce_ && state == shown_ && !instant) {
        return;
    }
    shown_ = state;
    shownOnce_ = true;
    Graphic* graphic = targetGraphic_.get();
    if (transition != Transition::ColorTint || graphic == nullptr) {
        return;
    }
    Color tint = colors.normalColor;
    switch (state) {
        case SelectionState::Normal:
            tint = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            tint = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            tint = colors.pressedColor;
            break;
        case SelectionState::Selected:
            tint = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            tint = colors.disabledColor;
            break;
    }
    graphic->CrossFadeColor(tint * colors.colorMultiplier, instant ? 0.0F : colors.fadeDuration,
                            true, true);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) {
        return;
    }
    Select();
    isPointerDown_ = true;
    EvaluateAndTransition(false);
}

// Not gated by IsInteractable, unlike the press, so a widget disabled while held does not stay
// pressed.
void Selectable::OnPointerUp(PointerEventData&) {
    isPointerDown_ = false;
    EvaluateAndTransition(false);
}

// Tracked even while the widget cannot be used, so the right state shows as soon as it can be
// again.
void Selectable::OnPointerEnter(PointerEventData&) {
    isPointerInside_ = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    isPointerInside_ = false;
    EvaluateAndTransition(false);
}

void Selectable::OnSelect() {
    hasSelection_ = true;
    EvaluateAndTransition(false);
}

void Selectable::OnDeselect() {
    hasSelection_ = false;
    EvaluateAndTransition(false);
}

void Selectable::Awake() {
    // A graphic assigned before Awake is kept.
    if (!targetGraphic_) {
        targetGraphic_ = GetComponent<Graphic>();
    }
}

void Selectable::OnEnable() {
    EvaluateAndTransition(true);
}

// Up, exit or deselect events may be missed while disabled, so no flag is carried over to the next
// enable.
void Selectable::OnDisable() {
    isPointerInside_ = false;
    isPointerDown_ = false;
    hasSelection_ = false;
    if (Graphic* graphic = targetGraphic_.get()) {
        graphic->CrossFadeColor(Color::White, 0.0F, true, true);
    }
    // Makes the next evaluation apply its tint even if the state equals the one last shown.
    shownOnce_ = false;
}

// The groups above tell of their changes through the hierarchy stamp: an idle widget only compares
// it.
void Selectable::Update() {
    EvaluateAndTransition(false);
}

}  // namespace velmora::ui
