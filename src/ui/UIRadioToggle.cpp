// UIRadioToggle and UIRadioToggleGroup: option looks and selection.
#include "ui/UIRadioToggle.h"

#include <string>

#include "platform/runtime/Log.h"

namespace QUARVEN::UISystem {

// Shows one option of a group as chosen by swapping two optional child objects on each option. All
// selection ends in the SelectOption overload with the notify flag, which first deselects every
// option and then selects the given one. Selecting by index only changes the looks, while
// selecting by pointer also updates selectedOptionIndex and raises OnToggleSwitched.
void UIRadioToggle::SetSelected(bool selected) {
    if (activeState) {
        activeState->SetActive(selected);
    }
    if (defaultState) {
        defaultState->SetActive(!selected);
    }
}

void UIRadioToggleGroup::DeselectAll() {
    for (const velmora::Ref<UIRadioToggle>& option : options) {
        if (option) {
            option->SetSelected(false);
        }
    }
}

void UIRadioToggleGroup::SelectOption(int index) {
    if (index < 0 || index >= static_cast<int>(options.size())) {
        velmora::Log::Warning("[UIRadioToggleGroup] no option at index " + std::to_string(index));
        return;
    }
    SelectOption(options[static_cast<std::size_t>(index)].get(), false);
}

void UIRadioToggleGroup::SelectOption(UIRadioToggle* option) {
    SelectOption(option, true);
}

void UIRadioToggleGroup::SelectOption(UIRadioToggle* option, bool notify) {
    DeselectAll();
    if (notify) {
        for (std::size_t i = 0; i < options.size(); ++i) {
            if (options[i] == option) {
                selectedOptionIndex = static_cast<int>(i);
                break;
            }
        }
    }
    // A null option is allowed and leaves the whole group deselected.
    if (option != nullptr) {
        option->SetSelected(true);
    }
    if (notify) {
        OnToggleSwitched.Raise(selectedOptionIndex);
    }
}

void UIRadioToggleGroup::OnEnable() {
    // Applied each time the group is enabled, without raising the event.
    if (applyDefaultOption) {
        SelectOption(defaultOption.get(), false);
    }
}

}  // namespace QUARVEN::UISystem
