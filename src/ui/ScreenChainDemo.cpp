// The demo screen chain: four screens from one description, wired with name buttons and back
// buttons.
#include "ui/ScreenChainDemo.h"

#include <string>
#include <string_view>
#include <utility>  // std::pair

#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"
#include "ui/AlertManager.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/InputPopup.h"
#include "ui/NavigationButtons.h"
#include "ui/PopupManager.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/UiTemplates.h"
#include "ui/ViewKit.h"

namespace QUARVEN::UISystem {

namespace {

using velmora::GameObject;
using velmora::ui::Button;
using velmora::ui::Text;
using velmora::ui::ViewBinding;
using velmora::ui::ViewLibrary;

constexpr std::string_view SCREEN = "ScreenChainDemo";

// Each screen and the one its main button opens by name: C opens A again, so that A's previous
// screen becomes C.
constexpr std::pair<const char*, const char*> CHAIN[] = {
    {"Main Screen", "Screen A"},
    {"Screen A", "Screen B"},
    {"Screen B", "Screen C"},
    {"Screen C", "Screen A"},
};

void WireMainScreen(ViewBinding& bind) {
    Button* name = bind.Get<Button>("Name Button");
    Button* alert = bind.Get<Button>("Alert Button");
    Text* body = bind.Get<Text>("Main Screen/Card/Body");
    if (name == nullptr || alert == nullptr || body == nullptr) {
        return;
    }
    velmora::Ref<Text> shown = *body;
    // The subscriptions live as long as the buttons: the event is the button's own.
    name->onClick.Add([shown] {
        PopupManager* popups = PopupManager::Instance();
        if (popups == nullptr) {
            return;
        }
        InputPopup::InputPopupData data;
        data.title = Upper("Change your Nickname");
        data.helpBoxTitle = Translate("Your Nickname should contain x letters");
        data.inputFieldHintTitle = Translate("Enter your nickname");
        data.inputFieldMinCharactersCount = 1;
        data.inputFieldMaxCharactersCount = 20;
        data.onPopupConfirm = [shown](const std::string& text) {
            if (shown) {
                shown->SetText(text);
            }
        };
        popups->ShowInputPopup(data);
    });
    alert->onClick.Add([] {
        if (AlertManager* alerts = AlertManager::Instance()) {
            alerts->showAlert("Saved to the cloud");
        }
    });
}

}  // namespace

GameObject& BuildScreenChainDemo() {
    RegisterUiTemplates();
    GameObject& root = velmora::ui::UiFactory::CreateCanvas("UI Manager").gameObject();
    // Built inactive so that the manager finds every screen when it wakes.
    root.SetActive(false);
    auto& manager = root.AddComponent<UIManager>();
    manager.enableSystemBackPress = true;
    const auto description = ViewLibrary::Load(SCREEN);
    if (description && ViewLibrary::InstantiateInto(SCREEN, root)) {
        ViewBinding bind(root, *description);
        for (const auto& [name, next] : CHAIN) {
            GameObject* screen = bind.Find(name);
            if (screen == nullptr) {
                continue;
            }
            UIScreen& shown = screen->AddComponent<UIScreen>();
            if (manager.mainScreen == nullptr) {
                manager.mainScreen = &shown;
            }
            for (Button* button : screen->GetComponentsInChildren<Button>(true)) {
                button->gameObject().AddComponent<ButtonScaleAnimator>();
                const std::string& buttonName = button->gameObject().name;
                if (buttonName == "Next Button") {
                    button->gameObject().AddComponent<UIScreenByName>().screenName = next;
                } else if (buttonName == "Back Button") {
                    button->gameObject().AddComponent<UIBackButton>();
                }
            }
        }
        WireMainScreen(bind);
    }
    root.SetActive(true);
    velmora::Object::Instantiate(POPUP_MANAGER);
    velmora::Object::Instantiate(ALERT_BANNER);
    return root;
}

}  // namespace QUARVEN::UISystem
