// UiFactory: the standard widget trees in the theme's look.
#include "platform/ui/UiFactory.h"

#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiTheme.h"

namespace velmora::ui {

namespace {

// Covers the parent, inset by the given amounts (left, bottom, right, top).
void Inset(RectTransform& rect, float left, float bottom, float right, float top) {
    // With the anchors on the parent's corners, the offsets are distances from its edges. The
    // upper pair is negated because inwards is left and down there: a left inset of 84 in a parent
    // 400 wide leaves 316.
    rect.SetAnchors(Vector2::Zero, Vector2::One);
    rect.SetPivot({0.5F, 0.5F});
    rect.SetOffsetMin({left, bottom});
    rect.SetOffsetMax({-right, -top});
}

}  // namespace

// Makes a root object without a parent, unlike the other builders, which hang their widget under
// the given one.
Canvas& UiFactory::CreateCanvas(const std::string& name, int sortingOrder) {
    GameObject& object = GameObject::Create(name);
    object.AddComponent<RectTransform>();
    auto& canvas = object.AddComponent<Canvas>();
    canvas.SetSortingOrder(sortingOrder);
    object.AddComponent<CanvasScaler>();
    return canvas;
}

// The common start of the widgets below: an object with a RectTransform and nothing else, left for
// the caller to size and place.
RectTransform& UiFactory::CreateRect(const std::string& name, Transform& parent) {
    GameObject& object = GameObject::Create(name, &parent);
    return object.AddComponent<RectTransform>();
}

Image& UiFactory::CreateImage(const std::string& name, Transform& parent, const Color& color) {
    auto& image = CreateRect(name, parent).gameObject().AddComponent<Image>();
    image.SetColor(color);
    return image;
}

Image& UiFactory::AddProgressRing(RectTransform& ring, const ProgressRingDef& def) {
    const auto disc = [&ring](const std::string& name, const Color& color, float size) -> Image& {
        Image& image = CreateImage(name, ring.transform(), color);
        image.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Circle));
        image.raycastTarget = false;
        image.rectTransform().SetSizeDelta({size, size});
        return image;
    };
    disc("Track", def.track, def.diameter);
    Image& sweep = disc("Fill", def.fill, def.diameter);
    sweep.SetType(Image::Type::Filled);
    sweep.SetFillMethod(Image::FillMethod::Radial360);
    sweep.SetFillOrigin(Image::FillOrigin::Top);
    disc("Hole", def.hole, def.diameter - 2.0F * def.thickness);
    return sweep;
}

Image& UiFactory::CreatePanel(const std::string& name, Transform& parent, const Color& color) {
    Image& image = CreateImage(name, parent, color);
    image.SetSprite(UiTheme::PanelSprite());
    // Sliced drawing keeps the sprite's borders at their own size, so one panel sprite serves
    // widgets of different shapes.
    image.SetType(Image::Type::Sliced);
    return image;
}

Text& UiFactory::CreateText(const std::string& name, Transform& parent, const std::string& text,
                            int fontSize, TextAnchor alignment) {
    RectTransform& rect = CreateRect(name, parent);
    auto& label = rect.gameObject().AddComponent<Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetAlignment(alignment);
    label.SetColor(UiTheme::palette().text);
    // Labels sit on top of buttons and fields, so they must not catch the presses meant for those.
    label.raycastTarget = false;
    return label;
}

Button& UiFactory::CreateButton(const std::string& name, Transform& parent,
                                const std::string& label) {
    const UiTheme::Palette& palette = UiTheme::palette();
    Image& background = CreatePanel(name, parent, palette.accent);
    background.rectTransform().SetSizeDelta({360.0F, 96.0F});
    auto& button = background.gameObject().AddComponent<Button>();
    button.SetTargetGraphic(&background);
    Text& text = CreateText("Text", background.transform(), label, UiTheme::type().body);
    text.SetColor(palette.textOnAccent);
    text.SetFontStyle(Text::FontStyle::Bold);
    Inset(text.rectTransform(), 16, 8, 16, 8);
    return button;
}

Toggle& UiFactory::CreateToggle(const std::string& name, Transform& parent,
                                const std::string& label) {
    const UiTheme::Palette& palette = UiTheme::palette();
    RectTransform& root = CreateRect(name, parent);
    root.SetSizeDelta({400.0F, 72.0F});
    auto& toggle = root.gameObject().AddComponent<Toggle>();
    Image& box = CreatePanel("Background", root.transform(), palette.surfaceRaised);
    RectTransform& boxRect = box.rectTransform();
    boxRect.SetAnchors({0.0F, 0.5F}, {0.0F, 0.5F});
    boxRect.SetPivot({0.0F, 0.5F});
    boxRect.SetSizeDelta({64.0F, 64.0F});
    Image& check = CreateImage("Checkmark", box.transform(), palette.accent);
    check.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Check));
    Inset(check.rectTransform(), 8, 8, 8, 8);
    Text& text =
        CreateText("Label", root.transform(), label, UiTheme::type().body, TextAnchor::MiddleLeft);
    Inset(text.rectTransform(), 84, 0, 0, 0);
    toggle.SetTargetGraphic(&box);
    toggle.SetGraphic(&check);
    return toggle;
}

Slider& UiFactory::CreateSlider(const std::string& name, Transform& parent) {
    const UiTheme::Palette& palette = UiTheme::palette();
    RectTransform& root = CreateRect(name, parent);
    root.SetSizeDelta({480.0F, 48.0F});
    auto& slider = root.gameObject().AddComponent<Slider>();
    Image& track = CreatePanel("Background", root.transform(), palette.surfaceRaised);
    // The track is thinner than the handle: 48 high less 12 above and below leaves 24. The fill
    // area uses the same insets so that the fill lies exactly over the track.
    Inset(track.rectTransform(), 0, 12, 0, 12);
    RectTransform& fillArea = CreateRect("Fill Area", root.transform());
    Inset(fillArea, 0, 12, 0, 12);
    Image& fill = CreatePanel("Fill", fillArea.transform(), palette.accent);
    // With no size added, the fill covers just the span between its anchors. Any extra here would
    // show as fill even at the minimum.
    fill.rectTransform().SetSizeDelta(Vector2::Zero);
    RectTransform& handleArea = CreateRect("Handle Slide Area", root.transform());
    // The inset is half the handle's width of 48, so the handle's centre travels 432 of the 480
    // units and the handle stays inside the slider at both ends. Change the two together.
    Inset(handleArea, 24, 0, 24, 0);
    Image& handle = CreateImage("Handle", handleArea.transform(), palette.text);
    handle.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Circle));
    handle.rectTransform().SetSizeDelta({48.0F, 0.0F});
    slider.SetTargetGraphic(&handle);
    slider.SetFillRect(&fill.rectTransform());
    slider.SetHandleRect(&handle.rectTransform());
    return slider;
}

InputField& UiFactory::CreateInputField(const std::string& name, Transform& parent,
                                        const std::string& placeholder) {
    const UiTheme::Palette& palette = UiTheme::palette();
    Image& background = CreatePanel(name, parent, palette.surfaceRaised);
    background.rectTransform().SetSizeDelta({560.0F, 96.0F});
    auto& field = background.gameObject().AddComponent<InputField>();
    Text& hint = CreateText("Placeholder", background.transform(), placeholder,
                            UiTheme::type().body, TextAnchor::MiddleLeft);
    hint.SetColor(palette.textMuted);
    hint.SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
    Inset(hint.rectTransform(), 24, 8, 24, 8);
    Text& text = CreateText("Text", background.transform(), "", UiTheme::type().body,
                            TextAnchor::MiddleLeft);
    text.SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
    text.SetSupportRichText(false);
    Inset(text.rectTransform(), 24, 8, 24, 8);
    field.SetTargetGraphic(&background);
    field.SetTextComponent(&text);
    field.SetPlaceholder(&hint);
    return field;
}

Dropdown& UiFactory::CreateDropdown(const std::string& name, Transform& parent,
                                    const std::vector<std::string>& options) {
    const UiTheme::Palette& palette = UiTheme::palette();
    Image& background = CreatePanel(name, parent, palette.surfaceRaised);
    background.rectTransform().SetSizeDelta({480.0F, 96.0F});
    auto& dropdown = background.gameObject().AddComponent<Dropdown>();
    Text& caption = CreateText("Label", background.transform(), "", UiTheme::type().body,
                               TextAnchor::MiddleLeft);
    Inset(caption.rectTransform(), 24, 8, 88, 8);
    Image& arrow = CreateImage("Arrow", background.transform(), palette.text);
    arrow.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Play));
    arrow.raycastTarget = false;
    RectTransform& arrowRect = arrow.rectTransform();
    arrowRect.SetAnchors({1.0F, 0.5F}, {1.0F, 0.5F});
    arrowRect.SetSizeDelta({40.0F, 40.0F});
    arrowRect.SetAnchoredPosition({-48.0F, 0.0F});
    // The play triangle turned to point down.
    arrow.transform().SetLocalEulerAngles({0.0F, 0.0F, -90.0F});
    dropdown.SetTargetGraphic(&background);
    dropdown.SetCaptionText(&caption);
    dropdown.AddOptions(options);
    return dropdown;
}

ScrollRect& UiFactory::CreateScrollView(const std::string& name, Transform& parent) {
    const UiTheme::Palette& palette = UiTheme::palette();
    Image& background = CreatePanel(name, parent, palette.surface);
    background.rectTransform().SetSizeDelta({600.0F, 800.0F});
    auto& scroll = background.gameObject().AddComponent<ScrollRect>();
    scroll.horizontal = false;
    RectTransform& viewport = CreateRect("Viewport", background.transform());
    Inset(viewport, 8, 8, 8, 8);
    viewport.gameObject().AddComponent<RectMask2D>();
    RectTransform& content = CreateRect("Content", viewport.transform());
    content.SetAnchors({0.0F, 1.0F}, {1.0F, 1.0F});
    content.SetPivot({0.5F, 1.0F});
    content.SetSizeDelta(Vector2::Zero);
    auto& column = content.gameObject().AddComponent<VerticalLayoutGroup>();
    column.padding = RectOffset{16, 16, 16, 16};
    column.spacing = 16.0F;
    column.childForceExpandHeight = false;
    content.gameObject().AddComponent<ContentSizeFitter>().SetVerticalFit(
        ContentSizeFitter::FitMode::PreferredSize);
    scroll.SetViewport(&viewport);
    scroll.SetContent(&content);
    return scroll;
}

}  // namespace velmora::ui
