// The cloud synchronisation's status overlay.
#include "persistence/GameServicesScreen.h"

#include "platform/localization/LocalizationService.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"
#include "ui/widgets/UIAnimatorV2.h"

namespace {

constexpr std::string_view SCREEN = "GameServicesScreen";

}  // namespace

std::string_view GameServicesScreen::MessageName(Message message) {
    switch (message) {
        case Message::SigningIn:
            return "SigningIn";
        case Message::SignInFail:
            return "SignInFail";
        case Message::SignInSuccess:
            return "SignInSuccess";
        case Message::FetchingGameData:
            return "FetchingGameData";
        case Message::UploadingGameData:
            return "UploadingGameData";
        case Message::ApplyingData:
            return "ApplyingData";
        case Message::Success:
            return "Success";
        case Message::Fail:
            return "Fail";
    }
    return "Fail";
}

void GameServicesScreen::SetMessage(Message message,
                                    const std::optional<std::string>& additionalData) {
    Open();
    std::string text =
        velmora::LocalizationService::Instance().GetTranslation(MessageName(message));
    if (additionalData) {
        text += " | " + *additionalData;
    }
    // Scripts and bug reports read the overlay's messages from the log too.
    velmora::Log::Info("[GameServicesScreen] " + std::string(MessageName(message)) +
                       (additionalData ? " | " + *additionalData : std::string()));
    if (messageView) {
        messageView->SetText(text);
    }
}

void GameServicesScreen::Open() {
    // A message that comes while the overlay is closing keeps it up.
    if (QUARVEN::UIAnimatorV2* animator = closingUIAnimator.get()) {
        // Killed, not completed: completing would hide the overlay.
        animator->alphaTween.Kill();
        if (auto* group = animator->GetComponent<velmora::ui::CanvasGroup>()) {
            group->SetAlpha(1.0F);
        }
    }
    if (canvas && !canvas->activeSelf()) {
        canvas->SetActive(true);
    }
}

void GameServicesScreen::Close() {
    velmora::Log::Info("GAMESERVICES: Closing Game Services Screen.");
    if (QUARVEN::UIAnimatorV2* animator = closingUIAnimator.get()) {
        animator->PlayAnimation(closingAnimationIndex);
    }
}

GameServicesScreen& GameServicesScreen::Build(velmora::Transform& parent) {
    velmora::GameObject* root = velmora::ui::ViewLibrary::Instantiate(SCREEN, &parent);
    if (root == nullptr) {
        root = &velmora::GameObject::Create(std::string(SCREEN), &parent);
    }
    auto& screen = root->AddComponent<GameServicesScreen>();
    screen.canvas = velmora::Ref<velmora::GameObject>(root);
    if (const auto description = velmora::ui::ViewLibrary::Load(SCREEN)) {
        velmora::ui::ViewBinding(*root, *description).Bind("Status/Message", screen.messageView);
    }
    auto& animator = root->AddComponent<QUARVEN::UIAnimatorV2>();
    animator.ignoreTimeScale = true;
    animator.animateOnEnable = false;
    QUARVEN::UIAnimatorV2::Animation& hide = animator.animations.emplace_back();
    hide.alpha.animate = true;
    hide.alpha.startDelay = CLOSING_DELAY_SECONDS;
    hide.alpha.from = 1.0F;
    hide.alpha.to = 0.0F;
    const velmora::Ref<velmora::GameObject> overlay = screen.canvas;
    hide.alpha.OnAnimationEnd.Add([overlay] {
        if (overlay) {
            overlay->SetActive(false);
        }
    });
    screen.closingUIAnimator = velmora::Ref<QUARVEN::UIAnimatorV2>(&animator);
    screen.closingAnimationIndex = 0;
    root->SetActive(false);
    return screen;
}
