// DrivingView: the template's build from its description (content/ui/DrivingView.json) with the
// standard touch controls under it, the bindings of its HUD components and its button actions.
#include "career/DrivingView.h"

#include <string>

#include "career/DrivingHud.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Resources.h"  // velmora::Templates
#include "platform/runtime/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewDescription.h"
#include "platform/ui/ViewLibrary.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleControlSprites.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleDesktopControls.h"
#include "platform/vehicle/VehicleMobileControls.h"
#include "platform/vehicle/VehicleSceneRegistry.h"

namespace {

using velmora::Color;
using velmora::GameObject;
using velmora::Ref;
using velmora::Transform;
using velmora::VehicleController;
using velmora::ui::Button;
using velmora::ui::UiTheme;
using velmora::ui::ViewBinding;
using velmora::ui::ViewLibrary;
using UiImage = velmora::ui::Image;
using Sprites = velmora::VehicleControlSprites;

constexpr std::string_view SCREEN = "DrivingView";

// Look of the headlights icon while both beams are off; Build starts with it and LateUpdate
// returns to it.
const Color ICON_OFF{1.0F, 1.0F, 1.0F, 0.55F};

// A tap on `button` calls `action` on `target` while it lives.
template <typename T>
velmora::Event<>::Subscription OnClick(Button* button, const Ref<T>& target, void (T::*action)()) {
    if (button == nullptr) {
        return {};
    }
    return button->onClick.Subscribe([target, action] {
        if (target) {
            (target.get()->*action)();
        }
    });
}

}  // namespace

// Only hands over Build as the factory for this path; no object is created yet. It has to run
// before the template is requested by that path.
void DrivingView::RegisterTemplate() {
    velmora::Templates::Register(std::string(TEMPLATE_PATH), Build);
}

GameObject& DrivingView::Build(Transform* parent) {
    velmora::VehicleControlSprites::Offer();
    GameObject* root = ViewLibrary::Instantiate(SCREEN, parent);
    if (root == nullptr) {
        // Without its file the view keeps the touch controls: the level can still be driven.
        velmora::ui::Canvas& canvas =
            velmora::ui::UiFactory::CreateCanvas(std::string(SCREEN), SORTING_ORDER);
        if (parent != nullptr) {
            canvas.transform().SetParent(parent, false);
        }
        root = &canvas.gameObject();
    }
    auto& view = root->AddComponent<DrivingView>();
    root->AddComponent<velmora::VehicleDesktopControls>();
    view.mobileControls = velmora::VehicleMobileControls::Build(root->transform());
    // Drawn first, under the HUD, as the controls' own layout expects.
    view.mobileControls->transform().SetAsFirstSibling();
    if (const auto description = ViewLibrary::Load(SCREEN)) {
        ViewBinding bind(*root, *description);
        view.Bind(bind);
    }
    return *root;
}

void DrivingView::Bind(ViewBinding& bind) {
    Ref<UiImage> cluster;
    Ref<UiImage> panel;
    Ref<Button> left;
    Ref<Button> hazard;
    Ref<Button> right;
    Ref<Button> horn;
    Ref<Button> camera;
    Ref<Button> headlights;
    bind.Bind("Indicators", cluster)
        .Bind("LeftIndicatorButton", left)
        .Bind("HazardButton", hazard)
        .Bind("RightIndicatorButton", right)
        .Bind("RPMDashboard", panel)
        .Bind("HornButton", horn)
        .Bind("Settings Button", settingsButton)
        .Bind("CameraButton", camera)
        .Bind("HeadlightsButton", headlights)
        .Bind("HeadlightsButton/Icon", headlightsButtonImage)
        .Bind("MirrorsButton", mirrorsButton);

    if (cluster) {
        auto& shown = cluster->gameObject().AddComponent<IndicatorsUi>();
        shown.leftArrowDafault = Sprites::Get(Sprites::Kind::IndicatorLeftOff);
        shown.leftArrowOn = Sprites::Get(Sprites::Kind::IndicatorLeftOn);
        shown.rightArrowDafault = Sprites::Get(Sprites::Kind::IndicatorRightOff);
        shown.rightArrowOn = Sprites::Get(Sprites::Kind::IndicatorRightOn);
        bind.Bind("LeftIndicatorButton/Arrow", shown.leftArrow)
            .Bind("RightIndicatorButton/Arrow", shown.rightArrow)
            .Bind("HazardButton/Glow", shown.hazardLight);
        indicators = shown;
        clicks_.push_back(
            OnClick(left.get(), indicators, &IndicatorsUi::LeftIndicatorButtonClicked));
        clicks_.push_back(
            OnClick(hazard.get(), indicators, &IndicatorsUi::HazardLightsButtonClicked));
        clicks_.push_back(
            OnClick(right.get(), indicators, &IndicatorsUi::RightIndicatorButtonClicked));
    }
    if (panel) {
        auto& shown = panel->gameObject().AddComponent<RPMDashboard>();
        bind.Bind("RPMDashboard/Needle", shown.rpmArrowNeedle)
            .Bind("SpeedText", shown.speedText)
            .Bind("GearText", shown.gearText);
        dashboard = shown;
    }
    if (horn) {
        horn->clickKind = velmora::ui::ClickKind::Silent;
        hornButton = horn->gameObject().AddComponent<CarHornButton>();
    }
    const Ref<DrivingView> self(this);
    clicks_.push_back(OnClick(camera.get(), self, &DrivingView::ChangeCameraButtonClicked));
    clicks_.push_back(OnClick(headlights.get(), self, &DrivingView::HeadlightsButtonClicked));
}

// Each press moves one step: both beams off, low beam, low and high together, then both off again.
// Only the vehicle's flags are written; the icon follows in LateUpdate.
void DrivingView::HeadlightsButtonClicked() {
    velmora::VehicleSceneRegistry* registry = velmora::VehicleSceneRegistry::Instance();
    VehicleController* vehicle = registry != nullptr ? registry->activePlayerVehicle() : nullptr;
    if (vehicle == nullptr) {
        return;
    }
    if (!vehicle->lowBeamHeadlightsOn && !vehicle->highBeamHeadlightsOn) {
        vehicle->lowBeamHeadlightsOn = true;
    } else if (vehicle->lowBeamHeadlightsOn && !vehicle->highBeamHeadlightsOn) {
        // The low beam stays on when the high beam joins it; the next branch relies on both flags
        // being set to recognise the last step.
        vehicle->highBeamHeadlightsOn = true;
    } else if (vehicle->lowBeamHeadlightsOn && vehicle->highBeamHeadlightsOn) {
        vehicle->lowBeamHeadlightsOn = vehicle->highBeamHeadlightsOn = false;
    }
}

void DrivingView::ChangeCameraButtonClicked() {
    velmora::VehicleSceneRegistry* registry = velmora::VehicleSceneRegistry::Instance();
    // Does nothing without a registry or an active camera; which view comes next is left to the
    // camera itself.
    if (velmora::VehicleCamera* camera =
            registry != nullptr ? registry->activePlayerCamera() : nullptr) {
        camera->ChangeCamera();
    }
}

// Reads the beams from the vehicle every frame instead of remembering clicks, so a change made by
// other means, or a switch to another vehicle, shows as well.
void DrivingView::LateUpdate() {
    UiImage* icon = headlightsButtonImage.get();
    velmora::VehicleSceneRegistry* registry = velmora::VehicleSceneRegistry::Instance();
    const VehicleController* vehicle =
        registry != nullptr ? registry->activePlayerVehicle() : nullptr;
    // The icon keeps its last look while there is no vehicle.
    if (icon == nullptr || vehicle == nullptr) {
        return;
    }
    const UiTheme::Palette& palette = UiTheme::palette();
    // Tested first because the low beam is normally on together with the high beam; with the order
    // reversed the high beam look would stay hidden.
    if (vehicle->highBeamHeadlightsOn) {
        icon->SetSprite(Sprites::Get(Sprites::Kind::HighBeam));
        icon->SetColor(palette.accent);
    } else if (vehicle->lowBeamHeadlightsOn) {
        icon->SetSprite(Sprites::Get(Sprites::Kind::Headlights));
        icon->SetColor(palette.success);
    } else {
        // The sprite is set again, not just the colour, because the previous state may have been
        // the high beam with its own picture.
        icon->SetSprite(Sprites::Get(Sprites::Kind::Headlights));
        icon->SetColor(ICON_OFF);
    }
}
