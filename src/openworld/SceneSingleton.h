// SceneSingleton<T>: the base of components of which a scene holds one. `Instance()` finds it in
// the open scenes or, when there is none, makes one on a new object named after the type; a
// second one created while a live instance exists removes its own object.
#pragma once

#include <cxxabi.h>  // abi::__cxa_demangle

#include <cstdlib>  // std::free
#include <memory>   // std::unique_ptr
#include <string>
#include <typeinfo>  // typeid

#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Ref.h"

template <typename T>
class SceneSingleton : public velmora::Component {
public:
    // The cached instance; else the first T of the open scenes; else a new one.
    static T& Instance() {
        if (!instance_) {
            instance_ = velmora::Object::FindObjectOfType<T>();
        }
        if (!instance_) {
            // Awake caches the new component.
            T& created = velmora::GameObject::Create(TypeName()).template AddComponent<T>();
            instance_ = created;
        }
        return *instance_;
    }

    // Derived components that override Awake call this first.
    void Awake() override {
        T* self = static_cast<T*>(this);
        if (instance_ && instance_.get() != self) {
            velmora::Object::Destroy(gameObject());
            return;
        }
        instance_ = self;
    }

    // The type's own name without namespaces, as objects made by Instance are named.
    static std::string TypeName() {
        int status = 0;
        const std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
        const auto scope = name.rfind("::");
        return scope == std::string::npos ? name : name.substr(scope + 2);
    }

private:
    static inline velmora::Ref<T> instance_;
};
