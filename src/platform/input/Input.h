// The player's input as the game reads it each frame: touches (the mouse counts as a touch on
// desktop), keys by name ("Escape", "Left", "Space", "A", ...), text typed this frame and the
// device tilt. Hosts and the script driver feed events in; the runtime applies them at the start
// of the next frame, so a press and its release fed together still show as a press for one frame.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Math.h"

namespace velmora {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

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

    static const std::vector<Touch>& touches();
    static int touchCount() { return static_cast<int>(touches().size()); }

    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool anyKeyDown();

    // Text typed during the last frame (UTF-8), for focused input fields.
    static const std::string& inputString();

    // Whether a text field has the focus and wants typed text: hosts then turn on text input,
    // which shows the on-screen keyboard on phones and places an IME's window next to `area`
    // (screen pixels: top-left position and size).
    static void RequestTextInput(bool wanted, Vector2 areaPosition = {}, Vector2 areaSize = {});
    static bool textInputRequested();
    static Vector2 textInputAreaPosition();
    static Vector2 textInputAreaSize();

    // Device tilt as a gravity vector in g (x to the right, y up, z out of the screen); (0, -1, 0)
    // for a device held upright and still. Desktop hosts play it from the keyboard or mouse.
    static Vector3 acceleration();

    // Feeding, from hosts and the script driver (main thread).
    static void FeedTouch(int fingerId, TouchPhase phase, Vector2 position);
    static void FeedKey(std::string_view name, bool down);
    static void FeedText(std::string_view utf8);
    static void FeedAcceleration(Vector3 gravity);
    // Drops every held touch and key (focus lost, app suspended): ends touches as Canceled.
    static void FeedCancelAll();

    // Called once per frame by whoever owns the frame's input phase: applies what was fed since.
    static void BeginFrame();
    // Forgets everything (tests and runtime restarts).
    static void Reset();
};

}  // namespace velmora
