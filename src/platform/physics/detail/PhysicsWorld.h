// Internal: the Bullet world of one runtime and the records that tie components to it. Shared by
// the physics sources, and the narrow door through which the vehicle module reaches Bullet
// (`dynamicsWorld()`, `BodyOf`, `ColliderAt`): a btRigidBody lives as long as its Rigidbody stays
// enabled, and keeps its address while its colliders change. The user pointers and indices of the
// collision objects and shapes of this world are its own: other code must leave them alone.
//
// Changes to components (enable, disable, shape parameters, mass) only mark records dirty; Flush
// applies them before every step and query. One step: Flush, read the Transforms of the static
// colliders that moved (their Transforms tell of it), of triggers and kinematic bodies (and
// teleports of dynamic ones), step Bullet, write the poses of dynamic bodies to their Transforms,
// then raise the contact and trigger events. A static collider that stays put costs nothing.
#pragma once

#include <btBulletDynamicsCommon.h>  // btDiscreteDynamicsWorld, btRigidBody, btCompoundShape

#include <array>
#include <cstddef>  // std::size_t
#include <cstdint>  // std::uint32_t
#include <memory>   // std::unique_ptr, std::shared_ptr
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/physics/detail/ContactEvents.h"
#include "platform/physics/detail/Shapes.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Transform.h"

namespace velmora {
class Collider;
class Rigidbody;
}  // namespace velmora

namespace velmora::detail {

class PhysicsWorld;
struct BodyProxy;

// The user index of every collision object of the world says which record its user pointer is.
enum class ObjectKind : int {
    Body = 1,
    StaticCollider = 2,
    StaticTrigger = 3,
    AttachedTrigger = 4
};

inline constexpr std::size_t NoSlot = static_cast<std::size_t>(-1);

struct ColliderProxy final : TransformChangeListener {
    // A static collider's Transform moved: it is read before the next step.
    void OnTransformChanged(const Transform& transform) override;

    PhysicsWorld* world = nullptr;
    Collider* component = nullptr;
    BodyProxy* owner = nullptr;
    BuiltShape shape;
    // A static collider's or any trigger's own object; a body's solid collider has none.
    std::unique_ptr<btCollisionObject> object;
    Vector3 center;
    Vector3 builtScale;
    // A body's solid collider: its pose in the body's object frame and its child in the compound
    // (0 too when it is the body's one plain shape).
    Vector3 positionInBody;
    Quaternion rotationInBody;
    int childIndex = -1;
    std::size_t slot = 0;
    // In the world's list of static colliders, when it is one.
    std::size_t staticSlot = NoSlot;
    bool trigger = false;
    bool placementDirty = true;
    // In the world's list of static colliders to read before the next step.
    bool syncQueued = false;
};

struct BodyProxy {
    Rigidbody* component = nullptr;
    // nullptr when the body's shape is its one collider's own.
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderProxy*> colliders;
    Matrix4x4 syncedMatrix;
    // In the object's frame; where the Bullet body's origin sits.
    Vector3 centerOfMass;
    Vector3 preStepVelocity;
    Vector3 movePosition;
    Quaternion moveRotation;
    float dampingStep = -1.0F;
    std::size_t slot = 0;
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    bool shapeDirty = true;
    bool kinematic = false;
    bool asleepWritten = false;
};

class PhysicsWorld {
public:
    static constexpr int LayerCount = 32;

    // The world of the current runtime, made when `create` (nullptr without a runtime). Worlds of
    // runtimes that have gone are dropped here.
    static std::shared_ptr<PhysicsWorld> Acquire(bool create);

    explicit PhysicsWorld(Runtime* runtime);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- For the vehicle module ---
    btDiscreteDynamicsWorld& dynamicsWorld() { return *world_; }
    // The Bullet body of an enabled Rigidbody of this world, up to date; nullptr otherwise. Its
    // origin is the body's centre of mass.
    btRigidBody* BodyOf(const Rigidbody& rigidbody);
    // The collider a contact or ray hit on `object` is about (`childIndex`: the compound child of
    // a body, ignored otherwise); nullptr for a collider that has left.
    static Collider* ColliderAt(const btCollisionObject& object, int childIndex);

    // --- Registry (called by the components) ---
    ColliderProxy* AddCollider(Collider& collider);
    void RemoveCollider(ColliderProxy& proxy);
    void ColliderChanged(ColliderProxy& proxy);
    BodyProxy* AddBody(Rigidbody& rigidbody);
    void RemoveBody(BodyProxy& proxy);
    // Mass, kinematic state or centre of mass: the body is rebuilt at the next Flush.
    void BodyMassChanged(BodyProxy& proxy);
    // Gravity, drag, constraints, sleep threshold: applied at once.
    void ApplyBodySettings(BodyProxy& proxy);
    // Puts the body where its Transform is now, keeping its velocity.
    void TeleportBody(BodyProxy& proxy);

    // --- Frame ---
    void Flush();
    void Step(float deltaSeconds);
    void SyncTransforms();
    // How many static colliders the last sync read: those whose Transforms changed since.
    std::size_t staticCollidersSynced() const { return staticsSynced_; }
    // Called by a static collider's Transform when it moves.
    void StaticMoved(ColliderProxy& proxy);

    // --- Settings ---
    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& gravity);
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool LayersCollide(int layer1, int layer2) const {
        return ((ignoreMatrix_[static_cast<std::size_t>(layer1)] >> layer2) & 1U) == 0;
    }
    bool queriesHitTriggers = false;

    // --- Queries (PhysicsQueries.cpp); `ignore` leaves out one body's colliders ---
    struct QueryFilter {
        std::uint32_t layerMask = ~0U;
        bool hitTriggers = false;
        const BodyProxy* ignore = nullptr;
        // Only colliders without a Rigidbody.
        bool staticOnly = false;
        bool Accepts(const ColliderProxy* proxy) const;
    };
    QueryFilter MakeFilter(int layerMask, QueryTriggerInteraction query) const;
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                 const QueryFilter& filter, RaycastHit* hit);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                       float maxDistance, const QueryFilter& filter);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                    float maxDistance, const QueryFilter& filter, RaycastHit* hit);
    std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose,
                                   const QueryFilter& filter);
    // Rays cast together while nothing in the world changes (a car's wheel rays within one
    // vehicle update): the broadphase entries whose bounds meet the box are gathered once, in
    // the order a ray query visits them, and each ray tests only those. A ray inside the box
    // finds exactly what Raycast finds; the world must not change between gathering and casting.
    void GatherNear(const btVector3& boxMin, const btVector3& boxMax,
                    std::vector<const btBroadphaseProxy*>& near);
    bool RaycastAmong(const std::vector<const btBroadphaseProxy*>& near, const Vector3& origin,
                      const Vector3& direction, float maxDistance, const QueryFilter& filter,
                      RaycastHit* hit);

    // The record behind a collision object, by its kind.
    static ColliderProxy* ColliderProxyOf(const btCollisionObject& object);
    static BodyProxy* BodyProxyOf(const btCollisionObject& object);
    // The collider proxy a contact or hit is about (see ColliderAt).
    static ColliderProxy* ProxyAt(const btCollisionObject& object, int childIndex);
    static int LayerOf(const ColliderProxy& proxy);

private:
    class Dispatcher;

    void Place(ColliderProxy& proxy);
    void Detach(ColliderProxy& proxy);
    void RebuildBody(BodyProxy& proxy);
    void ApplyMass(BodyProxy& proxy);
    void SyncFromTransforms(float deltaSeconds);
    void SyncStatic(ColliderProxy& proxy, const Transform& transform);
    void SyncBody(BodyProxy& proxy, float deltaSeconds);
    void SyncAttached(BodyProxy& proxy, const Vector3& bodyPosition,
                      const Quaternion& bodyRotation);
    void WriteBack();
    void SetBodyPose(BodyProxy& proxy, const Vector3& position, const Quaternion& rotation,
                     bool teleport);
    // Wakes the dynamic bodies whose bounds overlap the box, so none rests on a removed support.
    void WakeBodiesIn(const btVector3& min, const btVector3& max);
    void WakeBodiesAround(const btCollisionObject& object);
    static BodyProxy* FindOwner(const Collider& collider, const PhysicsWorld& world);
    bool ScaleChanged(const ColliderProxy& proxy) const;
    // Bullet's collision objects are added with these so that static ones never pair up.
    static void AddObject(btCollisionWorld& world, btCollisionObject& object, bool isStatic);

    // Static colliders in one dense list; only those queued by their Transforms are read before
    // a step.
    struct StaticEntry {
        const Transform* transform = nullptr;
        ColliderProxy* proxy = nullptr;
        Matrix4x4 syncedMatrix;
    };

    // Declared first: torn down after the Bullet world that refers to them.
    std::vector<std::unique_ptr<ColliderProxy>> colliders_;
    std::vector<StaticEntry> statics_;
    std::vector<ColliderProxy*> staticsToSync_;
    std::vector<ColliderProxy*> staticsSyncing_;
    std::size_t staticsSynced_ = 0;
    std::vector<std::unique_ptr<BodyProxy>> bodies_;
    std::vector<BuiltShape> retired_;

    Runtime* runtime_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    ContactTracker contacts_;
    std::vector<ContactEvent> events_;
    std::array<std::uint32_t, LayerCount> ignoreMatrix_{};
    Vector3 gravity_{0.0F, -9.81F, 0.0F};
    bool dirty_ = false;
    bool pairsDirty_ = false;
    FrameHookToken hook_;
};

}  // namespace velmora::detail
