// Builds the widget gallery: a header, three columns (controls, texts and icons, a recycled list
// of a thousand rows) and looping tweens, all from the interface factory and theme.
#include "scenes/GalleryScene.h"

#include <string>

#include "core/GameLoader.h"
#include "platform/runtime/SceneManager.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RecyclingScroller.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "scenes/LoadingViewRemover.h"

namespace velmora::scenes {

namespace {

using ui::Button;
using ui::Canvas;
using ui::CanvasGroup;
using ui::Dropdown;
using ui::GridLayoutGroup;
using ui::Image;
using ui::InputField;
using ui::RectTransform;
using ui::ScrollRect;
using ui::Slider;
using ui::Text;
using ui::TextAnchor;
using ui::Toggle;
using ui::UiFactory;
using ui::UiTheme;

// Places a rect by its centre inside its parent, in canvas units from the top left (y down), so
// that it turns and grows about its middle.
RectTransform& PlaceCentre(RectTransform& rect, float x, float y, float width, float height) {
    rect.SetAnchors({0.0F, 1.0F}, {0.0F, 1.0F});
    rect.SetPivot({0.5F, 0.5F});
    rect.SetAnchoredPosition({x, -y});
    rect.SetSizeDelta({width, height});
    return rect;
}

// Places a rect by its top-left corner inside its parent, in canvas units (y down from the top).
RectTransform& PlaceTopLeft(RectTransform& rect, float x, float y, float width, float height) {
    rect.SetAnchors({0.0F, 1.0F}, {0.0F, 1.0F});
    rect.SetPivot({0.0F, 1.0F});
    rect.SetAnchoredPosition({x, -y});
    rect.SetSizeDelta({width, height});
    return rect;
}

RectTransform& RectOf(Component& component) {
    return *component.GetComponent<RectTransform>();
}

// A titled card: a raised panel with a caption; returns the panel for its content.
Image& Card(Transform& parent, const std::string& name, const std::string& title, float x, float y,
            float width, float height) {
    Image& card = UiFactory::CreatePanel(name, parent, UiTheme::palette().surface);
    PlaceTopLeft(card.rectTransform(), x, y, width, height);
    Text& caption = UiFactory::CreateText("Title", card.transform(), title, UiTheme::type().title,
                                          TextAnchor::MiddleLeft);
    PlaceTopLeft(caption.rectTransform(), 32, 20, width - 64, 64);
    caption.SetColor(UiTheme::palette().textMuted);
    return card;
}

void BuildControls(Transform& root) {
    Image& card = Card(root, "Controls", "CONTROLS", 40, 180, 600, 860);
    Transform& at = card.transform();

    Button& play = UiFactory::CreateButton("PlayButton", at, "PLAY");
    PlaceTopLeft(RectOf(play), 32, 110, 536, 110);
    Text& counter = UiFactory::CreateText("TapCount", at, "TAPS: 0", UiTheme::type().body,
                                          TextAnchor::MiddleLeft);
    PlaceTopLeft(counter.rectTransform(), 32, 230, 536, 50);
    const Ref<Text> counterRef(counter);
    auto taps = std::make_shared<int>(0);
    play.onClick.Add([counterRef, taps] {
        if (counterRef) {
            counterRef->SetText("TAPS: " + std::to_string(++*taps));
        }
    });

    Button& disabled = UiFactory::CreateButton("DisabledButton", at, "LOCKED");
    PlaceTopLeft(RectOf(disabled), 32, 290, 536, 90);
    disabled.SetInteractable(false);

    Toggle& toggle = UiFactory::CreateToggle("FogToggle", at, "FOG");
    PlaceTopLeft(RectOf(toggle), 32, 400, 536, 70);
    toggle.SetIsOn(true);

    Slider& slider = UiFactory::CreateSlider("VolumeSlider", at);
    PlaceTopLeft(RectOf(slider), 32, 500, 536, 60);
    slider.SetValue(0.65F);

    InputField& field = UiFactory::CreateInputField("NicknameField", at, "NICKNAME");
    PlaceTopLeft(RectOf(field), 32, 590, 536, 100);
    field.SetCharacterLimit(16);

    InputField& age = UiFactory::CreateInputField("AgeField", at, "AGE");
    PlaceTopLeft(RectOf(age), 32, 710, 250, 100);
    age.SetCharacterLimit(3);
    age.SetContentType(InputField::ContentType::IntegerNumber);

    Dropdown& quality = UiFactory::CreateDropdown("QualityDropdown", at, {"LOW", "MEDIUM", "HIGH"});
    PlaceTopLeft(RectOf(quality), 300, 710, 268, 100);
}

void BuildTexts(Transform& root) {
    Image& card = Card(root, "Texts", "TEXTS AND ICONS", 680, 180, 600, 860);
    Transform& at = card.transform();
    struct Sample {
        const char* name;
        const char* text;
        TextAnchor alignment;
    };
    const Sample samples[] = {
        {"Latin", "Park the car between the lines.", TextAnchor::MiddleLeft},
        {"Cyrillic", "Припаркуйте машину ровно.", TextAnchor::MiddleLeft},
        {"Arabic", "اركن السيارة بين الخطوط.", TextAnchor::MiddleRight},
        {"Bold", "<b>LEVEL 12</b> · 9950", TextAnchor::MiddleLeft},
    };
    float y = 110;
    for (const Sample& sample : samples) {
        Text& text = UiFactory::CreateText(sample.name, at, sample.text, UiTheme::type().body,
                                           sample.alignment);
        PlaceTopLeft(text.rectTransform(), 32, y, 536, 60);
        y += 72;
    }

    RectTransform& icons = UiFactory::CreateRect("Icons", at);
    PlaceTopLeft(icons, 32, 420, 536, 200);
    GridLayoutGroup& grid = icons.gameObject().AddComponent<GridLayoutGroup>();
    grid.cellSize = {88, 88};
    grid.spacing = {24, 24};
    grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 5;
    const UiTheme::Icon kinds[] = {UiTheme::Icon::BackArrow, UiTheme::Icon::Close,
                                   UiTheme::Icon::Check,     UiTheme::Icon::Gear,
                                   UiTheme::Icon::Lock,      UiTheme::Icon::Coin,
                                   UiTheme::Icon::Star,      UiTheme::Icon::Play,
                                   UiTheme::Icon::Circle,    UiTheme::Icon::RoundedRect};
    int index = 0;
    for (UiTheme::Icon kind : kinds) {
        Image& icon = UiFactory::CreateImage("Icon" + std::to_string(index++), icons.transform(),
                                             UiTheme::palette().text);
        icon.SetSprite(UiTheme::IconSprite(kind));
        icon.SetPreserveAspect(true);
    }

    // Fill kinds: a bar filled to 70 % and a radial gauge at 40 %.
    Image& bar = UiFactory::CreateImage("FillBar", at, UiTheme::palette().success);
    PlaceTopLeft(bar.rectTransform(), 32, 660, 300, 36);
    bar.SetType(Image::Type::Filled);
    bar.SetFillMethod(Image::FillMethod::Horizontal);
    bar.SetFillAmount(0.7F);
    Image& gauge = UiFactory::CreateImage("FillGauge", at, UiTheme::palette().warning);
    gauge.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Circle));
    PlaceTopLeft(gauge.rectTransform(), 400, 640, 140, 140);
    gauge.SetType(Image::Type::Filled);
    gauge.SetFillMethod(Image::FillMethod::Radial360);
    gauge.SetFillAmount(0.4F);
}

constexpr int ListRows = 1000;
constexpr float RowHeight = 96.0F;

// A row of the list: a button whose label shows the row's number.
class GalleryRowCell final : public ui::RecyclingCellView {
public:
    Ref<Text> label;
};

// The list's data: a thousand numbered rows of one height.
class GalleryRows final : public Component, public ui::IRecyclingScrollerDelegate {
public:
    int GetNumberOfCells(ui::RecyclingScroller&) override { return ListRows; }
    float GetCellViewSize(ui::RecyclingScroller&, int) override { return RowHeight; }
    ui::RecyclingCellView* GetCellView(ui::RecyclingScroller& scroller, int dataIndex,
                                       int) override {
        auto* cell = static_cast<GalleryRowCell*>(scroller.GetCellView("Row"));
        if (cell != nullptr && cell->label) {
            cell->label->SetText("ROW " + std::to_string(dataIndex + 1));
        }
        return cell;
    }
};

void BuildList(Transform& root) {
    Image& card = Card(root, "List", "1,000 ROWS", 1320, 180, 560, 860);
    ScrollRect& scroll = UiFactory::CreateScrollView("RowList", card.transform());
    PlaceTopLeft(RectOf(scroll), 24, 100, 512, 736);
    auto& scroller = scroll.gameObject().AddComponent<ui::RecyclingScroller>();
    scroller.spacing = 16.0F;
    scroller.padding = ui::RectOffset{16, 16, 16, 16};
    scroller.RegisterCellView("Row", [](Transform& parent) {
        Button& button = UiFactory::CreateButton("Row", parent, "");
        auto& cell = button.gameObject().AddComponent<GalleryRowCell>();
        cell.label = button.GetComponentInChildren<Text>(true);
        return &cell;
    });
    scroller.SetDelegate(&scroll.gameObject().AddComponent<GalleryRows>());
}

// Looping tweens on unscaled time: a spinning busy icon, a pulsing star and a breathing panel.
void BuildTweens(Transform& root) {
    Image& spinner = UiFactory::CreateImage("BusyIcon", root, UiTheme::palette().accent);
    spinner.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Gear));
    PlaceCentre(spinner.rectTransform(), 1820, 90, 100, 100);
    TweenLibrary::LocalRotate(spinner.transform(), {0, 0, -360}, 1.5F, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1)
        .SetUpdate(true);

    Image& star = UiFactory::CreateImage("PulseStar", root, UiTheme::palette().warning);
    star.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Star));
    PlaceCentre(star.rectTransform(), 1680, 90, 100, 100);
    TweenLibrary::Scale(star.transform(), 1.25F, 0.6F)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo)
        .SetUpdate(true);

    CanvasGroup& glow = UiFactory::CreatePanel("Glow", root, UiTheme::palette().accent)
                            .gameObject()
                            .AddComponent<CanvasGroup>();
    PlaceTopLeft(*glow.GetComponent<RectTransform>(), 40, 1052, 1840, 12);
    const Ref<CanvasGroup> glowRef(glow);
    TweenLibrary::To([glowRef] { return glowRef ? glowRef->alpha() : 0.0F; },
                     [glowRef](float alpha) {
                         if (glowRef) {
                             glowRef->SetAlpha(alpha);
                         }
                     },
                     0.2F, 1.2F)
        .SetTarget(glowRef)
        .SetEase(Ease::InOutQuad)
        .SetLoops(-1, LoopType::Yoyo)
        .SetUpdate(true);
}

}  // namespace

void BuildGalleryScene() {
    Canvas& canvas = UiFactory::CreateCanvas("Canvas");
    Image& background =
        UiFactory::CreateImage("Background", canvas.transform(), UiTheme::palette().background);
    background.rectTransform().Stretch();
    Transform& root = background.transform();

    Text& title = UiFactory::CreateText("Header", root, "VELMORA · WIDGET GALLERY",
                                        UiTheme::type().heading, TextAnchor::MiddleLeft);
    PlaceTopLeft(title.rectTransform(), 40, 40, 1000, 100);

    // The screen framework's demo, reached the way the game changes scenes: behind the loading
    // view.
    Button& screens = UiFactory::CreateButton("ScreensButton", root, "SCREENS");
    PlaceTopLeft(RectOf(screens), 1140, 50, 320, 84);
    screens.onClick.Add([] {
        const auto index = SceneManager::FindIndex("screens");
        GameLoader* loader = index ? GameLoader::Instantiate() : nullptr;
        if (loader != nullptr) {
            loader->LoadGameScene(*index);
        }
    });
    canvas.gameObject().AddComponent<LoadingViewRemover>();

    BuildControls(root);
    BuildTexts(root);
    BuildList(root);
    BuildTweens(root);
}

}  // namespace velmora::scenes
