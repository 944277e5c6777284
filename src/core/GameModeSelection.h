// The choice between the career and the multiplayer open world: kept in the preference store,
// announced by a static event when the player picks a mode, and the chooser panel that the mode
// buttons sit on (a component of the main menu).
#pragma once

#include <cstdint>  // std::int32_t
#include <string_view>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

class GameModeSelection final : public velmora::Component {
public:
    static constexpr std::string_view PrefKey = "SELECTED_GAME_MODE_V2";
    static constexpr std::int32_t Career = 0;
    static constexpr std::int32_t Multiplayer = 1;
    static constexpr std::int32_t Default = 0;

    // Raised after the player picked a mode.
    static inline velmora::Event<> OnGameModeSelected;

    // The stored mode (default 0); setting it writes the key at once.
    static std::int32_t GameMode();
    static void SetGameMode(std::int32_t mode);
    static bool IsMultiplayer() { return GameMode() == Multiplayer; }

    // The mode chooser panel.
    velmora::Ref<velmora::GameObject> selectionMenu;

    // Bound to the mode buttons (0 career, 1 multiplayer): stores, announces, closes the chooser.
    void SelectGameMode(std::int32_t index);
    // Shows the chooser when it is hidden, hides it when it is shown.
    void ToggleSelectionMenu();
};
