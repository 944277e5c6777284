// The templates the popups and alerts are made from, registered by path: the text-input popup
// ("InputPopup"), the alert banner ("AlertBanner") and the popup overlay with its dimming
// background and busy indicator ("PopupManager").
#pragma once

#include <string_view>

namespace QUARVEN::UISystem {

inline constexpr std::string_view ALERT_BANNER = "AlertBanner";
inline constexpr std::string_view POPUP_MANAGER = "PopupManager";

// Registers the three templates with the current runtime (a later call replaces them).
void RegisterUiTemplates();

}  // namespace QUARVEN::UISystem
