// Where the start button leads.
#include "meta/MainMenuScreen.h"

#include "core/GameModeSelection.h"
#include "meta/MainSceneController.h"
#include "persistence/GameServicesManager.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"

void MainMenuScreen::OnStartButtonClicked() {
    const int mode = GameModeSelection::GameMode();
    // The sign-in state is asked only for the open world.
    if (mode != GameModeSelection::Multiplayer || GameServicesManager::IsInitialized() ||
        velmora::Application::platform() == velmora::RuntimePlatform::Editor) {
        QUARVEN::UISystem::UIScreen* screen = mode == GameModeSelection::Career
                                                  ? CareerGameModeScreen.get()
                                                  : OpenWorldGameModeScreen.get();
        QUARVEN::UISystem::UIManager* manager = QUARVEN::UISystem::UIManager::Instance();
        if (screen == nullptr || manager == nullptr) {
            velmora::Log::Warning("[MainMenuScreen] no screen to open for game mode " +
                                  std::to_string(mode));
            return;
        }
        manager->OpenScreen(screen);
        return;
    }
    if (MainSceneController* controller = MainSceneController::Instance()) {
        controller->ShowSignInRequired();
    }
}
