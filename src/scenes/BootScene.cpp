// Builds the boot scene: the night-road backdrop of the game's loading art, the age form on a
// card in the middle, the loading view that carries the GameLoader, the boot controller wired to
// both, and the persistent managers (ads, settings, analytics).
#include "scenes/BootScene.h"

#include <string>

#include "core/GameManager.h"
#include "core/LoadingView.h"
#include "core/ViewArt.h"
#include "platform/localization/LocalizationService.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/text/TextCase.h"  // velmora::ToUpper
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "scenes/InterfaceSounds.h"
#include "services/AdManager.h"
#include "services/AgeController.h"
#include "services/AnalyticsManager.h"
#include "services/FirstScene.h"

namespace velmora::scenes {

namespace {

using namespace ViewArt;

using ui::Button;
using ui::Canvas;
using ui::Image;
using ui::InputField;
using ui::RectTransform;
using ui::Sprite;
using ui::Text;
using ui::TextAnchor;
using ui::UiFactory;
using ui::UiTheme;

// The widest age the field takes: 3 digits.
constexpr int AGE_CHARACTER_LIMIT = 3;

class BootAnnouncer final : public Component {
public:
    void Start() override { Log::Info("BootScene | Start | the boot scene is running"); }
};

std::string Term(std::string_view term) {
    return LocalizationService::Instance().GetTranslation(term);
}

// A car seen from above, driving to the right (or, turned, to the left), its headlamps' beam
// on the road ahead.
void Car(Transform& parent, const std::string& name, Color paint, float x, float y,
         bool facingLeft = false) {
    const float ahead = facingLeft ? -1.0F : 1.0F;
    Glow(parent, name + "Beam", WithAlpha(UiTheme::palette().warning, 0.22F), x + ahead * 190.0F, y,
         300.0F, 150.0F);
    CarFromAbove(parent, name, paint, x, y, facingLeft ? 180.0F : 0.0F);
}

// The night road along the bottom of the screen, a car heading for the row of bays below it.
void BuildBackdrop(Transform& art) {
    const UiTheme::Palette& palette = UiTheme::palette();
    Glow(art, "TitleGlow", WithAlpha(palette.accent, 0.20F), 0.0F, 420.0F, 1400.0F, 420.0F);
    Text& title = UiFactory::CreateText("GameTitle", art, "VELMORA", 104, TextAnchor::MiddleCenter);
    title.SetFontStyle(Text::FontStyle::Bold);
    title.SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
    PlaceCentre(title.rectTransform(), 0.0F, 430.0F, 1000.0F, 140.0F);
    Panel(art, "TitleUnderline", palette.accent, 0.0F, 356.0F, 140.0F, 8.0F);

    Image& road = UiFactory::CreateImage("Road", art, ASPHALT);
    road.raycastTarget = false;
    PlaceBand(road.rectTransform(), -400.0F, 190.0F);
    const Color kerb = WithAlpha(palette.textMuted, 0.35F);
    for (const float edge : {-302.0F, -498.0F}) {
        Image& line = UiFactory::CreateImage("Kerb", art, kerb);
        line.raycastTarget = false;
        PlaceBand(line.rectTransform(), edge, 6.0F);
    }
    const Color dash = WithAlpha(palette.warning, 0.85F);
    for (int i = -5; i <= 5; ++i) {
        Panel(art, "Dash" + std::to_string(i + 5), dash, static_cast<float>(i) * 220.0F, -400.0F,
              110.0F, 12.0F);
    }
    Car(art, "PlayerCar", palette.accent, -640.0F, -350.0F);
    Car(art, "OncomingCar", WithAlpha(palette.danger, 0.85F), 560.0F, -450.0F, true);
}

// The age form on its card: title, hint, the three-digit field, the submit button, a note.
AgeController& BuildAgeForm(Transform& parent) {
    const UiTheme::Palette& palette = UiTheme::palette();
    const UiTheme::TypeScale& type = UiTheme::type();
    Image& card = UiFactory::CreatePanel("AgeContent", parent, WithAlpha(palette.surface, 0.96F));
    PlaceCentre(card.rectTransform(), 0.0F, 6.0F, 860.0F, 660.0F);
    Transform& at = card.transform();

    Text& title =
        UiFactory::CreateText("Title", at, ToUpper(Term("How old are you?")), type.heading);
    title.SetFontStyle(Text::FontStyle::Bold);
    PlaceCentre(title.rectTransform(), 0.0F, 230.0F, 780.0F, 84.0F);
    Panel(at, "TitleUnderline", palette.accent, 0.0F, 174.0F, 96.0F, 8.0F);
    Text& hint = UiFactory::CreateText("Hint", at, Term("Enter your age to continue"), type.body);
    hint.SetColor(palette.textMuted);
    PlaceCentre(hint.rectTransform(), 0.0F, 126.0F, 780.0F, 52.0F);

    InputField& field = UiFactory::CreateInputField("AgeInput", at, Term("Your age"));
    PlaceCentre(*field.GetComponent<RectTransform>(), 0.0F, 30.0F, 340.0F, 120.0F);
    field.SetContentType(InputField::ContentType::IntegerNumber);
    field.SetCharacterLimit(AGE_CHARACTER_LIMIT);
    for (Text* text : {field.textComponent(), dynamic_cast<Text*>(field.placeholder())}) {
        if (text != nullptr) {
            text->SetAlignment(TextAnchor::MiddleCenter);
        }
    }
    if (Text* text = field.textComponent()) {
        text->SetFontSize(type.heading);
        text->SetFontStyle(Text::FontStyle::Bold);
    }

    // Between the field and the button: why the button stays grey for what was typed.
    Text& errorAlert =
        UiFactory::CreateText("ErrorAlert", at, Term("Enter an age from 3 to 120"), type.caption);
    errorAlert.SetColor(palette.danger);
    PlaceCentre(errorAlert.rectTransform(), 0.0F, -58.0F, 780.0F, 44.0F);
    errorAlert.gameObject().SetActive(false);

    Button& submit = UiFactory::CreateButton("SubmitButton", at, ToUpper(Term("Submit")));
    PlaceCentre(*submit.GetComponent<RectTransform>(), 0.0F, -150.0F, 480.0F, 104.0F);

    Text& note = UiFactory::CreateText(
        "Note", at, Term("We ask only once, so the ads you see suit your age."), type.caption);
    note.SetColor(palette.textMuted);
    PlaceCentre(note.rectTransform(), 0.0F, -254.0F, 780.0F, 76.0F);

    auto& controller = card.gameObject().AddComponent<AgeController>();
    controller.submitButton = submit;
    controller.inputField = field;
    controller.errorAlert = errorAlert;
    return controller;
}

}  // namespace

void BuildBootScene() {
    PlaceInterfaceSounds();
    GameObject& boot = GameObject::Create("Boot");
    boot.AddComponent<BootAnnouncer>();
    GameObject::Create("AdManager").AddComponent<AdManager>();
    GameObject::Create("GameManager").AddComponent<GameManager>();
    GameObject::Create("AnalyticsManager").AddComponent<AnalyticsManager>();

    Canvas& canvas = UiFactory::CreateCanvas("BootCanvas");
    Image& background = UiFactory::CreateImage("Background", canvas.transform(), Color::White);
    background.SetSprite(NightSkySprite());
    background.rectTransform().Stretch();
    BuildBackdrop(background.transform());
    AgeController& form = BuildAgeForm(background.transform());
    // Shown by FirstScene only when no age is stored, so a stored age never flashes the form.
    form.gameObject().SetActive(false);
    RectTransform& popups = UiFactory::CreateRect("Popups", canvas.transform());
    popups.Stretch();

    GameObject& loaderView = BuildLoadingView(nullptr);

    auto& first = GameObject::Create("FirstScene").AddComponent<FirstScene>();
    first.ageContent = form.gameObject();
    first.gameLoaderCanvas = loaderView.GetComponent<Canvas>();
    first.popupsParent = popups.transform();
    form.firstSceneController = first;
}

}  // namespace velmora::scenes
