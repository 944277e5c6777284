// VehicleDesktopControls: driving with a game controller, and the desktop keys the car does not
// read itself. Controller: left stick steers, the right trigger is the gas and the left trigger
// the brake (which, held at a standstill, selects reverse as the keyboard's Down does), A the
// handbrake, B the horn, X the lights (off, low beam, both beams), Y the next camera, the
// shoulder buttons the left and right indicators and Back the hazard lights. Keys: C the next
// camera (arrows or WASD, Space, H and L are read by the car).
//
// Like the on-screen controls it writes the player vehicle's inputs only while in use, writing a
// release once, so the keyboard, the touch controls and scripts keep working beside it.
#pragma once

#include "platform/input/Input.h"
#include "platform/runtime/Component.h"

namespace velmora {

class VehicleDesktopControls final : public Component {
public:
    static constexpr GamepadButton HANDBRAKE_BUTTON = GamepadButton::A;
    static constexpr GamepadButton HORN_BUTTON = GamepadButton::B;
    static constexpr GamepadButton LIGHTS_BUTTON = GamepadButton::X;
    static constexpr GamepadButton CAMERA_BUTTON = GamepadButton::Y;
    static constexpr GamepadButton LEFT_INDICATOR_BUTTON = GamepadButton::LeftShoulder;
    static constexpr GamepadButton RIGHT_INDICATOR_BUTTON = GamepadButton::RightShoulder;
    static constexpr GamepadButton HAZARD_BUTTON = GamepadButton::Back;
    static constexpr const char* CAMERA_KEY = "C";
    static constexpr const char* HORN_KEY = "H";

    // Stick travel ignored around the centre, and trigger travel ignored at rest.
    float stickDeadZone = 0.18F;
    float triggerDeadZone = 0.04F;

    // Whether a horn key or controller button is held now; the driving view's horn button, which
    // sets the horn every frame, adds these so that they keep sounding beside it.
    static bool HornHeld();

    void LateUpdate() override;

private:
    struct Written {
        bool steer = false;
        bool pedals = false;
        bool handbrake = false;
    };
    Written written_;
};

}  // namespace velmora
