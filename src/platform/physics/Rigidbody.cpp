// Rigidbody: registration with the runtime's world while enabled, its settings, and the reads and
// pushes that go straight to its Bullet body.
#include "platform/physics/Rigidbody.h"

#include <algorithm>  // std::max
#include <cmath>      // std::isfinite
#include <string>

#include "platform/physics/detail/PhysicsWorld.h"
#include "platform/runtime/Log.h"

namespace velmora {

namespace {

// Bullet treats a mass of 0 as an immovable body, so the mass is kept just above it.
constexpr float MinMass = 1e-7F;

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Bullet keeps the inverse mass: 0.5 gives a mass of 2. An inverse of 0 means immovable and gives
// 0 here instead of a division by zero.
float MassOf(const btRigidBody& body) {
    return body.getInvMass() > 0.0F ? 1.0F / body.getInvMass() : 0.0F;
}

// The world inertia tensor times `v`.
btVector3 InertiaTimes(const btRigidBody& body, const btVector3& v) {
    // Bullet's local inertia is a diagonal, stored as a vector along the body's own axes. So v is
    // turned into those axes (the transpose undoes a rotation), scaled per component and turned
    // back to world axes.
    const btMatrix3x3& basis = body.getWorldTransform().getBasis();
    return basis * (body.getLocalInertia() * (basis.transpose() * v));
}

}  // namespace

Rigidbody::~Rigidbody() {
    // Does nothing more when OnDisable has already cleared the proxy.
    Unregister();
}

void Rigidbody::OnEnable() {
    world_ = detail::PhysicsWorld::Acquire(true);
    // Without a world the component keeps its settings, and calls that need a body fall back to
    // the Transform, return zero or do nothing.
    if (!world_) {
        Log::Error("[Rigidbody] no runtime is alive: \"" + gameObject().name + "\" has no physics");
        return;
    }
    proxy_ = world_->AddBody(*this);
}

void Rigidbody::OnDisable() {
    Unregister();
}

void Rigidbody::Unregister() {
    // The body must leave the world while world_ still holds it; the reset below may drop the last
    // reference.
    if (proxy_ != nullptr) {
        world_->RemoveBody(*proxy_);
        proxy_ = nullptr;
    }
    world_.reset();
}

// The gate for the methods that need the Bullet body. It applies pending changes first, then
// returns null when the component is not registered or has no body yet. A non-null result
// therefore means body->body can be used without another test.
detail::BodyProxy* Rigidbody::Body() const {
    if (proxy_ == nullptr) {
        return nullptr;
    }
    world_->Flush();
    return proxy_->body ? proxy_ : nullptr;
}

// For settings that can be applied to the body in place. While unregistered, the fields alone keep
// the values.
void Rigidbody::SettingsChanged() {
    if (proxy_ != nullptr) {
        world_->ApplyBodySettings(*proxy_);
    }
}

// For changes that affect the mass, the centre of mass or the kinematic state, which the world
// handles separately from plain settings.
void Rigidbody::MassChanged() {
    if (proxy_ != nullptr) {
        world_->BodyMassChanged(*proxy_);
    }
}

// --- Settings --------------------------------------------------------------------------------

void Rigidbody::SetMass(float mass) {
    // Must come before std::max: every comparison with NaN is false, so std::max(NaN, MinMass)
    // would return NaN. A refused mass leaves the old one in place, while 0 or a negative mass
    // becomes MinMass.
    if (!std::isfinite(mass)) {
        Log::Warning("[Rigidbody] a mass that is not finite is ignored on \"" + gameObject().name +
                     "\"");
        return;
    }
    mass_ = std::max(mass, MinMass);
    MassChanged();
}

void Rigidbody::SetDrag(float drag) {
    // Unlike the mass, a value that is not finite resets the drag to 0 instead of keeping the old
    // one; negative values become 0 too.
    drag_ = std::isfinite(drag) ? std::max(drag, 0.0F) : 0.0F;
    SettingsChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::isfinite(drag) ? std::max(drag, 0.0F) : 0.0F;
    SettingsChanged();
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    SettingsChanged();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    // Skips the mass update when nothing changes.
    if (kinematic != isKinematic_) {
        isKinematic_ = kinematic;
        MassChanged();
    }
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    SettingsChanged();
}

void Rigidbody::SetSleepThreshold(float threshold) {
    sleepThreshold_ = std::isfinite(threshold) ? std::max(threshold, 0.0F) : 0.0F;
    SettingsChanged();
}

Vector3 Rigidbody::centerOfMass() const {
    // The body's value is preferred because it also covers a centre that was not set by hand.
    // Without a body, only a custom centre is known.
    if (const detail::BodyProxy* body = Body()) {
        return body->centerOfMass;
    }
    return customCenterOfMass_ ? centerOfMass_ : Vector3::Zero;
}

void Rigidbody::SetCenterOfMass(const Vector3& center) {
    if (!Finite(center)) {
        return;
    }
    centerOfMass_ = center;
    // A separate flag is needed because (0, 0, 0) is itself a valid custom centre.
    customCenterOfMass_ = true;
    MassChanged();
}

void Rigidbody::ResetCenterOfMass() {
    customCenterOfMass_ = false;
    MassChanged();
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (const detail::BodyProxy* body = Body()) {
        // Bullet places a body's origin at its centre of mass, so no offset is added here.
        return detail::FromBullet(body->body->getWorldTransform().getOrigin());
    }
    return transform().position() + transform().rotation() * centerOfMass();
}

// --- Motion ----------------------------------------------------------------------------------

Vector3 Rigidbody::velocity() const {
    const detail::BodyProxy* body = Body();
    return body != nullptr ? detail::FromBullet(body->body->getLinearVelocity()) : Vector3::Zero;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    detail::BodyProxy* body = Body();
    // The velocity lives only in the Bullet body: without one the call is dropped, not remembered
    // for later.
    if (body != nullptr && Finite(velocity)) {
        body->body->setLinearVelocity(detail::ToBullet(velocity));
        // Setting a velocity does not wake a sleeping Bullet body, and a sleeping body would not
        // move.
        body->body->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    const detail::BodyProxy* body = Body();
    return body != nullptr ? detail::FromBullet(body->body->getAngularVelocity()) : Vector3::Zero;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    detail::BodyProxy* body = Body();
    if (body != nullptr && Finite(velocity)) {
        body->body->setAngularVelocity(detail::ToBullet(velocity));
        body->body->activate(true);
    }
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    const detail::BodyProxy* body = Body();
    if (body == nullptr) {
        return Vector3::Zero;
    }
    // The linear velocity plus the spin crossed with the arm from the centre of mass. A body at
    // rest but spinning at 2 rad/s about Z gives (0, 2, 0) at an arm of (1, 0, 0).
    const btRigidBody& rigid = *body->body;
    return detail::FromBullet(rigid.getVelocityInLocalPoint(detail::ToBullet(worldPoint) -
                                                            rigid.getWorldTransform().getOrigin()));
}

Vector3 Rigidbody::position() const {
    if (const detail::BodyProxy* body = Body()) {
        const btTransform& pose = body->body->getWorldTransform();
        // Goes back from the centre of mass to the object's origin by taking off the rotated local
        // offset. With no rotation, a body origin of (0, 3, 0) and a centre of (0, 1, 0) give (0,
        // 2, 0).
        return detail::FromBullet(pose.getOrigin()) -
               detail::FromBullet(pose.getRotation()) * body->centerOfMass;
    }
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    if (const detail::BodyProxy* body = Body()) {
        return detail::FromBullet(body->body->getWorldTransform().getRotation());
    }
    return transform().rotation();
}

void Rigidbody::SetPosition(const Vector3& position) {
    if (!Finite(position)) {
        return;
    }
    // The Transform is written first because TeleportBody is given no pose, only the body. Without
    // a body, moving the Transform is all that happens.
    transform().SetPosition(position);
    if (detail::BodyProxy* body = Body()) {
        world_->TeleportBody(*body);
    }
}

void Rigidbody::SetRotation(const Quaternion& rotation) {
    transform().SetRotation(rotation);
    if (detail::BodyProxy* body = Body()) {
        world_->TeleportBody(*body);
    }
}

void Rigidbody::MovePosition(const Vector3& position) {
    detail::BodyProxy* body = Body();
    // Only a kinematic body has a move to carry out later; any other is placed at once, as by
    // SetPosition.
    if (body == nullptr || !body->kinematic) {
        SetPosition(position);
        return;
    }
    if (Finite(position)) {
        // Just a target and its flag are stored, so a second call before they are used replaces
        // the first.
        body->movePosition = position;
        body->hasMovePosition = true;
    }
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    detail::BodyProxy* body = Body();
    if (body == nullptr || !body->kinematic) {
        SetRotation(rotation);
        return;
    }
    body->moveRotation = rotation.Normalized();
    // Has its own flag, so a rotation can be requested without a position and the other way round.
    body->hasMoveRotation = true;
}

// --- Forces ----------------------------------------------------------------------------------

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    detail::BodyProxy* body = Body();
    // Forces on a kinematic body, or without a body, are dropped and not kept for later.
    if (body == nullptr || body->kinematic || !Finite(force)) {
        return;
    }
    btRigidBody& rigid = *body->body;
    const btVector3 value = detail::ToBullet(force);
    // Forces add up until the next step, while impulses change the velocity at once. Multiplying
    // by the mass cancels Bullet's division by it: for a mass of 2 and a value of 10, Force gives
    // an acceleration of 5 and Acceleration gives 10; likewise Impulse adds 5 to the velocity and
    // VelocityChange adds 10.
    switch (mode) {
        case ForceMode::Force:
            rigid.applyCentralForce(value);
            break;
        case ForceMode::Acceleration:
            rigid.applyCentralForce(value * MassOf(rigid));
            break;
        case ForceMode::Impulse:
            rigid.applyCentralImpulse(value);
            break;
        case ForceMode::VelocityChange:
            rigid.applyCentralImpulse(value * MassOf(rigid));
            break;
    }
    // A sleeping body would not respond to the force.
    rigid.activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    detail::BodyProxy* body = Body();
    if (body == nullptr || body->kinematic || !Finite(torque)) {
        return;
    }
    btRigidBody& rigid = *body->body;
    const btVector3 value = detail::ToBullet(torque);
    // Same scheme as AddForce, with the inertia tensor in place of the mass. For an inertia of 0.5
    // about the turning axis, an Acceleration of 4 becomes a torque of 2.
    switch (mode) {
        case ForceMode::Force:
            rigid.applyTorque(value);
            break;
        case ForceMode::Acceleration:
            rigid.applyTorque(InertiaTimes(rigid, value));
            break;
        case ForceMode::Impulse:
            rigid.applyTorqueImpulse(value);
            break;
        case ForceMode::VelocityChange:
            rigid.applyTorqueImpulse(InertiaTimes(rigid, value));
            break;
    }
    rigid.activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    detail::BodyProxy* body = Body();
    if (body == nullptr || body->kinematic || !Finite(force) || !Finite(position)) {
        return;
    }
    btRigidBody& rigid = *body->body;
    const btVector3 value = detail::ToBullet(force);
    // Bullet expects the point relative to the centre of mass, in world axes. An arm of (1, 0, 0)
    // and a force of (0, 10, 0) add a torque of (0, 0, 10) to the push.
    const btVector3 arm = detail::ToBullet(position) - rigid.getWorldTransform().getOrigin();
    switch (mode) {
        case ForceMode::Force:
            rigid.applyForce(value, arm);
            break;
        case ForceMode::Acceleration:
            // Only the mass is cancelled: the centre of mass accelerates by the given value, but
            // the turning still depends on the body's inertia.
            rigid.applyForce(value * MassOf(rigid), arm);
            break;
        case ForceMode::Impulse:
            rigid.applyImpulse(value, arm);
            break;
        case ForceMode::VelocityChange:
            rigid.applyImpulse(value * MassOf(rigid), arm);
            break;
    }
    rigid.activate(true);
}

// --- Sleep -----------------------------------------------------------------------------------

bool Rigidbody::IsSleeping() const {
    const detail::BodyProxy* body = Body();
    // Without a body the answer is false, so a disabled Rigidbody does not count as asleep.
    return body != nullptr && !body->body->isActive();
}

void Rigidbody::WakeUp() {
    if (detail::BodyProxy* body = Body()) {
        // Also restarts Bullet's count of idle time, so the body does not fall asleep again at
        // once.
        body->body->activate(true);
    }
}

void Rigidbody::Sleep() {
    detail::BodyProxy* body = Body();
    if (body == nullptr || body->kinematic) {
        return;
    }
    // Cleared before sleeping, so the body does not resume its old motion when something wakes it.
    body->body->setLinearVelocity(btVector3(0.0F, 0.0F, 0.0F));
    body->body->setAngularVelocity(btVector3(0.0F, 0.0F, 0.0F));
    body->body->setActivationState(ISLAND_SLEEPING);
}

}  // namespace velmora
