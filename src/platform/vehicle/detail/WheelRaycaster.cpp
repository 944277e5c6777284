// Internal: wheel rays through the physics world's filtered ray query.
#include "platform/vehicle/detail/WheelRaycaster.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>  // btRaycastVehicle, btWheelInfo

#include <algorithm>  // std::min
#include <cstddef>    // std::size_t
#include <cstdint>    // std::uint32_t

#include "platform/physics/Physics.h"  // RaycastHit, Physics::AllLayers

namespace velmora::detail {

namespace {

// How far (metres) around the first wheel's ray the entries are gathered: the other wheels of a
// car fall inside.
constexpr float NEAR_REACH = 3.0F;

}  // namespace

// Turns Bullet's wheel rays into filtered queries of the physics world. The constructor sets a
// base filter that skips triggers and the chassis, SetLayer replaces its layer mask, and
// SetIgnoresVehicles records a flag per wheel. castRay combines these for each ray and hands the
// hit back in Bullet's form.
WheelRaycaster::WheelRaycaster(PhysicsWorld& world, const btRigidBody& chassis) : world_(&world) {
    filter_ = world.MakeFilter(Physics::AllLayers, QueryTriggerInteraction::Ignore);
    filter_.ignore = PhysicsWorld::BodyProxyOf(chassis);
}

void WheelRaycaster::SetLayer(int chassisLayer) {
    // Builds one bit per layer: if the car may touch only layers 0 and 3, the mask is 1 + 8 = 9.
    std::uint32_t mask = 0;
    for (int layer = 0; layer < PhysicsWorld::LayerCount; ++layer) {
        if (world_->LayersCollide(chassisLayer, layer)) {
            mask |= 1U << layer;
        }
    }
    filter_.layerMask = mask;
    // An out-of-range layer gives no bit, which avoids an invalid shift and makes the later
    // removal change nothing.
    vehicleLayerBit_ =
        chassisLayer >= 0 && chassisLayer < PhysicsWorld::LayerCount ? 1U << chassisLayer : 0U;
}

void WheelRaycaster::SetIgnoresVehicles(const btRaycastVehicle& vehicle, int wheel, bool ignores) {
    if (wheel < 0) {
        return;
    }
    vehicle_ = &vehicle;
    // Grows on demand: a first call for wheel 2 makes three entries, with 0 and 1 left at false.
    if (static_cast<std::size_t>(wheel) >= ignoresVehicles_.size()) {
        ignoresVehicles_.resize(static_cast<std::size_t>(wheel) + 1, false);
    }
    ignoresVehicles_[static_cast<std::size_t>(wheel)] = ignores;
}

void WheelRaycaster::GatherAround(const btVector3& from, const btVector3& to) {
    btVector3 low = from;
    low.setMin(to);
    btVector3 high = from;
    high.setMax(to);
    if (gathered_ && low.x() >= nearMin_.x() && low.y() >= nearMin_.y() &&
        low.z() >= nearMin_.z() && high.x() <= nearMax_.x() && high.y() <= nearMax_.y() &&
        high.z() <= nearMax_.z()) {
        return;
    }
    const btVector3 reach(NEAR_REACH, NEAR_REACH, NEAR_REACH);
    nearMin_ = low - reach;
    nearMax_ = high + reach;
    world_->GatherNear(nearMin_, nearMax_, near_);
    gathered_ = true;
}

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to,
                              btVehicleRaycasterResult& result) {
    const btVector3 delta = to - from;
    const float length = delta.length();
    if (length <= 0.0F) {
        return nullptr;
    }
    const Vector3 origin{from.x(), from.y(), from.z()};
    const Vector3 direction{delta.x() / length, delta.y() / length, delta.z() / length};
    PhysicsWorld::QueryFilter filter = filter_;
    if (vehicle_ != nullptr) {
        const int count =
            std::min(vehicle_->getNumWheels(), static_cast<int>(ignoresVehicles_.size()));
        for (int i = 0; i < count; ++i) {
            if (ignoresVehicles_[static_cast<std::size_t>(i)] &&
                vehicle_->getWheelInfo(i).m_raycastInfo.m_hardPointWS == from) {
                filter.layerMask &= ~vehicleLayerBit_;
                break;
            }
        }
    }
    GatherAround(from, to);
    RaycastHit hit;
    if (!world_->RaycastAmong(near_, origin, direction, length, filter, &hit) ||
        hit.collider == nullptr) {
        return nullptr;
    }
    result.m_hitPointInWorld.setValue(hit.point.x, hit.point.y, hit.point.z);
    result.m_hitNormalInWorld.setValue(hit.normal.x, hit.normal.y, hit.normal.z);
    result.m_distFraction = hit.distance / length;
    // Bullet only asks whether something was hit: the ground always reacts as a fixed body.
    return hit.collider;
}

}  // namespace velmora::detail
