// Toggle: an on/off switch flipped by a click, showing its state with a check graphic; and
// ToggleGroup, which keeps at most one of its toggles on (exactly one unless switching all off
// is allowed). A click is announced through ClickFeedback with the toggle's clickKind.
#pragma once

#include <vector>

#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/ClickFeedback.h"
#include "platform/ui/Selectable.h"

namespace velmora::ui {

class Graphic;
class ToggleGroup;

class Toggle final : public Selectable, public IPointerClickHandler {
public:
    Event<bool> onValueChanged;
    // A toggle picks an option (a tab, a setting) unless its builder says otherwise.
    ClickKind clickKind = ClickKind::Option;

    bool isOn() const { return isOn_; }
    // A refused switch-off (the last toggle on in a group that needs one) leaves it on.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    Graphic* graphic() const { return graphic_.get(); }
    void SetGraphic(Graphic* graphic);
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Set(bool on, bool notify);
    void PlayEffect(bool instant);

    bool isOn_ = false;
    Ref<Graphic> graphic_;
    Ref<ToggleGroup> group_;
};

class ToggleGroup final : public Component {
public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    // Turns every other toggle off.
    void NotifyToggleOn(Toggle& toggle, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);
    // Without switch-off, turns the first toggle on when none is.
    void EnsureValidState();

    void Start() override { EnsureValidState(); }

private:
    friend class Toggle;
    std::vector<Ref<Toggle>> toggles_;
    bool switchingOff_ = false;
};

}  // namespace velmora::ui
