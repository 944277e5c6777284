// The selected-mode label and icon.
#include "meta/GameModeView.h"

#include <string>

#include "core/GameModeSelection.h"
#include "platform/localization/LocalizationService.h"
#include "platform/runtime/Log.h"
#include "platform/text/TextCase.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void GameModeView::OnEnable() {
    // Subscribing alone would leave a mode chosen while the view was disabled unseen, so the view
    // is also refreshed at once.
    modeSubscription_ = GameModeSelection::OnGameModeSelected.Subscribe([this] { UpdateView(); });
    UpdateView();
}

void GameModeView::OnDisable() {
    modeSubscription_.Reset();
}

void GameModeView::UpdateView() {
    const int mode = GameModeSelection::GameMode();
    if (mode < 0 || mode >= static_cast<int>(modesTerms.size())) {
        velmora::Log::Warning("[GameModeView] no term for game mode " + std::to_string(mode));
    } else if (gameModeText) {
        gameModeText->SetText(
            velmora::ToUpper(velmora::LocalizationService::Instance().GetTranslation(
                modesTerms[static_cast<std::size_t>(mode)])));
    }
    if (gameModeIcon) {
        gameModeIcon->SetSprite(mode == GameModeSelection::Career ? careerIcon : openWorldIcon);
    }
}
