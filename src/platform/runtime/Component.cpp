// Component: enabling, the base pass methods and the routines a component runs.
#include "platform/runtime/Component.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/detail/Lifecycle.h"
#include "platform/runtime/detail/RuntimeState.h"

namespace velmora {

// Enabling and routine control pass through here to the lifecycle code and to the current
// runtime's routine store, with the component's own flags deciding what is let through. The base
// pass methods act as detectors: running one sets this component's idle bit for that pass, which
// an override never does.
Component::~Component() = default;

void Component::FixedUpdate() {
    // The bit is OR-ed in so that marks left by the other passes survive.
    idlePasses_ |= detail::Lifecycle::PassBit(detail::Lifecycle::Pass::FixedUpdate);
}

void Component::Update() {
    idlePasses_ |= detail::Lifecycle::PassBit(detail::Lifecycle::Pass::Update);
}

void Component::LateUpdate() {
    idlePasses_ |= detail::Lifecycle::PassBit(detail::Lifecycle::Pass::LateUpdate);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    // Stored before the call below, because Reconcile receives only the component and no new
    // value.
    enabled_ = enabled;
    if (gameObject_ != nullptr) {
        detail::Lifecycle::Reconcile(*this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    detail::RuntimeState* state = detail::CurrentState();
    if (state == nullptr || gameObject_ == nullptr) {
        Log::Warning("Component | StartRoutine | the component is not attached to a live object");
        return {};
    }
    // The enabled flag alone is not enough, since an enabled component may sit under an inactive
    // object.
    if (destroying_ || !enabled_ || !gameObject_->activeInHierarchy()) {
        Log::Warning("Component | StartRoutine | " + detail::Lifecycle::Describe(*this) +
                     " is disabled or inactive; the routine was not started");
        return {};
    }
    return state->routines.Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    // Without a runtime or any running routine there is nothing to stop, so the call quietly does
    // nothing.
    if (detail::RuntimeState* state = detail::CurrentState();
        state != nullptr && routineCount_ > 0) {
        state->routines.Stop(*this, handle);
    }
}

void Component::StopAllRoutines() {
    if (detail::RuntimeState* state = detail::CurrentState();
        state != nullptr && routineCount_ > 0) {
        state->routines.StopAll(*this);
    }
}

}  // namespace velmora
