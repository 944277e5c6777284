// BulletCar: the car of a VehicleController as Bullet alone would run it, for baselines. A
// btRaycastVehicle on the car's chassis body whose wheels cast the world's closest-hit ray test
// (ContactRaycaster), built from the car's definition as its controller builds it (wheel count,
// mount points, radius, suspension, friction, roll influence) and added to the world as an
// action, so that every step of the world updates it; removed again on destruction.
#pragma once

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>  // std::max
#include <cstddef>    // std::size_t
#include <memory>     // std::unique_ptr

#include "platform/runtime/Math.h"
#include "platform/vehicle/VehicleDefinition.h"
#include "support/ContactRaycaster.h"

namespace velmora::bench {

class BulletCar {
public:
    // `chassis` is the car's body in `world`, `centerOfMass` its centre of mass in the car's axes.
    BulletCar(btDiscreteDynamicsWorld& world, btRigidBody& chassis,
              const VehicleDefinition& definition, const Vector3& centerOfMass)
        : world_(world), raycaster_(world, chassis), definition_(definition) {
        constexpr float gravity = 9.81F;
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = definition.suspensionStiffness;
        tuning.m_suspensionCompression = definition.suspensionDampingCompression;
        tuning.m_suspensionDamping = definition.suspensionDampingRelaxation;
        tuning.m_maxSuspensionTravelCm = definition.maxSuspensionTravel * 100.0F;
        tuning.m_frictionSlip = definition.frictionSlip;
        tuning.m_maxSuspensionForce =
            3.0F * definition.mass * gravity /
            static_cast<float>(std::max<std::size_t>(1, definition.wheels.size()));
        vehicle_ = std::make_unique<btRaycastVehicle>(tuning, &chassis, &raycaster_);
        vehicle_->setCoordinateSystem(0, 1, 2);
        for (const VehicleDefinition::WheelDefinition& wheel : definition.wheels) {
            const Vector3 at = wheel.position - centerOfMass;
            btWheelInfo& info =
                vehicle_->addWheel(btVector3(at.x, at.y, at.z), btVector3(0.0F, -1.0F, 0.0F),
                                   btVector3(-1.0F, 0.0F, 0.0F), definition.suspensionRestLength,
                                   definition.wheelRadius, tuning, wheel.steer);
            info.m_rollInfluence = definition.rollInfluence;
        }
        vehicle_->resetSuspension();
        world_.addAction(vehicle_.get());
    }

    ~BulletCar() { world_.removeAction(vehicle_.get()); }

    BulletCar(const BulletCar&) = delete;
    BulletCar& operator=(const BulletCar&) = delete;

    // Drives the driven wheels with `force` newtons between them, steers the steered wheels by
    // `steerRadians`; no brakes.
    void Drive(float force, float steerRadians) {
        int driven = 0;
        for (const VehicleDefinition::WheelDefinition& wheel : definition_.wheels) {
            driven += wheel.drive ? 1 : 0;
        }
        for (std::size_t i = 0; i < definition_.wheels.size(); ++i) {
            const int index = static_cast<int>(i);
            const VehicleDefinition::WheelDefinition& wheel = definition_.wheels[i];
            vehicle_->applyEngineForce(
                wheel.drive && driven > 0 ? force / static_cast<float>(driven) : 0.0F, index);
            vehicle_->setSteeringValue(wheel.steer ? steerRadians : 0.0F, index);
            vehicle_->setBrake(0.0F, index);
        }
    }

    // Km/h, as the car's controller reports it.
    float SpeedKmh() const { return vehicle_->getRigidBody()->getLinearVelocity().length() * 3.6F; }

    // After the chassis was put somewhere else: the wheels hang at their rest length.
    void ResetSuspension() { vehicle_->resetSuspension(); }

private:
    btDiscreteDynamicsWorld& world_;
    ContactRaycaster raycaster_;
    VehicleDefinition definition_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
};

}  // namespace velmora::bench
