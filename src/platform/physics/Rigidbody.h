// Rigidbody: makes its object, with the colliders on it and below it, one body of the physics
// world. A dynamic body is moved by the simulation and writes its pose to the Transform after
// every step; a kinematic body follows its Transform (a change there is a teleport) or
// MovePosition/MoveRotation (a motion that pushes dynamic bodies). Setting the Transform of a
// dynamic body, or `SetPosition`/`SetRotation`, teleports it; its velocity is kept unless set.
//
// Values set while the component is disabled are kept and used when it is enabled; velocities
// start at zero on every enable. Angular values are in radians.
#pragma once

#include <memory>  // std::shared_ptr

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace velmora {

namespace detail {
class PhysicsWorld;
struct BodyProxy;
}  // namespace detail

enum class ForceMode {
    // Newtons, over the next step.
    Force = 0,
    // Changes the velocity at once by force / mass.
    Impulse = 1,
    // Changes the velocity at once, whatever the mass.
    VelocityChange = 2,
    // Metres per second squared, over the next step, whatever the mass.
    Acceleration = 5
};

// Freezes world axes of motion; combine with `|`.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

class Rigidbody final : public Component {
public:
    ~Rigidbody() override;

    // Kilograms; default 1, at least 1e-7.
    float mass() const { return mass_; }
    void SetMass(float mass);
    // Linear drag: the velocity loses drag * dt of itself every step. Default 0.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    // Default 0.05.
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);
    // Kinetic energy per kilogram below which a resting body may fall asleep; 0 keeps it awake.
    // Default 0.005.
    float sleepThreshold() const { return sleepThreshold_; }
    void SetSleepThreshold(float threshold);

    // The body's frame, in its object's local axes without scale. Unless set, the volume-weighted
    // centre of its solid colliders.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& center);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);
    // The world velocity of a world point moving with the body.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // The object's world pose as the body has it.
    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports the body and its Transform at once.
    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);
    // Kinematic: moves there during the next step, with the velocity that takes. Dynamic:
    // teleports.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // World space; ignored by kinematic and disabled bodies.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position,
                            ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::PhysicsWorld;

    // The world's body, made up to date; nullptr while not registered.
    detail::BodyProxy* Body() const;
    void SettingsChanged();
    void MassChanged();
    void Unregister();

    std::shared_ptr<detail::PhysicsWorld> world_;
    detail::BodyProxy* proxy_ = nullptr;
    float mass_ = 1.0F;
    float drag_ = 0.0F;
    float angularDrag_ = 0.05F;
    float sleepThreshold_ = 0.005F;
    Vector3 centerOfMass_;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool customCenterOfMass_ = false;
};

}  // namespace velmora
