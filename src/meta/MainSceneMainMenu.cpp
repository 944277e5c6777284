// The main menu's mode title and picture.
#include "meta/MainSceneMainMenu.h"

#include <string>

#include "core/GameModeSelection.h"
#include "platform/localization/LocalizationService.h"
#include "platform/runtime/Log.h"
#include "platform/text/TextCase.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/CloseOnBack.h"

void MainSceneMainMenu::Start() {
    UpdateMenu();
    // The menu's mode chooser closes on the back action, as its close button does.
    const auto* selection = GetComponent<GameModeSelection>();
    if (selection != nullptr && selection->selectionMenu &&
        selection->selectionMenu->GetComponent<QUARVEN::UISystem::CloseOnBack>() == nullptr) {
        selection->selectionMenu->AddComponent<QUARVEN::UISystem::CloseOnBack>();
    }
}

void MainSceneMainMenu::OnEnable() {
    languageChanged_ = velmora::LocalizationService::OnLanguageChanged.Subscribe(
        [this](const std::string&) { UpdateMenu(); });
    // The language may have changed while the menu was hidden behind another screen.
    UpdateMenu();
}

void MainSceneMainMenu::OnDisable() {
    languageChanged_.Reset();
}

void MainSceneMainMenu::UpdateMenu() {
    mode = GameModeSelection::GameMode();
    if (mode < 0 || mode >= static_cast<int>(GameModesTitles.size())) {
        // A stored value no build writes: keep what is shown.
        velmora::Log::Warning("[MainSceneMainMenu] no title for game mode " + std::to_string(mode));
        return;
    }
    const auto index = static_cast<std::size_t>(mode);
    if (GameModeText) {
        GameModeText->SetText(velmora::ToUpper(
            velmora::LocalizationService::Instance().GetTranslation(GameModesTitles[index])));
    }
    if (SelectedModeImage) {
        SelectedModeImage->SetSprite(gameModeImages[index]);
    }
}
