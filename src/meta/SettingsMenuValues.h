// SettingsMenuValues: how both settings menus (the main menu's and the driving scenes') read,
// write and apply a stored setting, so the two write the same keys the same way.
#pragma once

#include <cstdint>  // std::int32_t
#include <string_view>

struct SettingsMenuValues {
    // The stored integer, or `fallback` when the key holds none.
    static std::int32_t StoredInt(std::string_view key, std::int32_t fallback);
    // Whether the flag holds exactly 1.
    static bool IsSet(std::string_view key, std::int32_t fallback);
    // 1 becomes 0 and anything else 1; returns whether it was set before.
    static bool ToggleFlag(std::string_view key, std::int32_t fallback);
    // Stores a display setting and has the game manager apply the display settings again (when
    // there is one).
    static void StoreAndApply(std::string_view key, std::int32_t value);
};
