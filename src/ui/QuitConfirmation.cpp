// QuitConfirmation: the popup's build in the game's look (a dimmed screen, one card with the
// question and the two answers) and its answers.
#include "ui/QuitConfirmation.h"

#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/ViewKit.h"

namespace QUARVEN::UISystem {

namespace {

using velmora::Vector2;
using velmora::ui::Button;
using velmora::ui::Image;
using velmora::ui::Text;
using velmora::ui::UiFactory;
using velmora::ui::UiTheme;

constexpr Vector2 CARD_SIZE{1000.0F, 440.0F};
constexpr Vector2 ANSWER_SIZE{380.0F, 104.0F};

Button& Answer(const char* name, velmora::Transform& card, std::string_view term, bool primary,
               float x) {
    const UiTheme::Palette& palette = UiTheme::palette();
    Button& button = UiFactory::CreateButton(name, card, Upper(term));
    if (!primary) {
        button.GetComponent<Image>()->SetColor(palette.surfaceRaised);
        if (velmora::Transform* label = button.transform().Find("Text")) {
            label->gameObject().GetComponent<Text>()->SetColor(palette.text);
        }
    }
    button.gameObject().AddComponent<ButtonScaleAnimator>();
    Place(*button.GetComponent<velmora::ui::RectTransform>(), {0.5F, 0.0F}, {0.5F, 0.0F},
          {x, 56.0F}, ANSWER_SIZE);
    return button;
}

}  // namespace

QuitConfirmation* QuitConfirmation::Current() {
    return velmora::Object::FindObjectOfType<QuitConfirmation>();
}

QuitConfirmation& QuitConfirmation::Show() {
    if (QuitConfirmation* shown = Current()) {
        return *shown;
    }
    const UiTheme::Palette& palette = UiTheme::palette();
    velmora::ui::Canvas& canvas = UiFactory::CreateCanvas(OBJECT_NAME, SORTING_ORDER);
    velmora::GameObject& root = canvas.gameObject();
    root.SetActive(false);
    auto& popup = root.AddComponent<QuitConfirmation>();

    // The dimmed screen takes every touch, so nothing under the question reacts.
    Image& shade = UiFactory::CreateImage("Shade", root.transform(), palette.overlay);
    shade.rectTransform().Stretch();
    Image& card = UiFactory::CreatePanel("Card", root.transform(), palette.surface);
    PlaceAt(card.rectTransform(), {0.5F, 0.5F}, {0.0F, 0.0F}, CARD_SIZE);
    Text& title =
        AddWrappedText("Title", card.transform(), Upper("Quit the game?"), UiTheme::type().title,
                       velmora::ui::TextAnchor::MiddleCenter, true);
    Place(title.rectTransform(), {0.5F, 1.0F}, {0.5F, 1.0F}, {0.0F, -70.0F},
          {CARD_SIZE.x - 96.0F, 120.0F});
    Button& yes = Answer("Yes Button", card.transform(), "Yes", false, -220.0F);
    Button& no = Answer("No Button", card.transform(), "No", true, 220.0F);
    popup.clicks_.push_back(yes.onClick.Subscribe([&popup] { popup.Confirm(); }));
    popup.clicks_.push_back(no.onClick.Subscribe([&popup] { popup.Cancel(); }));

    root.SetActive(true);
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
