// IndicatorsUi, CarHornButton and RPMDashboard: button handlers and the per-frame display.
#include "career/DrivingHud.h"

#include <cmath>    // std::llround
#include <cstdlib>  // std::llabs

#include "platform/runtime/Log.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleDesktopControls.h"
#include "platform/vehicle/VehicleSceneRegistry.h"

namespace {

using velmora::VehicleController;
using velmora::VehicleSceneRegistry;
using Indicators = VehicleController::IndicatorsOn;

// Looks the vehicle up anew on each call, so callers follow a change of the active vehicle. Null
// means either no registry or no active vehicle, and callers must test for it.
VehicleController* PlayerVehicle() {
    VehicleSceneRegistry* registry = VehicleSceneRegistry::Instance();
    return registry != nullptr ? registry->activePlayerVehicle() : nullptr;
}

const char* NameOf(Indicators state) {
    switch (state) {
        case Indicators::Off:
            return "Off";
        case Indicators::Right:
            return "Right";
        case Indicators::Left:
            return "Left";
        case Indicators::All:
            return "All";
    }
    // Reached only by a value that is none of the enumerators; the switch has no default.
    return "?";
}

// A player's switch is logged, so bug reports and scripts can follow it.
void Toggle(VehicleController* vehicle, Indicators state, const char* operation) {
    if (vehicle != nullptr) {
        // From Left, pressing left gives Off, while pressing hazard gives All without passing
        // through Off. The single field makes the states exclude each other.
        vehicle->indicatorsOn = vehicle->indicatorsOn == state ? Indicators::Off : state;
        velmora::Log::Info(std::string("IndicatorsUi | ") + operation + " | indicators " +
                           NameOf(vehicle->indicatorsOn));
    }
}

}  // namespace

// --- IndicatorsUi ---------------------------------------------------------------------------

void IndicatorsUi::LeftIndicatorButtonClicked() {
    // The handlers use only the stored reference and do no lookup, so clicks have no effect until
    // LateUpdate has found a vehicle.
    Toggle(activeVehicle.get(), Indicators::Left, "LeftIndicatorButtonClicked");
}
void IndicatorsUi::RightIndicatorButtonClicked() {
    Toggle(activeVehicle.get(), Indicators::Right, "RightIndicatorButtonClicked");
}
void IndicatorsUi::HazardLightsButtonClicked() {
    Toggle(activeVehicle.get(), Indicators::All, "HazardLightsButtonClicked");
}

void IndicatorsUi::Show(velmora::ui::Image* image, const velmora::Color& color,
                        const std::shared_ptr<const velmora::ui::Sprite>& sprite) const {
    if (image == nullptr) {
        return;
    }
    image->SetColor(color);
    image->SetSprite(sprite);
}

void IndicatorsUi::LateUpdate() {
    // The registry is asked only while the reference is empty. Once filled, the reference is kept
    // even if the registry names another active vehicle, unlike in the horn and the dashboard,
    // which ask every frame.
    if (!activeVehicle) {
        activeVehicle = PlayerVehicle();
    }
    const VehicleController* vehicle = activeVehicle.get();
    if (vehicle == nullptr) {
        return;
    }
    // The timer is only read here; the vehicle's own value sets the rhythm. Values below 0.5 are
    // the bright phase, and sharing one flag keeps both arrows and the hazard glow in step.
    const bool lit = vehicle->indicatorTimer < 0.5F;
    const bool leftBlinks =
        vehicle->indicatorsOn == Indicators::Left || vehicle->indicatorsOn == Indicators::All;
    const bool rightBlinks =
        vehicle->indicatorsOn == Indicators::Right || vehicle->indicatorsOn == Indicators::All;
    if (leftBlinks && lit) {
        Show(leftArrow.get(), colorON, leftArrowOn);
    } else {
        // Covers both the dark phase of a blinking arrow and an arrow that is not in use, so
        // switching off needs no separate reset.
        Show(leftArrow.get(), colorOFF, leftArrowDafault);
    }
    if (rightBlinks && lit) {
        Show(rightArrow.get(), colorON, rightArrowOn);
    } else {
        Show(rightArrow.get(), colorOFF, rightArrowDafault);
    }
    // The hazard icon keeps its look while a single indicator blinks.
    velmora::ui::Image* hazard = hazardLight.get();
    // The glow is the half-opaque white of colorOFF in the bright phase and fully transparent in
    // the dark one. Only the colour changes, so the sprite given to the image stays.
    if (hazard != nullptr && vehicle->indicatorsOn == Indicators::All) {
        hazard->SetColor(lit ? colorOFF : colorTransparent);
    } else if (hazard != nullptr && vehicle->indicatorsOn == Indicators::Off) {
        hazard->SetColor(colorTransparent);
    }
}

// --- CarHornButton --------------------------------------------------------------------------

void CarHornButton::OnPointerDown(velmora::ui::PointerEventData&) {
    isPressing = true;
}
// Entering counts as pressing, so a finger that slides onto the button sounds the horn without a
// new touch.
void CarHornButton::OnPointerEnter(velmora::ui::PointerEventData&) {
    isPressing = true;
}
void CarHornButton::OnPointerUp(velmora::ui::PointerEventData&) {
    isPressing = false;
}
// Leaving ends the press even if the finger is still down, so the horn does not depend on a later
// pointer-up.
void CarHornButton::OnPointerExit(velmora::ui::PointerEventData&) {
    isPressing = false;
}

void CarHornButton::Update() {
    VehicleController* vehicle = PlayerVehicle();
    // The flag is set at the first vehicle and not cleared here, so later frames without a vehicle
    // pass this block and are stopped by the null test below.
    if (!isPlayerVehicleAvailable) {
        if (vehicle == nullptr) {
            return;
        }
        isPlayerVehicleAvailable = true;
    }
    if (vehicle != nullptr) {
        // Assigned every frame rather than only on a press, so letting go of the button and the
        // key silences the horn with no further event.
        vehicle->hornOn = isPressing || velmora::VehicleDesktopControls::HornHeld();
    }
}

// --- RPMDashboard ---------------------------------------------------------------------------

std::string RPMDashboard::FormatSpeed(float speed) {
    // Halves round away from zero, as the numeric format does.
    const long long whole = std::llround(speed);
    // The sign is taken off before padding, so the zeros go between it and the digits: -5 gives
    // "-005", 7.5 gives "008", and 1234 stays as it is. -0.4 rounds to 0 and shows "000" without a
    // minus.
    std::string digits = std::to_string(std::llabs(whole));
    if (digits.size() < 3) {
        digits.insert(0, 3 - digits.size(), '0');
    }
    return whole < 0 ? "-" + digits : digits;
}

std::string RPMDashboard::GearDisplay(const VehicleController& vehicle) {
    // Tested before the direction, so a shift or neutral shows "N" even when the vehicle is set to
    // go backwards.
    if (vehicle.changingGear || vehicle.NGear) {
        return "N";
    }
    if (vehicle.direction != 1) {
        return "R";
    }
    // currentGear counts from 0, so index 0 is shown as "1".
    return std::to_string(vehicle.currentGear + 1);
}

float RPMDashboard::NeedleDegrees(float engineRPM) const {
    // With the defaults, 4500 rpm gives 180 * (4500 / 9000) = 90 degrees. The cast avoids an
    // integer conversion in the ratio, and a maxRPM of 0 rests the needle at 0 instead of dividing
    // by it.
    return maxRPM != 0 ? endRotation * (engineRPM / static_cast<float>(maxRPM)) : 0.0F;
}

void RPMDashboard::LateUpdate() {
    const VehicleController* vehicle = PlayerVehicle();
    // Without a vehicle the last speed, needle angle and gear stay on screen. The three widgets
    // below are tested one by one, so a dashboard lacking one still updates the others.
    if (vehicle == nullptr) {
        return;
    }
    if (velmora::ui::Text* speed = speedText.get()) {
        speed->SetText(FormatSpeed(vehicle->speed));
    }
    if (velmora::ui::RectTransform* needle = rpmArrowNeedle.get()) {
        // A turn about the view axis (into the screen): clockwise as the player sees it.
        needle->transform().SetLocalRotation(
            velmora::Quaternion::Euler(0.0F, 0.0F, -NeedleDegrees(vehicle->engineRPM)));
    }
    if (velmora::ui::Text* gear = gearText.get()) {
        gear->SetText(GearDisplay(*vehicle));
    }
}
