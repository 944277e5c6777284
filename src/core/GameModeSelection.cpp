// Stored game mode access and the mode chooser.
#include "core/GameModeSelection.h"

#include "platform/runtime/GameObject.h"
#include "platform/store/PreferenceStore.h"

std::int32_t GameModeSelection::GameMode() {
    return velmora::PreferenceStore::Current().GetInt(PrefKey, Default);
}

void GameModeSelection::SetGameMode(std::int32_t mode) {
    velmora::PreferenceStore::Current().SetInt(PrefKey, mode);
}

void GameModeSelection::SelectGameMode(std::int32_t index) {
    SetGameMode(index);
    OnGameModeSelected.Raise();
    // The chooser is open while a mode is picked, so this closes it.
    ToggleSelectionMenu();
}

void GameModeSelection::ToggleSelectionMenu() {
    if (selectionMenu) {
        selectionMenu->SetActive(!selectionMenu->activeSelf());
    }
}
