// Contact and trigger events: what a collision reports, and the two interfaces a component
// implements to hear about contacts and triggers of its object's colliders.
//
// After every physics step, for every pair of colliders that touch (colliders of the same
// Rigidbody never pair), the events go to the enabled components of each collider's object and,
// when different, of its Rigidbody's object:
//   Enter  the first step the pair touches;
//   Stay   every later step it still touches;
//   Exit   the first step it no longer touches, or after either collider was disabled.
// A pair involving a trigger raises trigger events, any other pair collision events. Layers that
// the collision matrix keeps apart raise nothing. A destroyed collider is never handed to anyone
// (its pairs end silently) and a destroyed component is never called.
#pragma once

#include <vector>

#include "platform/runtime/Math.h"

namespace velmora {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;
    // Points away from the other collider, towards the one receiving the event.
    Vector3 normal;
    // Negative while the shapes overlap.
    float separation = 0.0F;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// Seen from the collider receiving the event; the pointers are valid during the callback.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    // The other collider's Rigidbody, or nullptr for a static collider.
    Rigidbody* rigidbody = nullptr;
    // The other object's layer.
    int layer = 0;
    // The other body's velocity minus this one's, taken before the step that made the contact.
    Vector3 relativeVelocity;
    // The impulse the solver applied to this side in the step (zero on Exit).
    Vector3 impulse;
    // Empty on Exit.
    std::vector<ContactPoint> contacts;

    Transform* transform() const;
};

class ITriggerHandler {
public:
    virtual ~ITriggerHandler() = default;
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
};

class ICollisionHandler {
public:
    virtual ~ICollisionHandler() = default;
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
};

}  // namespace velmora
