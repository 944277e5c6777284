// The update screen: its template and its two buttons.
#include "meta/GameUpdateScreen.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/ViewKit.h"

using velmora::GameObject;
using velmora::ui::Button;

void GameUpdateScreen::RegisterTemplate(const std::string& path) {
    velmora::Templates::Register(path, [path](velmora::Transform* parent) -> GameObject& {
        GameObject* root = velmora::ui::ViewLibrary::Instantiate(SCREEN, parent);
        const auto description = velmora::ui::ViewLibrary::Load(SCREEN);
        if (root == nullptr || !description) {
            velmora::Log::Error("[GameUpdateScreen] The update screen has no description");
            GameObject& empty = GameObject::Create(path, parent);
            empty.AddComponent<GameUpdateScreen>();
            return empty;
        }
        auto& screen = root->AddComponent<GameUpdateScreen>();
        velmora::ui::ViewBinding view(*root, *description);
        view.Bind("Update Later Button", screen.updateLaterButton)
            .Bind("Title", screen.titleText)
            .Bind("Message", screen.messageText);
        GameUpdateScreen* self = &screen;
        if (auto* update = view.Get<Button>("Update Button")) {
            update->gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
            update->onClick.Add([self] { self->OpenStorePage(); });
        }
        if (auto* later = view.Get<Button>("Update Later Button")) {
            later->clickKind = velmora::ui::ClickKind::Cancel;
            later->gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
            later->onClick.Add([self] { self->OnUpdateLaterButtonClicked(); });
        }
        return *root;
    });
}

void GameUpdateScreen::OnEnable() {
    back_ =
        QUARVEN::UISystem::BackNavigation::Register(QUARVEN::UISystem::BackLayer::Popup, [this] {
            if (canSkipUpdate) {
                OnUpdateLaterButtonClicked();
            }
            // A forced update holds the press: nothing behind the screen may take it.
            return true;
        });
}

void GameUpdateScreen::OnDisable() {
    back_.Reset();
}

void GameUpdateScreen::OpenStorePage() {
    velmora::UrlOpener::Current().OpenURL(urlLinkToUpdate);
}

void GameUpdateScreen::OnUpdateLaterButtonClicked() {
    velmora::Object::Destroy(gameObject());
}

void GameUpdateScreen::SetCanSkipUpdate(bool canSkip) {
    canSkipUpdate = canSkip;
    if (updateLaterButton) {
        updateLaterButton->SetActive(canSkip);
    }
    if (titleText) {
        titleText->SetText(
            QUARVEN::UISystem::Upper(canSkip ? "Update available" : "Update required"));
    }
    if (messageText) {
        messageText->SetText(QUARVEN::UISystem::Translate(
            canSkip ? "A new version of Velmora is ready in the store."
                    : "This version of Velmora is too old. Update it to go on playing."));
    }
}

void GameUpdateScreen::SetLinkToUpdate(const std::string& linkURL) {
    urlLinkToUpdate = linkURL;
}
