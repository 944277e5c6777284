// Internal: the ray Bullet's raycast vehicle casts for each wheel, routed through the physics
// world's own query so that wheels see the layers of the collision matrix, ignore triggers and
// never hit their own car's colliders.
#pragma once

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>  // btVehicleRaycaster

#include "platform/physics/detail/PhysicsWorld.h"

namespace velmora::detail {

class WheelRaycaster final : public btVehicleRaycaster {
public:
    WheelRaycaster(PhysicsWorld& world, const btRigidBody& chassis);

    // The car's layer: only layers the collision matrix lets it touch are hit. Called every
    // step, so changes to the matrix or the layer take effect at once.
    void SetLayer(int chassisLayer);

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override;

private:
    PhysicsWorld* world_;
    PhysicsWorld::QueryFilter filter_;
};

}  // namespace velmora::detail
