// Toggle and ToggleGroup.
#include "platform/ui/Toggle.h"

#include <algorithm>  // std::find

#include "platform/ui/Graphic.h"

namespace velmora::ui {

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) {
        return;
    }
    ToggleGroup* owner = group_.get();
    const bool grouped = owner != nullptr && owner->isActiveAndEnabled();
    // An active group that needs a toggle on refuses a plain switch-off; it passes only while the
    // group itself is switching toggles off for a new one.
    if (grouped && !on && !owner->allowSwitchOff && !owner->switchingOff_) {
        return;
    }
    // Stored before the group is told, so listeners of the toggles going off already see this one
    // on. Their events come before this one's.
    isOn_ = on;
    if (grouped && on) {
        owner->NotifyToggleOn(*this, notify);
    }
    PlayEffect(false);
    if (notify) {
        onValueChanged.Raise(isOn_);
    }
}

void Toggle::PlayEffect(bool instant) {
    if (Graphic* check = graphic_.get()) {
        check->CrossFadeAlpha(isOn_ ? 1.0F : 0.0F, instant ? 0.0F : 0.1F, true);
    }
}

void Toggle::SetGraphic(Graphic* graphic) {
    graphic_ = graphic;
    PlayEffect(true);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.get()) {
        old->UnregisterToggle(*this);
    }
    // Joining while on turns the new group's other toggles off, with events: the newcomer wins.
    group_ = group;
    if (group != nullptr) {
        group->RegisterToggle(*this);
        if (isOn_) {
            group->NotifyToggleOn(*this, true);
        }
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) {
        ClickFeedback::Raise(clickKind);
        SetIsOn(!isOn_);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    PlayEffect(true);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* group = group_.get()) {
        group->UnregisterToggle(*this);
    }
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), Ref<Toggle>(toggle)) == toggles_.end()) {
        toggles_.emplace_back(toggle);
    }
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    // Also sweeps out references whose toggle is gone.
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    switchingOff_ = true;
    // Walks a copy, because a listener may move toggles in or out of the group during the loop.
    for (const Ref<Toggle>& other : std::vector<Ref<Toggle>>(toggles_)) {
        if (other && other.get() != &toggle) {
            if (notify) {
                other->SetIsOn(false);
            } else {
                other->SetIsOnWithoutNotify(false);
            }
        }
    }
    switchingOff_ = false;
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(),
                       [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const Ref<Toggle>& toggle : toggles_) {
        if (toggle && toggle->isOn()) {
            on.push_back(toggle.get());
        }
    }
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool allowed = allowSwitchOff;
    // Lifts the rule for the length of the loop, then restores it. The group may then have none on
    // until EnsureValidState or a click turns one on.
    allowSwitchOff = true;
    for (const Ref<Toggle>& toggle : std::vector<Ref<Toggle>>(toggles_)) {
        if (toggle) {
            if (notify) {
                toggle->SetIsOn(false);
            } else {
                toggle->SetIsOnWithoutNotify(false);
            }
        }
    }
    allowSwitchOff = allowed;
}

void ToggleGroup::EnsureValidState() {
    // Dead references go first, so front() below is a live toggle.
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
    if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) {
        toggles_.front()->SetIsOn(true);
    }
}

}  // namespace velmora::ui
