// VehicleMobileControls: finger tracking of each control, the wheel and slider springs, the
// steering kinds, the standard layout and the writing of the player vehicle's inputs.
#include "platform/vehicle/VehicleMobileControls.h"

#include <algorithm>  // std::find_if, std::max
#include <cmath>      // std::atan2, std::abs

#include "platform/input/Input.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "platform/vehicle/VehicleControlSprites.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneRegistry.h"
#include "platform/vehicle/VehicleSettings.h"

namespace velmora {

namespace {

using UiImage = ui::Image;
using ui::RectTransform;
using ui::UiFactory;
using ui::UiTheme;
using Sprites = VehicleControlSprites;

// A cancelled touch counts as lifted, so a control also lets go when its touch is taken away
// without the finger rising.
bool Ended(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

// Accepts null, so an unset control reads as hidden. Parents count too, which is how hiding a
// group silences the controls inside it.
bool ActiveInHierarchy(const Component* component) {
    return component != nullptr && component->gameObject().activeInHierarchy();
}

// --- Layout (canvas units of the 1920x1080 reference) ---------------------------------------

const Color BACKDROP{0.02F, 0.05F, 0.14F, 0.42F};
const Color ICON{1.0F, 1.0F, 1.0F, 0.94F};
const Color BRAKE{1.0F, 0.45F, 0.47F, 0.96F};

RectTransform& Stretched(const std::string& name, Transform& parent) {
    RectTransform& rect = UiFactory::CreateRect(name, parent);
    rect.Stretch();
    return rect;
}

// Anchored to a corner of the parent (0 or 1 on each axis), centred `offset` from it.
void Place(RectTransform& rect, Vector2 corner, Vector2 offset, Vector2 size) {
    // Both anchors sit on one point, so the size delta is the full size and does not depend on the
    // parent's.
    rect.SetAnchors(corner, corner);
    rect.SetPivot({0.5F, 0.5F});
    rect.SetAnchoredPosition(offset);
    rect.SetSizeDelta(size);
}

UiImage& Icon(const std::string& name, Transform& parent, Sprites::Kind kind, float share) {
    UiImage& icon = UiFactory::CreateImage(name, parent, ICON);
    icon.SetSprite(Sprites::Get(kind));
    icon.SetPreserveAspect(true);
    // Presses must land on the parent, which carries the control, not on the picture over it.
    icon.raycastTarget = false;
    RectTransform& rect = icon.rectTransform();
    // The anchors span `share` of the parent around its middle and the zero offsets fill that span
    // exactly, so the icon scales with its parent. A share of 0.58 gives anchors at 0.21 and 0.79.
    rect.SetAnchors({0.5F - share * 0.5F, 0.5F - share * 0.5F},
                    {0.5F + share * 0.5F, 0.5F + share * 0.5F});
    rect.SetOffsetMin(Vector2::Zero);
    rect.SetOffsetMax(Vector2::Zero);
    return icon;
}

// A round translucent button carrying a control of type T and an icon.
template <typename T>
T& RoundControl(const std::string& name, Transform& parent, Sprites::Kind kind, Vector2 corner,
                Vector2 offset, float size) {
    UiImage& backdrop = UiFactory::CreateImage(name, parent, BACKDROP);
    backdrop.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Circle));
    Place(backdrop.rectTransform(), corner, offset, {size, size});
    Icon("Icon", backdrop.transform(), kind, 0.58F);
    return backdrop.gameObject().AddComponent<T>();
}

}  // namespace

// --- MobileTouchControl ---------------------------------------------------------------------

void MobileTouchControl::OnPointerDown(ui::PointerEventData& eventData) {
    // The first finger keeps the control: a second one landing on it while it is held is ignored,
    // so fingerId_ goes on naming the first.
    if (!IsInteractable() || isHeld()) {
        return;
    }
    Selectable::OnPointerDown(eventData);
    fingerId_ = eventData.pointerId;
    Pressed(eventData.position);
}

void MobileTouchControl::OnPointerUp(ui::PointerEventData& eventData) {
    // Only the finger that took the control may let it go; other fingers lifting over it change
    // nothing.
    if (eventData.pointerId != fingerId_) {
        return;
    }
    // The final position is applied before the release, so movement since the last update still
    // counts.
    Held(eventData.position);
    Release();
    Selectable::OnPointerUp(eventData);
}

void MobileTouchControl::Update() {
    Selectable::Update();
    if (isHeld()) {
        const auto& touches = Input::touches();
        // The finger is looked up by id in the touch list, not by where it is, so the control
        // keeps following it after it slides outside the control's area.
        const auto touch = std::find_if(
            touches.begin(), touches.end(),
            [this](const Touch& candidate) { return candidate.fingerId == fingerId_; });
        if (touch != touches.end()) {
            Held(touch->position);
        }
        // A finger missing from the list is treated as lifted, so a press cannot outlast its
        // touch. The position was applied just above, so even the frame in which the touch ends
        // moves the control.
        if (touch == touches.end() || Ended(touch->phase)) {
            Release();
        }
    }
    // Runs whether held or not, and after the touch is handled, so a control released above starts
    // springing back in this same frame.
    Animate(Time::unscaledDeltaTime());
}

void MobileTouchControl::OnDisable() {
    Selectable::OnDisable();
    // A control hidden in mid-press, as when ShowControls switches groups, would otherwise stay
    // bound to its finger and come back still held.
    if (isHeld()) {
        Release();
    }
}

const ui::RectTransform& MobileTouchControl::ownRect() const {
    return *GetComponent<ui::RectTransform>();
}

void MobileTouchControl::Release() {
    // The finger is cleared before Released() is called, so that hook already finds the control
    // free. -1 means no finger.
    fingerId_ = -1;
    Released();
}

// --- MobileSteeringWheel --------------------------------------------------------------------

bool MobileSteeringWheel::FingerAngle(Vector2 screenPosition, float& degrees) const {
    const ui::Rect rect = ownRect().screenRect();
    const Vector2 offset = screenPosition - rect.center();
    // Close to the hub a tiny movement swings the angle widely, so no angle is given there and
    // `degrees` is left as it was. A deadRadiusShare of 0.2 on a wheel 460 pixels wide would
    // ignore the inner 46 pixels.
    if (offset.Length() < deadRadiusShare * rect.width * 0.5F) {
        return false;
    }
    // Screen y grows downwards; angles are taken with y up.
    degrees = std::atan2(-offset.y, offset.x) * Mathf::Rad2Deg;
    return true;
}

void MobileSteeringWheel::Pressed(Vector2 screenPosition) {
    // A press only records where the finger is, so the wheel does not jump to it. A press on the
    // hub leaves tracking_ false, and the first position outside the hub becomes the reference
    // instead.
    tracking_ = FingerAngle(screenPosition, lastFingerDegrees_);
}

void MobileSteeringWheel::Held(Vector2 screenPosition) {
    float degrees = 0.0F;
    // Crossing the hub keeps the last angle, so on leaving it the wheel turns by the shorter way
    // round from where the finger went in.
    if (!FingerAngle(screenPosition, degrees)) {
        return;
    }
    if (tracking_) {
        // The finger going round clockwise turns the wheel clockwise, beyond a half turn too.
        const float turned = -Mathf::DeltaAngle(lastFingerDegrees_, degrees);
        // Adding up small differences lets the wheel pass half a turn. A finger going from 170 to
        // -170 degrees gives a difference of 20, not -340, so `turned` is -20 and the wheel moves
        // 20 degrees anticlockwise.
        angleDegrees_ = Mathf::Clamp(angleDegrees_ + turned, -maxAngleDegrees, maxAngleDegrees);
    }
    // Updated even when the clamp stopped the wheel, so reversing the finger at full lock turns it
    // back at once, with no overshoot to undo first.
    lastFingerDegrees_ = degrees;
    tracking_ = true;
}

void MobileSteeringWheel::Animate(float deltaSeconds) {
    if (!isHeld()) {
        tracking_ = false;
        // The return is quick from a large angle and slows near the centre, where the minimum
        // speed makes it arrive instead of creeping. With a returnRate of 4 and a minimum of 60,
        // the wheel starts back from 100 degrees at 400 per second and holds 60 per second below
        // 15 degrees.
        const float speed =
            std::max(minReturnDegreesPerSecond, std::abs(angleDegrees_) * returnRate);
        angleDegrees_ = Mathf::MoveTowards(angleDegrees_, 0.0F, speed * deltaSeconds);
    }
    if (RectTransform* picture = wheel.get()) {
        // Negated because a positive z rotation turns anticlockwise, while a positive
        // angleDegrees_ means clockwise.
        picture->transform().SetLocalRotation(Quaternion::Euler(0.0F, 0.0F, -angleDegrees_));
    }
}

// --- MobilePedalSlider ----------------------------------------------------------------------

void MobilePedalSlider::Follow(Vector2 screenPosition) {
    Vector2 local;
    // A point that cannot be mapped into the rectangle leaves the pedal where it was.
    if (!ownRect().ScreenPointToLocalPoint(screenPosition, local)) {
        return;
    }
    const ui::Rect rect = ownRect().rect();
    // The value is the finger's absolute height in the track, so a press sets the pedal at once:
    // 110 units up a 440-unit track gives 0.25. Beyond the ends it stays at 0 or 1, and a
    // rectangle without height gives 0 instead of a division by zero.
    value_ = rect.height > 0.0F ? Mathf::Clamp01((local.y - rect.yMin()) / rect.height) : 0.0F;
}

void MobilePedalSlider::Pressed(Vector2 screenPosition) {
    Follow(screenPosition);
}
void MobilePedalSlider::Held(Vector2 screenPosition) {
    Follow(screenPosition);
}

void MobilePedalSlider::Animate(float deltaSeconds) {
    if (!isHeld()) {
        // returnSpeed is in full travels per second: at 4, a fully pressed pedal takes a quarter
        // of a second to empty. Until then value() is still above zero, so the gas fades out
        // instead of cutting off.
        value_ = Mathf::MoveTowards(value_, 0.0F, returnSpeed * deltaSeconds);
    }
    ShowValue();
}

void MobilePedalSlider::ShowValue() {
    if (RectTransform* fill = fillRect.get()) {
        // The top anchor sits at value_, so with zero offsets the fill covers that share of the
        // track whatever its height.
        fill->SetAnchors(Vector2::Zero, {1.0F, value_});
        fill->SetOffsetMin(Vector2::Zero);
        fill->SetOffsetMax(Vector2::Zero);
    }
    if (RectTransform* handle = handleRect.get()) {
        // The handle's own height is taken off so that its top stays inside the track. A 440-unit
        // track and a 210-unit handle leave 230 units of travel, so half gas puts the handle's
        // foot at 115.
        const float travel = std::max(0.0F, ownRect().rect().height - handle->rect().height);
        handle->SetAnchors({0.5F, 0.0F}, {0.5F, 0.0F});
        handle->SetPivot({0.5F, 0.0F});
        handle->SetAnchoredPosition({0.0F, travel * value_});
    }
}

// --- VehicleMobileControls ------------------------------------------------------------------

void VehicleMobileControls::SetReverse(bool reverse) {
    // The flag is kept even with no vehicle present; from then on WriteInputs sends the gas pedal
    // to the brake input.
    reverseSelected_ = reverse;
    if (UiImage* icon = reverseIcon.get()) {
        icon->SetColor(reverse ? UiTheme::palette().warning : ICON);
    }
    // Without the semi-automatic gearbox nothing else would select the direction.
    VehicleSceneRegistry* registry = VehicleSceneRegistry::Instance();
    VehicleController* vehicle = registry != nullptr ? registry->activePlayerVehicle() : nullptr;
    if (vehicle != nullptr && !vehicle->semiAutomaticGear) {
        vehicle->ShiftDirection(reverse ? -1 : 1);
    }
}

float VehicleMobileControls::gas() const {
    if (!VehicleSettings::Instance().mobileControllerEnabled) {
        return 0.0F;
    }
    float value = 0.0F;
    if (ActiveInHierarchy(gasPedal.get())) {
        value = gasPedal->value();
    }
    if (ActiveInHierarchy(gradualGasPedal.get())) {
        // The larger value wins, so either pedal works alone and both together do not add up.
        value = std::max(value, gradualGasPedal->value());
    }
    return value;
}

bool VehicleMobileControls::braking() const {
    return VehicleSettings::Instance().mobileControllerEnabled &&
           ActiveInHierarchy(brakeButton.get()) && brakeButton->isHeld();
}

bool VehicleMobileControls::handbraking() const {
    return VehicleSettings::Instance().mobileControllerEnabled &&
           ActiveInHierarchy(handbrakeButton.get()) && handbrakeButton->isHeld();
}

void VehicleMobileControls::Start() {
    if (ui::Button* button = reverseButton.get()) {
        reverseClick_ = button->onClick.Subscribe([this] { ToggleReverse(); });
    }
    ShowControls();
}

void VehicleMobileControls::ShowControls() {
    const VehicleSettings& settings = VehicleSettings::Instance();
    const int kind = static_cast<int>(settings.mobileController);
    // LateUpdate calls this every frame, so the groups are switched only when the kind or the
    // enabled setting differs from what was last shown.
    if (shownKind_ == kind && shownEnabled_ == settings.mobileControllerEnabled) {
        return;
    }
    shownKind_ = kind;
    shownEnabled_ = settings.mobileControllerEnabled;
    const auto show = [](const Ref<GameObject>& group, bool visible) {
        if (GameObject* object = group.get()) {
            object->SetActive(visible);
        }
    };
    using Kind = VehicleSettings::MobileController;
    // At most one steering group is visible, while the pedals go with every kind.
    show(steeringWheelGroup, shownEnabled_ && settings.mobileController == Kind::SteeringWheel);
    show(steerButtonsGroup, shownEnabled_ && settings.mobileController == Kind::TouchScreen);
    show(tiltGroup, shownEnabled_ && settings.mobileController == Kind::Gyro);
    show(pedalsGroup, shownEnabled_);
}

void VehicleMobileControls::UpdateSteer(float deltaSeconds) {
    const VehicleSettings& settings = VehicleSettings::Instance();
    using Kind = VehicleSettings::MobileController;
    const bool enabled = settings.mobileControllerEnabled;
    if (!enabled || settings.mobileController != Kind::TouchScreen) {
        // buttonSteer_ carries over from frame to frame, so it is cleared while touch steering is
        // not in use; otherwise coming back to it would start from an old deflection.
        buttonSteer_ = 0.0F;
    }
    // Rebuilt from zero each frame, so disabling the controls leaves no steering behind.
    steer_ = 0.0F;
    if (!enabled) {
        return;
    }
    switch (settings.mobileController) {
        case Kind::SteeringWheel:
            steer_ = ActiveInHierarchy(steeringWheel.get()) ? steeringWheel->steer() : 0.0F;
            break;
        case Kind::TouchScreen: {
            const float left =
                ActiveInHierarchy(steerLeftButton.get()) ? steerLeftButton->value() : 0.0F;
            const float right =
                ActiveInHierarchy(steerRightButton.get()) ? steerRightButton->value() : 0.0F;
            // Both buttons held together cancel out, and the steering recentres.
            const float target = right - left;
            // Letting go or turning the other way recentres at the faster rate.
            const bool returning = target == 0.0F || buttonSteer_ * target < 0.0F;
            // With buttonSteer_ at 0.5 and only the left button held, the target is -1 and the
            // product negative, so it moves at the return speed until it has crossed zero, then at
            // buttonSteerSpeed towards full left.
            buttonSteer_ = Mathf::MoveTowards(
                buttonSteer_, target,
                (returning ? buttonSteerReturnSpeed : buttonSteerSpeed) * deltaSeconds);
            steer_ = buttonSteer_;
            break;
        }
        case Kind::Gyro: {
            const Vector3 gravity = Input::acceleration();
            // Roll of a landscape device: turning it clockwise moves gravity towards its +x.
            const float roll = std::atan2(gravity.x, -gravity.y) * Mathf::Rad2Deg;
            const float beyond = std::max(0.0F, std::abs(roll) - tiltDeadZoneDegrees);
            // Steering starts from zero at the edge of the dead zone, without a step. With a dead
            // zone of 3 and full lock at 33 degrees, a roll of 18 gives 15 / 30 = 0.5. The minimum
            // of 1 keeps the division valid when the two settings meet or cross.
            const float span = std::max(1.0F, tiltFullLockDegrees - tiltDeadZoneDegrees);
            steer_ = Mathf::Sign(roll) * Mathf::Clamp01(beyond / span);
            if (RectTransform* icon = tiltIcon.get()) {
                // The icon shows the steering applied, not the raw roll: it stays level inside the
                // dead zone and stops at full lock.
                icon->transform().SetLocalRotation(
                    Quaternion::Euler(0.0F, 0.0F, -steer_ * tiltFullLockDegrees));
            }
            break;
        }
    }
}

void VehicleMobileControls::WriteInputs(VehicleController& vehicle) {
    const bool steerHeld = (steeringWheel && steeringWheel->isHeld()) ||
                           (steerLeftButton && steerLeftButton->isHeld()) ||
                           (steerRightButton && steerRightButton->isHeld());
    // A held control counts as in use even at the centre, so holding the wheel straight still
    // overrides other input. A non-zero steer_ counts too, because the wheel and buttons go on
    // springing back after release.
    const bool steerInUse =
        steer_ != 0.0F || (VehicleSettings::Instance().mobileControllerEnabled && steerHeld);
    // written_ remembers whether the last frame was in use. On the first frame out of use it is
    // still true, so a zero goes out once; after that nothing is written and other sources keep
    // the input.
    if (steerInUse || written_.steer) {
        vehicle.steerInput = steer_;
    }
    written_.steer = steerInUse;

    const float pedal = gas();
    const bool brake = braking();
    const bool pedalsInUse = pedal > 0.0F || brake;
    if (pedalsInUse || written_.pedals) {
        // In reverse the gas goes out as brake input: a pedal at 0.6 gives throttle 0 and brake
        // 0.6. A held brake button wins in either direction, cutting the throttle and sending
        // HOLD_BRAKE_INPUT.
        vehicle.throttleInput = reverseSelected_ || brake ? 0.0F : pedal;
        vehicle.brakeInput = brake ? HOLD_BRAKE_INPUT : (reverseSelected_ ? pedal : 0.0F);
    }
    // Gas and brake share one flag because they are written as a pair, so releasing the last of
    // them clears both.
    written_.pedals = pedalsInUse;

    const bool handbrake = handbraking();
    if (handbrake || written_.handbrake) {
        vehicle.handbrakeInput = handbrake ? 1.0F : 0.0F;
    }
    written_.handbrake = handbrake;
}

void VehicleMobileControls::LateUpdate() {
    // The order matters: visibility is settled first because hidden controls read as zero, and
    // steer_ must be up to date before WriteInputs sends it. Steering is updated even without a
    // vehicle, so the tilt icon and button easing keep running.
    ShowControls();
    UpdateSteer(Time::unscaledDeltaTime());
    VehicleSceneRegistry* registry = VehicleSceneRegistry::Instance();
    if (VehicleController* vehicle =
            registry != nullptr ? registry->activePlayerVehicle() : nullptr) {
        WriteInputs(*vehicle);
    }
}

VehicleMobileControls& VehicleMobileControls::Build(Transform& parent) {
    RectTransform& root = Stretched("Mobile Controls", parent);
    // The component sits on the root, outside the groups it hides, so hiding them does not stop
    // the LateUpdate that shows them again.
    auto& controls = root.gameObject().AddComponent<VehicleMobileControls>();
    const Vector2 bottomLeft{0.0F, 0.0F};
    const Vector2 bottomRight{1.0F, 0.0F};

    // Steering wheel: a faint disc to press on, the wheel picture turning above it.
    RectTransform& wheelGroup = Stretched("SteeringWheelControls", root.transform());
    UiImage& wheelPad = UiFactory::CreateImage("SteeringWheel", wheelGroup.transform(),
                                               {0.02F, 0.05F, 0.14F, 0.22F});
    wheelPad.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Circle));
    Place(wheelPad.rectTransform(), bottomLeft, {290.0F, 290.0F}, {460.0F, 460.0F});
    UiImage& wheelPicture =
        Icon("Wheel", wheelPad.transform(), Sprites::Kind::SteeringWheel, 0.96F);
    // The control goes on the still pad and turns only the picture, so the rectangle FingerAngle
    // measures from never rotates.
    auto& wheel = wheelPad.gameObject().AddComponent<MobileSteeringWheel>();
    wheel.wheel = wheelPicture.rectTransform();
    controls.steeringWheelGroup = wheelGroup.gameObject();
    controls.steeringWheel = wheel;

    RectTransform& buttonGroup = Stretched("SteerButtonControls", root.transform());
    // Centred at 175 and 455 with a size of 250, the two buttons span 50 to 300 and 330 to 580
    // across, leaving a gap of 30 between them.
    controls.steerLeftButton = RoundControl<MobileHoldButton>(
        "SteerLeftButton", buttonGroup.transform(), Sprites::Kind::SteerLeft, bottomLeft,
        {175.0F, 210.0F}, 250.0F);
    controls.steerRightButton = RoundControl<MobileHoldButton>(
        "SteerRightButton", buttonGroup.transform(), Sprites::Kind::SteerRight, bottomLeft,
        {455.0F, 210.0F}, 250.0F);
    controls.steerButtonsGroup = buttonGroup.gameObject();

    RectTransform& tiltGroup = Stretched("TiltControls", root.transform());
    UiImage& tiltBadge = UiFactory::CreateImage("TiltIndicator", tiltGroup.transform(), BACKDROP);
    tiltBadge.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Circle));
    // The badge is only a display, so touches pass through it.
    tiltBadge.raycastTarget = false;
    Place(tiltBadge.rectTransform(), bottomLeft, {200.0F, 200.0F}, {200.0F, 200.0F});
    controls.tiltIcon =
        Icon("Icon", tiltBadge.transform(), Sprites::Kind::Tilt, 0.66F).rectTransform();
    controls.tiltGroup = tiltGroup.gameObject();

    RectTransform& pedals = Stretched("Pedals", root.transform());
    controls.pedalsGroup = pedals.gameObject();

    // The gradual pedal: a track that fills with the accent colour under a pedal-shaped handle.
    UiImage& track = UiFactory::CreatePanel("GradualGasPedal", pedals.transform(), BACKDROP);
    Place(track.rectTransform(), bottomRight, {-150.0F, 270.0F}, {190.0F, 440.0F});
    UiImage& fill = UiFactory::CreatePanel("Fill", track.transform(),
                                           UiTheme::palette().accent * Color{1, 1, 1, 0.55F});
    // Neither the fill nor the handle takes touches, so they all reach the track, where the slider
    // sits.
    fill.raycastTarget = false;
    UiImage& handle = UiFactory::CreateImage("Handle", track.transform(), ICON);
    handle.SetSprite(Sprites::Get(Sprites::Kind::GasPedal));
    handle.SetPreserveAspect(true);
    handle.raycastTarget = false;
    // Only the size is set here; ShowValue sets the handle's anchors, pivot and position.
    handle.rectTransform().SetSizeDelta({150.0F, 210.0F});
    auto& slider = track.gameObject().AddComponent<MobilePedalSlider>();
    slider.fillRect = fill.rectTransform();
    slider.handleRect = handle.rectTransform();
    slider.SetTargetGraphic(&handle);
    controls.gradualGasPedal = slider;

    // The on/off pedal sits where the gradual one does; the settings show one of the two.
    UiImage& gasPad = UiFactory::CreatePanel("GasPedal", pedals.transform(), BACKDROP);
    Place(gasPad.rectTransform(), bottomRight, {-150.0F, 230.0F}, {190.0F, 320.0F});
    Icon("Icon", gasPad.transform(), Sprites::Kind::GasPedal, 0.82F);
    controls.gasPedal = gasPad.gameObject().AddComponent<MobileHoldButton>();
    // Starts hidden, so gas() reads the gradual pedal alone until this one is shown.
    gasPad.gameObject().SetActive(false);

    UiImage& brakePad = UiFactory::CreatePanel("BrakeButton", pedals.transform(), BACKDROP);
    // The brake spans 70 to 260 units up and the handbrake, centred at 380, spans 295 to 465, so a
    // finger has a clear gap between them.
    Place(brakePad.rectTransform(), bottomRight, {-420.0F, 165.0F}, {270.0F, 190.0F});
    // Red, so it never passes for the gas at a glance.
    Icon("Icon", brakePad.transform(), Sprites::Kind::BrakePedal, 0.8F).SetColor(BRAKE);
    controls.brakeButton = brakePad.gameObject().AddComponent<MobileHoldButton>();

    controls.handbrakeButton = RoundControl<MobileHoldButton>("HandbrakeButton", pedals.transform(),
                                                              Sprites::Kind::Handbrake, bottomRight,
                                                              {-420.0F, 380.0F}, 170.0F);

    UiImage& reverse = UiFactory::CreateImage("ReverseButton", pedals.transform(), BACKDROP);
    reverse.SetSprite(UiTheme::IconSprite(UiTheme::Icon::Circle));
    // The gradual pedal ends 490 units up and this button starts at 520, so a finger at full gas
    // stays off it.
    Place(reverse.rectTransform(), bottomRight, {-150.0F, 590.0F}, {140.0F, 140.0F});
    controls.reverseIcon = Icon("Icon", reverse.transform(), Sprites::Kind::Reverse, 0.6F);
    // Start subscribes to this button's click, so it has to be assigned before Start runs.
    controls.reverseButton = reverse.gameObject().AddComponent<ui::Button>();
    return controls;
}

}  // namespace velmora
