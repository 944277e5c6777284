// Button: raises onClick when pressed and released over it while interactable, and exposes the
// pointer's down, up, enter and exit as events for effects (a press-scale animation). Every click
// is also announced through ClickFeedback with the button's clickKind.
#pragma once

#include "platform/runtime/Event.h"
#include "platform/ui/ClickFeedback.h"
#include "platform/ui/Selectable.h"

namespace velmora::ui {

class Button final : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    Event<const PointerEventData&> onPointerDown;
    Event<const PointerEventData&> onPointerUp;
    Event<const PointerEventData&> onPointerEnter;
    Event<const PointerEventData&> onPointerExit;
    // What a click of this button means, for the feedback the game gives.
    ClickKind clickKind = ClickKind::Press;

    // A click from code: raises onClick when the button is active and interactable.
    void Press();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
};

}  // namespace velmora::ui
