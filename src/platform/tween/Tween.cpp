// The tween handle: each call looks its record up by slot and id, and does nothing when the
// tween has ended, so handles are safe to keep and to use after the fact.
#include "platform/tween/Tween.h"

#include <cmath>        // std::isfinite
#include <type_traits>  // std::is_same_v, std::decay_t
#include <utility>      // std::move

#include "platform/tween/detail/TweenWorld.h"

namespace velmora {

namespace {

// The comparison is false for NaN, and isfinite rejects infinity, so -2, NaN and infinity all
// become 0 while 0.5 passes through. A delay stored in a record is therefore always finite and at
// least 0.
double NonNegativeSeconds(float seconds) {
    return seconds > 0.0F && std::isfinite(seconds) ? seconds : 0.0;
}

}  // namespace

// Visits whichever reference the variant holds. Only the monostate case answers without looking at
// an object, which is what lets a tween without a target keep running.
bool TweenTarget::alive() const {
    return std::visit(
        [](const auto& ref) {
            if constexpr (std::is_same_v<std::decay_t<decltype(ref)>, std::monostate>) {
                return true;
            } else {
                return ref.get() != nullptr;
            }
        },
        ref_);
}

// The curve is resolved to a function pointer here, so the pass calls it without a lookup. Each
// pass reads the pointer afresh, so a change during play bends the rest of the tween from the next
// applied value on.
Tween Tween::SetEase(Ease ease) const {
    if (detail::TweenRecord* record = detail::TweenWorld::Find(slot_, id_)) {
        record->ease = Easing::Get(ease);
    }
    return *this;
}

// The delay is compared with the time already waited, so it can still be changed while the tween
// waits. Once the tween has begun, the field is no longer read.
Tween Tween::SetDelay(float delaySeconds) const {
    if (detail::TweenRecord* record = detail::TweenWorld::Find(slot_, id_)) {
        record->delaySeconds = NonNegativeSeconds(delaySeconds);
    }
    return *this;
}

Tween Tween::SetUpdate(bool unscaledTime) const {
    if (detail::TweenRecord* record = detail::TweenWorld::Find(slot_, id_)) {
        record->unscaledTime = unscaledTime;
    }
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType loopType) const {
    if (detail::TweenRecord* record = detail::TweenWorld::Find(slot_, id_)) {
        // Keeps the stored count either -1 or at least 1: -5 becomes -1, 0 becomes 1 and 3 stays
        // 3. The pass relies on this, taking any count above 0 as finite.
        record->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        record->loopType = loopType;
    }
    return *this;
}

Tween Tween::SetTarget(TweenTarget target) const {
    if (detail::TweenRecord* record = detail::TweenWorld::Find(slot_, id_)) {
        record->target = std::move(target);
    }
    return *this;
}

// Only sets a flag, which counts when the values are read. After that the start and end are fixed
// and the call changes nothing.
Tween Tween::From() const {
    if (detail::TweenRecord* record = detail::TweenWorld::Find(slot_, id_)) {
        record->from = true;
    }
    return *this;
}

Tween Tween::SetRelative(bool relative) const {
    if (detail::TweenRecord* record = detail::TweenWorld::Find(slot_, id_)) {
        record->relative = relative;
    }
    return *this;
}

Tween Tween::OnStart(std::function<void()> callback) const {
    if (detail::TweenRecord* record = detail::TweenWorld::Find(slot_, id_)) {
        record->onStart = std::move(callback);
    }
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> callback) const {
    if (detail::TweenRecord* record = detail::TweenWorld::Find(slot_, id_)) {
        record->onUpdate = std::move(callback);
    }
    return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) const {
    if (detail::TweenRecord* record = detail::TweenWorld::Find(slot_, id_)) {
        record->onComplete = std::move(callback);
    }
    return *this;
}

void Tween::Kill(bool complete) const {
    if (detail::TweenRecord* record = detail::TweenWorld::Find(slot_, id_)) {
        // Find has just gone through the same world lookup and succeeded, so Get(false) is not
        // null here.
        detail::TweenWorld::Get(false)->Kill(*record, complete);
    }
}

void Tween::Complete() const {
    if (detail::TweenRecord* record = detail::TweenWorld::Find(slot_, id_)) {
        detail::TweenWorld::Get(false)->Complete(*record);
    }
}

// Holds back the counting of delay and play time only. The first pass still registers a paused
// tween and, if it has no delay, begins it and shows its start value. Complete and Kill work on a
// paused tween as well.
void Tween::Pause() const {
    if (detail::TweenRecord* record = detail::TweenWorld::Find(slot_, id_)) {
        record->paused = true;
    }
}

void Tween::Play() const {
    if (detail::TweenRecord* record = detail::TweenWorld::Find(slot_, id_)) {
        record->paused = false;
    }
}

bool Tween::IsActive() const {
    return detail::TweenWorld::Find(slot_, id_) != nullptr;
}

bool Tween::IsPlaying() const {
    const detail::TweenRecord* record = detail::TweenWorld::Find(slot_, id_);
    return record != nullptr && !record->paused;
}

// Stays 0 through the delay, because waiting time is counted in a separate field.
float Tween::Elapsed() const {
    const detail::TweenRecord* record = detail::TweenWorld::Find(slot_, id_);
    return record != nullptr ? static_cast<float>(record->elapsed) : 0.0F;
}

// The length of one loop, without the delay: a 2 second tween with 3 loops reports 2.
float Tween::Duration() const {
    const detail::TweenRecord* record = detail::TweenWorld::Find(slot_, id_);
    return record != nullptr ? static_cast<float>(record->durationSeconds) : 0.0F;
}

}  // namespace velmora
