// The runtime: which one is current, its state, the frame loop, frame hooks and posting to the
// main thread.
#include "platform/runtime/Runtime.h"

#include <atomic>     // std::atomic
#include <cmath>      // std::isfinite
#include <exception>  // std::exception
#include <mutex>      // std::mutex, std::lock_guard
#include <string>
#include <utility>  // std::exchange, std::pair
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/detail/Lifecycle.h"
#include "platform/runtime/detail/RuntimeState.h"

namespace velmora {

namespace detail {

namespace {

// Read on every static call, so kept apart from the mutex.
std::atomic<Runtime*> currentRuntime{nullptr};
// Kept beside the runtime pointer so that static calls reach the state with one atomic load and no
// lock.
std::atomic<RuntimeState*> currentState{nullptr};
// Guards the live runtimes (the newest is current) and the current one's posted queue, so that a
// Post never lands in a runtime that is going away.
std::mutex postMutex;
// In order of construction. The raw pointers stay good because each destructor takes its own entry
// out before its state is freed.
std::vector<std::pair<Runtime*, RuntimeState*>> liveRuntimes;

// The caller holds postMutex. With A built and then B, B is current; destroying A leaves B
// current, and destroying B as well stores null in both pointers.
void MakeNewestCurrent() {
    const auto newest =
        liveRuntimes.empty() ? std::pair<Runtime*, RuntimeState*>{} : liveRuntimes.back();
    currentRuntime.store(newest.first, std::memory_order_release);
    currentState.store(newest.second, std::memory_order_release);
}

// Fixed steps are taken (and delays end) when the accumulated time reaches them within this
// tolerance, so that rounding in sums of frame times, or a delay given as a float, never costs a
// step or a frame.
constexpr double StepTolerance = 1e-6;

constexpr const char* PhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::Input:
            return "Input";
        case FramePhase::PhysicsStep:
            return "PhysicsStep";
        case FramePhase::Tweens:
            return "Tweens";
        case FramePhase::Layout:
            return "Layout";
        case FramePhase::Render:
            return "Render";
        case FramePhase::EndOfFrame:
            return "EndOfFrame";
    }
    return "Hook";
}

// Each hook has its own try block, so one that throws is logged and the rest of the phase still
// runs. The snapshot shares ownership of the entries, so a hook may drop its own token while it is
// running.
void RunHooks(RuntimeState& state, FramePhase phase) {
    // A snapshot: hooks added now wait for the next run; removed ones are skipped by `live`.
    const auto hooks = state.hooks->phases[static_cast<std::size_t>(phase)];
    for (const auto& entry : hooks) {
        // An earlier hook of this same run may have removed this one after the snapshot was taken.
        if (!entry->live) {
            continue;
        }
        try {
            entry->hook();
        } catch (const std::exception& error) {
            Log::Error(std::string("Runtime | ") + PhaseName(phase) +
                       " | a frame hook threw: " + error.what());
        } catch (...) {
            Log::Error(std::string("Runtime | ") + PhaseName(phase) +
                       " | a frame hook threw an exception of unknown type");
        }
    }
}

// The queue is swapped out under the lock and run without it. A posted function can therefore call
// Post itself without deadlocking on the mutex; what it posts lands in the emptied queue and runs
// in the next frame.
void RunPosted(RuntimeState& state) {
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard lock(postMutex);
        posted.swap(state.posted);
    }
    for (auto& function : posted) {
        try {
            function();
        } catch (const std::exception& error) {
            Log::Error(std::string("Runtime | Post | a posted function threw: ") + error.what());
        } catch (...) {
            Log::Error("Runtime | Post | a posted function threw an exception of unknown type");
        }
    }
}

// Unscaled time takes the whole frame, while scaled time is multiplied first and capped after.
// With timeScale 2 and maxDelta 0.25, a frame of 0.2 s adds 0.2 to unscaledTime but only 0.25, not
// 0.4, to time and to the accumulator.
void AdvanceClock(Clock& clock, double realDeltaSeconds) {
    ++clock.frameCount;
    clock.unscaledDeltaTime = static_cast<float>(realDeltaSeconds);
    clock.unscaledTime += realDeltaSeconds;
    double scaled = realDeltaSeconds * static_cast<double>(clock.timeScale);
    if (scaled > clock.maxDelta) {
        scaled = clock.maxDelta;
    }
    clock.deltaTime = static_cast<float>(scaled);
    clock.time += scaled;
    // The cap on `scaled` bounds the steps of one frame: one long frame cannot snowball.
    clock.accumulator += scaled;
}

// Spends the accumulator in whole steps and carries the rest to the next frame: 0.05 s with a
// fixedDelta of 0.02 gives two steps and leaves 0.01. fixedDelta is read again for each step, so a
// FixedUpdate that changes it affects the steps still to come in this frame.
void RunFixedSteps(RuntimeState& state) {
    Clock& clock = state.clock;
    while (clock.accumulator + StepTolerance >= clock.fixedDelta) {
        clock.accumulator -= clock.fixedDelta;
        clock.fixedTime += clock.fixedDelta;
        // While this is set, Time::deltaTime and Time::time answer with the fixed-step values, for
        // FixedUpdate and the PhysicsStep hooks alike.
        clock.inFixedStep = true;
        Lifecycle::RunPass(state, Lifecycle::Pass::FixedUpdate);
        RunHooks(state, FramePhase::PhysicsStep);
        clock.inFixedStep = false;
    }
    // A step taken within the tolerance can overdraw the accumulator slightly: 0.0199999 minus
    // 0.02 is just below zero. The debt is dropped rather than carried over.
    if (clock.accumulator < 0.0) {
        clock.accumulator = 0.0;
    }
}

// Due times are compared with scaled time, so these delays stand still while timeScale is 0. Due
// objects are only queued here; Tick must process the destroy queue afterwards.
void RunDueDelayedDestroys(RuntimeState& state) {
    if (state.delayedDestroys.empty()) {
        return;
    }
    std::vector<DelayedDestroy> waiting;
    // The list is taken out first, so a request added during the loop cannot invalidate the
    // iteration.
    for (DelayedDestroy& delayed : std::exchange(state.delayedDestroys, {})) {
        GameObject* object = delayed.object.get();
        // The object is already gone, so its entry is dropped.
        if (object == nullptr) {
            continue;
        }
        if (state.clock.time + StepTolerance >= delayed.dueTime) {
            Lifecycle::QueueDestroy(*object);
        } else {
            waiting.push_back(std::move(delayed));
        }
    }
    // Delays asked while this ran are already in the list again.
    waiting.insert(waiting.end(), state.delayedDestroys.begin(), state.delayedDestroys.end());
    state.delayedDestroys = std::move(waiting);
}

}  // namespace

// Null when no runtime is alive. The acquire load pairs with the release store in
// MakeNewestCurrent, so a reader that gets the pointer also sees the state fully built.
RuntimeState* CurrentState() {
    return currentState.load(std::memory_order_acquire);
}

// Opens the start-up scene at once, so activeScene points to a record before the first load.
RuntimeState::RuntimeState() {
    activeScene = &OpenScene(-1, "");
}

RuntimeState::~RuntimeState() = default;

// The kept scene is checked separately because it is not in `scenes`, which is also why a scene
// load does not close it. Null means that the handle names no open scene.
SceneRecord* RuntimeState::FindScene(std::uint64_t handle) {
    for (const auto& scene : scenes) {
        if (scene->handle == handle) {
            return scene.get();
        }
    }
    if (keptScene && keptScene->handle == handle) {
        return keptScene.get();
    }
    return nullptr;
}

// Created on first use. Its handle comes from the same counter as those of the other scenes, so
// the two kinds cannot clash.
SceneRecord& RuntimeState::KeptScene() {
    if (!keptScene) {
        keptScene = std::make_unique<SceneRecord>();
        keptScene->handle = nextSceneHandle++;
        keptScene->name = "DontDestroyOnLoad";
    }
    return *keptScene;
}

// The records are held by pointer, so the returned reference survives later growth of the list.
// Making the scene active is left to the caller.
SceneRecord& RuntimeState::OpenScene(int buildIndex, std::string name) {
    auto scene = std::make_unique<SceneRecord>();
    scene->handle = nextSceneHandle++;
    scene->buildIndex = buildIndex;
    scene->name = std::move(name);
    scenes.push_back(std::move(scene));
    return *scenes.back();
}

}  // namespace detail

// --- FrameHookToken ------------------------------------------------------------------------

FrameHookToken::FrameHookToken(std::weak_ptr<detail::HookTable> table, FramePhase phase,
                               std::uint64_t id)
    : table_(std::move(table)), phase_(phase), id_(id) {}

// Zeroing the source's id keeps its destructor from removing the hook that now belongs to this
// token.
FrameHookToken::FrameHookToken(FrameHookToken&& other) noexcept
    : table_(std::move(other.table_)), phase_(other.phase_), id_(std::exchange(other.id_, 0)) {}

FrameHookToken& FrameHookToken::operator=(FrameHookToken&& other) noexcept {
    // Without this test, a self-move would remove the token's own hook.
    if (this != &other) {
        Remove();
        table_ = std::move(other.table_);
        phase_ = other.phase_;
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

// The token may outlive its runtime: the weak pointer then no longer locks and there is nothing to
// remove. Repeated calls do nothing, since the id is 0 after the first.
void FrameHookToken::Remove() {
    const auto table = table_.lock();
    table_.reset();
    if (!table || id_ == 0) {
        id_ = 0;
        return;
    }
    auto& hooks = table->phases[static_cast<std::size_t>(phase_)];
    std::erase_if(hooks, [this](const std::shared_ptr<detail::HookEntry>& entry) {
        if (entry->id != id_) {
            return false;
        }
        // Tells a RunHooks snapshot that still holds the entry to skip it.
        entry->live = false;
        return true;
    });
    id_ = 0;
}

bool FrameHookToken::active() const {
    return id_ != 0 && !table_.expired();
}

// --- Runtime -------------------------------------------------------------------------------

Runtime::Runtime() : state_(std::make_unique<detail::RuntimeState>()) {
    // The state is complete by now, so publishing it cannot expose a half-built one to another
    // thread's Post.
    std::lock_guard lock(detail::postMutex);
    detail::liveRuntimes.emplace_back(this, state_.get());
    detail::MakeNewestCurrent();
}

// The runtime stays listed until its objects are gone, so if it is the current one, OnDisable and
// OnDestroy can still use the static calls. Only then is it unlisted and the newest remaining
// runtime made current.
Runtime::~Runtime() {
    detail::RuntimeState& state = *state_;
    std::vector<detail::SceneRecord*> scenes;
    for (const auto& scene : state.scenes) {
        scenes.push_back(scene.get());
    }
    scenes.push_back(&state.KeptScene());
    // Callbacks may create objects during the teardown, so it is repeated. The limit of 8 rounds
    // stops an OnDestroy that creates a new object each time from holding it up forever.
    for (int round = 0; round < 8 && !state.objects.empty(); ++round) {
        detail::Lifecycle::DestroyScenes(state, scenes);
        detail::Lifecycle::ProcessDestroyQueue(state);
    }
    if (!state.objects.empty()) {
        Log::Error(
            "Runtime | Teardown | objects kept being created while the scenes were torn down; " +
            std::to_string(state.objects.size()) + " freed without callbacks");
        detail::Lifecycle::FreeWithoutCallbacks(state);
    }
    state.routines.Clear();
    // Post takes the same lock. Once this entry is gone, no Post can reach the state, which is
    // freed after this body ends.
    std::lock_guard lock(detail::postMutex);
    std::erase_if(detail::liveRuntimes, [this](const auto& live) { return live.first == this; });
    detail::MakeNewestCurrent();
}

Runtime* Runtime::Current() {
    return detail::currentRuntime.load(std::memory_order_acquire);
}

void Runtime::Tick(double realDeltaSeconds) {
    detail::RuntimeState& state = *state_;
    // A callback that called Tick would start a second frame in the middle of the passes of the
    // first.
    if (state.inTick) {
        Log::Error("Runtime | Tick | a frame cannot be run from inside a frame");
        return;
    }
    // One NaN or infinity added to the running sums would spoil every later time value.
    if (!std::isfinite(realDeltaSeconds) || realDeltaSeconds < 0.0) {
        Log::Warning("Runtime | Tick | frame time " + std::to_string(realDeltaSeconds) +
                     " counts as 0");
        realDeltaSeconds = 0.0;
    }
    state.inTick = true;
    detail::AdvanceClock(state.clock, realDeltaSeconds);
    // The clock has already moved, so posted functions read the new frame's time.
    detail::RunPosted(state);
    detail::RunHooks(state, FramePhase::Input);
    // Before the fixed steps, so that pending components get their Start ahead of their first
    // FixedUpdate.
    detail::Lifecycle::RunStarts(state);
    detail::RunFixedSteps(state);
    detail::Lifecycle::RunPass(state, detail::Lifecycle::Pass::Update);
    state.routines.Step(state.clock);
    detail::RunHooks(state, FramePhase::Tweens);
    detail::Lifecycle::RunPass(state, detail::Lifecycle::Pass::LateUpdate);
    detail::RunHooks(state, FramePhase::Layout);
    detail::RunHooks(state, FramePhase::Render);
    detail::RunHooks(state, FramePhase::EndOfFrame);
    detail::RunDueDelayedDestroys(state);
    // Destruction comes before scene loading, and again after it for what the activation queued,
    // so that neither waits for the next frame.
    detail::Lifecycle::ProcessDestroyQueue(state);
    detail::SceneLoading::EndOfFrame(state);
    detail::Lifecycle::ProcessDestroyQueue(state);
    state.inTick = false;
}

// The hook belongs to the runtime that is current now and stays with it when a newer one is built.
// The token holds the table weakly and so does not keep it alive.
FrameHookToken Runtime::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    detail::RuntimeState* state = detail::CurrentState();
    if (state == nullptr) {
        Log::Error("Runtime | AddFrameHook | no runtime is alive");
        return {};
    }
    auto entry = std::make_shared<detail::HookEntry>();
    entry->id = ++state->hooks->nextId;
    entry->hook = std::move(hook);
    state->hooks->phases[static_cast<std::size_t>(phase)].push_back(entry);
    return FrameHookToken(state->hooks, phase, entry->id);
}

std::size_t Runtime::ObjectCount() {
    const detail::RuntimeState* state = detail::CurrentState();
    return state != nullptr ? state->objects.size() : 0;
}

void Runtime::Post(std::function<void()> function) {
    {
        std::lock_guard lock(detail::postMutex);
        // Read under the lock, so the runtime cannot be unlisted between this load and the push.
        if (detail::RuntimeState* state = detail::currentState.load(std::memory_order_acquire)) {
            state->posted.push_back(std::move(function));
            return;
        }
    }
    Log::Warning("Runtime | Post | no runtime is alive; the function was dropped");
}

}  // namespace velmora
