// The physics world of one runtime: the registry of colliders and bodies, their placement in
// Bullet (bodies of one plain shape or a compound, static objects, triggers), the pairing rules
// with the layer matrix, the transform sync around each step and the step itself.
//
// Sections: pairing rules, worlds by runtime, registry, flush, transform sync, step, settings.
#include "platform/physics/detail/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>  // gCompoundChildShapePairCallback

#include <algorithm>  // std::max, std::sort
#include <cmath>      // std::abs, std::pow, std::sqrt
#include <cstring>    // std::memcmp
#include <string>
#include <utility>  // std::move, std::swap

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"

namespace velmora::detail {

namespace {

constexpr float ScaleTolerance = 1e-5F;
// Used as an absolute distance per axis for positions, and as the allowed drop of the quaternion
// dot product below 1 for rotations.
constexpr float PoseTolerance = 1e-5F;
// Bullet treats a mass of 0 as static, so a dynamic body's mass is raised to at least this in
// ApplyMass.
constexpr float MinMass = 1e-7F;
// Bullet combines the friction of two sides by product: this gives 0.6 for every contact.
constexpr float ObjectFriction = 0.7745967F;
// Around a removed or moved static collider, bodies this close are woken too.
constexpr float WakeMargin = 0.05F;

ObjectKind KindOf(const btCollisionObject& object) {
    return static_cast<ObjectKind>(object.getUserIndex());
}

// --- Pairing rules ---------------------------------------------------------------------------

struct Side {
    const BodyProxy* body = nullptr;
    const ColliderProxy* collider = nullptr;
    // The one collider this side stands for: a collider's own object, or a body of one plain shape.
    const ColliderProxy* single = nullptr;
    // Stays false when no proxy is found; ObjectsInteract then leaves the pair to Bullet's own
    // rules.
    bool known = false;
    bool trigger = false;
    bool dynamicBody = false;
};

Side Describe(const btCollisionObject& object) {
    Side side;
    switch (KindOf(object)) {
        case ObjectKind::Body:
            side.body = PhysicsWorld::BodyProxyOf(object);
            side.known = side.body != nullptr;
            side.dynamicBody = side.known && !side.body->kinematic;
            if (side.known && !side.body->compound) {
                side.single = PhysicsWorld::ProxyAt(object, -1);
            }
            return side;
        case ObjectKind::StaticCollider:
        case ObjectKind::StaticTrigger:
        case ObjectKind::AttachedTrigger:
            side.collider = PhysicsWorld::ColliderProxyOf(object);
            side.known = side.collider != nullptr;
            if (side.known) {
                side.trigger = side.collider->trigger;
                side.body = side.collider->owner;
                side.single = side.collider;
            }
            return side;
    }
    return side;
}

// Whether Bullet should look at a pair at all: never two parts of one body, triggers only when a
// body is involved, solid contacts only when one side is dynamic. Layers of single colliders
// (and of bodies of one plain shape) are checked here; the children of compounds in
// ChildShapesCollide.
bool ObjectsInteract(const btCollisionObject& first, const btCollisionObject& second) {
    const Side a = Describe(first);
    const Side b = Describe(second);
    if (!a.known || !b.known) {
        return true;
    }
    if (a.body != nullptr && a.body == b.body) {
        return false;
    }
    if (a.trigger || b.trigger) {
        if (a.body == nullptr && b.body == nullptr) {
            return false;
        }
    } else if (!a.dynamicBody && !b.dynamicBody) {
        return false;
    }
    if (a.single != nullptr && b.single != nullptr) {
        return a.single->world->LayersCollide(PhysicsWorld::LayerOf(*a.single),
                                              PhysicsWorld::LayerOf(*b.single));
    }
    return true;
}

// Bullet asks this for every child of a compound against the other side's shape (or child), each
// step: the layer matrix between the two colliders. Shapes of queries carry no collider.
bool ChildShapesCollide(const btCollisionShape* first, const btCollisionShape* second) {
    const auto* a = static_cast<const ColliderProxy*>(first->getUserPointer());
    const auto* b = static_cast<const ColliderProxy*>(second->getUserPointer());
    // Detach clears the user pointer of a shape it retires, so a compound not yet rebuilt can show
    // null here. The component must be checked too, because LayerOf dereferences it.
    if (a == nullptr || b == nullptr || a->component == nullptr || b->component == nullptr) {
        return true;
    }
    return a->world->LayersCollide(PhysicsWorld::LayerOf(*a), PhysicsWorld::LayerOf(*b));
}

// The inertia Bullet gives a compound (that of the box of its bounds), also for a body whose one
// collider is its shape: such a body turns exactly as it did as a compound of that one child.
btVector3 CompoundInertia(btCollisionShape& shape, float mass) {
    btCompoundShape compound(false, 1);
    compound.addChildShape(btTransform::getIdentity(), &shape);
    btVector3 inertia;
    compound.calculateLocalInertia(mass, inertia);
    return inertia;
}

// A function-local static, so the list is built on first use. It shares ownership of each world
// until Acquire drops it; other holders can keep a dropped world alive longer.
std::vector<std::shared_ptr<PhysicsWorld>>& Worlds() {
    static std::vector<std::shared_ptr<PhysicsWorld>> worlds;
    return worlds;
}

// Bitwise: any change at all counts.
bool SameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

bool Differs(const Vector3& a, const Vector3& b, float tolerance) {
    return std::abs(a.x - b.x) > tolerance || std::abs(a.y - b.y) > tolerance ||
           std::abs(a.z - b.z) > tolerance;
}

// The absolute value is needed because q and -q are the same rotation. The dot product is the
// cosine of half the angle between them, so a tolerance of 1e-5 lets about 0.5 degrees pass as
// equal.
bool Differs(const Quaternion& a, const Quaternion& b) {
    return std::abs(Quaternion::Dot(a, b)) < 1.0F - PoseTolerance;
}

// Bullet's damping keeps (1 - d)^dt of the velocity per step; drag keeps 1 - drag * dt.
float DampingFor(float drag, float deltaSeconds) {
    const float keep = std::max(0.0F, 1.0F - std::max(drag, 0.0F) * deltaSeconds);
    return 1.0F - std::pow(keep, 1.0F / deltaSeconds);
}

}  // namespace

class PhysicsWorld::Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    // Bullet's own test runs first and already rejects pairs in which both sides are inactive, so
    // the proxy lookups are skipped for sleeping pairs.
    bool needsCollision(const btCollisionObject* first, const btCollisionObject* second) override {
        return btCollisionDispatcher::needsCollision(first, second) &&
               ObjectsInteract(*first, *second);
    }
};

// --- Worlds by runtime -----------------------------------------------------------------------

std::shared_ptr<PhysicsWorld> PhysicsWorld::Acquire(bool create) {
    auto& worlds = Worlds();
    // Done before the lookup, because worlds are matched by runtime address alone: a leftover
    // world must not be found for a new runtime at the same address.
    std::erase_if(worlds, [](const auto& world) { return !world->hook_.active(); });
    Runtime* runtime = Runtime::Current();
    if (runtime == nullptr) {
        return nullptr;
    }
    for (const auto& world : worlds) {
        if (world->runtime_ == runtime) {
            return world;
        }
    }
    if (!create) {
        return nullptr;
    }
    worlds.push_back(std::make_shared<PhysicsWorld>(runtime));
    return worlds.back();
}

PhysicsWorld::PhysicsWorld(Runtime* runtime)
    : runtime_(runtime),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<Dispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), configuration_.get())) {
    world_->setGravity(ToBullet(gravity_));
    // Static objects get their bounds updated when they move, not every step.
    world_->setForceUpdateAllAabbs(false);
    // This is one global of Bullet, shared by every world. That works because ChildShapesCollide
    // holds no state and finds the right world through the collider proxy.
    gCompoundChildShapePairCallback = &ChildShapesCollide;
    // The hook captures this, so it must not outlive the world; the destructor removes it before
    // anything else.
    hook_ =
        Runtime::AddFrameHook(FramePhase::PhysicsStep, [this] { Step(Time::fixedDeltaTime()); });
}

PhysicsWorld::~PhysicsWorld() {
    hook_.Remove();
    // Bullet keeps raw pointers to the objects, so they leave the world while both still exist.
    for (const auto& collider : colliders_) {
        if (collider->object) {
            world_->removeCollisionObject(collider->object.get());
        }
    }
    for (const auto& body : bodies_) {
        if (body->body) {
            world_->removeRigidBody(body->body.get());
        }
    }
}

btRigidBody* PhysicsWorld::BodyOf(const Rigidbody& rigidbody) {
    if (rigidbody.proxy_ == nullptr || rigidbody.world_.get() != this) {
        return nullptr;
    }
    // Pending placements and rebuilds are applied first, so the caller does not work on a body
    // that the next flush would still change. The btRigidBody itself is kept across rebuilds.
    Flush();
    return rigidbody.proxy_->body.get();
}

Collider* PhysicsWorld::ColliderAt(const btCollisionObject& object, int childIndex) {
    const ColliderProxy* proxy = ProxyAt(object, childIndex);
    return proxy != nullptr ? proxy->component : nullptr;
}

ColliderProxy* PhysicsWorld::ColliderProxyOf(const btCollisionObject& object) {
    const ObjectKind kind = KindOf(object);
    // The user pointer has a different type per kind. Without this check the BodyProxy of a body
    // would be cast to a ColliderProxy.
    if (kind != ObjectKind::StaticCollider && kind != ObjectKind::StaticTrigger &&
        kind != ObjectKind::AttachedTrigger) {
        return nullptr;
    }
    return static_cast<ColliderProxy*>(object.getUserPointer());
}

BodyProxy* PhysicsWorld::BodyProxyOf(const btCollisionObject& object) {
    return KindOf(object) == ObjectKind::Body ? static_cast<BodyProxy*>(object.getUserPointer())
                                              : nullptr;
}

ColliderProxy* PhysicsWorld::ProxyAt(const btCollisionObject& object, int childIndex) {
    if (KindOf(object) != ObjectKind::Body) {
        ColliderProxy* proxy = ColliderProxyOf(object);
        return proxy != nullptr && proxy->component != nullptr ? proxy : nullptr;
    }
    const btCollisionShape* shape = object.getCollisionShape();
    if (shape == nullptr) {
        return nullptr;
    }
    if (!shape->isCompound()) {
        auto* proxy = static_cast<ColliderProxy*>(shape->getUserPointer());
        return proxy != nullptr && proxy->component != nullptr ? proxy : nullptr;
    }
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) {
        return nullptr;
    }
    return static_cast<ColliderProxy*>(compound->getChildShape(childIndex)->getUserPointer());
}

// A layer outside 0 to LayerCount - 1 counts as layer 0, so a layer of 40 is treated as 0. The
// proxy must still have its component.
int PhysicsWorld::LayerOf(const ColliderProxy& proxy) {
    const int layer = proxy.component->gameObject().layer;
    return layer >= 0 && layer < LayerCount ? layer : 0;
}

// --- Registry --------------------------------------------------------------------------------

ColliderProxy* PhysicsWorld::AddCollider(Collider& collider) {
    auto proxy = std::make_unique<ColliderProxy>();
    proxy->world = this;
    proxy->component = &collider;
    proxy->slot = colliders_.size();
    colliders_.push_back(std::move(proxy));
    dirty_ = true;
    return colliders_.back().get();
}

// Ends the life of the proxy, so the caller's reference is dead afterwards. Contacts are forgotten
// first, while the component can still give its instance ID.
void PhysicsWorld::RemoveCollider(ColliderProxy& proxy) {
    contacts_.Forget(proxy.component->GetInstanceID());
    Detach(proxy);
    const std::size_t slot = proxy.slot;
    // Removal without shifting: the last entry takes the free slot and learns its new index.
    // Removing slot 1 of 4 moves the proxy from slot 3 to slot 1.
    if (slot + 1 != colliders_.size()) {
        std::swap(colliders_[slot], colliders_.back());
        colliders_[slot]->slot = slot;
    }
    colliders_.pop_back();
}

// Only marks; the work waits for Flush. Callers rely on this while they iterate statics_ or a
// body's collider list, which Place would change under them.
void PhysicsWorld::ColliderChanged(ColliderProxy& proxy) {
    proxy.placementDirty = true;
    dirty_ = true;
}

BodyProxy* PhysicsWorld::AddBody(Rigidbody& rigidbody) {
    auto proxy = std::make_unique<BodyProxy>();
    proxy->component = &rigidbody;
    proxy->slot = bodies_.size();
    bodies_.push_back(std::move(proxy));
    // Colliders already in the world below it now belong to it.
    for (Collider* collider : rigidbody.GetComponentsInChildren<Collider>(true)) {
        // Marked rather than placed at once: FindOwner reads the rigidbody's proxy_, which is not
        // set here, so the caller has to store the returned pointer before the next flush.
        if (collider->proxy_ != nullptr && collider->world_.get() == this) {
            ColliderChanged(*collider->proxy_);
        }
    }
    dirty_ = true;
    return bodies_.back().get();
}

// The proxy is destroyed at the end. The component's proxy_ has to be cleared before the next
// flush, or FindOwner would hand the dead proxy to the colliders marked here.
void PhysicsWorld::RemoveBody(BodyProxy& proxy) {
    if (proxy.body) {
        // Needs the body's shape and pose, so it comes before the removal; bodies resting on this
        // one must wake to fall.
        WakeBodiesAround(*proxy.body);
        world_->removeRigidBody(proxy.body.get());
    }
    // They become static, or parts of a body further up, at the next flush.
    for (ColliderProxy* collider : proxy.colliders) {
        // With the owner cleared, the Detach at the start of the next Place no longer reaches into
        // this proxy.
        collider->owner = nullptr;
        collider->childIndex = -1;
        ColliderChanged(*collider);
    }
    const std::size_t slot = proxy.slot;
    if (slot + 1 != bodies_.size()) {
        std::swap(bodies_[slot], bodies_.back());
        bodies_[slot]->slot = slot;
    }
    bodies_.pop_back();
}

// Mass, inertia and center of mass all depend on the compound, so a change to any of them goes
// through a full RebuildBody at the next flush.
void PhysicsWorld::BodyMassChanged(BodyProxy& proxy) {
    proxy.shapeDirty = true;
    dirty_ = true;
}

// --- Flush -----------------------------------------------------------------------------------

BodyProxy* PhysicsWorld::FindOwner(const Collider& collider, const PhysicsWorld& world) {
    for (const Transform* at = &collider.transform(); at != nullptr; at = at->parent()) {
        const Rigidbody* rigidbody = at->gameObject().GetComponent<Rigidbody>();
        if (rigidbody != nullptr && rigidbody->proxy_ != nullptr &&
            rigidbody->world_.get() == &world) {
            return rigidbody->proxy_;
        }
    }
    return nullptr;
}

void PhysicsWorld::Flush() {
    if (!dirty_) {
        return;
    }
    // Placement comes before the rebuilds, because placing or detaching a solid collider marks its
    // body with shapeDirty. The loop below then picks up both the old and the new owner.
    for (const auto& collider : colliders_) {
        if (collider->placementDirty) {
            Place(*collider);
        }
    }
    for (const auto& body : bodies_) {
        if (body->shapeDirty) {
            RebuildBody(*body);
        }
    }
    // Every body that held a retired shape, as a child or as its own, has just been rebuilt.
    retired_.clear();
    if (pairsDirty_) {
        pairsDirty_ = false;
        btOverlappingPairCache* cache = broadphase_->getOverlappingPairCache();
        btCollisionObjectArray& objects = world_->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            // Drops the cached collision algorithm of each pair along with its contacts; the pair
            // itself stays and is judged again at the next dispatch. Bodies are woken because
            // Bullet skips pairs of sleeping objects.
            cache->cleanProxyFromPairs(objects[i]->getBroadphaseHandle(), dispatcher_.get());
            if (KindOf(*objects[i]) == ObjectKind::Body) {
                objects[i]->activate(true);
            }
        }
    }
    // Cleared last, since BodyMassChanged sets it again while colliders are placed; those bodies
    // have been rebuilt by now.
    dirty_ = false;
}

void PhysicsWorld::Detach(ColliderProxy& proxy) {
    if (proxy.object) {
        WakeBodiesAround(*proxy.object);
        world_->removeCollisionObject(proxy.object.get());
        proxy.object.reset();
    }
    if (proxy.staticSlot != NoSlot) {
        statics_[proxy.staticSlot].transform->RemoveChangeListener(proxy);
        if (proxy.syncQueued) {
            std::erase(staticsToSync_, &proxy);
            proxy.syncQueued = false;
        }
        statics_[proxy.staticSlot] = statics_.back();
        statics_[proxy.staticSlot].proxy->staticSlot = proxy.staticSlot;
        statics_.pop_back();
        proxy.staticSlot = NoSlot;
    }
    if (proxy.owner != nullptr) {
        std::erase(proxy.owner->colliders, &proxy);
        if (proxy.childIndex >= 0) {
            BodyMassChanged(*proxy.owner);
        }
        proxy.owner = nullptr;
    }
    proxy.childIndex = -1;
    if (proxy.shape.shape) {
        // A compound may still hold it until its body is rebuilt.
        proxy.shape.shape->setUserPointer(nullptr);
        retired_.push_back(std::move(proxy.shape));
        proxy.shape = BuiltShape{};
    }
}

void PhysicsWorld::AddObject(btCollisionWorld& world, btCollisionObject& object, bool isStatic) {
    // Static objects get a mask without the static bit, so the broadphase makes no pairs between
    // two of them.
    const int group = isStatic ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::DefaultFilter;
    const int mask = isStatic ? btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter
                              : btBroadphaseProxy::AllFilter;
    world.addCollisionObject(&object, group, mask);
}

void PhysicsWorld::Place(ColliderProxy& proxy) {
    Detach(proxy);
    Collider& collider = *proxy.component;
    const Transform& transform = collider.transform();
    ShapeRequest request;
    collider.DescribeShape(request);
    BodyProxy* owner = FindOwner(collider, *this);
    proxy.center = request.center;
    proxy.builtScale = transform.lossyScale();
    proxy.trigger = collider.isTrigger();
    proxy.placementDirty = false;
    proxy.shape =
        BuildShape(request, proxy.builtScale, owner != nullptr, collider.gameObject().name);
    proxy.owner = owner;
    if (owner != nullptr) {
        owner->colliders.push_back(&proxy);
    }
    if (!proxy.shape.shape) {
        return;
    }
    proxy.shape.shape->setUserPointer(&proxy);
    if (owner != nullptr && !proxy.trigger) {
        BodyMassChanged(*owner);
        return;
    }
    const bool isStatic = owner == nullptr;
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(proxy.shape.shape.get());
    object->setUserPointer(&proxy);
    const ObjectKind kind = !proxy.trigger ? ObjectKind::StaticCollider
                            : isStatic     ? ObjectKind::StaticTrigger
                                           : ObjectKind::AttachedTrigger;
    object->setUserIndex(static_cast<int>(kind));
    object->setFriction(ObjectFriction);
    int flags = object->getCollisionFlags();
    flags |=
        isStatic ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (proxy.trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object->setCollisionFlags(flags);
    object->setWorldTransform(
        ToBullet(transform.TransformPoint(request.center), transform.rotation()));
    AddObject(*world_, *object, isStatic);
    // A sleeping static side lets sleeping bodies skip their pairs; triggers riding on a body
    // follow it every step.
    object->forceActivationState(isStatic ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    WakeBodiesAround(*object);
    proxy.object = std::move(object);
    if (isStatic) {
        proxy.staticSlot = statics_.size();
        statics_.push_back({&transform, &proxy, transform.localToWorldMatrix()});
        transform.AddChangeListener(proxy);
    }
}

void PhysicsWorld::RebuildBody(BodyProxy& proxy) {
    const Rigidbody& rigidbody = *proxy.component;
    const Transform& transform = rigidbody.transform();
    const Vector3 position = transform.position();
    const Quaternion rotation = transform.rotation();
    const Quaternion inverse = Quaternion::Inverse(rotation);

    std::vector<ColliderProxy*> solids;
    Vector3 weighted;
    float volume = 0.0F;
    for (ColliderProxy* collider : proxy.colliders) {
        collider->childIndex = -1;
        if (collider->trigger || !collider->shape.shape) {
            continue;
        }
        const Transform& at = collider->component->transform();
        collider->positionInBody = inverse * (at.TransformPoint(collider->center) - position);
        collider->rotationInBody = (inverse * at.rotation()).Normalized();
        weighted += collider->positionInBody * collider->shape.volume;
        volume += collider->shape.volume;
        solids.push_back(collider);
    }
    proxy.centerOfMass = rigidbody.customCenterOfMass_ ? rigidbody.centerOfMass_
                         : volume > 0.0F               ? weighted / volume
                                                       : Vector3::Zero;

    // One collider on the body's own object, at the centre of mass and turned with the body, is
    // the body's shape itself: Bullet then pairs it directly, not through a compound's children.
    // A collider on a child object may move within the body, which only a compound can follow.
    btCollisionShape* shape = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    if (solids.size() == 1 && &solids.front()->component->gameObject() == &rigidbody.gameObject() &&
        !Differs(solids.front()->positionInBody, proxy.centerOfMass, PoseTolerance) &&
        !Differs(solids.front()->rotationInBody, Quaternion::Identity)) {
        solids.front()->childIndex = 0;
        shape = solids.front()->shape.shape.get();
    } else {
        // A tree over the children only pays off for many of them.
        compound =
            std::make_unique<btCompoundShape>(solids.size() > 8, static_cast<int>(solids.size()));
        for (ColliderProxy* collider : solids) {
            collider->childIndex = compound->getNumChildShapes();
            compound->addChildShape(
                ToBullet(collider->positionInBody - proxy.centerOfMass, collider->rotationInBody),
                collider->shape.shape.get());
        }
        shape = compound.get();
    }
    if (proxy.body) {
        world_->removeRigidBody(proxy.body.get());
    } else {
        const btRigidBody::btRigidBodyConstructionInfo info(0.0F, nullptr, shape);
        proxy.body = std::make_unique<btRigidBody>(info);
        proxy.body->setUserIndex(static_cast<int>(ObjectKind::Body));
        proxy.body->setUserPointer(&proxy);
        proxy.body->setFriction(ObjectFriction);
    }
    proxy.body->setCollisionShape(shape);
    proxy.compound = std::move(compound);
    ApplyMass(proxy);
    const btTransform pose = ToBullet(position + rotation * proxy.centerOfMass, rotation);
    proxy.body->setWorldTransform(pose);
    proxy.body->setInterpolationWorldTransform(pose);
    world_->addRigidBody(proxy.body.get(), btBroadphaseProxy::DefaultFilter,
                         btBroadphaseProxy::AllFilter);
    ApplyBodySettings(proxy);
    proxy.syncedMatrix = transform.localToWorldMatrix();
    proxy.shapeDirty = false;
}

void PhysicsWorld::ApplyMass(BodyProxy& proxy) {
    const Rigidbody& rigidbody = *proxy.component;
    btRigidBody& body = *proxy.body;
    proxy.kinematic = rigidbody.isKinematic_;
    int flags = body.getCollisionFlags();
    if (proxy.kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0.0F, btVector3(0.0F, 0.0F, 0.0F));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        const float mass = std::max(rigidbody.mass_, MinMass);
        btVector3 inertia(0.4F * mass, 0.4F * mass, 0.4F * mass);
        if (!proxy.compound) {
            inertia = CompoundInertia(*proxy.body->getCollisionShape(), mass);
        } else if (proxy.compound->getNumChildShapes() > 0) {
            proxy.compound->calculateLocalInertia(mass, inertia);
        }
        body.setMassProps(mass, inertia);
        body.forceActivationState(ACTIVE_TAG);
    }
    body.updateInertiaTensor();
}

// Does nothing before the body is built, since RebuildBody calls it again at its end.
void PhysicsWorld::ApplyBodySettings(BodyProxy& proxy) {
    if (!proxy.body) {
        return;
    }
    const Rigidbody& rigidbody = *proxy.component;
    btRigidBody& body = *proxy.body;
    if (rigidbody.useGravity_ && !proxy.kinematic) {
        // The flag decides whether Bullet may replace this body's gravity when the world gravity
        // changes or the body is added again.
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBullet(gravity_));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0.0F, 0.0F, 0.0F));
    }
    const RigidbodyConstraints frozen = rigidbody.constraints_;
    // A factor of 0 cancels motion along or around a frozen axis, 1 leaves it free.
    const auto free = [frozen](RigidbodyConstraints flag) {
        return HasConstraint(frozen, flag) ? 0.0F : 1.0F;
    };
    body.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                   free(RigidbodyConstraints::FreezePositionY),
                                   free(RigidbodyConstraints::FreezePositionZ)));
    body.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                    free(RigidbodyConstraints::FreezeRotationY),
                                    free(RigidbodyConstraints::FreezeRotationZ)));
    // Bullet compares speeds: the speed of that kinetic energy per kilogram.
    const float speed = std::sqrt(2.0F * std::max(rigidbody.sleepThreshold_, 0.0F));
    body.setSleepingThresholds(speed, speed);
    // No valid step equals -1, so the next SyncBody with a positive step computes the damping
    // again from the current drag values.
    proxy.dampingStep = -1.0F;
    body.activate(true);
}

void PhysicsWorld::TeleportBody(BodyProxy& proxy) {
    Flush();
    if (!proxy.body) {
        return;
    }
    const Transform& transform = proxy.component->transform();
    // Recorded so that SyncBody does not take the same move for a new change of the transform.
    proxy.syncedMatrix = transform.localToWorldMatrix();
    SetBodyPose(proxy, transform.position(), transform.rotation(), true);
}

// --- Transform sync --------------------------------------------------------------------------

bool PhysicsWorld::ScaleChanged(const ColliderProxy& proxy) const {
    return Differs(proxy.component->transform().lossyScale(), proxy.builtScale, ScaleTolerance);
}

// Velocities of a dynamic body are left as they are. Without teleport the last pose stays, so a
// kinematic body moved by 0.1 in a step of 0.02 gets a speed of 5 and pushes what it touches.
void PhysicsWorld::SetBodyPose(BodyProxy& proxy, const Vector3& position,
                               const Quaternion& rotation, bool teleport) {
    const btTransform pose = ToBullet(position + rotation * proxy.centerOfMass, rotation);
    proxy.body->setWorldTransform(pose);
    if (teleport) {
        // Bullet derives a kinematic body's velocity from the last pose: a teleport has none.
        proxy.body->setInterpolationWorldTransform(pose);
    }
    proxy.body->activate(true);
    // Bounds are updated here so that queries made before the next step find the body at its new
    // place.
    world_->updateSingleAabb(proxy.body.get());
}

void PhysicsWorld::WakeBodiesIn(const btVector3& min, const btVector3& max) {
    struct Waker final : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (KindOf(*object) == ObjectKind::Body && !object->isStaticOrKinematicObject()) {
                object->activate(true);
            }
            // True tells Bullet to go on with the next object in the box.
            return true;
        }
    } waker;
    broadphase_->aabbTest(min, max, waker);
}

// Needs the object's shape and current transform, so it has to run before the object is moved or
// removed.
void PhysicsWorld::WakeBodiesAround(const btCollisionObject& object) {
    btVector3 min;
    btVector3 max;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), min, max);
    const btVector3 margin(WakeMargin, WakeMargin, WakeMargin);
    WakeBodiesIn(min - margin, max + margin);
}

void ColliderProxy::OnTransformChanged(const Transform&) {
    world->StaticMoved(*this);
}

void PhysicsWorld::StaticMoved(ColliderProxy& proxy) {
    if (!proxy.syncQueued) {
        proxy.syncQueued = true;
        staticsToSync_.push_back(&proxy);
    }
}

void PhysicsWorld::SyncFromTransforms(float deltaSeconds) {
    // In the order of the list of statics, as a scan over all of them would meet them. Reading the
    // pose lets the Transform tell of its next change.
    std::swap(staticsSyncing_, staticsToSync_);
    std::sort(staticsSyncing_.begin(), staticsSyncing_.end(),
              [](const ColliderProxy* a, const ColliderProxy* b) {
                  return a->staticSlot < b->staticSlot;
              });
    staticsSynced_ = staticsSyncing_.size();
    for (ColliderProxy* proxy : staticsSyncing_) {
        proxy->syncQueued = false;
        StaticEntry& entry = statics_[proxy->staticSlot];
        const Matrix4x4& matrix = entry.transform->localToWorldMatrix();
        if (!SameMatrix(matrix, entry.syncedMatrix)) {
            entry.syncedMatrix = matrix;
            SyncStatic(*entry.proxy, *entry.transform);
        }
    }
    staticsSyncing_.clear();
    for (const auto& body : bodies_) {
        SyncBody(*body, deltaSeconds);
    }
    // Scale changes found on the way rebuild their shapes.
    Flush();
}

void PhysicsWorld::SyncStatic(ColliderProxy& proxy, const Transform& transform) {
    if (ScaleChanged(proxy)) {
        // A new scale needs a new shape. Place then also sets the pose and wakes the neighbours,
        // in the flush that ends SyncFromTransforms.
        ColliderChanged(proxy);
        return;
    }
    // Wakes bodies at the old place, which may have lost their support; the second call after the
    // move wakes those at the new one. The object exists, because a static entry lives only
    // between Place and Detach.
    WakeBodiesAround(*proxy.object);
    proxy.object->setWorldTransform(
        ToBullet(transform.TransformPoint(proxy.center), transform.rotation()));
    world_->updateSingleAabb(proxy.object.get());
    WakeBodiesAround(*proxy.object);
}

void PhysicsWorld::SyncBody(BodyProxy& proxy, float deltaSeconds) {
    if (!proxy.body) {
        return;
    }
    const Transform& transform = proxy.component->transform();
    const Matrix4x4& matrix = transform.localToWorldMatrix();
    // WriteBack stores the matrix after its own writes, so a difference here means that something
    // else moved the object. That counts as a teleport.
    if (!SameMatrix(matrix, proxy.syncedMatrix)) {
        proxy.syncedMatrix = matrix;
        for (ColliderProxy* collider : proxy.colliders) {
            // This covers solid colliders on the body's own object too, which SyncAttached skips.
            if (ScaleChanged(*collider)) {
                ColliderChanged(*collider);
            }
        }
        SetBodyPose(proxy, transform.position(), transform.rotation(), true);
    }
    const btTransform& pose = proxy.body->getWorldTransform();
    Quaternion rotation = FromBullet(pose.getRotation());
    // Back from Bullet's center of mass to the object's origin, the reverse of SetBodyPose.
    Vector3 position = FromBullet(pose.getOrigin()) - rotation * proxy.centerOfMass;
    // A requested position without a rotation keeps the current rotation, and the other way round.
    // The requests stay set until WriteBack has copied the result to the transform.
    if (proxy.kinematic && (proxy.hasMovePosition || proxy.hasMoveRotation)) {
        position = proxy.hasMovePosition ? proxy.movePosition : position;
        rotation = proxy.hasMoveRotation ? proxy.moveRotation : rotation;
        SetBodyPose(proxy, position, rotation, false);
    }
    SyncAttached(proxy, position, rotation);
    // Taken before the solver runs, so the speed ahead of an impact is still known after the step.
    proxy.preStepVelocity = FromBullet(proxy.body->getLinearVelocity());
    // Damping depends on the step length, so it is computed only when that or the settings
    // changed. SyncTransforms passes 0 and leaves it alone.
    if (!proxy.kinematic && deltaSeconds > 0.0F && proxy.dampingStep != deltaSeconds) {
        proxy.dampingStep = deltaSeconds;
        proxy.body->setDamping(DampingFor(proxy.component->drag_, deltaSeconds),
                               DampingFor(proxy.component->angularDrag_, deltaSeconds));
    }
}

void PhysicsWorld::SyncAttached(BodyProxy& proxy, const Vector3& bodyPosition,
                                const Quaternion& bodyRotation) {
    const GameObject& bodyObject = proxy.component->gameObject();
    const Transform& bodyTransform = bodyObject.transform();
    Vector3 objectPosition;
    Quaternion objectInverse;
    bool objectRead = false;
    for (ColliderProxy* collider : proxy.colliders) {
        const bool onBodyObject = &collider->component->gameObject() == &bodyObject;
        // A solid collider on the body's own object only moves with a rebuild.
        if (!collider->shape.shape || (!collider->trigger && onBodyObject)) {
            continue;
        }
        if (!onBodyObject && ScaleChanged(*collider)) {
            ColliderChanged(*collider);
            continue;
        }
        if (!objectRead) {
            objectPosition = bodyTransform.position();
            objectInverse = Quaternion::Inverse(bodyTransform.rotation());
            objectRead = true;
        }
        const Transform& at = collider->component->transform();
        const Vector3 position =
            objectInverse * (at.TransformPoint(collider->center) - objectPosition);
        const Quaternion rotation = (objectInverse * at.rotation()).Normalized();
        if (collider->trigger) {
            if (collider->object) {
                collider->object->setWorldTransform(
                    ToBullet(bodyPosition + bodyRotation * position, bodyRotation * rotation));
            }
        } else if (proxy.compound && collider->childIndex >= 0 &&
                   (Differs(position, collider->positionInBody, PoseTolerance) ||
                    Differs(rotation, collider->rotationInBody))) {
            collider->positionInBody = position;
            collider->rotationInBody = rotation;
            proxy.compound->updateChildTransform(
                collider->childIndex, ToBullet(position - proxy.centerOfMass, rotation), true);
        }
    }
}

void PhysicsWorld::WriteBack() {
    for (const auto& proxy : bodies_) {
        if (!proxy->body) {
            continue;
        }
        if (proxy->kinematic) {
            // Without a move request the transform is the source of a kinematic body's pose, so
            // there is nothing to write.
            if (!proxy->hasMovePosition && !proxy->hasMoveRotation) {
                continue;
            }
            proxy->hasMovePosition = false;
            proxy->hasMoveRotation = false;
        } else if (proxy->body->isActive()) {
            // An active body is written after each step. Once asleep it is written one last time
            // and then skipped until it wakes, which spares the transform needless changes.
            proxy->asleepWritten = false;
        } else if (proxy->asleepWritten) {
            continue;
        } else {
            // The step that put it to sleep still moved it.
            proxy->asleepWritten = true;
        }
        const btTransform& pose = proxy->body->getWorldTransform();
        const Quaternion rotation = FromBullet(pose.getRotation());
        Transform& transform = proxy->component->transform();
        transform.SetPositionAndRotation(
            FromBullet(pose.getOrigin()) - rotation * proxy->centerOfMass, rotation);
        // Without this the next SyncBody would take the simulated move for an outside change and
        // teleport the body.
        proxy->syncedMatrix = transform.localToWorldMatrix();
    }
}

// --- Step ------------------------------------------------------------------------------------

void PhysicsWorld::Step(float deltaSeconds) {
    // Written as a negation so that NaN is rejected along with zero and negative steps.
    if (!(deltaSeconds > 0.0F)) {
        return;
    }
    Flush();
    SyncFromTransforms(deltaSeconds);
    // Zero substeps makes Bullet advance by exactly deltaSeconds in one step, with no time carried
    // over. WriteBack follows before any event is sent, so handlers see the new transforms.
    world_->stepSimulation(deltaSeconds, 0, deltaSeconds);
    WriteBack();
    // Borrows the member's storage to avoid an allocation per step. A handler that changes events_
    // through a nested step cannot disturb the list being dispatched, and the buffer is handed
    // back at the end.
    std::vector<ContactEvent> events = std::move(events_);
    events.clear();
    contacts_.Collect(*dispatcher_, events);
    // Handlers may change anything, this world included; the events are already taken.
    ContactTracker::Dispatch(events);
    events.clear();
    events_ = std::move(events);
}

// Brings Bullet up to date without simulating, so that queries see moved objects. The last call
// refreshes the bounds of active objects, such as triggers moved by SyncAttached.
void PhysicsWorld::SyncTransforms() {
    Flush();
    SyncFromTransforms(0.0F);
    world_->updateAabbs();
}

// --- Settings --------------------------------------------------------------------------------

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    gravity_ = gravity;
    world_->setGravity(ToBullet(gravity));
    // Bullet's setGravity passes over sleeping bodies, so each body is set here as well, which
    // also wakes it.
    for (const auto& proxy : bodies_) {
        ApplyBodySettings(*proxy);
    }
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 >= LayerCount || layer2 < 0 || layer2 >= LayerCount) {
        Log::Error("Physics | IgnoreLayerCollision | layers " + std::to_string(layer1) + " and " +
                   std::to_string(layer2) + " must be 0 to 31");
        return;
    }
    const auto first = static_cast<std::size_t>(layer1);
    const auto second = static_cast<std::size_t>(layer2);
    // Both rows are kept in step, so the order of the layers does not matter. Ignoring 3 and 5
    // sets bit 5 in row 3 and bit 3 in row 5.
    if (ignore) {
        ignoreMatrix_[first] |= 1U << second;
        ignoreMatrix_[second] |= 1U << first;
    } else {
        ignoreMatrix_[first] &= ~(1U << second);
        ignoreMatrix_[second] &= ~(1U << first);
    }
    // Contacts made under the old matrix are dropped and found again under the new one.
    pairsDirty_ = true;
    dirty_ = true;
}

}  // namespace velmora::detail
