// Button: clicks and the pointer events it passes on.
#include "platform/ui/Button.h"

namespace velmora::ui {

void Button::Press() {
    if (isActiveAndEnabled() && IsInteractable()) {
        ClickFeedback::Raise(clickKind);
        onClick.Raise();
    }
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    // Only the down event is held back; up, enter and exit are raised regardless, so listeners
    // must accept an up with no down before it.
    if (IsInteractable()) {
        onPointerDown.Raise(eventData);
    }
}

void Button::OnPointerUp(PointerEventData& eventData) {
    Selectable::OnPointerUp(eventData);
    onPointerUp.Raise(eventData);
}

void Button::OnPointerEnter(PointerEventData& eventData) {
    Selectable::OnPointerEnter(eventData);
    onPointerEnter.Raise(eventData);
}

void Button::OnPointerExit(PointerEventData& eventData) {
    Selectable::OnPointerExit(eventData);
    onPointerExit.Raise(eventData);
}

}  // namespace velmora::ui
