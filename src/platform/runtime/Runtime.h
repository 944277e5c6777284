// Runtime: the one live instance that holds the scene set, the object lists, the clock, the
// routine scheduler, the templates and resources and the frame hooks. Constructing one makes it
// current (the static APIs act on it); destroying it tears everything down (OnDisable and
// OnDestroy of every live object) and makes the previous one current again.
//
// One frame (Tick), in order:
//   posted functions, Input hooks, pending Starts,
//   fixed steps (each: FixedUpdate of every active component, then PhysicsStep hooks),
//   Update, routines, Tweens hooks, LateUpdate, Layout hooks, Render hooks, EndOfFrame hooks,
//   end-of-frame destruction, then a pending scene activation (and the destruction it asks for).
//
// Everything here is main-thread only, except Post.
#pragma once

#include <cstddef>     // std::size_t
#include <cstdint>     // std::uint64_t
#include <functional>  // std::function
#include <memory>      // std::unique_ptr, std::weak_ptr

namespace velmora {

namespace detail {
struct RuntimeState;
struct HookTable;
}  // namespace detail

enum class FramePhase { Input, PhysicsStep, Tweens, Layout, Render, EndOfFrame };

// Removes its frame hook when it goes out of scope (or on Remove). Empty when moved from.
class [[nodiscard]] FrameHookToken {
public:
    FrameHookToken() = default;
    FrameHookToken(std::weak_ptr<detail::HookTable> table, FramePhase phase, std::uint64_t id);
    FrameHookToken(FrameHookToken&& other) noexcept;
    FrameHookToken& operator=(FrameHookToken&& other) noexcept;
    FrameHookToken(const FrameHookToken&) = delete;
    FrameHookToken& operator=(const FrameHookToken&) = delete;
    ~FrameHookToken() { Remove(); }

    void Remove();
    bool active() const;

private:
    std::weak_ptr<detail::HookTable> table_;
    FramePhase phase_ = FramePhase::Input;
    std::uint64_t id_ = 0;
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // nullptr when no runtime is alive.
    static Runtime* Current();

    // Runs one frame. A negative or non-finite delta counts as 0 (with a warning).
    void Tick(double realDeltaSeconds);

    // Runs `hook` in every frame's `phase` (PhysicsStep: after every fixed step) while the token
    // lives. A hook added during its phase first runs in the next one. Without a runtime the
    // token is empty.
    static FrameHookToken AddFrameHook(FramePhase phase, std::function<void()> hook);

    // Live objects of every scene.
    static std::size_t ObjectCount();

    // Any thread: runs `function` on the main thread at the start of the next frame. Dropped with
    // a warning when no runtime is alive.
    static void Post(std::function<void()> function);

private:
    std::unique_ptr<detail::RuntimeState> state_;
};

}  // namespace velmora
