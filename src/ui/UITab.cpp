// UITab and UITabManager: tab states and selection.
#include "ui/UITab.h"

#include <cstddef>  // std::size_t
#include <string>   // std::to_string

#include "platform/runtime/Log.h"

namespace QUARVEN::UISystem {

void UITab::SetStateActive(bool active) {
    isActiveNow = active;
    if (activeState) {
        activeState->SetActive(active);
    }
    if (defaultState) {
        defaultState->SetActive(!active);
    }
    if (active) {
        OnActiveState.Raise();
    } else {
        OnDefaultState.Raise();
    }
}

void UITabManager::SelectTab(UITab* tab) {
    if (tab == nullptr) {
        return;
    }
    // Listeners hear of the selection before the later tabs are deactivated and before the tab
    // itself turns active, as the menus built on this expect.
    for (int i = 0; i < GetNumberOfTabs(); ++i) {
        UITab* other = tabs[static_cast<std::size_t>(i)].get();
        if (other == tab) {
            OnTabSelected.Raise(i);
        } else if (other != nullptr) {
            other->SetStateActive(false);
        }
    }
    tab->SetStateActive(true);
}

void UITabManager::SelectTab(int tabIndex, bool notify) {
    if (tabIndex < 0 || tabIndex >= GetNumberOfTabs()) {
        velmora::Log::Warning("[UITabManager] no tab at index " + std::to_string(tabIndex));
        return;
    }
    for (int i = 0; i < GetNumberOfTabs(); ++i) {
        UITab* other = tabs[static_cast<std::size_t>(i)].get();
        if (i != tabIndex && other != nullptr) {
            other->SetStateActive(false);
        }
    }
    if (UITab* tab = tabs[static_cast<std::size_t>(tabIndex)].get()) {
        tab->SetStateActive(true);
    }
    if (notify) {
        OnTabSelected.Raise(tabIndex);
    }
}

void UITabManager::OnEnable() {
    if (activateDefaultTabOnEnable) {
        SelectTab(defaultTab.get());
    }
}

}  // namespace QUARVEN::UISystem
