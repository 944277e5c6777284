// Physics: the static face of the current runtime's physics world (made on first use and stepped
// after the FixedUpdates of every fixed step): gravity, the collision matrix of the 32 layers, the
// transform sync, and ray, sphere and overlap queries with layer masks.
//
// Layer masks have bit n set for layer n. Queries see the colliders as of the last step or the
// last SyncTransforms (a Transform moved since then is not seen before either), plus every collider
// enabled since. They ignore trigger colliders unless asked (QueryTriggerInteraction::Collide, or
// queriesHitTriggers for UseGlobal), and a ray or sweep starting inside a collider does not hit it.
#pragma once

#include <vector>

#include "platform/runtime/Math.h"

namespace velmora {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// The pointers are valid until the end of the frame of the query.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0F;
    Collider* collider = nullptr;
    // The collider's Rigidbody, or nullptr for a static collider.
    Rigidbody* rigidbody = nullptr;

    Transform* transform() const;
};

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    // What an infinite query distance is cut to, in metres.
    static constexpr float MaxQueryDistance = 100000.0F;

    // Default (0, -9.81, 0).
    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);

    // Makes the two layers (0..31) pass through each other: no contact, no trigger, no event.
    // Layers out of range are refused with an error.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // Whether queries with QueryTriggerInteraction::UseGlobal hit triggers; default false.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Applies every Transform change (teleports of bodies, moved static colliders) and every
    // collider change to the world now, instead of at the next step.
    static void SyncTransforms();

    // The nearest collider along the ray, within maxDistance. A zero direction hits nothing.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                        int layerMask, RaycastHit& hit,
                        QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = MaxQueryDistance, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = MaxQueryDistance,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    // The first collider a sphere of `radius` meets when swept from origin along direction;
    // hit.distance is how far the sphere's centre travelled.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                           RaycastHit& hit, float maxDistance = MaxQueryDistance,
                           int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    // SphereCast over static colliders only (those without a Rigidbody): the scenery, not the
    // cars and props that move, nor a body the sphere starts in.
    static bool SphereCastStatic(
        const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
        float maxDistance = MaxQueryDistance, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    // The colliders overlapping the sphere or the box, each once.
    static std::vector<Collider*> OverlapSphere(
        const Vector3& position, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(
        const Vector3& center, const Vector3& halfExtents,
        const Quaternion& orientation = Quaternion::Identity, int layerMask = AllLayers,
        QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal);
};

}  // namespace velmora
