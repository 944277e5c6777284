// Object: identity and liveness, and the static operations on the objects of the current runtime.
#include "platform/runtime/Object.h"

#include <atomic>     // std::atomic
#include <cassert>    // assert
#include <exception>  // std::exception
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/detail/Lifecycle.h"
#include "platform/runtime/detail/RuntimeState.h"

namespace velmora {

namespace {

// Gives objects their identity and liveness, and turns the static calls into work on the current
// runtime. Construction takes the next id and allocates a shared liveness block, which the
// destructor marks dead. Destroy requests without a delay go to the Lifecycle queue, while delayed
// ones wait in the runtime state with a deadline. Instantiate looks up a build function by path
// and runs it, turning a missing template or an exception into a warning and nullptr.
std::uint64_t NextInstanceId() {
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

}  // namespace

Object::Object() : liveness_(std::make_shared<detail::Liveness>()), instanceId_(NextInstanceId()) {}

Object::~Object() {
    // A Ref shares ownership of this block, so it can still read the flag after the object's own
    // memory is gone.
    liveness_->alive = false;
}

void Object::Destroy(GameObject& object) {
    detail::Lifecycle::QueueDestroy(object);
}

void Object::Destroy(GameObject* object) {
    if (object != nullptr) {
        detail::Lifecycle::QueueDestroy(*object);
    }
}

void Object::Destroy(GameObject& object, float delaySeconds) {
    detail::RuntimeState* state = detail::CurrentState();
    if (state == nullptr) {
        return;
    }
    // Written as a negation so that NaN, like a zero or negative delay, is queued now instead of
    // producing a NaN deadline.
    if (!(delaySeconds > 0.0F)) {
        detail::Lifecycle::QueueDestroy(object);
        return;
    }
    // Holding a Ref lets the entry read empty if the object dies before its deadline. The deadline
    // is absolute: a delay of 3 seconds requested at time 12 is stored as 15.
    state->delayedDestroys.push_back({Ref<GameObject>(object), state->clock.time + delaySeconds});
}

void Object::Destroy(Component& component) {
    detail::Lifecycle::QueueDestroy(component);
}

void Object::Destroy(Component* component) {
    if (component != nullptr) {
        detail::Lifecycle::QueueDestroy(*component);
    }
}

void Object::DontDestroyOnLoad(GameObject& object) {
    detail::Lifecycle::KeepAcrossLoads(object);
}

GameObject* Object::Instantiate(std::string_view templatePath, Transform* parent) {
    detail::RuntimeState* state = detail::CurrentState();
    if (state == nullptr || state->templates.find(templatePath) == state->templates.end()) {
        Log::Warning("Object | Instantiate | no template at \"" + std::string(templatePath) + "\"");
        return nullptr;
    }
    // A copy: the build may register templates.
    const Templates::Build build = state->templates.find(templatePath)->second;
    try {
        return &build(parent);
    } catch (const std::exception& error) {
        Log::Warning("Object | Instantiate | building \"" + std::string(templatePath) +
                     "\" failed: " + error.what());
    } catch (...) {
        Log::Warning("Object | Instantiate | building \"" + std::string(templatePath) +
                     "\" failed with an exception of unknown type");
    }
    return nullptr;
}

namespace detail {

void ForEachComponent(bool includeInactive, const std::function<bool(Component&)>& visit) {
    Lifecycle::ForEachComponent(includeInactive, visit);
}

void ReportEmptyDereference(bool wasSet) {
    Log::Error(wasSet ? "Ref | Dereference | the target has been destroyed; check the reference "
                        "before using it"
                      : "Ref | Dereference | the reference was never set");
    assert(false && "an empty Ref was dereferenced");
}

}  // namespace detail

}  // namespace velmora
