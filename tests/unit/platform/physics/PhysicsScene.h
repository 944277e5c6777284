// Test support for physics: a runtime stepped one fixed step per frame, builders for the bodies
// and colliders the tests use, and a probe component that journals the events it receives.
#pragma once

#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"

namespace velmora::testing {

using Journal = std::vector<std::string>;

// Writes "<object>.<event> <other object>" for every event, and "<object>.OnDestroy".
class Probe final : public Component, public ITriggerHandler, public ICollisionHandler {
public:
    explicit Probe(Journal& journal) : journal_(&journal) {}

    void OnTriggerEnter(Collider& other) override { Write("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Write("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Write("TriggerExit", other); }
    void OnCollisionEnter(const Collision& collision) override {
        Write("CollisionEnter", *collision.collider);
        lastCollision = collision;
    }
    void OnCollisionStay(const Collision& collision) override {
        Write("CollisionStay", *collision.collider);
    }
    void OnCollisionExit(const Collision& collision) override {
        Write("CollisionExit", *collision.collider);
    }
    void OnDestroy() override { journal_->push_back(gameObject().name + ".OnDestroy"); }

    Collision lastCollision;

private:
    void Write(const char* event, const Collider& other) {
        journal_->push_back(gameObject().name + "." + event + " " + other.gameObject().name);
    }

    Journal* journal_;
};

// The journal with runs of equal entries folded into one, for reading the order of events.
inline Journal Folded(const Journal& journal) {
    Journal folded;
    for (const std::string& entry : journal) {
        if (folded.empty() || folded.back() != entry) {
            folded.push_back(entry);
        }
    }
    return folded;
}

inline int CountOf(const Journal& journal, const std::string& entry) {
    int count = 0;
    for (const std::string& line : journal) {
        count += line == entry ? 1 : 0;
    }
    return count;
}

class PhysicsScene {
public:
    static constexpr double Step = 0.02;

    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.Tick(Step);
        }
    }

    static GameObject& Object(const std::string& name, const Vector3& position, int layer = 0,
                              Transform* parent = nullptr) {
        GameObject& object = GameObject::Create(name, parent);
        object.layer = layer;
        object.transform().SetPosition(position);
        return object;
    }

    static BoxCollider& Box(GameObject& object, const Vector3& size, bool trigger = false) {
        auto& box = object.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        return box;
    }

    // A static box: a collider without a Rigidbody.
    static GameObject& StaticBox(const std::string& name, const Vector3& position,
                                 const Vector3& size, int layer = 0, bool trigger = false) {
        GameObject& object = Object(name, position, layer);
        Box(object, size, trigger);
        return object;
    }

    // A flat ground whose top face is y = 0.
    static GameObject& Ground(int layer = 0) {
        return StaticBox("Ground", {0.0F, -0.5F, 0.0F}, {40.0F, 1.0F, 40.0F}, layer);
    }

    static Rigidbody& Body(GameObject& object, float mass = 1.0F) {
        auto& body = object.AddComponent<Rigidbody>();
        body.SetMass(mass);
        return body;
    }

    // Declared first so that it outlives the runtime's teardown callbacks.
    Journal journal;
    Runtime runtime;
};

}  // namespace velmora::testing
