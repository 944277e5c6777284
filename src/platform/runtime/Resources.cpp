// Templates and resources of the current runtime.
#include "platform/runtime/Resources.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/detail/Lifecycle.h"
#include "platform/runtime/detail/RuntimeState.h"

namespace velmora {

namespace {

// Stores and looks up templates and resources in path-keyed tables of the current runtime, so
// entries are reachable only through that runtime. Registering and loading go through a helper
// that logs an error when there is no runtime, while the Has queries just answer false. Resources
// are held as untyped pointers beside their type, which loading compares before handing the
// pointer back for the header's cast.
detail::RuntimeState* StateFor(const char* owner, const char* operation) {
    detail::RuntimeState* state = detail::CurrentState();
    if (state == nullptr) {
        Log::Error(std::string(owner) + " | " + operation + " | no runtime is alive");
    }
    return state;
}

}  // namespace

void Templates::Register(std::string path, Build build) {
    if (detail::RuntimeState* state = StateFor("Templates", "Register")) {
        state->templates.insert_or_assign(std::move(path), std::move(build));
    }
}

bool Templates::Has(std::string_view path) {
    const detail::RuntimeState* state = detail::CurrentState();
    return state != nullptr && state->templates.find(path) != state->templates.end();
}

bool Resources::Has(std::string_view path) {
    const detail::RuntimeState* state = detail::CurrentState();
    return state != nullptr && state->resources.find(path) != state->resources.end();
}

void Resources::RegisterErased(std::string path, std::shared_ptr<const void> asset,
                               std::type_index type) {
    if (detail::RuntimeState* state = StateFor("Resources", "Register")) {
        state->resources.insert_or_assign(std::move(path),
                                          detail::ResourceEntry{std::move(asset), type});
    }
}

std::shared_ptr<const void> Resources::LoadErased(std::string_view path, std::type_index type) {
    detail::RuntimeState* state = StateFor("Resources", "Load");
    if (state == nullptr) {
        return nullptr;
    }
    const auto found = state->resources.find(path);
    if (found == state->resources.end()) {
        Log::Warning("Resources | Load | no resource at \"" + std::string(path) + "\"");
        return nullptr;
    }
    // The types must match exactly, because the caller casts the untyped pointer back statically:
    // an asset registered as a derived type is refused when loaded as its base.
    if (found->second.type != type) {
        Log::Warning("Resources | Load | \"" + std::string(path) + "\" holds a " +
                     detail::DemangledName(found->second.type.name()) + ", not a " +
                     detail::DemangledName(type.name()));
        return nullptr;
    }
    // Returning a copy shares ownership, so the caller's asset stays alive even if a later
    // registration replaces the entry.
    return found->second.asset;
}

}  // namespace velmora
