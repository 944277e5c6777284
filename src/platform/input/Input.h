// The player's input as the game reads it each frame: touches (the mouse counts as a touch on
// desktop), keys by name ("Escape", "Left", "Space", "A", ...), text typed this frame, game
// controllers (sticks, triggers, buttons) and the device tilt. Hosts and the script driver feed
// events in; the runtime applies them at the start of the next frame, so a press and its release
// fed together still show as a press for one frame.
//
// Tilt on desktop: until a real accelerometer reports, holding Q tilts the device to the left and
// E to the right (like turning a wheel held in both hands, up to TILT_STAND_IN_DEGREES), easing
// back to level when released; scripts can drive tilt steering the same way (`key Q 1`).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Math.h"

namespace velmora {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Game controller axes: sticks -1..1 (x to the right, y up), triggers 0..1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
// Face buttons by position as on the common layout: A bottom, B right, X left, Y top.
enum class GamepadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight
};
inline constexpr int GAMEPAD_AXIS_COUNT = 6;
inline constexpr int GAMEPAD_BUTTON_COUNT = 15;

struct Touch {
    int fingerId = 0;
    // Screen pixels, origin at the top left.
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // The finger id of the mouse's left button when it plays a touch.
    static constexpr int MouseFingerId = 0;
    // The key of the system back action: Escape on desktop; hosts feed a phone's back button
    // under the same name.
    static constexpr std::string_view BACK_KEY = "Escape";

    static const std::vector<Touch>& touches();
    static int touchCount() { return static_cast<int>(touches().size()); }

    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool anyKeyDown();

    // Text typed during the last frame (UTF-8), for focused input fields.
    static const std::string& inputString();

    // The mouse wheel (or trackpad scroll) of the last frame in wheel notches, y positive away
    // from the player and x to the right; zero in a frame without scrolling. scrollPosition() is
    // where the pointer was, in screen pixels.
    static Vector2 scrollDelta();
    static Vector2 scrollPosition();

    // Whether a text field has the focus and wants typed text: hosts then turn on text input,
    // which shows the on-screen keyboard on phones and places an IME's window next to `area`
    // (screen pixels: top-left position and size).
    static void RequestTextInput(bool wanted, Vector2 areaPosition = {}, Vector2 areaSize = {});
    static bool textInputRequested();
    static Vector2 textInputAreaPosition();
    static Vector2 textInputAreaSize();

    // Device tilt as a gravity vector in g (x to the right, y up, z out of the screen); (0, -1, 0)
    // for a device held upright and still; without a sensor the Q/E stand-in plays it.
    static Vector3 acceleration();
    // Whether a real sensor has reported; until then the Q/E stand-in plays the tilt.
    static bool accelerometerReported();
    static constexpr float TILT_STAND_IN_DEGREES = 35.0F;
    static constexpr float TILT_STAND_IN_DEGREES_PER_SECOND = 140.0F;

    // Game controllers by the host's id, in the order they were connected.
    static const std::vector<int>& gamepads();
    static bool IsGamepadConnected(int id);
    // Of one controller; 0 when it is not connected.
    static float GetGamepadAxis(int id, GamepadAxis axis);
    // Over every connected controller: the value farthest from rest.
    static float GetGamepadAxis(GamepadAxis axis);
    static bool GetGamepadButton(int id, GamepadButton button);
    // Any connected controller holds it / pressed it / released it this frame.
    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);
    static bool GetGamepadButtonUp(GamepadButton button);

    // Feeding, from hosts and the script driver (main thread).
    static void FeedTouch(int fingerId, TouchPhase phase, Vector2 position);
    static void FeedKey(std::string_view name, bool down);
    static void FeedText(std::string_view utf8);
    // Scrolls fed before one frame add up.
    static void FeedScroll(Vector2 delta, Vector2 position);
    static void FeedAcceleration(Vector3 gravity);
    // A controller appears or goes; going releases its buttons and rests its axes.
    static void FeedGamepadConnected(int id, bool connected);
    // Axes are clamped to their range; axes and presses of a controller not connected are dropped.
    static void FeedGamepadAxis(int id, GamepadAxis axis, float value);
    static void FeedGamepadButton(int id, GamepadButton button, bool down);
    // Drops every held touch, key and controller button (focus lost, app suspended): ends
    // touches as Canceled.
    static void FeedCancelAll();

    // Called once per frame by whoever owns the frame's input phase: applies what was fed since.
    static void BeginFrame();
    // Forgets everything (tests and runtime restarts).
    static void Reset();
};

}  // namespace velmora
