// The profile page's recovery code section: its states, the services' answers and the popup.
#include "meta/ProfileRecoverySection.h"

#include "meta/MyProfileManager.h"
#include "persistence/GameServicesManager.h"
#include "platform/localization/LocalizationService.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/services/Clipboard.h"
#include "platform/services/GameServicesClient.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinding.h"
#include "ui/PopupManager.h"
#include "ui/ViewKit.h"

using velmora::GameServicesClient;
using velmora::Log;
using velmora::PreferenceStore;

namespace {

void Show(const velmora::Ref<velmora::ui::Text>& label, const std::string& text) {
    if (label) {
        label->SetText(text);
    }
}

void Enable(const velmora::Ref<velmora::ui::Button>& button, bool enabled) {
    if (button) {
        button->SetInteractable(enabled);
    }
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

ProfileRecoverySection* ProfileRecoverySection::Bind(velmora::ui::ViewBinding& view,
                                                     MyProfileManager& page) {
    velmora::GameObject* root = view.Find("Recovery");
    if (root == nullptr) {
        return nullptr;
    }
    auto& section = root->AddComponent<ProfileRecoverySection>();
    view.Bind("Recovery Code", section.codeText)
        .Bind("Copy Code Button", section.copyButton)
        .Bind("Recovery Help", section.helpText)
        .Bind("Recovery Status", section.statusText)
        .Bind("Recovery Busy", section.busyView)
        .Bind("Make Code Button", section.makeButton)
        .Bind("Enter Code Button", section.enterButton);
    section.page = velmora::Ref<MyProfileManager>(&page);
    const velmora::Ref<ProfileRecoverySection> self(&section);
    const auto wire = [&self](const velmora::Ref<velmora::ui::Button>& button,
                              velmora::Event<>::Subscription& subscription,
                              void (ProfileRecoverySection::*action)()) {
        if (button) {
            subscription = button->onClick.Subscribe([self, action] {
                if (self) {
                    (self.get()->*action)();
                }
            });
        }
    };
    wire(section.makeButton, section.makeClick_, &ProfileRecoverySection::MakeCodeClicked);
    wire(section.copyButton, section.copyClick_, &ProfileRecoverySection::CopyCodeClicked);
    wire(section.enterButton, section.enterClick_, &ProfileRecoverySection::EnterCodeClicked);
    section.Listen();
    return &section;
}

void ProfileRecoverySection::Listen() {
    // For the section's whole life: a sign-in with a code ends even while the page is hidden.
    languageChanged_ = velmora::LocalizationService::OnLanguageChanged.Subscribe(
        [this](const std::string&) { ShowTexts(); });
    loginFailed_ =
        GameServicesClient::Current().OnUserLoginFailed.Subscribe([this] { OnLoginFailed(); });
    initialized_ = GameServicesManager::OnGameServicesInitialized.Subscribe([this] {
        if (state_ == State::SigningIn) {
            loggedIn_ = true;
        } else if (state_ == State::SignedOut && gameObject().activeInHierarchy()) {
            Refresh();
        }
    });
    completed_ = GameServicesManager::OnGameServicesCompletedTasks.Subscribe(
        [this](bool successful) { OnCompleted(successful); });
}

void ProfileRecoverySection::OnEnable() {
    if (state_ == State::SigningIn) {
        ShowTexts();
        return;
    }
    statusTerm_ = {};
    Refresh();
}

void ProfileRecoverySection::OnDisable() {
    // The code leaves the screen with the page; a later visit asks the services again.
    if (state_ != State::SigningIn) {
        Enter(State::SignedOut);
    }
}

void ProfileRecoverySection::Refresh() {
    if (!GameServicesManager::IsInitialized()) {
        Enter(State::SignedOut);
        return;
    }
    const std::string kept = GameServicesManager::RecoveryCode();
    if (kept.empty()) {
        Enter(State::Ready);
        return;
    }
    Enter(State::Checking);
    GameServicesClient::Current().IsRecoveryCodeUsable(
        kept,
        [self = velmora::Ref<ProfileRecoverySection>(this), kept](bool usable, std::string error) {
            if (!error.empty()) {
                Log::Warning("ProfileRecoverySection | Check | " + error);
            } else if (!usable && GameServicesManager::RecoveryCode() == kept) {
                // Used on another device, or replaced: it would only mislead.
                PreferenceStore::Current().SetString(GameServicesManager::RECOVERY_CODE_KEY, "");
                Log::Info("[ProfileRecoverySection] The kept recovery code is no longer usable");
            }
            if (!self || self->state_ != State::Checking) {
                return;
            }
            // A code the services could not confirm is not shown: it may be one already used.
            if (error.empty() && usable) {
                self->ShowCode(kept);
            } else {
                self->Enter(State::Ready);
            }
        });
}

void ProfileRecoverySection::MakeCodeClicked() {
    if (state_ != State::Ready && state_ != State::ShowingCode) {
        return;
    }
    statusTerm_ = {};
    Enter(State::Making);
    GameServicesClient::Current().CreateRecoveryCode(
        [self = velmora::Ref<ProfileRecoverySection>(this)](std::string code, std::string error) {
            if (!error.empty() || code.empty()) {
                Log::Warning("ProfileRecoverySection | MakeCode | " +
                             (error.empty() ? std::string("no code came back") : error));
                if (self && self->state_ == State::Making) {
                    self->Enter(State::Ready);
                    self->ShowStatus(MAKE_FAILED_TERM);
                }
                return;
            }
            // Kept so that a later visit shows it again while it can still be used.
            PreferenceStore::Current().SetString(GameServicesManager::RECOVERY_CODE_KEY, code);
            Log::Info("[ProfileRecoverySection] A new recovery code is shown");
            if (self && self->state_ == State::Making) {
                self->ShowCode(code);
            }
        });
}

void ProfileRecoverySection::CopyCodeClicked() {
    if (state_ != State::ShowingCode || shownCode_.empty()) {
        return;
    }
    if (velmora::Clipboard::Current().SetText(shownCode_)) {
        ShowStatus(COPIED_TERM);
    }
}

void ProfileRecoverySection::EnterCodeClicked() {
    if (state_ != State::Ready && state_ != State::ShowingCode) {
        return;
    }
    PopupManager* popups = PopupManager::Instance();
    if (popups == nullptr) {
        Log::Warning("ProfileRecoverySection | EnterCode | no popup manager in this scene");
        return;
    }
    InputPopup::InputPopupData popup;
    popup.title = QUARVEN::UISystem::Translate(ENTER_TITLE_TERM);
    popup.helpBoxTitle = QUARVEN::UISystem::Translate(ENTER_HELP_TERM);
    popup.inputFieldHintTitle = "12-ABCD-EFGH-JKMN-PQRS";
    popup.inputFieldMinCharactersCount = 1;
    popup.inputFieldMaxCharactersCount = MAX_CODE_LENGTH;
    popup.onPopupConfirm =
        [self = velmora::Ref<ProfileRecoverySection>(this)](const std::string& typed) {
            if (self) {
                self->SignInWithCode(typed);
            }
        };
    popups->ShowInputPopup(popup);
}

void ProfileRecoverySection::SignInWithCode(const std::string& typed) {
    const std::string code = Trimmed(typed);
    GameServicesManager* manager = GameServicesManager::Instance();
    if (code.empty() || manager == nullptr) {
        ShowStatus(WRONG_CODE_TERM);
        return;
    }
    statusTerm_ = {};
    loggedIn_ = false;
    Enter(State::SigningIn);
    manager->SignInWithRecoveryCode(code);
}

void ProfileRecoverySection::OnLoginFailed() {
    if (state_ != State::SigningIn) {
        return;
    }
    Refresh();
    ShowStatus(WRONG_CODE_TERM);
}

void ProfileRecoverySection::OnCompleted(bool successful) {
    if (state_ != State::SigningIn || !loggedIn_) {
        return;
    }
    // The synchronisation after the sign-in merged both devices' progress: the page shows it.
    if (page) {
        page->SetupProfile();
    }
    Enter(GameServicesManager::IsInitialized() ? State::Ready : State::SignedOut);
    ShowStatus(successful ? MOVED_TERM : SYNC_LATER_TERM);
}

void ProfileRecoverySection::Enter(State state) {
    state_ = state;
    if (state != State::ShowingCode) {
        shownCode_.clear();
    }
    const bool waiting =
        state == State::Checking || state == State::Making || state == State::SigningIn;
    const bool canAct = state == State::Ready || state == State::ShowingCode;
    Enable(makeButton, canAct);
    Enable(enterButton, canAct);
    if (copyButton) {
        copyButton->gameObject().SetActive(state == State::ShowingCode);
    }
    if (codeText) {
        codeText->gameObject().SetActive(state == State::ShowingCode);
        codeText->SetText(shownCode_);
    }
    if (busyView) {
        busyView->SetActive(waiting);
    }
    ShowTexts();
}

void ProfileRecoverySection::ShowCode(const std::string& code) {
    shownCode_ = code;
    Enter(State::ShowingCode);
}

void ProfileRecoverySection::ShowStatus(std::string_view term) {
    statusTerm_ = term;
    ShowTexts();
}

void ProfileRecoverySection::ShowTexts() {
    const std::string_view help = state_ == State::SignedOut     ? SIGNED_OUT_TERM
                                  : state_ == State::ShowingCode ? CODE_TERM
                                                                 : READY_TERM;
    Show(helpText, QUARVEN::UISystem::Translate(help));
    const bool waiting =
        state_ == State::Checking || state_ == State::Making || state_ == State::SigningIn;
    if (statusText) {
        statusText->gameObject().SetActive(!waiting && !statusTerm_.empty());
        statusText->SetText(statusTerm_.empty() ? std::string()
                                                : QUARVEN::UISystem::Translate(statusTerm_));
    }
}
