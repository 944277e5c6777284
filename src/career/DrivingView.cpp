// DrivingView: the template's layout in the game's look (translucent deep-blue discs and panels,
// white icons, the accent for what is on) on the 1920x1080 reference, and its button actions.
//
// Layout: the steering kinds at the bottom left with the horn above them; the pedals, handbrake
// and reverse at the bottom right; the dashboard at the bottom centre; the indicator cluster at
// the top centre; headlights, camera and settings at the top right.
#include "career/DrivingView.h"

#include <string>

#include "career/DrivingHud.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleControlSprites.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleDesktopControls.h"
#include "platform/vehicle/VehicleMobileControls.h"
#include "platform/vehicle/VehicleSceneRegistry.h"
#include "ui/ViewKit.h"

namespace {

using velmora::Color;
using velmora::GameObject;
using velmora::Ref;
using velmora::Transform;
using velmora::Vector2;
using velmora::VehicleController;
using velmora::ui::Button;
using velmora::ui::Canvas;
using velmora::ui::RectTransform;
using velmora::ui::Text;
using velmora::ui::TextAnchor;
using velmora::ui::UiFactory;
using velmora::ui::UiTheme;
using UiImage = velmora::ui::Image;
using Sprites = velmora::VehicleControlSprites;
using QUARVEN::UISystem::CreateViewCanvas;
using QUARVEN::UISystem::PlaceAt;
using QUARVEN::UISystem::Upper;

const Color BACKDROP{0.02F, 0.05F, 0.14F, 0.42F};
const Color PANEL{0.043F, 0.082F, 0.208F, 0.78F};
const Color ICON{1.0F, 1.0F, 1.0F, 0.94F};
const Color ICON_OFF{1.0F, 1.0F, 1.0F, 0.55F};

const Vector2 TOP_CENTER{0.5F, 1.0F};
const Vector2 TOP_RIGHT{1.0F, 1.0F};
const Vector2 BOTTOM_LEFT{0.0F, 0.0F};
const Vector2 BOTTOM_CENTER{0.5F, 0.0F};

UiImage& Picture(const std::string& name, Transform& parent, Sprites::Kind kind, Vector2 size,
                 const Color& color) {
    UiImage& image = UiFactory::CreateImage(name, parent, color);
    image.SetSprite(Sprites::Get(kind));
    image.SetPreserveAspect(true);
    image.raycastTarget = false;
    image.rectTransform().SetSizeDelta(size);
    return image;
}

// A translucent disc that is a button; the icon is its child "Icon".
Button& DiscButton(const std::string& name, Transform& parent, Vector2 anchor, Vector2 offset,
                   float size) {
    UiImage& disc = UiFactory::CreateImage(name, parent, BACKDROP);
    disc.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Circle));
    PlaceAt(disc.rectTransform(), anchor, offset, {size, size});
    return disc.gameObject().AddComponent<Button>();
}

Button& PanelButton(const std::string& name, Transform& parent, Vector2 offset, Vector2 size) {
    UiImage& panel = UiFactory::CreatePanel(name, parent, BACKDROP);
    PlaceAt(panel.rectTransform(), {0.5F, 0.5F}, offset, size);
    return panel.gameObject().AddComponent<Button>();
}

IndicatorsUi& BuildIndicators(Transform& root, DrivingView& view,
                              std::vector<velmora::Event<>::Subscription>& clicks) {
    UiImage& cluster = UiFactory::CreatePanel("Indicators", root, PANEL);
    cluster.raycastTarget = false;
    PlaceAt(cluster.rectTransform(), TOP_CENTER, {0.0F, -86.0F}, {470.0F, 136.0F});
    auto& indicators = cluster.gameObject().AddComponent<IndicatorsUi>();
    indicators.leftArrowDafault = Sprites::Get(Sprites::Kind::IndicatorLeftOff);
    indicators.leftArrowOn = Sprites::Get(Sprites::Kind::IndicatorLeftOn);
    indicators.rightArrowDafault = Sprites::Get(Sprites::Kind::IndicatorRightOff);
    indicators.rightArrowOn = Sprites::Get(Sprites::Kind::IndicatorRightOn);

    Button& left =
        PanelButton("LeftIndicatorButton", cluster.transform(), {-152.0F, 0.0F}, {136.0F, 112.0F});
    indicators.leftArrow = Picture("Arrow", left.transform(), Sprites::Kind::IndicatorLeftOff,
                                   {96.0F, 84.0F}, indicators.colorOFF);
    Button& hazard =
        PanelButton("HazardButton", cluster.transform(), {0.0F, 0.0F}, {136.0F, 112.0F});
    Picture("Triangle", hazard.transform(), Sprites::Kind::Hazard, {88.0F, 80.0F},
            UiTheme::palette().danger);
    indicators.hazardLight = Picture("Glow", hazard.transform(), Sprites::Kind::Hazard,
                                     {88.0F, 80.0F}, indicators.colorTransparent);
    Button& right =
        PanelButton("RightIndicatorButton", cluster.transform(), {152.0F, 0.0F}, {136.0F, 112.0F});
    indicators.rightArrow = Picture("Arrow", right.transform(), Sprites::Kind::IndicatorRightOff,
                                    {96.0F, 84.0F}, indicators.colorOFF);

    const Ref<IndicatorsUi> target(&indicators);
    clicks.push_back(left.onClick.Subscribe([target] {
        if (target)
            target->LeftIndicatorButtonClicked();
    }));
    clicks.push_back(hazard.onClick.Subscribe([target] {
        if (target)
            target->HazardLightsButtonClicked();
    }));
    clicks.push_back(right.onClick.Subscribe([target] {
        if (target)
            target->RightIndicatorButtonClicked();
    }));
    view.indicators = indicators;
    return indicators;
}

RPMDashboard& BuildDashboard(Transform& root) {
    const UiTheme::Palette& palette = UiTheme::palette();
    UiImage& panel = UiFactory::CreatePanel("RPMDashboard", root, PANEL);
    panel.raycastTarget = false;
    PlaceAt(panel.rectTransform(), BOTTOM_CENTER, {0.0F, 128.0F}, {440.0F, 244.0F});
    auto& dashboard = panel.gameObject().AddComponent<RPMDashboard>();

    // The dial's centre sits low in the panel: the needle sweeps its upper half, and the strip
    // below the centre line holds the gear (as the hub) and the unit, where it never passes.
    const Vector2 dialCenter{0.0F, -70.0F};
    const Vector2 dialSize{360.0F, 360.0F};
    UiImage& ticks =
        Picture("Dial", panel.transform(), Sprites::Kind::DialTicks, dialSize, palette.textMuted);
    ticks.rectTransform().SetAnchoredPosition(dialCenter);
    UiImage& redZone =
        Picture("RedZone", panel.transform(), Sprites::Kind::DialRedZone, dialSize, palette.danger);
    redZone.rectTransform().SetAnchoredPosition(dialCenter);
    // Drawn before the digits, so the speed stays readable as the needle sweeps under it.
    UiImage& needle =
        Picture("Needle", panel.transform(), Sprites::Kind::Needle, dialSize, palette.warning);
    needle.rectTransform().SetAnchoredPosition(dialCenter);
    dashboard.rpmArrowNeedle = needle.rectTransform();

    Text& speed = UiFactory::CreateText("SpeedText", panel.transform(), "000",
                                        UiTheme::type().display, TextAnchor::MiddleCenter);
    speed.SetFontStyle(Text::FontStyle::Bold);
    speed.SetColor(palette.text);
    speed.rectTransform().SetAnchoredPosition({0.0F, 14.0F});
    speed.rectTransform().SetSizeDelta({260.0F, 104.0F});
    dashboard.speedText = speed;
    const std::string unit = Upper("km/h");
    Text& caption = UiFactory::CreateText("SpeedUnit", panel.transform(), unit,
                                          UiTheme::type().caption, TextAnchor::MiddleLeft);
    caption.SetColor(palette.textMuted);
    caption.rectTransform().SetAnchoredPosition({124.0F, -96.0F});
    caption.rectTransform().SetSizeDelta({140.0F, 40.0F});

    UiImage& badge = UiFactory::CreatePanel("Gear", panel.transform(), palette.accent);
    badge.raycastTarget = false;
    badge.rectTransform().SetAnchoredPosition({0.0F, -88.0F});
    badge.rectTransform().SetSizeDelta({84.0F, 68.0F});
    Text& gear =
        UiFactory::CreateText("GearText", badge.transform(), "N", 52, TextAnchor::MiddleCenter);
    gear.SetFontStyle(Text::FontStyle::Bold);
    gear.SetColor(palette.textOnAccent);
    gear.rectTransform().Stretch();
    dashboard.gearText = gear;
    return dashboard;
}

}  // namespace

void DrivingView::RegisterTemplate() {
    velmora::Templates::Register(std::string(TEMPLATE_PATH), Build);
}

GameObject& DrivingView::Build(Transform* parent) {
    Canvas& canvas = CreateViewCanvas("DrivingView", SORTING_ORDER, parent);
    Transform& root = canvas.transform();
    auto& view = canvas.gameObject().AddComponent<DrivingView>();
    canvas.gameObject().AddComponent<velmora::VehicleDesktopControls>();

    view.mobileControls = velmora::VehicleMobileControls::Build(root);
    BuildIndicators(root, view, view.clicks_);
    view.dashboard = BuildDashboard(root);

    Button& horn = DiscButton("HornButton", root, BOTTOM_LEFT, {640.0F, 420.0F}, 160.0F);
    horn.clickKind = velmora::ui::ClickKind::Silent;
    Picture("Icon", horn.transform(), Sprites::Kind::Horn, {92.0F, 92.0F}, ICON);
    view.hornButton = horn.gameObject().AddComponent<CarHornButton>();

    Button& settings = DiscButton("Settings Button", root, TOP_RIGHT, {-86.0F, -86.0F}, 124.0F);
    UiImage& gearIcon = UiFactory::CreateImage("Icon", settings.transform(), ICON);
    gearIcon.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Gear));
    gearIcon.raycastTarget = false;
    gearIcon.rectTransform().SetSizeDelta({76.0F, 76.0F});
    view.settingsButton = settings;

    Button& camera = DiscButton("CameraButton", root, TOP_RIGHT, {-230.0F, -86.0F}, 124.0F);
    Picture("Icon", camera.transform(), Sprites::Kind::Camera, {76.0F, 76.0F}, ICON);
    Button& headlights = DiscButton("HeadlightsButton", root, TOP_RIGHT, {-374.0F, -86.0F}, 124.0F);
    view.headlightsButtonImage = Picture("Icon", headlights.transform(), Sprites::Kind::Headlights,
                                         {80.0F, 80.0F}, ICON_OFF);
    Button& mirrors = DiscButton("MirrorsButton", root, TOP_RIGHT, {-518.0F, -86.0F}, 124.0F);
    Picture("Icon", mirrors.transform(), Sprites::Kind::Mirror, {76.0F, 76.0F}, ICON);
    view.mirrorsButton = mirrors;
    // Hidden until a scene with a level manager binds it.
    mirrors.gameObject().SetActive(false);

    const Ref<DrivingView> self(&view);
    view.clicks_.push_back(camera.onClick.Subscribe([self] {
        if (self)
            self->ChangeCameraButtonClicked();
    }));
    view.clicks_.push_back(headlights.onClick.Subscribe([self] {
        if (self)
            self->HeadlightsButtonClicked();
    }));
    return canvas.gameObject();
}

void DrivingView::HeadlightsButtonClicked() {
    velmora::VehicleSceneRegistry* registry = velmora::VehicleSceneRegistry::Instance();
    VehicleController* vehicle = registry != nullptr ? registry->activePlayerVehicle() : nullptr;
    if (vehicle == nullptr) {
        return;
    }
    if (!vehicle->lowBeamHeadlightsOn && !vehicle->highBeamHeadlightsOn) {
        vehicle->lowBeamHeadlightsOn = true;
    } else if (vehicle->lowBeamHeadlightsOn && !vehicle->highBeamHeadlightsOn) {
        vehicle->highBeamHeadlightsOn = true;
    } else if (vehicle->lowBeamHeadlightsOn && vehicle->highBeamHeadlightsOn) {
        vehicle->lowBeamHeadlightsOn = vehicle->highBeamHeadlightsOn = false;
    }
}

void DrivingView::ChangeCameraButtonClicked() {
    velmora::VehicleSceneRegistry* registry = velmora::VehicleSceneRegistry::Instance();
    if (velmora::VehicleCamera* camera =
            registry != nullptr ? registry->activePlayerCamera() : nullptr) {
        camera->ChangeCamera();
    }
}

void DrivingView::LateUpdate() {
    UiImage* icon = headlightsButtonImage.get();
    velmora::VehicleSceneRegistry* registry = velmora::VehicleSceneRegistry::Instance();
    const VehicleController* vehicle =
        registry != nullptr ? registry->activePlayerVehicle() : nullptr;
    if (icon == nullptr || vehicle == nullptr) {
        return;
    }
    const UiTheme::Palette& palette = UiTheme::palette();
    if (vehicle->highBeamHeadlightsOn) {
        icon->SetSprite(Sprites::Get(Sprites::Kind::HighBeam));
        icon->SetColor(palette.accent);
    } else if (vehicle->lowBeamHeadlightsOn) {
        icon->SetSprite(Sprites::Get(Sprites::Kind::Headlights));
        icon->SetColor(palette.success);
    } else {
        icon->SetSprite(Sprites::Get(Sprites::Kind::Headlights));
        icon->SetColor(ICON_OFF);
    }
}
