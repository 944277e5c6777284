// Templates and resources of the current runtime, by path.
// A template is code that builds an object (a car under "Vehicles/...", a popup, the loading view)
// under a given parent; GameObject::Instantiate(path, parent) runs it. A resource is a read-only
// asset shared by everyone who loads it.
#pragma once

#include <functional>  // std::function
#include <memory>      // std::shared_ptr, std::static_pointer_cast
#include <string>
#include <string_view>
#include <typeindex>  // std::type_index
#include <typeinfo>   // typeid

namespace velmora {

class GameObject;
class Transform;

class Templates {
public:
    // Builds the template's root object under `parent` (nullptr: a root of the active scene).
    using Build = std::function<GameObject&(Transform* parent)>;

    // A later registration under the same path replaces the earlier one.
    static void Register(std::string path, Build build);
    static bool Has(std::string_view path);
};

class Resources {
public:
    // A later registration under the same path replaces the earlier one.
    template <typename T>
    static void Register(std::string path, std::shared_ptr<const T> asset) {
        RegisterErased(std::move(path), std::move(asset), typeid(T));
    }
    // nullptr, with a warning naming the path, when nothing or something of another type is there.
    template <typename T>
    static std::shared_ptr<const T> Load(std::string_view path) {
        return std::static_pointer_cast<const T>(LoadErased(path, typeid(T)));
    }
    static bool Has(std::string_view path);

private:
    static void RegisterErased(std::string path, std::shared_ptr<const void> asset,
                               std::type_index type);
    static std::shared_ptr<const void> LoadErased(std::string_view path, std::type_index type);
};

}  // namespace velmora
