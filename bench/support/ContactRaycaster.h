// ContactRaycaster: btDefaultVehicleRaycaster's closest-hit ray for Bullet's own raycast vehicle
// in baselines, in the game's ray mode (GJK against convex shapes), passing through the car's own
// chassis (the wheel mounts sit inside its body box) and through objects without contact response,
// such as triggers (the default ray caster stops at the first trigger and leaves the wheel in the
// air).
#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>  // btTriangleRaycastCallback
#include <BulletDynamics/Dynamics/btDynamicsWorld.h>
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

namespace velmora::bench {

class ContactRaycaster final : public btVehicleRaycaster {
public:
    ContactRaycaster(btDynamicsWorld& world, const btCollisionObject& chassis)
        : world_(&world), chassis_(&chassis) {}

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        ContactRay ray(from, to, *chassis_);
        world_->rayTest(from, to, ray);
        if (!ray.hasHit()) {
            return nullptr;
        }
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

private:
    struct ContactRay final : btCollisionWorld::ClosestRayResultCallback {
        ContactRay(const btVector3& from, const btVector3& to, const btCollisionObject& skip)
            : ClosestRayResultCallback(from, to), chassis(&skip) {
            // The ray mode of the game's wheels: GJK meets a box's face, not its margin.
            m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        }

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return object != chassis && object->hasContactResponse() &&
                   ClosestRayResultCallback::needsCollision(proxy);
        }

        const btCollisionObject* chassis;
    };

    btDynamicsWorld* world_;
    const btCollisionObject* chassis_;
};

}  // namespace velmora::bench
