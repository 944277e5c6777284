// The base of everything the scene holds (game objects and components): identity, the liveness
// that non-owning references read, and the static operations on objects of the current runtime
// (deferred destruction, surviving scene changes, instantiating templates, finding by type).
#pragma once

#include <cstdint>     // std::uint64_t
#include <functional>  // std::function
#include <memory>      // std::shared_ptr
#include <string_view>
#include <vector>

namespace velmora {

class GameObject;
class Component;
class Transform;

namespace detail {

// Shared by an object and every Ref to it; `alive` turns false when the object is destroyed.
struct Liveness {
    bool alive = true;
};

struct Lifecycle;

// Logs a dereferenced empty Ref (`wasSet`: its target has been destroyed, else it was never set)
// and asserts in debug builds.
void ReportEmptyDereference(bool wasSet);

// Walks the components of every object of the open scenes in hierarchy order until `visit`
// returns true. Objects inactive in the hierarchy are skipped unless `includeInactive`.
void ForEachComponent(bool includeInactive, const std::function<bool(Component&)>& visit);

}  // namespace detail

class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t GetInstanceID() const { return instanceId_; }

    // Destroys at the end of the current frame (children go with their object). Until then the
    // target keeps working; afterwards every Ref to it reads empty. A null pointer is ignored.
    static void Destroy(GameObject& object);
    static void Destroy(GameObject* object);
    // Destroys at the end of the first frame whose game time has passed the delay.
    static void Destroy(GameObject& object, float delaySeconds);
    static void Destroy(Component& component);
    static void Destroy(Component* component);

    // Keeps a root object (and its children) when a scene change replaces the open scenes.
    static void DontDestroyOnLoad(GameObject& object);

    // Builds the template registered under `templatePath` (see Templates), under `parent`.
    // Returns nullptr, with a warning naming the path, when there is none or its build fails.
    static GameObject* Instantiate(std::string_view templatePath, Transform* parent = nullptr);

    // The first component of type T on an object of the open scenes, in hierarchy order.
    template <typename T>
    static T* FindObjectOfType(bool includeInactive = false) {
        T* found = nullptr;
        detail::ForEachComponent(includeInactive, [&found](Component& component) {
            found = dynamic_cast<T*>(&component);
            return found != nullptr;
        });
        return found;
    }
    template <typename T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> found;
        detail::ForEachComponent(includeInactive, [&found](Component& component) {
            if (T* typed = dynamic_cast<T*>(&component)) {
                found.push_back(typed);
            }
            return false;
        });
        return found;
    }

protected:
    Object();

private:
    template <typename>
    friend class Ref;
    friend class Transform;
    friend struct detail::Lifecycle;

    const std::shared_ptr<detail::Liveness>& LivenessBlock() const { return liveness_; }

    std::shared_ptr<detail::Liveness> liveness_;
    std::uint64_t instanceId_;
};

}  // namespace velmora
