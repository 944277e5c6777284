// The choice between the career and the multiplayer open world, kept in the preference store,
// with the static event that announces a change.
#pragma once

#include <cstdint>      // std::int32_t
#include <string_view>

#include "platform/runtime/Event.h"

class GameModeSelection {
public:
    static constexpr std::string_view PrefKey = "SELECTED_GAME_MODE_V2";
    static constexpr std::int32_t Career = 0;
    static constexpr std::int32_t Multiplayer = 1;
    static constexpr std::int32_t Default = 0;

    static inline velmora::Event<> OnGameModeSelected;

    // The stored mode (default 0); setting it writes the key at once.
    static std::int32_t GameMode();
    static void SetGameMode(std::int32_t mode);
    static bool IsMultiplayer() { return GameMode() == Multiplayer; }
};
