// QuitConfirmation: the popup built from its description (a dimmed screen, one card with the
// question and the two answers) and its answers.
#include "ui/QuitConfirmation.h"

#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"
#include "ui/ButtonScaleAnimator.h"

namespace QUARVEN::UISystem {

namespace {

using velmora::ui::Button;
using velmora::ui::ViewBinding;
using velmora::ui::ViewLibrary;

constexpr std::string_view SCREEN = "QuitConfirmation";

}  // namespace

QuitConfirmation* QuitConfirmation::Current() {
    return velmora::Object::FindObjectOfType<QuitConfirmation>();
}

QuitConfirmation& QuitConfirmation::Show() {
    if (QuitConfirmation* shown = Current()) {
        return *shown;
    }
    velmora::GameObject* root = ViewLibrary::Instantiate(SCREEN, nullptr);
    if (root == nullptr) {
        // Without its file there is no question to ask: the back key leaves at once.
        velmora::Log::Error("[QuitConfirmation] The popup has no description; quitting directly");
        velmora::Application::Quit();
        root = &velmora::ui::UiFactory::CreateCanvas(OBJECT_NAME, SORTING_ORDER).gameObject();
    }
    root->SetActive(false);
    auto& popup = root->AddComponent<QuitConfirmation>();
    if (const auto description = ViewLibrary::Load(SCREEN)) {
        ViewBinding bind(*root, *description);
        const auto answer = [&](const char* name, void (QuitConfirmation::*chosen)()) {
            if (Button* button = bind.Get<Button>(name)) {
                button->gameObject().AddComponent<ButtonScaleAnimator>();
                popup.clicks_.push_back(
                    button->onClick.Subscribe([&popup, chosen] { (popup.*chosen)(); }));
            }
        };
        answer("Yes Button", &QuitConfirmation::Confirm);
        answer("No Button", &QuitConfirmation::Cancel);
    }

    root->SetActive(true);
    return popup;
}

void QuitConfirmation::Confirm() {
    velmora::Log::Info("[QuitConfirmation] The player quits the game");
    velmora::Application::Quit();
}

void QuitConfirmation::Cancel() {
    gameObject().SetActive(false);
    velmora::Object::Destroy(gameObject());
}

void QuitConfirmation::OnEnable() {
    back_ = BackNavigation::Register(BackLayer::Popup, [this] {
        Cancel();
        return true;
    });
}

void QuitConfirmation::OnDisable() {
    back_.Reset();
}

}  // namespace QUARVEN::UISystem
