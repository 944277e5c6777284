// Component: the base of every game component. A component is owned by its game object and is
// called by the runtime through the virtual callbacks below, in this documented order:
//
//   Awake        once, when the component first is on an object active in the hierarchy (at once
//                from AddComponent on an active object, otherwise when the object becomes active);
//                a disabled component gets it too.
//   OnEnable     whenever "active in hierarchy and enabled" turns true (after Awake).
//   Start        once, in the pending-Start phase at the start of a frame, after the component
//                first became active and enabled (so one created during a frame's callbacks
//                starts in the next frame), before its first FixedUpdate or Update; never for a
//                component whose destruction is pending.
//   FixedUpdate  every fixed step; Update, LateUpdate every frame (only once started), each pass
//                in the order the components became active and enabled.
//   OnDisable    whenever "active in hierarchy and enabled" turns false, also before OnDestroy.
//   OnDestroy    at the end of the frame of Destroy, if Awake ran.
//
// Each of the three passes visits only the components whose class overrides its method, so a
// component overrides just the callbacks it needs; those three are private in this class and an
// override never calls them.
// Disabling or destroying a component, or deactivating its object, stops all its routines.
// An exception thrown by a callback is logged with the component's type and object name.
// The constructor runs before the component is attached: use Awake for work that needs
// gameObject() or transform().
#pragma once

#include <array>
#include <cstdint>  // std::uint32_t, std::uint8_t
#include <string_view>
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Routine.h"

namespace velmora {

namespace detail {
struct RoutineRecord;
}  // namespace detail

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const { return gameObject_->transform(); }
    bool CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // True between OnEnable and OnDisable.
    bool isActiveAndEnabled() const { return activeAndEnabled_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Runs the routine at once up to its first suspension. Refused (warning, empty handle) when
    // the component is disabled, its object inactive, or its destruction under way.
    RoutineHandle StartRoutine(Routine routine);
    // Stops one routine of this component; does nothing for an ended or foreign routine.
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <typename T>
    T* GetComponent() const {
        return gameObject_->GetComponent<T>();
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        return gameObject_->GetComponents<T>();
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return gameObject_->GetComponentInChildren<T>(includeInactive);
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        return gameObject_->GetComponentsInChildren<T>(includeInactive);
    }
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        return gameObject_->GetComponentInParent<T>(includeInactive);
    }

private:
    friend class GameObject;
    friend struct detail::Lifecycle;
    friend struct detail::RoutineRecord;

    // The pass methods. Each pass calls only the components that override its method: these
    // base versions, when they run, mark the component as having nothing to do in their pass,
    // and the runtime drops it from that pass. They are private so that no override can call
    // them (which would wrongly mark it); an override may have any access.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();

    GameObject* gameObject_ = nullptr;
    // Positions in the runtime's flat lists (one per pass, then the pending Starts); -1 when
    // absent.
    std::array<int, 3> passSlots_{-1, -1, -1};
    int startSlot_ = -1;
    std::uint32_t routineCount_ = 0;
    // One bit per pass (1 << Lifecycle::Pass) whose method is the base's.
    std::uint8_t idlePasses_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool activeAndEnabled_ = false;
    bool started_ = false;
    bool destroyQueued_ = false;
    bool destroying_ = false;
};

}  // namespace velmora
