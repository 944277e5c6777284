// UIRadioToggle and UIRadioToggleGroup: a group of options of which one shows as selected.
#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

namespace QUARVEN::UISystem {

class UIRadioToggle final : public velmora::Component {
public:
    velmora::Ref<velmora::GameObject> activeState;
    velmora::Ref<velmora::GameObject> defaultState;
    // Nothing maintains it; kept for the scene data.
    bool isSelected = false;

    void SetSelected(bool selected);
};

class UIRadioToggleGroup final : public velmora::Component {
public:
    std::vector<velmora::Ref<UIRadioToggle>> options;
    bool applyDefaultOption = false;
    velmora::Ref<UIRadioToggle> defaultOption;
    int selectedOptionIndex = 0;
    velmora::Event<int> OnToggleSwitched;

    void SelectOption(int index);
    void SelectOption(UIRadioToggle* option);
    void SelectOption(UIRadioToggle* option, bool notify);

    void OnEnable() override;

private:
    void DeselectAll();
};

}  // namespace QUARVEN::UISystem
