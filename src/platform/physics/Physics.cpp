// The static physics API: each call goes to the current runtime's world, made on first use.
// Without a runtime, settings read their defaults and queries find nothing (with a warning).
#include "platform/physics/Physics.h"

#include <cmath>  // std::isfinite
#include <string>

#include "platform/physics/Collider.h"
#include "platform/physics/detail/PhysicsWorld.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

namespace velmora {

namespace {

// Serves the setters and the queries: it makes the world if needed and logs the calling operation
// when there is no runtime. The getters use Acquire(false) instead, so that reading a setting
// neither makes a world nor warns.
detail::PhysicsWorld* World(const char* operation) {
    // Kept by the list of worlds for as long as its runtime lives.
    detail::PhysicsWorld* world = detail::PhysicsWorld::Acquire(true).get();
    if (world == nullptr) {
        Log::Warning(std::string("Physics | ") + operation + " | no runtime is alive");
    }
    return world;
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// A default-made hit has no collider, so it has no transform either.
Transform* RaycastHit::transform() const {
    return collider != nullptr ? &collider->transform() : nullptr;
}

Vector3 Physics::gravity() {
    const auto world = detail::PhysicsWorld::Acquire(false);
    return world ? world->gravity() : Vector3{0.0F, -9.81F, 0.0F};
}

void Physics::SetGravity(const Vector3& gravity) {
    // Tested before the world is asked for, so a refused value does not bring a world into being.
    // One NaN or infinite component is enough to refuse the whole vector.
    if (!Finite(gravity)) {
        Log::Error("Physics | SetGravity | gravity must be finite; kept as it was");
        return;
    }
    if (detail::PhysicsWorld* world = World("SetGravity")) {
        world->SetGravity(gravity);
    }
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // The layers are passed on as given; this call has no range check of its own.
    if (detail::PhysicsWorld* world = World("IgnoreLayerCollision")) {
        world->IgnoreLayerCollision(layer1, layer2, ignore);
    }
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    // Answered here so that LayersCollide is never called with a layer out of range.
    if (layer1 < 0 || layer1 >= GameObject::LayerCount || layer2 < 0 ||
        layer2 >= GameObject::LayerCount) {
        return false;
    }
    const auto world = detail::PhysicsWorld::Acquire(false);
    // The world stores the opposite sense: layers that collide are not ignored. Without a world
    // nothing is ignored, so the answer is false.
    return world && !world->LayersCollide(layer1, layer2);
}

bool Physics::queriesHitTriggers() {
    const auto world = detail::PhysicsWorld::Acquire(false);
    return world && world->queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    if (detail::PhysicsWorld* world = World("SetQueriesHitTriggers")) {
        world->queriesHitTriggers = hit;
    }
}

void Physics::SyncTransforms() {
    // Without a world there is nothing to bring up to date, and none is made for it.
    if (const auto world = detail::PhysicsWorld::Acquire(false)) {
        world->SyncTransforms();
    }
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int layerMask, RaycastHit& hit, QueryTriggerInteraction query) {
    detail::PhysicsWorld* world = World("Raycast");
    // MakeFilter joins the layer mask with the trigger choice; a mask of 9 (1 + 8), for example,
    // lets through layers 0 and 3. When there is no world the && stops early and hit keeps what
    // the caller had in it.
    return world != nullptr && world->Raycast(origin, direction, maxDistance,
                                              world->MakeFilter(layerMask, query), &hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int layerMask, QueryTriggerInteraction query) {
    detail::PhysicsWorld* world = World("Raycast");
    // The null pointer says that only the yes or no is wanted; otherwise this is the same query as
    // the overload above.
    return world != nullptr && world->Raycast(origin, direction, maxDistance,
                                              world->MakeFilter(layerMask, query), nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction query) {
    detail::PhysicsWorld* world = World("RaycastAll");
    if (world == nullptr) {
        return {};
    }
    return world->RaycastAll(origin, direction, maxDistance, world->MakeFilter(layerMask, query));
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hit, float maxDistance, int layerMask,
                         QueryTriggerInteraction query) {
    detail::PhysicsWorld* world = World("SphereCast");
    // As with Raycast, hit is left untouched when there is no world.
    return world != nullptr && world->SphereCast(origin, radius, direction, maxDistance,
                                                 world->MakeFilter(layerMask, query), &hit);
}

bool Physics::SphereCastStatic(const Vector3& origin, float radius, const Vector3& direction,
                               RaycastHit& hit, float maxDistance, int layerMask,
                               QueryTriggerInteraction query) {
    detail::PhysicsWorld* world = World("SphereCastStatic");
    if (world == nullptr) {
        return false;
    }
    detail::PhysicsWorld::QueryFilter filter = world->MakeFilter(layerMask, query);
    filter.staticOnly = true;
    return world->SphereCast(origin, radius, direction, maxDistance, filter, &hit);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                              QueryTriggerInteraction query) {
    detail::PhysicsWorld* world = World("OverlapSphere");
    // Written as !(radius > 0) so that NaN is refused along with zero and negative values;
    // infinity passes that test and is caught by isfinite. The world is fetched first, so a
    // missing runtime is logged even when the arguments are bad.
    if (world == nullptr || !(radius > 0.0F) || !std::isfinite(radius) || !Finite(position)) {
        return {};
    }
    // A temporary shape on the stack, needed only while the query runs. A sphere looks the same
    // from every side, so the identity rotation will do.
    btSphereShape sphere(radius);
    return world->Overlap(sphere, detail::ToBullet(position, Quaternion::Identity),
                          world->MakeFilter(layerMask, query));
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask,
                                           QueryTriggerInteraction query) {
    detail::PhysicsWorld* world = World("OverlapBox");
    // All three half extents must be above zero: a flat box such as (1, 1, 0) finds nothing.
    if (world == nullptr || !Finite(center) || !Finite(halfExtents) ||
        !(halfExtents.x > 0.0F && halfExtents.y > 0.0F && halfExtents.z > 0.0F)) {
        return {};
    }
    // Bullet's box also takes half extents, so they pass without doubling: (1, 1, 1) covers 2
    // units along each axis.
    btBoxShape box(detail::ToBullet(halfExtents));
    // Normalized so that a quaternion that has drifted from unit length still gives a pure
    // rotation.
    return world->Overlap(box, detail::ToBullet(center, orientation.Normalized()),
                          world->MakeFilter(layerMask, query));
}

}  // namespace velmora
