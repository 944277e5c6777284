// Internal: the ray Bullet's raycast vehicle casts for each wheel, routed through the physics
// world's own query so that wheels see the layers of the collision matrix, ignore triggers and
// never hit their own car's colliders. Wheels can be told to pass through the car's own layer
// (other cars); each ray is matched to its wheel by the wheel's mount point, where Bullet starts
// it. The rays of one vehicle update share one look into the broadphase: the entries around the
// first ray are gathered, and the others test only those while they fall inside the gathered box.
#pragma once

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>  // btVehicleRaycaster

#include <cstdint>  // std::uint32_t
#include <vector>

#include "platform/physics/detail/PhysicsWorld.h"

class btRaycastVehicle;

namespace velmora::detail {

class WheelRaycaster final : public btVehicleRaycaster {
public:
    WheelRaycaster(PhysicsWorld& world, const btRigidBody& chassis);

    // The car's layer: only layers the collision matrix lets it touch are hit. Called every
    // step, so changes to the matrix or the layer take effect at once.
    void SetLayer(int chassisLayer);
    // Whether wheel `wheel` of `vehicle` (the vehicle casting through this raycaster) passes
    // through the car's own layer.
    void SetIgnoresVehicles(const btRaycastVehicle& vehicle, int wheel, bool ignores);

    // Called before each vehicle update: what was gathered for the last one is out of date.
    void BeginRays() { gathered_ = false; }

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override;

private:
    // Gathers the entries around the ray from `from` to `to` unless the gathered box holds it.
    void GatherAround(const btVector3& from, const btVector3& to);

    PhysicsWorld* world_;
    PhysicsWorld::QueryFilter filter_;
    std::uint32_t vehicleLayerBit_ = 0;
    const btRaycastVehicle* vehicle_ = nullptr;
    std::vector<bool> ignoresVehicles_;
    std::vector<const btBroadphaseProxy*> near_;
    btVector3 nearMin_;
    btVector3 nearMax_;
    bool gathered_ = false;
};

}  // namespace velmora::detail
