// The popup, alert and overlay templates, built from the interface factory in the game's look:
// raised rounded panels on the deep-blue palette, the accent for the main action, and the
// theme's type scale.
#include "ui/UiTemplates.h"

#include <string>

#include "core/LoadingViewAnimatino.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "ui/AlertManager.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/InputPopup.h"
#include "ui/PopupManager.h"
#include "ui/ViewKit.h"

namespace QUARVEN::UISystem {

namespace {

using velmora::GameObject;
using velmora::Transform;
using velmora::Vector2;
using velmora::ui::Button;
using velmora::ui::Canvas;
using velmora::ui::CanvasGroup;
using velmora::ui::Image;
using velmora::ui::InputField;
using velmora::ui::RectTransform;
using velmora::ui::Text;
using velmora::ui::TextAnchor;
using velmora::ui::UiFactory;
using velmora::ui::UiTheme;

// Overlays draw above every screen canvas of the scene.
constexpr int POPUP_SORTING_ORDER = 100;
constexpr int ALERT_SORTING_ORDER = 110;
constexpr float POPUP_WIDTH = 1040.0F;
constexpr float POPUP_HEIGHT = 560.0F;
constexpr float POPUP_Y = 40.0F;
constexpr float BANNER_HEIGHT = 120.0F;

void Stretch(RectTransform& rect) {
    rect.SetAnchors(Vector2::Zero, Vector2::One);
    rect.SetPivot({0.5F, 0.5F});
    rect.SetOffsetMin(Vector2::Zero);
    rect.SetOffsetMax(Vector2::Zero);
}

// Places a rect by its centre relative to the parent's top edge, y growing downwards.
void PlaceFromTop(RectTransform& rect, float centreY, Vector2 size) {
    rect.SetAnchors({0.5F, 1.0F}, {0.5F, 1.0F});
    rect.SetPivot({0.5F, 0.5F});
    rect.SetAnchoredPosition({0.0F, -centreY});
    rect.SetSizeDelta(size);
}

// A full-screen canvas under `parent` (a root when none), scaled for the 1920x1080 reference.
Canvas& OverlayCanvas(const std::string& name, Transform* parent, int sortingOrder) {
    if (parent == nullptr) {
        return UiFactory::CreateCanvas(name, sortingOrder);
    }
    RectTransform& rect = UiFactory::CreateRect(name, *parent);
    Stretch(rect);
    auto& canvas = rect.gameObject().AddComponent<Canvas>();
    canvas.overrideSorting = true;
    canvas.SetSortingOrder(sortingOrder);
    return canvas;
}

Button& PopupButton(const std::string& name, Transform& parent, std::string_view term, bool primary,
                    float x) {
    const UiTheme::Palette& palette = UiTheme::palette();
    Button& button = UiFactory::CreateButton(name, parent, Upper(term));
    auto& rect = *button.GetComponent<RectTransform>();
    rect.SetAnchors({0.5F, 0.0F}, {0.5F, 0.0F});
    rect.SetPivot({0.5F, 0.5F});
    rect.SetAnchoredPosition({x, 92.0F});
    rect.SetSizeDelta({400.0F, 104.0F});
    if (!primary) {
        button.GetComponent<Image>()->SetColor(palette.surfaceRaised);
        if (Transform* label = rect.transform().Find("Text")) {
            label->gameObject().GetComponent<Text>()->SetColor(palette.text);
        }
    }
    button.gameObject().AddComponent<ButtonScaleAnimator>();
    return button;
}

GameObject& BuildInputPopup(Transform* parent) {
    const UiTheme::Palette& palette = UiTheme::palette();
    const UiTheme::TypeScale& type = UiTheme::type();
    GameObject& root = GameObject::Create(std::string(PopupManager::INPUT_POPUP), parent);
    auto& rootRect = root.AddComponent<RectTransform>();
    rootRect.SetAnchors({0.5F, 0.5F}, {0.5F, 0.5F});
    rootRect.SetPivot({0.5F, 0.5F});
    rootRect.SetSizeDelta({POPUP_WIDTH, POPUP_HEIGHT});
    auto& group = root.AddComponent<CanvasGroup>();

    // A soft shadow under the panel lifts it off the dimmed screen.
    Image& shadow = UiFactory::CreatePanel("Shadow", root.transform(), {0.0F, 0.0F, 0.0F, 0.35F});
    Stretch(shadow.rectTransform());
    shadow.rectTransform().SetOffsetMin({-6.0F, -14.0F});
    shadow.rectTransform().SetOffsetMax({6.0F, -2.0F});
    shadow.raycastTarget = false;
    Image& panel = UiFactory::CreatePanel("Panel", root.transform(), palette.surface);
    Stretch(panel.rectTransform());
    Image& accent = UiFactory::CreateImage("Accent", panel.transform(), palette.accent);
    PlaceFromTop(accent.rectTransform(), 14.0F, {POPUP_WIDTH - 2.0F * velmora::ui::UiTheme::CORNER_RADIUS, 6.0F});
    accent.raycastTarget = false;

    Text& title = UiFactory::CreateText("Title", panel.transform(), "", type.title);
    title.SetFontStyle(Text::FontStyle::Bold);
    PlaceFromTop(title.rectTransform(), 86.0F, {POPUP_WIDTH - 96.0F, 72.0F});
    Text& help = UiFactory::CreateText("Help", panel.transform(), "", type.caption);
    help.SetColor(palette.textMuted);
    PlaceFromTop(help.rectTransform(), 160.0F, {POPUP_WIDTH - 96.0F, 56.0F});

    InputField& field = UiFactory::CreateInputField("Input Field", panel.transform(), "");
    PlaceFromTop(*field.GetComponent<RectTransform>(), 282.0F, {POPUP_WIDTH - 160.0F, 112.0F});

    Button& cancel = PopupButton("Cancel Button", panel.transform(), "Cancel", false, -230.0F);
    cancel.clickKind = velmora::ui::ClickKind::Cancel;
    Button& confirm = PopupButton("Confirm Button", panel.transform(), "Confirm", true, 230.0F);

    auto& popup = root.AddComponent<InputPopup>();
    popup.textTitle = title;
    popup.helpText = help;
    popup.inputField = field;
    popup.cancelButton = cancel;
    popup.confirmButton = confirm;
    popup.rectTransform = rootRect;
    popup.canvasGroup = group;
    popup.defaultYPosition = POPUP_Y;
    rootRect.SetAnchoredPosition({0.0F, POPUP_Y});
    return root;
}

GameObject& BuildAlertBanner(Transform* parent) {
    const UiTheme::Palette& palette = UiTheme::palette();
    Canvas& canvas = OverlayCanvas(std::string(ALERT_BANNER), parent, ALERT_SORTING_ORDER);
    RectTransform& banner = UiFactory::CreateRect("Banner", canvas.transform());
    banner.SetAnchors({0.5F, 1.0F}, {0.5F, 1.0F});
    banner.SetPivot({0.5F, 1.0F});
    banner.SetSizeDelta({1180.0F, BANNER_HEIGHT});
    Image& background = UiFactory::CreatePanel("Background", banner.transform(), palette.surfaceRaised);
    Stretch(background.rectTransform());
    background.raycastTarget = false;
    Image& stripe = UiFactory::CreateImage("Stripe", background.transform(), palette.warning);
    stripe.rectTransform().SetAnchors({0.0F, 0.0F}, {0.0F, 1.0F});
    stripe.rectTransform().SetPivot({0.0F, 0.5F});
    stripe.rectTransform().SetOffsetMin({28.0F, 24.0F});
    stripe.rectTransform().SetOffsetMax({36.0F, -24.0F});
    stripe.raycastTarget = false;
    Image& icon = UiFactory::CreateImage("Icon", background.transform(), palette.warning);
    icon.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Star));
    icon.rectTransform().SetAnchors({0.0F, 0.5F}, {0.0F, 0.5F});
    icon.rectTransform().SetPivot({0.5F, 0.5F});
    icon.rectTransform().SetAnchoredPosition({84.0F, 0.0F});
    icon.rectTransform().SetSizeDelta({56.0F, 56.0F});
    icon.raycastTarget = false;
    Text& text = UiFactory::CreateText("Title", background.transform(), "", UiTheme::type().body,
                                       TextAnchor::MiddleLeft);
    text.SetFontStyle(Text::FontStyle::Bold);
    Stretch(text.rectTransform());
    text.rectTransform().SetOffsetMin({136.0F, 0.0F});
    text.rectTransform().SetOffsetMax({-40.0F, 0.0F});

    auto& alert = banner.gameObject().AddComponent<AlertManager>();
    alert.title = text;
    alert.showingPositionY = -32;
    alert.hiddenPositionY = static_cast<int>(BANNER_HEIGHT) + 20;
    alert.alertStayDuration = 2.5F;
    alert.alertInAnimDuration = 0.35F;
    alert.alertOutAnimDuration = 0.3F;
    alert.canvas = canvas;
    banner.SetAnchoredPosition({0.0F, static_cast<float>(alert.hiddenPositionY)});
    canvas.SetEnabled(false);
    return canvas.gameObject();
}

GameObject& BuildPopupManager(Transform* parent) {
    const UiTheme::Palette& palette = UiTheme::palette();
    GameObject& root = GameObject::Create(std::string(POPUP_MANAGER), parent);
    Canvas& canvas = [&root]() -> Canvas& {
        GameObject& object = GameObject::Create("Overlay Canvas", &root.transform());
        object.AddComponent<RectTransform>();
        auto& created = object.AddComponent<Canvas>();
        created.SetSortingOrder(POPUP_SORTING_ORDER);
        object.AddComponent<velmora::ui::CanvasScaler>();
        return created;
    }();

    Image& dim = UiFactory::CreateImage("Blocking Background", canvas.transform(), palette.overlay);
    Stretch(dim.rectTransform());
    auto& dimGroup = dim.gameObject().AddComponent<CanvasGroup>();

    RectTransform& busy = UiFactory::CreateRect("Loading View", canvas.transform());
    busy.SetSizeDelta({220.0F, 220.0F});
    Image& disc = UiFactory::CreateImage("Disc", busy.transform(), palette.surface);
    disc.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Circle));
    Stretch(disc.rectTransform());
    Image& ring = UiFactory::CreateImage("Icon", busy.transform(), palette.accent);
    ring.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Circle));
    ring.SetType(Image::Type::Filled);
    ring.SetFillMethod(Image::FillMethod::Radial360);
    ring.SetFillAmount(0.75F);
    ring.rectTransform().SetSizeDelta({120.0F, 120.0F});
    // The hole turns the spinning three-quarter disc into an arc; it stays still itself.
    Image& hole = UiFactory::CreateImage("Hole", busy.transform(), palette.surface);
    hole.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Circle));
    hole.rectTransform().SetSizeDelta({84.0F, 84.0F});
    auto& spinner = busy.gameObject().AddComponent<LoadingViewAnimatino>();
    spinner.loadingIcon = ring.rectTransform();

    auto& manager = root.AddComponent<PopupManager>();
    manager.canvas = canvas;
    manager.blockingBackgroundCanvasGroup = dimGroup;
    manager.loadingView = spinner;
    busy.gameObject().SetActive(false);
    canvas.SetEnabled(false);
    canvas.gameObject().SetActive(false);
    return root;
}

}  // namespace

void RegisterUiTemplates() {
    velmora::Templates::Register(std::string(PopupManager::INPUT_POPUP), BuildInputPopup);
    velmora::Templates::Register(std::string(ALERT_BANNER), BuildAlertBanner);
    velmora::Templates::Register(std::string(POPUP_MANAGER), BuildPopupManager);
}

}  // namespace QUARVEN::UISystem
