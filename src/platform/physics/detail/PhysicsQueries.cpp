// Ray, sphere-sweep and overlap queries on the world, filtered per collider (layer mask, triggers,
// one body left out or all bodies), also for the children of compound bodies.
#include <algorithm>  // std::sort, std::min, std::any_of
#include <cmath>      // std::isfinite
#include <optional>
#include <unordered_set>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>  // btDbvtProxy
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>  // btRayAabb2

#include "platform/physics/Collider.h"
#include "platform/physics/detail/PhysicsWorld.h"

namespace velmora::detail {

namespace {

// Answers spatial questions by running one of Bullet's tests with a callback that filters and
// collects. Each query refuses unusable input first, then calls Flush and starts the test.
// Filtering happens twice: ObjectPasses drops whole objects early, and QueryFilter::Accepts judges
// the exact collider of each result. Bullet reports hits as fractions of the path from 0 to 1,
// which the ray's length turns into distances. The callbacks hold the filter, and the ray or query
// object, by reference, so they must not outlive the query.
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A body is let through whole (its children are filtered per hit) unless the filter takes none
// of its colliders: every hit on it would be refused, so its shapes are not tested at all (the
// player's car under the rays cast down through it); a single collider here.
bool ObjectPasses(const btCollisionObject& object, const PhysicsWorld::QueryFilter& filter) {
    if (const BodyProxy* body = PhysicsWorld::BodyProxyOf(object)) {
        return !filter.staticOnly && body != filter.ignore &&
               std::any_of(
                   body->colliders.begin(), body->colliders.end(),
                   [&filter](const ColliderProxy* collider) { return filter.Accepts(collider); });
    }
    const ColliderProxy* proxy = PhysicsWorld::ColliderProxyOf(object);
    return proxy == nullptr || filter.Accepts(proxy);
}

// Bullet puts the child index of a compound into the triangle field. Results without shape info
// give -1.
int ChildIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info != nullptr ? info->m_triangleIndex : -1;
}

RaycastHit MakeHit(ColliderProxy& proxy, const btVector3& point, const btVector3& normal,
                   float distance) {
    RaycastHit hit;
    hit.point = FromBullet(point);
    // Normalising a vector of almost no length would divide by nearly zero, so such a normal is
    // passed on as it is.
    hit.normal = FromBullet(normal.fuzzyZero() ? normal : normal.normalized());
    hit.distance = distance;
    hit.collider = proxy.component;
    hit.rigidbody = proxy.owner != nullptr ? proxy.owner->component : nullptr;
    return hit;
}

struct Ray {
    btVector3 from;
    btVector3 to;
    float length = 0.0F;
};

// False for a ray that cannot hit anything (zero direction, no length, not finite).
bool MakeRay(const Vector3& origin, const Vector3& direction, float maxDistance, Ray& ray) {
    // The direction need not have unit length: (0, 0, 5) acts like (0, 0, 1). Writing the distance
    // test as a negation also refuses NaN, for which every comparison is false.
    const Vector3 unit = direction.Normalized();
    if (unit == Vector3::Zero || !Finite(origin) || !(maxDistance > 0.0F)) {
        return false;
    }
    // The cap turns an infinite distance into one with a usable end point. The capped length is
    // stored because hit fractions refer to it and not to the caller's value.
    ray.length = std::min(maxDistance, Physics::MaxQueryDistance);
    ray.from = ToBullet(origin);
    ray.to = ToBullet(origin + unit * ray.length);
    return true;
}

// The broadphase's own test of a ray against an entry's volume, computed as its ray query does,
// so a ray tests exactly the entries that query would.
struct BroadphaseRay {
    explicit BroadphaseRay(const Ray& ray) : from(ray.from) {
        btVector3 direction = ray.to - ray.from;
        direction.normalize();
        for (int axis = 0; axis < 3; ++axis) {
            inverse[axis] = direction[axis] == 0.0F ? BT_LARGE_FLOAT : 1.0F / direction[axis];
            signs[axis] = inverse[axis] < 0.0F ? 1U : 0U;
        }
        lambdaMax = direction.dot(ray.to - ray.from);
    }

    bool Meets(const btBroadphaseProxy& proxy) const {
        const btDbvtVolume& volume = static_cast<const btDbvtProxy&>(proxy).leaf->volume;
        const btVector3 bounds[2] = {volume.Mins(), volume.Maxs()};
        btScalar enter = 1.0F;
        return btRayAabb2(from, inverse, signs, bounds, enter, 0.0F, lambdaMax);
    }

    btVector3 from;
    btVector3 inverse;
    unsigned int signs[3] = {};
    btScalar lambdaMax = 0.0F;
};

// What the two ray callbacks share: the layer filter, and turning one of Bullet's results into
// a hit (null when the filter refuses its collider).
struct FilteredRay : btCollisionWorld::RayResultCallback {
    FilteredRay(const PhysicsWorld::QueryFilter& queryFilter, const Ray& queryRay)
        : filter(queryFilter), ray(queryRay) {
        // Bullet's default ray against a convex shape stops anywhere inside the shape's margin (4
        // cm on a box); GJK meets the face itself, which wheel rays resting on the ground need.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectPasses(*static_cast<btCollisionObject*>(proxy->m_clientObject), filter);
    }

    std::optional<RaycastHit> HitOf(const btCollisionWorld::LocalRayResult& result,
                                    bool normalInWorldSpace) const {
        ColliderProxy* proxy =
            PhysicsWorld::ProxyAt(*result.m_collisionObject, ChildIndexOf(result.m_localShapeInfo));
        if (!filter.Accepts(proxy)) {
            return std::nullopt;
        }
        // A local normal is only rotated into the world; as a direction it takes no translation.
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_collisionObject->getWorldTransform().getBasis() *
                                           result.m_hitNormalLocal;
        // A fraction of 0.25 on a ray of length 20 gives a hit 5 from the origin, at the matching
        // point between the two ends.
        return MakeHit(*proxy, ray.from.lerp(ray.to, result.m_hitFraction), normal,
                       result.m_hitFraction * ray.length);
    }

    const PhysicsWorld::QueryFilter& filter;
    const Ray& ray;
};

struct ClosestRay final : FilteredRay {
    using FilteredRay::FilteredRay;

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        if (result.m_hitFraction > m_closestHitFraction) {
            return m_closestHitFraction;
        }
        const auto found = HitOf(result, normalInWorldSpace);
        if (!found) {
            // Leaving the fraction alone lets the ray go on past a refused collider: with a
            // refused trigger at 0.2 and a wall at 0.6, the wall is the hit.
            return m_closestHitFraction;
        }
        // Shortens the ray for the rest of the test, so results farther away are dropped.
        m_closestHitFraction = result.m_hitFraction;
        // Bullet's hasHit() looks at this pointer, so it may be set only for accepted hits;
        // Raycast relies on that.
        m_collisionObject = result.m_collisionObject;
        hit = *found;
        return result.m_hitFraction;
    }

    RaycastHit hit;
};

struct AllRay final : FilteredRay {
    using FilteredRay::FilteredRay;

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        if (const auto found = HitOf(result, normalInWorldSpace)) {
            m_collisionObject = result.m_collisionObject;
            // Hits arrive in Bullet's order and are sorted by RaycastAll afterwards.
            hits.push_back(*found);
        }
        // Keeps the whole ray open.
        return m_closestHitFraction;
    }

    std::vector<RaycastHit> hits;
};

struct ClosestSweep final : btCollisionWorld::ConvexResultCallback {
    ClosestSweep(const PhysicsWorld::QueryFilter& queryFilter, float sweepLength)
        : filter(queryFilter), length(sweepLength) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectPasses(*static_cast<btCollisionObject*>(proxy->m_clientObject), filter);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override {
        ColliderProxy* proxy = PhysicsWorld::ProxyAt(*result.m_hitCollisionObject,
                                                     ChildIndexOf(result.m_localShapeInfo));
        // The filter comes first because it also refuses a null proxy, which MakeHit would
        // dereference.
        if (!filter.Accepts(proxy) || result.m_hitFraction > m_closestHitFraction) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = result.m_hitFraction;
        const btVector3 normal = normalInWorldSpace
                                     ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                           result.m_hitNormalLocal;
        // Bullet's "local" hit point of a sweep is in world space.
        hit = MakeHit(*proxy, result.m_hitPointLocal, normal, result.m_hitFraction * length);
        // Kept as a flag of its own because Bullet's hasHit() for sweeps only asks whether the
        // fraction is below 1.
        found = true;
        return result.m_hitFraction;
    }

    const PhysicsWorld::QueryFilter& filter;
    // Length of the path of the sphere's centre. A fraction of 0.5 on a length of 8 gives a
    // distance of 4, which is how far the centre moved, not how far the contact point is from the
    // origin.
    float length;
    RaycastHit hit;
    bool found = false;
};

struct Overlaps final : btCollisionWorld::ContactResultCallback {
    Overlaps(const PhysicsWorld::QueryFilter& queryFilter, const btCollisionObject& queryObject)
        : filter(queryFilter), query(queryObject) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectPasses(*static_cast<btCollisionObject*>(proxy->m_clientObject), filter);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first,
                             int /*partId0*/, int index0, const btCollisionObjectWrapper* second,
                             int /*partId1*/, int index1) override {
        // Points within Bullet's contact margin are reported too: only overlaps count.
        if (point.getDistance() > 0.0F) {
            return 0.0F;
        }
        // The query object can be on either side of a result, so the other side and its index have
        // to be worked out each time.
        const bool queryFirst = first->getCollisionObject() == &query;
        const btCollisionObjectWrapper* other = queryFirst ? second : first;
        // The wrapper of a compound's child carries the child's shape.
        auto* proxy = static_cast<ColliderProxy*>(other->getCollisionShape()->getUserPointer());
        // When the shape itself names no collider, the object and the child index are used to find
        // it.
        if (proxy == nullptr) {
            proxy =
                PhysicsWorld::ProxyAt(*other->getCollisionObject(), queryFirst ? index1 : index0);
        }
        // Two shapes can touch at several points; the set lets each collider into the list once,
        // in the order of first report. Refused colliders never enter the set.
        if (filter.Accepts(proxy) && seen.insert(proxy).second) {
            found.push_back(proxy->component);
        }
        return 0.0F;
    }

    const PhysicsWorld::QueryFilter& filter;
    const btCollisionObject& query;
    std::unordered_set<const ColliderProxy*> seen;
    std::vector<Collider*> found;
};

}  // namespace

bool PhysicsWorld::QueryFilter::Accepts(const ColliderProxy* proxy) const {
    if (proxy == nullptr || proxy->component == nullptr) {
        return false;
    }
    if ((ignore != nullptr && proxy->owner == ignore) || (staticOnly && proxy->owner != nullptr)) {
        return false;
    }
    if (proxy->trigger && !hitTriggers) {
        return false;
    }
    return ((layerMask >> LayerOf(*proxy)) & 1U) != 0;
}

PhysicsWorld::QueryFilter PhysicsWorld::MakeFilter(int layerMask,
                                                   QueryTriggerInteraction query) const {
    QueryFilter filter;
    // Unsigned, so that the shift in Accepts brings in zeros; a mask of -1 becomes all 32 bits set
    // and lets every layer through.
    filter.layerMask = static_cast<std::uint32_t>(layerMask);
    // An explicit Collide overrides the world's setting, UseGlobal follows it, and any other value
    // leaves triggers out. `ignore` keeps its default here.
    filter.hitTriggers = query == QueryTriggerInteraction::Collide ||
                         (query == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    return filter;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           const QueryFilter& filter, RaycastHit* hit) {
    Ray ray;
    // Refused input returns before Flush, so it does no work on the world.
    if (!MakeRay(origin, direction, maxDistance, ray)) {
        return false;
    }
    Flush();
    ClosestRay callback(filter, ray);
    world_->rayTest(ray.from, ray.to, callback);
    if (!callback.hasHit()) {
        return false;
    }
    // Callers that only need a yes or no may pass null. On a miss `*hit` is left unchanged.
    if (hit != nullptr) {
        *hit = callback.hit;
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, const QueryFilter& filter) {
    Ray ray;
    if (!MakeRay(origin, direction, maxDistance, ray)) {
        return {};
    }
    Flush();
    AllRay callback(filter, ray);
    world_->rayTest(ray.from, ray.to, callback);
    // Nearest first; hits at equal distance come in no particular order.
    std::sort(callback.hits.begin(), callback.hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    // A member of a local object is not moved by a plain return, so without std::move the whole
    // list would be copied.
    return std::move(callback.hits);
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              float maxDistance, const QueryFilter& filter, RaycastHit* hit) {
    Ray ray;
    // The negated comparison refuses zero, negative and NaN radii, and the second test refuses
    // infinity.
    if (!(radius > 0.0F) || !std::isfinite(radius) ||
        !MakeRay(origin, direction, maxDistance, ray)) {
        return false;
    }
    Flush();
    btSphereShape sphere(radius);
    ClosestSweep callback(filter, ray.length);
    // Both ends share one rotation, so the sweep is a pure translation, which is all a sphere
    // needs.
    const btQuaternion identity = btQuaternion::getIdentity();
    world_->convexSweepTest(&sphere, btTransform(identity, ray.from), btTransform(identity, ray.to),
                            callback);
    if (!callback.found) {
        return false;
    }
    if (hit != nullptr) {
        *hit = callback.hit;
    }
    return true;
}

void PhysicsWorld::GatherNear(const btVector3& boxMin, const btVector3& boxMax,
                              std::vector<const btBroadphaseProxy*>& near) {
    struct Gather final : btBroadphaseAabbCallback {
        explicit Gather(std::vector<const btBroadphaseProxy*>& found) : near(found) {}
        bool process(const btBroadphaseProxy* proxy) override {
            near.push_back(proxy);
            return true;
        }
        std::vector<const btBroadphaseProxy*>& near;
    };
    Flush();
    near.clear();
    Gather gather(near);
    broadphase_->aabbTest(boxMin, boxMax, gather);
}

bool PhysicsWorld::RaycastAmong(const std::vector<const btBroadphaseProxy*>& near,
                                const Vector3& origin, const Vector3& direction, float maxDistance,
                                const QueryFilter& filter, RaycastHit* hit) {
    Ray ray;
    if (!MakeRay(origin, direction, maxDistance, ray)) {
        return false;
    }
    ClosestRay callback(filter, ray);
    btTransform from;
    from.setIdentity();
    from.setOrigin(ray.from);
    btTransform to;
    to.setIdentity();
    to.setOrigin(ray.to);
    const BroadphaseRay culling(ray);
    // As the world's ray query does, entry by entry in the broadphase's order; it stops testing
    // once a hit at the very start is found.
    for (const btBroadphaseProxy* proxy : near) {
        if (callback.m_closestHitFraction == 0.0F) {
            break;
        }
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (culling.Meets(*proxy) && callback.needsCollision(object->getBroadphaseHandle())) {
            btCollisionWorld::rayTestSingle(from, to, object, object->getCollisionShape(),
                                            object->getWorldTransform(), callback);
        }
    }
    if (!callback.hasHit()) {
        return false;
    }
    if (hit != nullptr) {
        *hit = callback.hit;
    }
    return true;
}

std::vector<Collider*> PhysicsWorld::Overlap(btCollisionShape& shape, const btTransform& pose,
                                             const QueryFilter& filter) {
    Flush();
    // A temporary object that is never added to the world; contactTest needs it only for the
    // length of the call. It borrows the caller's shape, which must live until then.
    btCollisionObject query;
    query.setCollisionShape(&shape);
    query.setWorldTransform(pose);
    Overlaps callback(filter, query);
    world_->contactTest(&query, callback);
    return std::move(callback.found);
}

}  // namespace velmora::detail
