// MainMenuScreen: the main menu's start button. The career opens its first screen at once; the
// open world needs a signed-in player (except in the development editor) and otherwise explains
// why through the sign-in-required view.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace QUARVEN::UISystem {
class UIScreen;
}  // namespace QUARVEN::UISystem

class MainMenuScreen final : public velmora::Component {
public:
    // Set in the scene: the first screen of the career and of the open world.
    velmora::Ref<QUARVEN::UISystem::UIScreen> CareerGameModeScreen;
    velmora::Ref<QUARVEN::UISystem::UIScreen> OpenWorldGameModeScreen;

    void OnStartButtonClicked();
};
