// Internal: everything a runtime holds, shared by the runtime's own sources and by nothing else.
#pragma once

#include <array>
#include <cstddef>  // std::size_t
#include <cstdint>  // std::uint64_t
#include <deque>
#include <functional>  // std::function, std::less
#include <map>
#include <memory>  // std::unique_ptr, std::shared_ptr
#include <string>
#include <typeindex>  // std::type_index
#include <vector>

#include "platform/runtime/AsyncOperation.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/detail/Lifecycle.h"
#include "platform/runtime/detail/RoutineScheduler.h"

namespace velmora {

class Component;
class GameObject;

namespace detail {

inline constexpr int FramePhaseCount = 6;

struct SceneRecord {
    std::uint64_t handle = 0;
    int buildIndex = -1;
    std::string name;
    std::vector<GameObject*> roots;
};

struct PendingLoad {
    int buildIndex = 0;
    std::shared_ptr<AsyncOperation> operation;
};

struct HookEntry {
    std::uint64_t id = 0;
    std::function<void()> hook;
    bool live = true;
};

struct HookTable {
    std::array<std::vector<std::shared_ptr<HookEntry>>, FramePhaseCount> phases;
    std::uint64_t nextId = 0;
};

struct Clock {
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    double accumulator = 0.0;
    double fixedDelta = 0.02;
    double maxDelta = 1.0 / 3.0;
    float deltaTime = 0.0F;
    float unscaledDeltaTime = 0.0F;
    float timeScale = 1.0F;
    int frameCount = 0;
    bool inFixedStep = false;
};

struct DelayedDestroy {
    Ref<GameObject> object;
    double dueTime = 0.0;
};

struct ResourceEntry {
    std::shared_ptr<const void> asset;
    std::type_index type;
};

struct RuntimeState {
    RuntimeState();
    ~RuntimeState();
    RuntimeState(const RuntimeState&) = delete;
    RuntimeState& operator=(const RuntimeState&) = delete;

    SceneRecord* FindScene(std::uint64_t handle);
    // The scene of objects kept across loads, made on first use.
    SceneRecord& KeptScene();
    SceneRecord& OpenScene(int buildIndex, std::string name);

    // Every live object; the order means nothing (removal swaps with the last).
    std::vector<std::unique_ptr<GameObject>> objects;

    // Open scenes in load order; the kept scene is apart from them.
    std::vector<std::unique_ptr<SceneRecord>> scenes;
    SceneRecord* activeScene = nullptr;
    std::unique_ptr<SceneRecord> keptScene;
    std::uint64_t nextSceneHandle = 1;
    std::map<int, SceneDefinition> definitions;
    std::deque<PendingLoad> loads;

    // Per pass (indexed by Lifecycle::Pass): the components active and enabled that are not known
    // to have nothing to do in that pass, in enabling order, and stale entries (see Lifecycle).
    std::array<std::vector<Component*>, Lifecycle::PassCount> passes;
    // A listed component stopped being active and enabled, or was freed: every list is compacted
    // at the start of the next pass, so that all passes keep one order.
    bool passesStale = false;
    // Per pass: entries emptied because their component turned out to have nothing to do in it.
    std::array<bool, Lifecycle::PassCount> passHasIdle{};
    std::vector<Component*> pendingStarts;

    std::vector<Ref<GameObject>> objectsToDestroy;
    std::vector<Ref<Component>> componentsToDestroy;
    std::vector<DelayedDestroy> delayedDestroys;

    Clock clock;
    bool inTick = false;
    std::shared_ptr<HookTable> hooks = std::make_shared<HookTable>();
    RoutineScheduler routines;

    std::map<std::string, Templates::Build, std::less<>> templates;
    std::map<std::string, ResourceEntry, std::less<>> resources;

    // Guarded by the runtime's post mutex.
    std::vector<std::function<void()>> posted;
};

// The state of the current runtime; nullptr when none is alive.
RuntimeState* CurrentState();

struct SceneLoading {
    // Moves the first pending load on: progress 0.9, then activation once it is allowed.
    static void EndOfFrame(RuntimeState& state);
    static void Activate(RuntimeState& state, PendingLoad load);
};

}  // namespace detail
}  // namespace velmora
