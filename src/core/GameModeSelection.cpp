// Stored game mode access.
#include "core/GameModeSelection.h"

#include "platform/store/PreferenceStore.h"

std::int32_t GameModeSelection::GameMode() {
    return velmora::PreferenceStore::Current().GetInt(PrefKey, Default);
}

void GameModeSelection::SetGameMode(std::int32_t mode) {
    velmora::PreferenceStore::Current().SetInt(PrefKey, mode);
}
