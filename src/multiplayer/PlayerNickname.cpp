#include "multiplayer/PlayerNickname.h"

#include "core/StaticVariables.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "ui/PopupManager.h"
#include "ui/ViewKit.h"

using namespace velmora;
using QUARVEN::UISystem::Translate;
using QUARVEN::UISystem::Upper;

std::string PlayerNickname::Nickname() {
    return PreferenceStore::Current()
        .GetString(StaticVariables::USER_NICKNAME, std::string(DEFAULT_NICKNAME))
        .value_or(std::string(DEFAULT_NICKNAME));
}

void PlayerNickname::SetNickname(const std::string& nickname) {
    PreferenceStore::Current().SetString(StaticVariables::USER_NICKNAME, nickname);
    OnNicknameChanged.Raise();
}

InputPopup::InputPopupData PlayerNickname::EditorData() {
    InputPopup::InputPopupData data;
    data.title = Upper("Change your Nickname");
    data.helpBoxTitle = Translate("Your Nickname should contain x letters");
    data.inputFieldHintTitle = Translate("Enter your nickname");
    data.inputFieldMinCharactersCount = MIN_CHARACTERS;
    data.inputFieldMaxCharactersCount = MAX_CHARACTERS;
    data.onPopupCancel = [] {};
    data.onPopupConfirm = [](const std::string& typed) { SetNickname(typed); };
    return data;
}

void PlayerNickname::OnPlayerNicknameClicked() {
    if (auto* popups = PopupManager::Instance()) {
        popups->ShowInputPopup(EditorData());
    }
}

void PlayerNickname::UpdateNicknameText() {
    if (nicknameText) {
        nicknameText->SetText(Nickname());
    }
}

void PlayerNickname::OnEnable() {
    changed_ = OnNicknameChanged.Subscribe([this] { UpdateNicknameText(); });
    UpdateNicknameText();
}

void PlayerNickname::OnDisable() {
    changed_.Reset();
}
