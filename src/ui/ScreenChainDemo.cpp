// The demo screen chain: four themed screens wired with name buttons and back buttons.
#include "ui/ScreenChainDemo.h"

#include <string>
#include <string_view>

#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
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
using velmora::Transform;
using velmora::Vector2;
using velmora::ui::Button;
using velmora::ui::Image;
using velmora::ui::RectTransform;
using velmora::ui::Text;
using velmora::ui::UiFactory;
using velmora::ui::UiTheme;

struct ScreenDefinition {
    const char* name;
    const char* titleTerm;
    const char* bodyTerm;
    // The screen its main button opens by name; empty: none.
    const char* next;
    const char* nextTerm;
};

constexpr ScreenDefinition SCREENS[] = {
    {"Main Screen", "Main Menu", "Open the screens one after another, then go back.", "Screen A",
     "Open A"},
    {"Screen A", "Screen A", "The first screen of the chain.", "Screen B", "Open B"},
    {"Screen B", "Screen B", "The second screen of the chain.", "Screen C", "Open C"},
    {"Screen C", "Screen C", "Opening A again from here makes C its previous screen.", "Screen A",
     "Open A"},
};

void Stretch(RectTransform& rect) {
    rect.SetAnchors(Vector2::Zero, Vector2::One);
    rect.SetPivot({0.5F, 0.5F});
    rect.SetOffsetMin(Vector2::Zero);
    rect.SetOffsetMax(Vector2::Zero);
}

// Places a rect by its centre relative to the parent's top centre, y growing downwards.
void PlaceFromTop(RectTransform& rect, float x, float centreY, Vector2 size) {
    rect.SetAnchors({0.5F, 1.0F}, {0.5F, 1.0F});
    rect.SetPivot({0.5F, 0.5F});
    rect.SetAnchoredPosition({x, -centreY});
    rect.SetSizeDelta(size);
}

Button& MenuButton(const std::string& name, Transform& parent, std::string_view term, float centreY,
                   bool primary) {
    Button& button = UiFactory::CreateButton(name, parent, Upper(term));
    PlaceFromTop(*button.GetComponent<RectTransform>(), 0.0F, centreY, {560.0F, 112.0F});
    if (!primary) {
        button.GetComponent<Image>()->SetColor(UiTheme::palette().surfaceRaised);
        if (Transform* label = button.transform().Find("Text")) {
            label->gameObject().GetComponent<Text>()->SetColor(UiTheme::palette().text);
        }
    }
    button.gameObject().AddComponent<ButtonScaleAnimator>();
    return button;
}

UIScreen& BuildScreen(const ScreenDefinition& definition, Transform& parent, bool isMain) {
    const UiTheme::Palette& palette = UiTheme::palette();
    const UiTheme::TypeScale& type = UiTheme::type();
    Image& background = UiFactory::CreateImage(definition.name, parent, palette.background);
    Stretch(background.rectTransform());
    GameObject& object = background.gameObject();
    object.AddComponent<velmora::ui::CanvasGroup>();

    Image& header = UiFactory::CreateImage("Header", object.transform(), palette.surface);
    header.rectTransform().SetAnchors({0.0F, 1.0F}, {1.0F, 1.0F});
    header.rectTransform().SetPivot({0.5F, 1.0F});
    header.rectTransform().SetSizeDelta({0.0F, 160.0F});
    Text& title = UiFactory::CreateText("Title", header.transform(), Upper(definition.titleTerm),
                                        type.heading);
    title.SetFontStyle(Text::FontStyle::Bold);
    Stretch(title.rectTransform());

    Image& card = UiFactory::CreatePanel("Card", object.transform(), palette.surface);
    PlaceFromTop(card.rectTransform(), 0.0F, 600.0F, {1000.0F, 640.0F});
    Text& body =
        UiFactory::CreateText("Body", card.transform(), Translate(definition.bodyTerm), type.body);
    body.SetColor(palette.textMuted);
    PlaceFromTop(body.rectTransform(), 0.0F, 110.0F, {880.0F, 140.0F});

    Button& next = MenuButton("Next Button", card.transform(), definition.nextTerm, 280.0F, true);
    next.gameObject().AddComponent<UIScreenByName>().screenName = definition.next;
    if (isMain) {
        Button& name = MenuButton("Name Button", card.transform(), "Enter Name", 420.0F, false);
        Button& alert = MenuButton("Alert Button", card.transform(), "Show Alert", 560.0F, false);
        velmora::Ref<Text> shown = body;
        // The subscriptions live as long as the buttons: the event is the button's own.
        name.onClick.Add([shown] {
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
        alert.onClick.Add([] {
            if (AlertManager* alerts = AlertManager::Instance()) {
                alerts->showAlert("Saved to the cloud");
            }
        });
    } else {
        Button& back = MenuButton("Back Button", card.transform(), "Back", 420.0F, false);
        back.gameObject().AddComponent<UIBackButton>();
    }
    return object.AddComponent<UIScreen>();
}

}  // namespace

GameObject& BuildScreenChainDemo() {
    RegisterUiTemplates();
    GameObject& root = UiFactory::CreateCanvas("UI Manager").gameObject();
    // Built inactive so that the manager finds every screen when it wakes.
    root.SetActive(false);
    UIScreen* mainScreen = nullptr;
    for (const ScreenDefinition& definition : SCREENS) {
        UIScreen& screen = BuildScreen(definition, root.transform(), mainScreen == nullptr);
        if (mainScreen == nullptr) {
            mainScreen = &screen;
        }
    }
    auto& manager = root.AddComponent<UIManager>();
    manager.mainScreen = mainScreen;
    manager.enableSystemBackPress = true;
    root.SetActive(true);
    velmora::Object::Instantiate(POPUP_MANAGER);
    velmora::Object::Instantiate(ALERT_BANNER);
    return root;
}

}  // namespace QUARVEN::UISystem
