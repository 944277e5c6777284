// Routines: waiting work written as C++20 coroutines, started by a component and resumed by the
// runtime in the routines phase of the frame.
//
//     Routine Blink(Image& image) {
//         while (true) {
//             image.SetEnabled(!image.enabled());
//             co_await WaitForSeconds{0.5};
//         }
//     }
//     ...
//     RoutineHandle blink = StartRoutine(Blink(image));
//
// A routine runs at once up to its first suspension. It can await WaitForSeconds (game time,
// frozen while the time scale is 0), WaitForSecondsRealtime, NextFrame, WaitUntil, WaitWhile,
// anything with `bool isDone() const` (by reference or shared_ptr), and another Routine (run
// nested; the caller resumes when it finishes, and sees its exception). A timed wait or NextFrame
// always lasts into a later frame; the other waits continue at once when already satisfied.
// A routine is stopped (its frame destroyed, locals destructed) by handle, when its component is
// disabled or destroyed, or when its object is deactivated.
#pragma once

#include <concepts>    // std::convertible_to
#include <coroutine>   // std::coroutine_handle, std::suspend_always, std::noop_coroutine
#include <cstdint>     // std::uint64_t
#include <exception>   // std::exception_ptr
#include <functional>  // std::function
#include <memory>      // std::shared_ptr
#include <utility>     // std::move, std::exchange

namespace velmora {

// Waits `seconds` of game time (scaled; does not advance while the time scale is 0).
struct WaitForSeconds {
    explicit WaitForSeconds(double secondsToWait) : seconds(secondsToWait) {}
    double seconds;
};

// Waits `seconds` of the clock's unscaled time.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double secondsToWait) : seconds(secondsToWait) {}
    double seconds;
};

// Continues in the next frame's routines phase.
struct NextFrame {};

// Continues once the predicate holds (checked once per frame; at once when it already holds).
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> condition) : predicate(std::move(condition)) {}
    std::function<bool()> predicate;
};

// Continues once the predicate no longer holds.
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> condition) : predicate(std::move(condition)) {}
    std::function<bool()> predicate;
};

template <typename T>
concept AsyncOperationLike = requires(const T& operation) {
    { operation.isDone() } -> std::convertible_to<bool>;
};

namespace detail {

struct RoutineRecord;
struct WaitAwaiter;
struct NestedAwaiter;

enum class WaitKind { NextFrame, GameTime, RealTime, Until };

struct Wait {
    WaitKind kind = WaitKind::NextFrame;
    double until = 0.0;
    std::function<bool()> predicate;
};

// Records what the suspended coroutine `leaf` of a started routine waits for.
void SuspendOn(RoutineRecord* record, std::coroutine_handle<> leaf, Wait wait);
// Rethrows, inside the routine, an exception its wait's predicate threw.
void RethrowWaitFailure(RoutineRecord* record);
Wait GameTimeWait(double seconds);
Wait RealTimeWait(double seconds);

}  // namespace detail

class Routine {
public:
    class promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Release();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Release(); }

private:
    friend struct detail::RoutineRecord;
    friend struct detail::NestedAwaiter;

    explicit Routine(Handle handle) : handle_(handle) {}
    void Release() {
        if (handle_) {
            std::exchange(handle_, {}).destroy();
        }
    }
    Handle TakeHandle() { return std::exchange(handle_, {}); }

    Handle handle_;
};

namespace detail {

// Awaits a wait record: suspends unless `ready` says the wait is already over.
struct WaitAwaiter {
    Wait wait;
    bool ready = false;
    RoutineRecord* record = nullptr;

    bool await_ready() const noexcept { return ready; }
    void await_suspend(Routine::Handle leaf);
    void await_resume() const {
        if (record != nullptr) {
            RethrowWaitFailure(record);
        }
    }
};

// Runs a nested routine; the awaiting one resumes when it finishes.
struct NestedAwaiter {
    Routine child;

    bool await_ready() const noexcept { return !child.handle_ || child.handle_.done(); }
    std::coroutine_handle<> await_suspend(Routine::Handle parent);
    void await_resume() const;
};

}  // namespace detail

class Routine::promise_type {
public:
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle self) noexcept {
                const std::coroutine_handle<> parent = self.promise().parent_;
                return parent ? parent : std::noop_coroutine();
            }
            void await_resume() const noexcept {}
        };
        return FinalAwaiter{};
    }
    void return_void() {}
    void unhandled_exception() { error_ = std::current_exception(); }

    using WaitAwaiter = detail::WaitAwaiter;
    using NestedAwaiter = detail::NestedAwaiter;

    WaitAwaiter await_transform(NextFrame) { return {detail::Wait{}, false}; }
    WaitAwaiter await_transform(const WaitForSeconds& wait) {
        return {detail::GameTimeWait(wait.seconds), false};
    }
    WaitAwaiter await_transform(const WaitForSecondsRealtime& wait) {
        return {detail::RealTimeWait(wait.seconds), false};
    }
    WaitAwaiter await_transform(WaitUntil wait) {
        const bool ready = !wait.predicate || wait.predicate();
        return {detail::Wait{detail::WaitKind::Until, 0.0, std::move(wait.predicate)}, ready};
    }
    WaitAwaiter await_transform(WaitWhile wait) {
        const bool ready = !wait.predicate || !wait.predicate();
        auto predicate = std::move(wait.predicate);
        return {detail::Wait{detail::WaitKind::Until, 0.0, [predicate] { return !predicate(); }},
                ready};
    }
    // A temporary operation lives in the coroutine frame until the await ends.
    template <AsyncOperationLike Operation>
    WaitAwaiter await_transform(const Operation& operation) {
        const Operation* op = &operation;
        return {detail::Wait{detail::WaitKind::Until, 0.0, [op] { return op->isDone(); }},
                operation.isDone()};
    }
    // A null operation counts as done.
    template <AsyncOperationLike Operation>
    WaitAwaiter await_transform(std::shared_ptr<Operation> operation) {
        const bool ready = !operation || operation->isDone();
        return {detail::Wait{detail::WaitKind::Until, 0.0,
                             [op = std::move(operation)] { return op->isDone(); }},
                ready};
    }
    NestedAwaiter await_transform(Routine child) { return NestedAwaiter{std::move(child)}; }

private:
    friend class Routine;
    friend struct detail::RoutineRecord;
    friend struct detail::WaitAwaiter;
    friend struct detail::NestedAwaiter;

    detail::RoutineRecord* record_ = nullptr;
    std::coroutine_handle<> parent_;
    std::exception_ptr error_;
};

inline void detail::WaitAwaiter::await_suspend(Routine::Handle leaf) {
    record = leaf.promise().record_;
    SuspendOn(record, leaf, std::move(wait));
}

inline std::coroutine_handle<> detail::NestedAwaiter::await_suspend(Routine::Handle parent) {
    Routine::promise_type& promise = child.handle_.promise();
    promise.record_ = parent.promise().record_;
    promise.parent_ = parent;
    return child.handle_;
}

inline void detail::NestedAwaiter::await_resume() const {
    if (child.handle_ && child.handle_.promise().error_) {
        std::rethrow_exception(child.handle_.promise().error_);
    }
}

// Names a started routine for StopRoutine. Empty when the start was refused or the routine ended
// before its first suspension; stopping a routine that has ended does nothing.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

private:
    std::uint64_t id_ = 0;
};

}  // namespace velmora
