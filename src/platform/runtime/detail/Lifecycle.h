// Internal: the lifecycle engine. It decides, for every component, which callback is due by
// comparing what its state should be (awake, active and enabled) with what it is, so that
// re-entrant changes from inside callbacks never call anything twice or skip it.
//
// Memory is freed only by DestroyNow, and DestroyNow is only called from the top of a frame phase
// (end of frame, scene activation, teardown), never from inside a callback: the raw pointers that
// callback loops hold stay valid for the length of the loop.
#pragma once

#include <cstddef>     // std::size_t
#include <cstdint>     // std::uint8_t
#include <exception>   // std::exception_ptr
#include <functional>  // std::function
#include <memory>      // std::unique_ptr
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

class Component;
class GameObject;
class Transform;

namespace detail {

struct RuntimeState;
struct SceneRecord;

// A type's name as written in code ("velmora::Rigidbody"), from its mangled name.
std::string DemangledName(const char* mangled);

struct Lifecycle {
    using Callback = void (Component::*)();

    // Calls one callback; an exception is logged with the component's type and object name.
    static void Invoke(Component& component, Callback callback, std::string_view phase);
    // "Type on \"object name\"".
    static std::string Describe(const Component& component);

    static GameObject& CreateObject(RuntimeState& state, std::string name, Transform* parent);
    static void Attach(GameObject& object, std::unique_ptr<Component> component);
    // Runs whichever of Awake, OnEnable and OnDisable the component's state calls for.
    static void Reconcile(Component& component);
    // Recomputes "active in hierarchy" below and including `object`, then reconciles the
    // components of every object whose value changed (parents first).
    static void RefreshHierarchy(GameObject& object);
    static void SetParent(Transform& child, Transform* parent, bool worldPositionStays);
    static void SetSiblingIndex(Transform& transform, int index);
    static int GetSiblingIndex(const Transform& transform);
    static void KeepAcrossLoads(GameObject& object);

    static void QueueDestroy(GameObject& object);
    static void QueueDestroy(Component& component);
    static bool DestructionPending(const Component& component);
    static void DestroyNow(RuntimeState& state, GameObject& object);
    static void DestroyNow(RuntimeState& state, Component& component);
    static void ProcessDestroyQueue(RuntimeState& state);
    // Destroys every object of the given scenes (with callbacks), including objects those
    // callbacks create there. Returns false when objects kept appearing.
    static bool DestroyScenes(RuntimeState& state, const std::vector<SceneRecord*>& scenes);
    // Frees objects without any callback (the last step of a teardown).
    static void FreeWithoutCallbacks(RuntimeState& state);
    static void MoveToScene(GameObject& root, SceneRecord& scene);

    // The components of every object of the open scenes (then the kept scene) in hierarchy
    // order, until `visit` returns true.
    static void ForEachComponent(bool includeInactive,
                                 const std::function<bool(Component&)>& visit);
    // Objects active in the hierarchy, in the same order, until `visit` returns true.
    static void ForEachActiveObject(const std::function<bool(GameObject&)>& visit);

    // Also the index of the pass's list in RuntimeState::passes.
    enum class Pass { FixedUpdate, Update, LateUpdate };
    static constexpr std::size_t PassCount = 3;
    static constexpr std::uint8_t PassBit(Pass pass) {
        return static_cast<std::uint8_t>(1U << static_cast<unsigned>(pass));
    }

    static void RunStarts(RuntimeState& state);
    // Calls the pass's callback on every started component active and enabled at its start whose
    // class overrides it.
    static void RunPass(RuntimeState& state, Pass pass);

private:
    template <Callback callback, Pass pass>
    static void RunPassOf(RuntimeState& state, std::string_view phase);
    // Appends a component that became active and enabled to the pass lists it is missing from,
    // except those of passes it is known to have nothing to do in.
    static void List(RuntimeState& state, Component& component);
    // Drops freed slots, and components no longer active and enabled, keeping the order.
    static void Compact(RuntimeState& state, std::size_t pass);
    static void LogFailure(const Component& component, std::string_view phase,
                           const std::exception_ptr& error);
    static void WalkObjects(bool includeInactive, const std::function<bool(GameObject&)>& visit);
    static std::vector<Component*> Snapshot(const GameObject& object);
    static void Unlist(RuntimeState& state, Component& component);
    // Every object at or below `from` not yet being destroyed, parents first.
    static void CollectUndestroyed(GameObject& from, std::vector<GameObject*>& out);
    // Frees objects whose callbacks have run; `doomed` lists parents before children.
    static void FreeObjects(RuntimeState& state, const std::vector<GameObject*>& doomed);
};

}  // namespace detail
}  // namespace velmora
