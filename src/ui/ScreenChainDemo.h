// A small screen chain (main, A, B, C) under one UIManager, with the popup overlay and the alert
// banner, for trying back navigation by hand (taps, Escape) and by script.
#pragma once

namespace velmora {
class GameObject;
}  // namespace velmora

namespace QUARVEN::UISystem {

// Builds the chain in the active scene and returns the manager's root object. Each screen has
// a title, an "open next" button and a back button; C opens A again. The main screen also opens
// the input popup and shows an alert. Registers the popup templates first.
velmora::GameObject& BuildScreenChainDemo();

}  // namespace QUARVEN::UISystem
