// GameObject: creation, activation, attaching components and finding objects by name and tag.
#include "platform/runtime/GameObject.h"

#include <stdexcept>  // std::logic_error

#include "platform/runtime/Component.h"
#include "platform/runtime/detail/Lifecycle.h"
#include "platform/runtime/detail/RuntimeState.h"

namespace velmora {

namespace {

// Lookups turn a name or path into parts, then test active objects against them from the last part
// upwards through the parents. Creation, activation and attachment are handed to the lifecycle
// code, which keeps the hierarchy consistent. The parts are views into the caller's text and must
// not outlive it.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // Empty parts are dropped, so "a//b/" gives just a and b.
        if (!part.empty()) {
            parts.push_back(part);
        }
        // Leaving here matters: npos + 1 wraps to 0, so nothing would be removed and the loop
        // would never end.
        if (slash == std::string_view::npos) {
            break;
        }
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// True when the object's name and its ancestors' names end with `parts`.
bool MatchesPath(const GameObject& object, const std::vector<std::string_view>& parts,
                 bool fromRoot) {
    // For "a/b/c", c is compared with the object itself, b with its parent and a with its
    // grandparent.
    const Transform* at = &object.transform();
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        if (at == nullptr || at->gameObject().name != *part) {
            return false;
        }
        at = at->parent();
    }
    // After the last part, a null pointer means the topmost match was a root. So "/b/c" rejects an
    // object at a/b/c, while "b/c" accepts it.
    return !fromRoot || at == nullptr;
}

}  // namespace

GameObject::GameObject(std::string objectName) : name(std::move(objectName)), transform_(*this) {}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent) {
    detail::RuntimeState* state = detail::CurrentState();
    if (state == nullptr) {
        // A programming error, not a runtime condition: there is no frame loop to keep going.
        throw std::logic_error("GameObject::Create needs a live Runtime");
    }
    return detail::Lifecycle::CreateObject(*state, std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    const bool fromRoot = nameOrPath.starts_with('/');
    const std::vector<std::string_view> parts = SplitPath(nameOrPath);
    // An empty text or a lone "/" has no parts. Without this check, MatchesPath would accept every
    // object for the empty text.
    if (parts.empty()) {
        return nullptr;
    }
    GameObject* found = nullptr;
    detail::Lifecycle::ForEachActiveObject([&](GameObject& object) {
        if (MatchesPath(object, parts, fromRoot)) {
            found = &object;
        }
        // True once a match is found, so that the walk can end there.
        return found != nullptr;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    detail::Lifecycle::ForEachActiveObject([&](GameObject& object) {
        if (object.tag == tag) {
            found = &object;
        }
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    detail::Lifecycle::ForEachActiveObject([&](GameObject& object) {
        if (object.tag == tag) {
            found.push_back(&object);
        }
        // Always false, because every match is wanted and the walk must go on.
        return false;
    });
    return found;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    TouchHierarchy();
    detail::Lifecycle::RefreshHierarchy(*this);
}

void GameObject::TouchHierarchy() {
    const std::uint64_t stamp = NextStamp();
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* object = stack.back();
        stack.pop_back();
        object->hierarchyStamp_ = stamp;
        for (int i = 0; i < object->transform_.childCount(); ++i) {
            stack.push_back(&object->transform_.GetChild(i)->gameObject());
        }
    }
}

std::uint64_t GameObject::NextStamp() {
    static std::uint64_t last = 0;
    return ++last;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    componentStamp_ = NextStamp();
    detail::Lifecycle::Attach(*this, std::move(component));
}

}  // namespace velmora
