// ScriptFinger: the finger scripts touch the screen with, fed to the input module one frame at a
// time as a player's finger is. It watches what it went down on: when that is destroyed while
// the finger is still down (a scene change under it), the gesture stops there and the finger is
// lifted as cancelled, so no handler later sees a press that never ended.
#pragma once

#include <cstdint>  // std::int64_t

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace velmora {

class ScriptDriver;

class ScriptFinger {
public:
    enum class Step { Done, HostStopped, TargetGone };
    // Real fingers of a desktop host start at 1, the mouse is 0.
    static constexpr int Id = 9;

    // Puts the finger down at a screen point (pixels, y down) over `on`; an empty `on` is not
    // watched.
    ScriptFinger(ScriptDriver& driver, Vector2 at, Ref<GameObject> on);
    ~ScriptFinger();
    ScriptFinger(const ScriptFinger&) = delete;
    ScriptFinger& operator=(const ScriptFinger&) = delete;

    // Keeps the finger still for that many frames (the first one sees it come down).
    Step Hold(std::int64_t frames);
    // Moves the finger and runs the frame that sees the move.
    Step MoveTo(Vector2 at);
    // Lifts the finger and runs the frame that sees the release; what it was on may go then.
    Step Lift();

private:
    Step Frame();
    void Cancel();

    ScriptDriver& driver_;
    Vector2 at_;
    Ref<GameObject> on_;
    bool watched_ = false;
    bool down_ = true;
};

}  // namespace velmora
