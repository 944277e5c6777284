// GameObject: a named object of a scene with an active flag, a layer, a tag, a Transform and the
// components it owns. Objects are made with Create (or from templates with Instantiate) in the
// current runtime and live until destroyed, or until a scene change closes their scene.
#pragma once

#include <cstddef>  // std::size_t
#include <cstdint>  // std::uint64_t
#include <memory>   // std::unique_ptr
#include <string>
#include <string_view>
#include <type_traits>  // std::is_base_of_v
#include <utility>      // std::forward
#include <vector>

#include "platform/runtime/Object.h"
#include "platform/runtime/Scene.h"
#include "platform/runtime/Transform.h"

namespace velmora {

// A component and the same component seen as T (an interface it implements, or its own type).
template <typename T>
struct ComponentAs {
    Component* component = nullptr;
    T* as = nullptr;
};

class GameObject final : public Object {
public:
    static constexpr int LayerCount = 32;

    std::string name;
    // 0..31; physics and cameras use it as a bit index.
    int layer = 0;
    std::string tag = "Untagged";

    // A new active object in the active scene, or under `parent` (identity local pose) in the
    // parent's scene.
    static GameObject& Create(std::string name, Transform* parent = nullptr);

    // The first object active in the hierarchy named `nameOrPath`. A path "a/b/c" names an
    // object c whose parent is b whose parent is a; a leading "/" makes a a root.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;

    // Deactivating calls OnDisable on this object's and its active descendants' enabled
    // components and stops their routines; activating calls Awake (first time) and OnEnable.
    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene scene() const { return Scene(sceneHandle_); }
    bool CompareTag(std::string_view otherTag) const { return tag == otherTag; }

    // Constructs T with `args`; Awake and OnEnable run at once when this object is active.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& typed = *component;
        Attach(std::move(component));
        return typed;
    }

    // T may be a component type or an interface that components implement.
    template <typename T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (T* typed = dynamic_cast<T*>(component.get())) {
                return typed;
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        AppendComponents(found);
        return found;
    }
    // Searches this object, then its descendants depth first; inactive objects only on request.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return nullptr;
        }
        if (T* typed = GetComponent<T>()) {
            return typed;
        }
        for (int i = 0; i < transform_.childCount(); ++i) {
            if (T* typed = transform_.GetChild(i)->gameObject().GetComponentInChildren<T>(
                    includeInactive)) {
                return typed;
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        AppendComponentsInChildren(found, includeInactive);
        return found;
    }
    // Searches this object, then its ancestors; inactive objects only on request.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* at = &transform_; at != nullptr; at = at->parent()) {
            const GameObject& object = at->gameObject();
            if (includeInactive || object.activeInHierarchy_) {
                if (T* typed = object.GetComponent<T>()) {
                    return typed;
                }
            }
        }
        return nullptr;
    }

    std::size_t componentCount() const { return components_.size(); }

    // The components implementing T, in order, as GetComponents gives them, from a list kept
    // until a component is added or removed: for lookups made every frame or every contact. The
    // list held stays as it was while components change.
    template <typename T>
    std::shared_ptr<const std::vector<ComponentAs<T>>> GetComponentsCached() const;

    // --- Caches of what the hierarchy above decides ---
    // Changes (to a value never seen before, on any object) whenever an active flag or a parent
    // at or above this object changes, or something reports a change with TouchHierarchy.
    std::uint64_t hierarchyStamp() const { return hierarchyStamp_; }
    // Gives this object and its descendants new stamps: for state kept on objects that caches
    // below depend on (the interface's canvas groups).
    void TouchHierarchy();

private:
    friend struct detail::Lifecycle;

    // One list of GetComponentsCached, by type. A component added gives the object a new stamp
    // and one removed lowers the count, so the pair names one set of components.
    struct ComponentList {
        const void* type = nullptr;
        std::uint64_t componentStamp = 0;
        std::size_t count = 0;
        std::shared_ptr<const void> items;
    };
    template <typename T>
    static constexpr char ComponentTypeKey = 0;
    static std::uint64_t NextStamp();

    explicit GameObject(std::string objectName);
    void Attach(std::unique_ptr<Component> component);

    template <typename T>
    void AppendComponents(std::vector<T*>& found) const {
        for (const auto& component : components_) {
            if (T* typed = dynamic_cast<T*>(component.get())) {
                found.push_back(typed);
            }
        }
    }
    template <typename T>
    void AppendComponentsInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) {
            return;
        }
        AppendComponents(found);
        for (int i = 0; i < transform_.childCount(); ++i) {
            transform_.GetChild(i)->gameObject().AppendComponentsInChildren(found, includeInactive);
        }
    }

    // Declared before the components so that components are destroyed while it still exists.
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<ComponentList> componentLists_;
    std::uint64_t componentStamp_ = NextStamp();
    std::uint64_t hierarchyStamp_ = NextStamp();
    std::uint64_t sceneHandle_ = 0;
    std::size_t storeIndex_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyQueued_ = false;
    bool destroying_ = false;
};

template <typename T>
std::shared_ptr<const std::vector<ComponentAs<T>>> GameObject::GetComponentsCached() const {
    const void* type = &ComponentTypeKey<T>;
    ComponentList* list = nullptr;
    for (ComponentList& entry : componentLists_) {
        if (entry.type == type) {
            list = &entry;
            break;
        }
    }
    if (list == nullptr) {
        list = &componentLists_.emplace_back();
        list->type = type;
    } else if (list->componentStamp == componentStamp_ && list->count == components_.size()) {
        return std::static_pointer_cast<const std::vector<ComponentAs<T>>>(list->items);
    }
    auto items = std::make_shared<std::vector<ComponentAs<T>>>();
    for (const auto& component : components_) {
        if (T* typed = dynamic_cast<T*>(component.get())) {
            items->push_back({component.get(), typed});
        }
    }
    list->componentStamp = componentStamp_;
    list->count = components_.size();
    list->items = items;
    return items;
}

}  // namespace velmora

// The component templates above need Component complete; Component.h includes this file first.
#include "platform/runtime/Component.h"  // IWYU pragma: export
