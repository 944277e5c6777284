// The tween pass: registers new tweens, counts delays, applies eased values, loops and completes,
// and drops tweens whose target is gone. Records are never freed while a pass or a callback runs,
// so a callback may kill or create any tween (its own included) without invalidating the pass.
#include "platform/tween/detail/TweenWorld.h"

#include <cmath>  // std::floor, std::isfinite
#include <exception>
#include <string>
#include <utility>  // std::move

#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"

namespace velmora::detail {

namespace {

// Owns the single world in use. Get is the only place that creates or replaces it, so callers
// should ask Get each time rather than keep the pointer.
std::unique_ptr<TweenWorld> currentWorld;
// Shared by every world, so a handle from a runtime that has gone never names a new tween.
std::uint64_t nextTweenId = 0;

// Callbacks are optional, and calling an empty std::function throws, which would end the tween as
// a failed one.
void Invoke(const std::function<void()>& callback) {
    if (callback) {
        callback();
    }
}

// A count of -1 fails the first test, so an infinite tween never finishes by time. With a duration
// of 2 and 3 loops, the tween is finished from 6 seconds on.
bool Finished(const TweenRecord& record) {
    return record.loops > 0 && record.elapsed >= record.durationSeconds * record.loops;
}

// The zero-based number of the loop under way: with a duration of 2, an elapsed time of 5 lies in
// loop 2.
double Cycle(const TweenRecord& record) {
    return std::floor(record.elapsed / record.durationSeconds);
}

float FinalPosition(const TweenRecord& record) {
    if (record.loopType != LoopType::Yoyo) {
        return 1.0F;
    }
    if (record.loops > 0) {
        // Two yoyo loops go out and back and end at the start value; three end at the end value.
        return record.loops % 2 == 0 ? 0.0F : 1.0F;
    }
    // An infinite yoyo ends where the loop under way is heading.
    return static_cast<long long>(Cycle(record)) % 2 == 1 ? 0.0F : 1.0F;
}

}  // namespace

// The frame hook captures this, so the world has to stay at one address for as long as the hook is
// active.
TweenWorld::TweenWorld(Runtime* runtime)
    : runtime_(runtime), hook_(Runtime::AddFrameHook(FramePhase::Tweens, [this] { Advance(); })) {}

TweenWorld* TweenWorld::Get(bool create) {
    Runtime* runtime = Runtime::Current();
    // A world is replaced only when busy_ is 0. Otherwise a callback that reaches Get while the
    // runtime changes would destroy the world whose pass is still on the stack.
    if (currentWorld != nullptr && currentWorld->busy_ == 0 &&
        (currentWorld->runtime_ != runtime || !currentWorld->hook_.active())) {
        currentWorld.reset();
    }
    if (currentWorld == nullptr && create && runtime != nullptr) {
        currentWorld = std::make_unique<TweenWorld>(runtime);
    }
    return currentWorld.get();
}

TweenRecord* TweenWorld::Find(std::uint32_t slot, std::uint64_t id) {
    TweenWorld* world = id != 0 ? Get(false) : nullptr;
    // A handle may come from an earlier world that had more slots, so its slot is checked against
    // the current size before it is used.
    if (world == nullptr || slot >= world->records_.size()) {
        return nullptr;
    }
    TweenRecord& record = world->records_[slot];
    // Slots are reused, so the id decides whether this is still the same tween. A dropped record
    // keeps its id until it is compacted, hence the separate test of dead.
    return record.id == id && !record.dead ? &record : nullptr;
}

Tween TweenWorld::Add(std::unique_ptr<TweenChannel> channel, float durationSeconds) {
    TweenWorld* world = Get(true);
    if (world == nullptr) {
        Log::Warning("[TweenLibrary] no runtime is alive: the tween is not created");
        return {};
    }
    std::uint32_t slot = 0;
    if (!world->free_.empty()) {
        slot = world->free_.back();
        world->free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(world->records_.size());
        // Growing a deque at its end leaves references to existing records valid. A callback can
        // thus create tweens while the pass holds a reference to its own record; a vector would
        // break that.
        world->records_.emplace_back();
    }
    TweenRecord& record = world->records_[slot];
    record = TweenRecord{};
    // Incremented before use, so the first id is 1 and 0 is left for empty handles and free slots.
    record.id = ++nextTweenId;
    record.channel = std::move(channel);
    // Negative and non-finite durations count as 0: the tween completes as soon as it starts.
    record.durationSeconds =
        durationSeconds > 0.0F && std::isfinite(durationSeconds) ? durationSeconds : 0.0;
    // Creation order is kept apart from the slot numbers, because a reused low slot may hold the
    // newest tween.
    world->order_.push_back(slot);
    ++world->liveCount_;
    return {slot, record.id};
}

// With a duration of 2 and 2.5 seconds elapsed, the cycle is 1 and the local position 0.25, which
// a yoyo turns into 0.75. At exactly 2 seconds a restarting tween is already at 0 of its next
// loop.
float TweenWorld::Position(const TweenRecord& record) {
    if (record.durationSeconds <= 0.0) {
        return 1.0F;
    }
    const double cycle = Cycle(record);
    const auto local = static_cast<float>((record.elapsed - cycle * record.durationSeconds) /
                                          record.durationSeconds);
    const bool backwards =
        record.loopType == LoopType::Yoyo && static_cast<long long>(cycle) % 2 == 1;
    return backwards ? 1.0F - local : local;
}

// Keeps an exception from a getter, setter or callback inside its own tween, so the rest of the
// pass goes on. The record is still valid in the handlers because callers raise busy_ first, which
// prevents slots from being freed.
template <typename Action>
void TweenWorld::Guarded(TweenRecord& record, const char* operation, Action action) {
    try {
        action();
    } catch (const std::exception& error) {
        Log::Error(std::string("TweenLibrary | ") + operation + " | " + error.what());
        Drop(record);
    } catch (...) {
        Log::Error(std::string("TweenLibrary | ") + operation + " | unknown exception");
        Drop(record);
    }
}

void TweenWorld::Advance() {
    const double scaled = Time::deltaTime();
    const double unscaled = Time::unscaledDeltaTime();
    ++busy_;
    // Tweens created by callbacks during this pass sit past `count` and wait for the next one.
    const std::size_t count = order_.size();
    // Walks by index because a callback may append to order_ and move its storage, which would
    // invalidate iterators.
    for (std::size_t i = 0; i < count; ++i) {
        TweenRecord& record = records_[order_[i]];
        if (!record.dead) {
            Guarded(record, "Update",
                    [&] { Step(record, record.unscaledTime ? unscaled : scaled); });
        }
    }
    --busy_;
    // busy_ is a count, not a flag: a callback that completes another tween raises it from 1 to 2
    // and back. Only the outermost level may free slots.
    if (busy_ == 0) {
        Compact();
    }
}

void TweenWorld::Step(TweenRecord& record, double deltaSeconds) {
    // Tested before anything else, since the channel's functions may point into the target.
    if (!record.target.alive()) {
        Drop(record);
        return;
    }
    switch (record.phase) {
        case TweenRecord::Phase::Created:
            record.phase = TweenRecord::Phase::Delaying;
            if (record.from) {
                // A From tween shows its start value through the delay.
                ReadValues(record);
                record.channel->Apply(record.ease(0.0F));
            }
            if (record.delaySeconds <= 0.0) {
                Begin(record);
            }
            return;
        case TweenRecord::Phase::Delaying:
            if (record.paused) {
                return;
            }
            record.delayElapsed += deltaSeconds;
            if (record.delayElapsed >= record.delaySeconds) {
                Begin(record);
            }
            return;
        case TweenRecord::Phase::Playing:
            if (record.paused) {
                return;
            }
            record.elapsed += deltaSeconds;
            // Checked before the value is applied; otherwise a frame that runs past the end would
            // wrap into a loop that should not exist.
            if (Finished(record)) {
                Finish(record);
                return;
            }
            record.channel->Apply(record.ease(Position(record)));
            Invoke(record.onUpdate);
            return;
    }
}

void TweenWorld::Begin(TweenRecord& record) {
    record.phase = TweenRecord::Phase::Playing;
    Invoke(record.onStart);
    // OnStart may have killed or completed this very tween, in which case applying the start value
    // would undo the final one.
    if (record.dead || record.completing) {
        return;
    }
    if (!record.valuesRead) {
        ReadValues(record);
    }
    // With no duration there is no start value to show, so the tween goes straight to its final
    // value in the same pass.
    if (record.durationSeconds <= 0.0) {
        Finish(record);
        return;
    }
    record.channel->Apply(record.ease(0.0F));
    Invoke(record.onUpdate);
}

// Reached from the pass, from Begin and from Complete. The completing flag lets only the first
// call through, so OnUpdate or OnComplete may call Complete again without recursion or a second
// OnComplete.
void TweenWorld::Finish(TweenRecord& record) {
    if (record.dead || record.completing) {
        return;
    }
    record.completing = true;
    if (!record.target.alive()) {
        Drop(record);
        return;
    }
    // Complete can arrive before the first pass or during the delay, when the ends are still
    // unknown. OnStart does not fire in that case.
    if (!record.valuesRead) {
        ReadValues(record);
    }
    // Trims the overshoot of the last frame, so the callbacks see an elapsed time of 6 rather than
    // 6.01 for 3 loops of 2 seconds.
    if (record.loops > 0) {
        record.elapsed = record.durationSeconds * record.loops;
    }
    record.channel->Apply(record.ease(FinalPosition(record)));
    Invoke(record.onUpdate);
    // OnUpdate may have killed the tween, and a killed tween must not report completion.
    if (record.dead) {
        return;
    }
    Invoke(record.onComplete);
    // Dropped only after OnComplete, so the handle still counts as active inside that callback.
    Drop(record);
}

void TweenWorld::ReadValues(TweenRecord& record) {
    // Values are read once per tween. A From tween has already written its start value, so a
    // second reading would take that for the property's own value.
    record.valuesRead = true;
    record.channel->Read(record.from, record.relative);
}

// Only marks the record, since its channel or callbacks may be running right now. The test of dead
// keeps both counters right when a tween is dropped twice.
void TweenWorld::Drop(TweenRecord& record) {
    if (!record.dead) {
        record.dead = true;
        --liveCount_;
        ++deadInOrder_;
    }
}

void TweenWorld::Complete(TweenRecord& record) {
    ++busy_;
    Guarded(record, "Complete", [&] { Finish(record); });
    // Does not compact, because callers may still hold the record; the slot is freed by a later
    // pass or KillAll.
    --busy_;
}

void TweenWorld::Kill(TweenRecord& record, bool complete) {
    if (complete) {
        // Within its own completion the tween is already on its way to OnComplete and its end.
        if (!record.completing) {
            Complete(record);
        }
        return;
    }
    Drop(record);
}

std::size_t TweenWorld::KillTarget(const void* key, bool complete) {
    std::size_t killed = 0;
    ++busy_;
    const std::size_t count = order_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenRecord& record = records_[order_[i]];
        // The key is compared without being dereferenced, so this also finds tweens whose target
        // has been destroyed.
        if (!record.dead && key != nullptr && record.target.key() == key) {
            Kill(record, complete);
            ++killed;
        }
    }
    --busy_;
    return killed;
}

std::size_t TweenWorld::KillAll(bool complete) {
    // Taken before the loop, because callbacks may add tweens or drop others while it runs.
    const std::size_t killed = liveCount_;
    ++busy_;
    const std::size_t count = order_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenRecord& record = records_[order_[i]];
        if (!record.dead) {
            Kill(record, complete);
        }
    }
    --busy_;
    if (busy_ == 0) {
        // Callbacks may have created tweens while the others were completed; those live on.
        Compact();
    }
    return killed;
}

// Closes the gaps in place and keeps the order: with slots 4, 7, 2 and 7 dead, order_ becomes 4, 2
// and 7 goes to the free list. Writing never overtakes reading, as kept grows by at most one per
// step.
void TweenWorld::Compact() {
    if (deadInOrder_ == 0) {
        return;
    }
    std::size_t kept = 0;
    for (const std::uint32_t slot : order_) {
        TweenRecord& record = records_[slot];
        if (record.dead) {
            // Resetting releases the channel and the callbacks with all they captured, and sets
            // the id to 0 so that no old handle matches the slot.
            record = TweenRecord{};
            free_.push_back(slot);
        } else {
            order_[kept++] = slot;
        }
    }
    order_.resize(kept);
    deadInOrder_ = 0;
}

}  // namespace velmora::detail
