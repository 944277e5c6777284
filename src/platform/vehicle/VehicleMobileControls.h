// VehicleMobileControls: the on-screen driving controls of a touch device. Steering is one of
// three kinds (VehicleSettings::mobileController): a steering wheel turned by dragging around
// its centre (1.5 turns lock to lock, springing back when let go), left and right buttons that
// ramp the steering while held, or the device's tilt (Input::acceleration). Beside it: the
// gradual gas pedal (a vertical slider, 0..1, springing back to 0), the on/off gas pedal, brake,
// handbrake and the reverse toggle. Every control follows its own finger, so steering and pedals
// work at the same time.
//
// The controls write the scene's player vehicle's inputs (VehicleSceneRegistry) only while the
// mobile controller is enabled in VehicleSettings, and only while in use: an idle control writes
// its release once and then leaves the inputs to the keyboard, the game controller or a script.
// With the reverse toggle on, the gas pedal drives backwards; the brake button holds the car (a
// brake input above 1) so that it never changes direction by itself.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/Selectable.h"

namespace velmora {

class Transform;
class VehicleController;

namespace ui {
class Button;
class Image;
class RectTransform;
class ViewBinding;
}  // namespace ui

// A control held by the finger that pressed it until that finger lifts, wherever it moves; other
// fingers pressing it meanwhile are ignored.
class MobileTouchControl : public ui::Selectable {
public:
    bool isHeld() const { return fingerId_ >= 0; }
    // The finger holding it, -1 when none.
    int fingerId() const { return fingerId_; }

    void OnPointerDown(ui::PointerEventData& eventData) override;
    void OnPointerUp(ui::PointerEventData& eventData) override;
    void Update() override;
    void OnDisable() override;

protected:
    // Screen pixels, y down.
    virtual void Pressed(Vector2 /*screenPosition*/) {}
    // Every frame while held, with the finger's position.
    virtual void Held(Vector2 /*screenPosition*/) {}
    virtual void Released() {}
    // Every frame after the finger is read, in real seconds (the controls work while paused).
    virtual void Animate(float /*deltaSeconds*/) {}
    // Controls live on interface objects, which always carry a rect.
    const ui::RectTransform& ownRect() const;

private:
    void Release();

    int fingerId_ = -1;
};

// Pressed while a finger holds it: pedals, handbrake and the steer buttons.
class MobileHoldButton final : public MobileTouchControl {
public:
    float value() const { return isHeld() ? 1.0F : 0.0F; }
};

class MobileSteeringWheel final : public MobileTouchControl {
public:
    // Degrees either way from centre: 1.5 turns lock to lock.
    float maxAngleDegrees = 270.0F;
    // Springing back: a share of the angle per second, and never slower than the minimum.
    float returnRate = 7.0F;
    float minReturnDegreesPerSecond = 180.0F;
    // Presses closer to the centre than this share of the radius do not turn the wheel.
    float deadRadiusShare = 0.15F;
    // The picture turned with the wheel (a child, so the pressed area stays put).
    Ref<ui::RectTransform> wheel;

    // Clockwise positive, as the player sees it.
    float angleDegrees() const { return angleDegrees_; }
    // -1 full left to 1 full right.
    float steer() const { return angleDegrees_ / maxAngleDegrees; }

protected:
    void Pressed(Vector2 screenPosition) override;
    void Held(Vector2 screenPosition) override;
    void Animate(float deltaSeconds) override;

private:
    // Counter-clockwise degrees of the finger around the centre; false inside the dead radius.
    bool FingerAngle(Vector2 screenPosition, float& degrees) const;

    float angleDegrees_ = 0.0F;
    float lastFingerDegrees_ = 0.0F;
    bool tracking_ = false;
};

class MobilePedalSlider final : public MobileTouchControl {
public:
    // Per second while springing back to 0.
    float returnSpeed = 6.0F;
    // Stretched from the bottom to the value, and placed at the value.
    Ref<ui::RectTransform> fillRect;
    Ref<ui::RectTransform> handleRect;

    // 0 at the bottom of the slider, 1 at the top.
    float value() const { return value_; }

protected:
    void Pressed(Vector2 screenPosition) override;
    void Held(Vector2 screenPosition) override;
    void Animate(float deltaSeconds) override;

private:
    void Follow(Vector2 screenPosition);
    void ShowValue();

    float value_ = 0.0F;
};

class VehicleMobileControls final : public Component {
public:
    // The steering groups, one per kind, and the pedal group, shown as the settings say.
    Ref<GameObject> steeringWheelGroup;
    Ref<GameObject> steerButtonsGroup;
    Ref<GameObject> tiltGroup;
    Ref<GameObject> pedalsGroup;

    Ref<MobileSteeringWheel> steeringWheel;
    Ref<MobileHoldButton> steerLeftButton;
    Ref<MobileHoldButton> steerRightButton;
    // Turned with the device's tilt, to show it is read.
    Ref<ui::RectTransform> tiltIcon;
    // Objects named "GasPedal" and "GradualGasPedal": the in-game settings show one of them.
    Ref<MobileHoldButton> gasPedal;
    Ref<MobilePedalSlider> gradualGasPedal;
    Ref<MobileHoldButton> brakeButton;
    Ref<MobileHoldButton> handbrakeButton;
    Ref<ui::Button> reverseButton;
    Ref<ui::Image> reverseIcon;

    // Steer buttons: input per second towards full lock while held, and back to centre.
    float buttonSteerSpeed = 2.2F;
    float buttonSteerReturnSpeed = 5.0F;
    // Tilt: degrees of roll for full lock, and the roll ignored around level.
    float tiltFullLockDegrees = 28.0F;
    float tiltDeadZoneDegrees = 2.0F;
    // The brake button's input: above 1 brakes fully and holds the car once stopped.
    static constexpr float HOLD_BRAKE_INPUT = 2.0F;

    bool reverseSelected() const { return reverseSelected_; }
    void SetReverse(bool reverse);
    void ToggleReverse() { SetReverse(!reverseSelected_); }

    // What the controls ask for now (0 while the mobile controller is disabled).
    float steer() const { return steer_; }
    float gas() const;
    bool braking() const;
    bool handbraking() const;

    // Builds the standard landscape layout of content/ui/platform/VehicleControls.json under
    // `parent` (a rect of a canvas, usually the whole screen): the steering kinds at the bottom
    // left, the pedals at the bottom right. The wheel's picture turns above a faint disc that takes
    // the presses; the on/off gas pedal sits where the gradual one does (the settings show one of
    // the two); the brake's icon is red so that it never passes for the gas at a glance. Without
    // the file there are no touch controls (the error names it).
    static VehicleMobileControls& Build(Transform& parent);

    void Start() override;
    void LateUpdate() override;

private:
    // What each group of inputs wrote last, so that an idle control writes its release once.
    struct Written {
        bool steer = false;
        bool pedals = false;
        bool handbrake = false;
    };

    // Puts the controls' behaviour on the described widgets and keeps them.
    void Bind(ui::ViewBinding& bind);
    void ShowControls();
    void UpdateSteer(float deltaSeconds);
    void WriteInputs(VehicleController& vehicle);

    float steer_ = 0.0F;
    float buttonSteer_ = 0.0F;
    bool reverseSelected_ = false;
    // The reverse icon's described colour, shown while driving forwards.
    Color reverseOffColour_ = Color::White;
    bool shownEnabled_ = false;
    int shownKind_ = -1;
    Written written_;
    Event<>::Subscription reverseClick_;
};

}  // namespace velmora
