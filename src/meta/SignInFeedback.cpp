// SignInFeedback: the busy icon, the close on success and the message on failure.
#include "meta/SignInFeedback.h"

#include "core/LoadingViewAnimatino.h"
#include "persistence/GameServicesManager.h"
#include "platform/localization/LocalizationService.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

void SignInFeedback::OnEnable() {
    waiting_ = false;
    ShowBusy(false);
    if (failedMessage) {
        failedMessage->gameObject().SetActive(false);
    }
}

void SignInFeedback::SignInStarted() {
    waiting_ = true;
    waitedSeconds_ = 0.0F;
    if (failedMessage) {
        failedMessage->gameObject().SetActive(false);
    }
    ShowBusy(true);
}

void SignInFeedback::Update() {
    if (!waiting_) {
        return;
    }
    if (GameServicesManager::IsInitialized()) {
        waiting_ = false;
        ShowBusy(false);
        if (view) {
            view->SetActive(false);
        }
        return;
    }
    waitedSeconds_ += velmora::Time::unscaledDeltaTime();
    if (waitedSeconds_ < WAIT_SECONDS) {
        return;
    }
    waiting_ = false;
    velmora::Log::Warning("[SignInFeedback] not signed in after " + std::to_string(WAIT_SECONDS) +
                          " s");
    ShowBusy(false);
    if (failedMessage) {
        failedMessage->SetText(
            velmora::LocalizationService::Instance().GetTranslation(FAILED_TERM));
        failedMessage->gameObject().SetActive(true);
    }
}

void SignInFeedback::ShowBusy(bool busy) {
    if (signInButton) {
        signInButton->gameObject().SetActive(!busy);
    }
    if (LoadingViewAnimatino* icon = busyIcon.get()) {
        icon->gameObject().SetActive(busy);
        if (busy) {
            icon->StartAnimation();
        } else {
            icon->StopAnimation();
        }
    }
}
