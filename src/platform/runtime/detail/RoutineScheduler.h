// Internal: the routine scheduler of a runtime. Each started routine has a record naming its
// component, its outermost coroutine, the innermost coroutine currently suspended and what that
// one waits for. A record that is running (being resumed) is never destroyed: a stop asked from
// inside it takes effect when it next suspends.
#pragma once

#include <coroutine>  // std::coroutine_handle
#include <cstdint>    // std::uint64_t
#include <exception>  // std::exception_ptr
#include <memory>     // std::unique_ptr
#include <unordered_map>
#include <vector>

#include "platform/runtime/Routine.h"

namespace velmora {

class Component;

namespace detail {

struct Clock;

struct RoutineRecord {
    std::uint64_t id = 0;
    Component* owner = nullptr;
    Routine::Handle root;
    std::coroutine_handle<> leaf;
    Wait wait;
    int suspendedFrame = 0;
    std::exception_ptr waitFailure;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;

    static Routine::Handle Take(Routine& routine) { return routine.TakeHandle(); }
    void Bind() { root.promise().record_ = this; }
    std::exception_ptr RootError() const { return root.promise().error_; }
    static void CountRoutine(Component& owner, int delta);
};

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler() { Clear(); }

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(Component& owner, RoutineHandle handle);
    void StopAll(Component& owner);
    // Resumes every routine whose wait is over and that did not suspend in this frame.
    void Step(const Clock& clock);
    // Destroys every routine (teardown).
    void Clear();

private:
    void Resume(RoutineRecord& record);
    void Remove(RoutineRecord& record);
    void Compact();

    std::vector<std::unique_ptr<RoutineRecord>> records_;
    std::unordered_map<std::uint64_t, RoutineRecord*> byId_;
    std::uint64_t nextId_ = 0;
    int stepping_ = 0;
};

}  // namespace detail
}  // namespace velmora
