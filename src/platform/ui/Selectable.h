// Selectable: the base of the widgets a player presses (buttons, toggles, sliders, input fields,
// drop-downs). It tracks the pointer (inside, down), the selection and whether it may be used
// (its own interactable flag and the canvas groups above), and shows the state by tinting its
// target graphic with a short fade on unscaled time. What the groups above decide is kept until
// the hierarchy above tells of a change, so an idle widget walks no chain of groups per frame.
#pragma once

#include <cstdint>  // std::uint64_t

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/EventSystem.h"

namespace velmora::ui {

class Graphic;

struct ColorBlock {
    Color normalColor{1.0F, 1.0F, 1.0F, 1.0F};
    Color highlightedColor{0.96F, 0.96F, 0.96F, 1.0F};
    Color pressedColor{0.78F, 0.78F, 0.78F, 1.0F};
    Color selectedColor{1.0F, 1.0F, 1.0F, 1.0F};
    Color disabledColor{0.78F, 0.78F, 0.78F, 0.5F};
    float colorMultiplier = 1.0F;
    float fadeDuration = 0.1F;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    // Its own flag, and every canvas group above allows interaction.
    bool IsInteractable() const;

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void SetTargetGraphic(Graphic* graphic);

    SelectionState currentSelectionState() const;
    // Makes this the event system's selected object.
    void Select();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    bool isPointerInside() const { return isPointerInside_; }
    bool isPointerDown() const { return isPointerDown_; }
    bool hasSelection() const { return hasSelection_; }
    void EvaluateAndTransition(bool instant);

private:
    bool GroupsAllowInteraction() const;

    bool interactable_ = true;
    // What the groups above decided at a hierarchy stamp of this object.
    mutable bool groupsAllow_ = true;
    mutable std::uint64_t groupsStamp_ = 0;
    Ref<Graphic> targetGraphic_;
    bool isPointerInside_ = false;
    bool isPointerDown_ = false;
    bool hasSelection_ = false;
    SelectionState shown_ = SelectionState::Normal;
    bool shownOnce_ = false;
};

}  // namespace velmora::ui
