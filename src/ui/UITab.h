// UITab and UITabManager: a strip of tabs of which one is selected; each tab swaps between its
// selected and unselected look and runs the scene's actions for either state.
#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

namespace QUARVEN::UISystem {

class UITab final : public velmora::Component {
public:
    bool isActiveNow = false;
    // Optional child objects: the look when selected and when not.
    velmora::Ref<velmora::GameObject> activeState;
    velmora::Ref<velmora::GameObject> defaultState;
    // Scene-assigned actions.
    velmora::Event<> OnActiveState;
    velmora::Event<> OnDefaultState;

    void SetStateActive(bool active);
};

class UITabManager final : public velmora::Component {
public:
    std::vector<velmora::Ref<UITab>> tabs;
    bool activateDefaultTabOnEnable = false;
    velmora::Ref<UITab> defaultTab;
    velmora::Event<int> OnTabSelected;

    void SelectTab(UITab* tab);
    void SelectTab(int tabIndex, bool notify);
    int GetNumberOfTabs() const { return static_cast<int>(tabs.size()); }
    void setDefaultTab(UITab* tab) { defaultTab = tab; }

    void OnEnable() override;
};

}  // namespace QUARVEN::UISystem
