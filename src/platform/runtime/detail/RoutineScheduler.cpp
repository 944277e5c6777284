// The routine scheduler: starting, resuming, stopping and ending routines, and the waits that
// the awaitables of Routine.h record.
#include "platform/runtime/detail/RoutineScheduler.h"

#include <exception>  // std::exception, std::rethrow_exception
#include <string>
#include <utility>  // std::exchange

#include "platform/runtime/Component.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/detail/Lifecycle.h"
#include "platform/runtime/detail/RuntimeState.h"

namespace velmora::detail {

namespace {

// Sums of many frame deltas (and waits given as floats) land a hair off the exact total; a wait of
// N frames' worth of seconds must end after N frames, not N + 1.
constexpr double TimeTolerance = 1e-6;

// The next-frame case needs no test of its own because Step has already skipped records suspended
// in the current frame.
bool WaitIsOver(RoutineRecord& record, const Clock& clock) {
    switch (record.wait.kind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameTime:
            // With a deadline of 0.3 and a clock summed up to 0.2999999, the tolerance gives
            // 0.3000009, so the wait ends in this frame.
            return clock.time + TimeTolerance >= record.wait.until;
        case WaitKind::RealTime:
            return clock.unscaledTime + TimeTolerance >= record.wait.until;
        case WaitKind::Until:
            try {
                return record.wait.predicate();
            } catch (...) {
                // Resumed so that the failure surfaces inside the routine, where it can be caught.
                record.waitFailure = std::current_exception();
                return true;
            }
    }
    return true;
}

std::string Describe(const Component* owner) {
    return owner != nullptr ? Lifecycle::Describe(*owner) : std::string("a destroyed component");
}

}  // namespace

// --- The waits of Routine.h ----------------------------------------------------------------

void SuspendOn(RoutineRecord* record, std::coroutine_handle<> leaf, Wait wait) {
    if (record == nullptr) {
        return;
    }
    // Resume continues from this innermost coroutine, not from the root, so a nested routine picks
    // up where it stopped.
    record->leaf = leaf;
    record->wait = std::move(wait);
    const RuntimeState* state = CurrentState();
    // Step skips a record while this is not below the current frame: one suspended in frame 7
    // resumes in frame 8 at the earliest, even after a wait of zero seconds.
    record->suspendedFrame = state != nullptr ? state->clock.frameCount : 0;
}

void RethrowWaitFailure(RoutineRecord* record) {
    if (record->waitFailure) {
        // The exchange empties the field before the throw, so one failure is raised only once.
        std::rethrow_exception(std::exchange(record->waitFailure, nullptr));
    }
}

Wait GameTimeWait(double seconds) {
    const RuntimeState* state = CurrentState();
    // The deadline is absolute: a 2.5 second wait begun at game time 10.0 ends at 12.5.
    return Wait{WaitKind::GameTime, (state != nullptr ? state->clock.time : 0.0) + seconds, {}};
}

Wait RealTimeWait(double seconds) {
    const RuntimeState* state = CurrentState();
    return Wait{
        WaitKind::RealTime, (state != nullptr ? state->clock.unscaledTime : 0.0) + seconds, {}};
}

void RoutineRecord::CountRoutine(Component& owner, int delta) {
    // The sum is done in signed arithmetic so that a delta of -1 lowers the unsigned count.
    owner.routineCount_ = static_cast<std::uint32_t>(static_cast<int>(owner.routineCount_) + delta);
}

// --- Scheduler -----------------------------------------------------------------------------

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    // Takes the coroutine over from the routine and runs its first part before returning. A
    // routine without a coroutine, or one that ends in that first part, yields an empty handle.
    const Routine::Handle handle = RoutineRecord::Take(routine);
    if (!handle) {
        return {};
    }
    auto owned = std::make_unique<RoutineRecord>();
    RoutineRecord& record = *owned;
    record.id = ++nextId_;
    record.owner = &owner;
    record.root = handle;
    record.leaf = handle;
    // The promise keeps this address, which stays valid when records_ grows because each record
    // has its own allocation.
    record.Bind();
    RoutineRecord::CountRoutine(owner, 1);
    byId_[record.id] = &record;
    // Listed before the first resume, so a StopAll made from inside the routine's first part finds
    // it.
    records_.push_back(std::move(owned));
    Resume(record);
    // Remove only marks a record as finished and leaves it in records_, so it can still be read
    // here.
    return record.finished ? RoutineHandle{} : RoutineHandle{record.id};
}

void RoutineScheduler::Stop(Component& owner, RoutineHandle handle) {
    const auto found = byId_.find(handle.id());
    // Ids of ended routines are no longer in the map, and a handle used with another component is
    // ignored.
    if (found == byId_.end() || found->second->owner != &owner) {
        return;
    }
    RoutineRecord& record = *found->second;
    if (record.running) {
        // A coroutine frame must not be destroyed while it executes; Resume acts on this flag once
        // control comes back.
        record.stopRequested = true;
    } else {
        Remove(record);
    }
}

void RoutineScheduler::StopAll(Component& owner) {
    // By index: destroying a coroutine frame runs destructors that may start routines.
    for (std::size_t i = 0; i < records_.size(); ++i) {
        // The size is read again on each turn, so routines that such destructors start for this
        // owner are stopped too.
        RoutineRecord& record = *records_[i];
        if (record.finished || record.owner != &owner) {
            continue;
        }
        if (record.running) {
            record.stopRequested = true;
        } else {
            Remove(record);
        }
    }
}

void RoutineScheduler::Step(const Clock& clock) {
    // While this is above zero Compact does nothing, so a Step nested in a resumed routine cannot
    // shift the indices of the outer loop.
    ++stepping_;
    // Routines started during this step ran their first part already and wait for a later frame.
    const std::size_t count = records_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineRecord& record = *records_[i];
        if (record.finished || record.running || record.suspendedFrame >= clock.frameCount) {
            continue;
        }
        if (WaitIsOver(record, clock)) {
            Resume(record);
        }
    }
    --stepping_;
    Compact();
}

void RoutineScheduler::Clear() {
    for (std::size_t i = 0; i < records_.size(); ++i) {
        RoutineRecord& record = *records_[i];
        // Records hold plain coroutine handles, so each frame has to be destroyed through Remove
        // before the list is cleared.
        if (!record.finished) {
            Remove(record);
        }
    }
    records_.clear();
    byId_.clear();
}

void RoutineScheduler::Resume(RoutineRecord& record) {
    record.running = true;
    // Cleared before resuming, since the coroutine stores its next wait through SuspendOn while it
    // runs.
    record.wait = {};
    record.leaf.resume();
    record.running = false;
    if (record.root.done()) {
        // The error is copied out of the promise before Remove destroys it. It is logged and goes
        // no further, so Step carries on with the other routines.
        if (const std::exception_ptr error = record.RootError()) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& failure) {
                Log::Error("Runtime | Routine | a routine of " + Describe(record.owner) +
                           " threw: " + failure.what());
            } catch (...) {
                Log::Error("Runtime | Routine | a routine of " + Describe(record.owner) +
                           " threw an exception of unknown type");
            }
        }
        Remove(record);
    } else if (record.stopRequested) {
        Remove(record);
    }
}

void RoutineScheduler::Remove(RoutineRecord& record) {
    if (record.finished) {
        return;
    }
    // Set before the frame is destroyed: a destructor in it that calls StopAll then skips this
    // record.
    record.finished = true;
    byId_.erase(record.id);
    if (record.owner != nullptr) {
        RoutineRecord::CountRoutine(*record.owner, -1);
    }
    // Destroying the outermost frame destroys the nested ones it awaits, locals included.
    std::exchange(record.root, {}).destroy();
    // The leaf pointed into the destroyed frames, and resetting the wait releases its predicate.
    // The record itself stays until Compact.
    record.leaf = {};
    record.wait = {};
}

void RoutineScheduler::Compact() {
    if (stepping_ > 0) {
        return;
    }
    std::erase_if(records_,
                  [](const std::unique_ptr<RoutineRecord>& record) { return record->finished; });
}

}  // namespace velmora::detail
