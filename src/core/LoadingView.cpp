// Builds the loading view from the interface factory and theme: the gradient and the glow are
// drawn into small sprites once, everything else is themed panels, images and texts.
#include "core/LoadingView.h"

#include <cmath>      // std::cos, std::sin
#include <numbers>    // std::numbers::pi_v
#include <string>

#include "core/GameLoader.h"
#include "core/LoadingViewAnimatino.h"
#include "core/ViewArt.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"

using velmora::Color;
using velmora::GameObject;
using velmora::Transform;
using velmora::Vector2;
using velmora::ui::Canvas;
using velmora::ui::CanvasGroup;
using velmora::ui::Image;
using velmora::ui::RectTransform;
using velmora::ui::Slider;
using velmora::ui::Sprite;
using velmora::ui::Text;
using velmora::ui::TextAnchor;
using velmora::ui::UiFactory;
using velmora::ui::UiTheme;

namespace {

using namespace ViewArt;

// Above every screen, popup and alert of a scene.
constexpr int SORTING_ORDER = 1000;

// The parking row: bays of this width between lines, the fourth one the car's target.
constexpr int BAY_COUNT = 7;
constexpr float BAY_WIDTH = 200.0F;
// Measured downwards from the row's top edge at -95, so the bays end at y -305. The 170 long cars
// leave 20 free at each end when centred.
constexpr float BAY_DEPTH = 210.0F;
// Counted from 0. With seven bays, index 3 is the middle one, which puts the target at x 0;
// changing either number moves it off centre.
constexpr int TARGET_BAY = 3;

constexpr int SPINNER_DOTS = 8;
constexpr float SPINNER_RADIUS = 24.0F;

// The parking row's cars: nose up unless turned (degrees, clockwise negative), a little wider
// than the boot screen's.
void Car(Transform& parent, const std::string& name, Color paint, float x, float y, float turnDegrees = 0.0F) {
    constexpr TopDownCar PARKING_CAR{
        .width = 110.0F, .windscreenLength = 42.0F, .lampSpread = 37.0F, .noseUp = true};
    // The turn is added to a nose-up car, so 0 points into a bay from the road's opposite side and
    // -90 points right, along the road.
    CarFromAbove(parent, name, paint, x, y, turnDegrees, PARKING_CAR);
}

void BuildRoad(Transform& art) {
    const UiTheme::Palette& palette = UiTheme::palette();
    Image& road = UiFactory::CreateImage("Road", art, ASPHALT);
    road.raycastTarget = false;
    // The road spans y -90 to 170. Both kerbs, 6 thick at 167 and -87, lie just inside those
    // edges, so moving the band means moving the kerbs and the dashes too.
    PlaceBand(road.rectTransform(), 40.0F, 260.0F);
    const Color kerb = WithAlpha(palette.textMuted, 0.35F);
    for (const float edge : {167.0F, -87.0F}) {
        Image& line = UiFactory::CreateImage("Kerb", art, kerb);
        line.raycastTarget = false;
        PlaceBand(line.rectTransform(), edge, 6.0F);
    }
    const Color dash = WithAlpha(palette.warning, 0.85F);
    // A dash every 220 with a length of 110 leaves gaps as long as the dashes. Adding 6 to the
    // index keeps the names from Dash0 to Dash12 free of minus signs.
    for (int i = -6; i <= 6; ++i) {
        Panel(art, "Dash" + std::to_string(i + 6), dash, static_cast<float>(i) * 220.0F + 110.0F, 40.0F, 110.0F, 12.0F);
    }
}

// Lays the row out from its left end at -700, half of 7 x 200, so a bay's centre is left + 200 x
// (index + 0.5). The top edge at -95 leaves 5 units below the road.
void BuildParkingRow(Transform& art) {
    const UiTheme::Palette& palette = UiTheme::palette();
    const float rowTop = -95.0F;
    const float centreY = rowTop - BAY_DEPTH / 2.0F;
    const float left = -BAY_WIDTH * static_cast<float>(BAY_COUNT) / 2.0F;
    const float targetX = left + BAY_WIDTH * (static_cast<float>(TARGET_BAY) + 0.5F);

    // Larger than the 200 by 210 bay on purpose: the light spills 160 into the neighbour on either
    // side.
    Glow(art, "BayGlow", WithAlpha(palette.accent, 0.35F), targetX, centreY, 520.0F, 420.0F);
    // The bay lines are 8 wide and centred on the bay borders, so each takes 4 from this bay. The
    // fill is narrowed by 8 to meet their inner edges at -96 and 96.
    Shape(art, "TargetBay", WithAlpha(palette.accent, 0.16F), targetX, centreY, BAY_WIDTH - 8.0F, BAY_DEPTH);

    const Color paint = WithAlpha(palette.text, 0.55F);
    // Seven bays need eight lines, hence the inclusive bound.
    for (int i = 0; i <= BAY_COUNT; ++i) {
        const bool edgesTarget = i == TARGET_BAY || i == TARGET_BAY + 1;
        Shape(art, "BayLine" + std::to_string(i), edgesTarget ? palette.accent : paint,
              left + BAY_WIDTH * static_cast<float>(i), centreY, 8.0F, BAY_DEPTH);
    }
    // The extra 8 carries the line to the outer edges of the first and last bay lines, at -704 and
    // 704, which closes the corners.
    Shape(art, "BayBackLine", paint, 0.0F, centreY - BAY_DEPTH / 2.0F, BAY_WIDTH * BAY_COUNT + 8.0F, 8.0F);

    // Bays 1 and 5 give x -400 and 400, mirrored about the target. The small y offsets on the
    // parked cars keep them from lining up exactly and still leave them inside their bays.
    const auto bayX = [left](int bay) { return left + BAY_WIDTH * (static_cast<float>(bay) + 0.5F); };
    Car(art, "ParkedCarA", palette.surfaceRaised, bayX(1), centreY - 6.0F);
    Car(art, "ParkedCarB", WithAlpha(palette.danger, 0.85F), bayX(5), centreY + 4.0F);
    // The player's car, on the road, about to turn into the free bay.
    Car(art, "PlayerCar", palette.accent, targetX - 360.0F, -25.0F, -90.0F);
}

void BuildTitle(Transform& root) {
    const UiTheme::Palette& palette = UiTheme::palette();
    Glow(root, "TitleGlow", WithAlpha(palette.accent, 0.22F), 0.0F, 330.0F, 1300.0F, 520.0F);
    Text& title = UiFactory::CreateText("GameTitle", root, "VELMORA", 156, TextAnchor::MiddleCenter);
    title.SetFontStyle(Text::FontStyle::Bold);
    // Lets a wide title run past its 1200 box instead of wrapping onto a second line.
    title.SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
    PlaceCentre(title.rectTransform(), 0.0F, 340.0F, 1200.0F, 200.0F);
    Panel(root, "TitleUnderline", palette.accent, 0.0F, 236.0F, 180.0F, 10.0F);
}

// The busy icon: a ring of dots fading behind a bright head, turned clockwise as a whole.
RectTransform& BuildSpinner(Transform& parent, float x, float y) {
    RectTransform& icon = UiFactory::CreateRect("LoadingIcon", parent);
    PlaceCentre(icon, x, y, 64.0F, 64.0F);
    const auto dot = UiTheme::IconSprite(UiTheme::Icon::Circle);
    for (int i = 0; i < SPINNER_DOTS; ++i) {
        // Counter-clockwise from the top, so the faded tail trails the clockwise turn.
        const float angle = std::numbers::pi_v<float> / 2.0F +
                            static_cast<float>(i) * 2.0F * std::numbers::pi_v<float> / SPINNER_DOTS;
        // Dot 0 is opaque and 17 across; dot 7 ends at an alpha of 0.125 and a size of 10.7.
        // Raising SPINNER_DOTS also shrinks the last dots, since the size drops by a fixed 0.9 per
        // dot.
        const float fade = 1.0F - static_cast<float>(i) / static_cast<float>(SPINNER_DOTS);
        const float size = 17.0F - static_cast<float>(i) * 0.9F;
        Image& spot = Shape(icon.transform(), "Dot" + std::to_string(i), WithAlpha(UiTheme::palette().accent, fade),
                            SPINNER_RADIUS * std::cos(angle), SPINNER_RADIUS * std::sin(angle), size, size);
        spot.SetSprite(dot);
    }
    auto& animator = icon.gameObject().AddComponent<LoadingViewAnimatino>();
    // Must be set before the animator's Start runs: without an icon its spin returns at once, and
    // the automatic start is not repeated.
    animator.loadingIcon = icon;
    return icon;
}

// A bar the player watches but cannot drag: track, fill, no handle.
Slider& BuildBar(Transform& parent, float x, float y, float width, float height) {
    const UiTheme::Palette& palette = UiTheme::palette();
    RectTransform& root = UiFactory::CreateRect("LoadingSlider", parent);
    PlaceCentre(root, x, y, width, height);
    auto& slider = root.gameObject().AddComponent<Slider>();
    Image& track = UiFactory::CreatePanel("Background", root.transform(), WithAlpha(palette.background, 0.9F));
    track.raycastTarget = false;
    track.rectTransform().Stretch();
    RectTransform& fillArea = UiFactory::CreateRect("Fill Area", root.transform());
    fillArea.Stretch();
    Image& fill = UiFactory::CreatePanel("Fill", fillArea.transform(), palette.accent);
    fill.raycastTarget = false;
    // With no size of its own the fill covers exactly the area between its anchors, so an empty
    // bar shows no leftover strip.
    fill.rectTransform().SetSizeDelta(Vector2::Zero);
    slider.SetFillRect(&fill.rectTransform());
    slider.SetInteractable(false);
    slider.SetValue(0.0F);
    return slider;
}

}  // namespace

// Builds the canvas root, hangs the art and the progress card under the background, then hands the
// parts that change during loading to the GameLoader. With a null parent the canvas stays where
// the factory created it.
GameObject& BuildLoadingView(Transform* parent) {
    const UiTheme::Palette& palette = UiTheme::palette();
    Canvas& canvas = UiFactory::CreateCanvas("GameSceneLoadingView", SORTING_ORDER);
    if (parent != nullptr) {
        canvas.transform().SetParent(parent, false);
    }
    Transform& root = canvas.transform();
    auto& group = canvas.gameObject().AddComponent<CanvasGroup>();

    // Catches every touch, so nothing below the view reacts while it loads.
    Image& background = UiFactory::CreateImage("Background", root, Color::White);
    background.SetSprite(NightSkySprite());
    background.rectTransform().Stretch();
    // Title, road, bays and card are all children of the background, so their positions count from
    // its centre and they move and hide with it.
    Transform& art = background.transform();
    BuildTitle(art);
    BuildRoad(art);
    BuildParkingRow(art);

    // Spans y -510 to -350, clear of the parking row, whose back line ends at -309. The children
    // below are placed from the card's centre.
    Image& card = Panel(art, "ProgressCard", WithAlpha(palette.surface, 0.92F), 0.0F, -430.0F, 1280.0F, 160.0F);
    Text& progress = UiFactory::CreateText("LoadingProgress", card.transform(), "", UiTheme::type().title,
                                           TextAnchor::MiddleLeft);
    progress.SetFontStyle(Text::FontStyle::Bold);
    progress.SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
    // The box runs from x -590 to 450: its left edge nearly meets the bar's at -592, and its right
    // edge stops short of the spinner, which begins at 540.
    PlaceCentre(progress.rectTransform(), -70.0F, 30.0F, 1040.0F, 64.0F);
    BuildSpinner(card.transform(), 572.0F, 30.0F);
    Slider& bar = BuildBar(card.transform(), 0.0F, -36.0F, 1184.0F, 28.0F);

    // The loader gets direct references to its parts, so renaming a child does not break these
    // links.
    auto& loader = canvas.gameObject().AddComponent<GameLoader>();
    loader.loadingProgress = progress;
    loader.loadingSlider = bar;
    loader.backgroundImage = background;
    loader.canvasGroup = group;
    return canvas.gameObject();
}

void RegisterLoadingViewTemplate() {
    // Passes the builder itself, not a built view, so its signature has to stay one that the
    // template registry accepts.
    velmora::Templates::Register(std::string(GameLoader::PREFAB_PATH), BuildLoadingView);
}
