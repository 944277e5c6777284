// ScriptFinger: a frame per step, the watched object checked after each one.
#include "platform/host/ScriptFinger.h"

#include "platform/host/ScriptDriver.h"
#include "platform/input/Input.h"

namespace velmora {

ScriptFinger::ScriptFinger(ScriptDriver& driver, Vector2 at, Ref<GameObject> on)
    : driver_(driver), at_(at), on_(std::move(on)), watched_(static_cast<bool>(on_)) {
    Input::FeedTouch(Id, TouchPhase::Began, at_);
}

ScriptFinger::~ScriptFinger() {
    if (down_) {
        Cancel();
    }
}

ScriptFinger::Step ScriptFinger::Hold(std::int64_t frames) {
    for (std::int64_t i = 0; i < frames; ++i) {
        if (const Step step = Frame(); step != Step::Done) {
            return step;
        }
    }
    return Step::Done;
}

ScriptFinger::Step ScriptFinger::MoveTo(Vector2 at) {
    at_ = at;
    Input::FeedTouch(Id, TouchPhase::Moved, at_);
    return Frame();
}

ScriptFinger::Step ScriptFinger::Lift() {
    Input::FeedTouch(Id, TouchPhase::Ended, at_);
    down_ = false;
    return driver_.RunFrames(1) ? Step::Done : Step::HostStopped;
}

ScriptFinger::Step ScriptFinger::Frame() {
    if (!driver_.RunFrames(1)) {
        Cancel();
        return Step::HostStopped;
    }
    if (watched_ && !on_) {
        Cancel();
        return Step::TargetGone;
    }
    return Step::Done;
}

void ScriptFinger::Cancel() {
    Input::FeedTouch(Id, TouchPhase::Canceled, at_);
    down_ = false;
}

}  // namespace velmora
