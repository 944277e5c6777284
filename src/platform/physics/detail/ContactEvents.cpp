// Contact and trigger events: touching pairs read from Bullet's manifolds after each step, kept by
// collider ids (so a collider made at a freed address never inherits a pair), compared with the
// step before, and delivered to the handlers of both sides.
#include "platform/physics/detail/ContactEvents.h"

#include <btBulletDynamicsCommon.h>  // btDispatcher, btPersistentManifold

#include <algorithm>  // std::sort
#include <exception>
#include <memory>  // std::shared_ptr
#include <optional>
#include <string>
#include <utility>  // std::move, std::swap

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsWorld.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

namespace velmora {

// Turns the contact points Bullet leaves after a step into events and hands them to the objects
// involved. Collect first empties the waiting exits, then gathers one entry per contact point and
// sorts them so that each pair forms one run. Touched makes an enter or stay event of a run and
// stamps its pair; pairs left with an older stamp have parted and raise exits. Dispatch works from
// the events alone, and Seen turns the data, kept from a's point of view, round for b. Events
// borrow their contacts from the tracker, so they must be dispatched before the next Collect.
Transform* Collision::transform() const {
    return gameObject != nullptr ? &gameObject->transform() : nullptr;
}

namespace detail {

namespace {

// The collision as side a (or, mirrored, side b) of the event sees it.
Collision Seen(const ContactEvent& event, bool fromA) {
    Collider& other = fromA ? *event.b.get() : *event.a.get();
    Collision collision;
    collision.collider = &other;
    collision.gameObject = &other.gameObject();
    collision.rigidbody = fromA ? event.bodyB.get() : event.bodyA.get();
    collision.layer = collision.gameObject->layer;
    // Exit events carry only the colliders and bodies, so impulse, velocity and contacts keep
    // their defaults.
    if (event.phase == ContactEvent::Phase::Exit) {
        return collision;
    }
    // With a moving at 3 along x and b at rest, a sees a relative velocity of -3 and b sees +3.
    const float sign = fromA ? 1.0F : -1.0F;
    collision.relativeVelocity = (event.velocityB - event.velocityA) * sign;
    collision.impulse = event.impulse * sign;
    // A copy, because the event only views the tracker's array and the flip below must not reach
    // the other side's data.
    collision.contacts.assign(event.contacts.begin(), event.contacts.end());
    if (!fromA) {
        for (ContactPoint& contact : collision.contacts) {
            // Point and separation read the same from both sides; only the direction and the two
            // collider roles change.
            contact.normal = -contact.normal;
            std::swap(contact.thisCollider, contact.otherCollider);
        }
    }
    return collision;
}

template <typename Handler>
using Handlers = std::shared_ptr<const std::vector<ComponentAs<Handler>>>;

// `handlers` are the target's, held: handlers may add or remove components.
template <typename Handler, typename Call>
void Deliver(GameObject& target, const Handlers<Handler>& handlers, const char* operation,
             const Call& call) {
    for (const ComponentAs<Handler>& handler : *handlers) {
        // Checked before every call: an earlier handler may have disabled this one.
        if (!handler.component->isActiveAndEnabled()) {
            continue;
        }
        try {
            call(*handler.as);
        } catch (const std::exception& error) {
            Log::Error(std::string("Physics | ") + operation + " | a handler on \"" + target.name +
                       "\" threw: " + error.what());
        } catch (...) {
            Log::Error(std::string("Physics | ") + operation + " | a handler on \"" + target.name +
                       "\" threw an exception of unknown type");
        }
    }
}

void DeliverTrigger(ContactEvent::Phase phase, GameObject& target,
                    const Handlers<ITriggerHandler>& handlers, Collider& other) {
    switch (phase) {
        case ContactEvent::Phase::Enter:
            Deliver<ITriggerHandler>(target, handlers, "OnTriggerEnter",
                                     [&other](ITriggerHandler& h) { h.OnTriggerEnter(other); });
            return;
        case ContactEvent::Phase::Stay:
            Deliver<ITriggerHandler>(target, handlers, "OnTriggerStay",
                                     [&other](ITriggerHandler& h) { h.OnTriggerStay(other); });
            return;
        case ContactEvent::Phase::Exit:
            Deliver<ITriggerHandler>(target, handlers, "OnTriggerExit",
                                     [&other](ITriggerHandler& h) { h.OnTriggerExit(other); });
            return;
    }
}

void DeliverCollision(ContactEvent::Phase phase, GameObject& target,
                      const Handlers<ICollisionHandler>& handlers, const Collision& seen) {
    switch (phase) {
        case ContactEvent::Phase::Enter:
            Deliver<ICollisionHandler>(target, handlers, "OnCollisionEnter",
                                       [&seen](ICollisionHandler& h) { h.OnCollisionEnter(seen); });
            return;
        case ContactEvent::Phase::Stay:
            Deliver<ICollisionHandler>(target, handlers, "OnCollisionStay",
                                       [&seen](ICollisionHandler& h) { h.OnCollisionStay(seen); });
            return;
        case ContactEvent::Phase::Exit:
            Deliver<ICollisionHandler>(target, handlers, "OnCollisionExit",
                                       [&seen](ICollisionHandler& h) { h.OnCollisionExit(seen); });
            return;
    }
}

// The collider's own object, then its Rigidbody's object when that is another one. Most objects
// have no handler: they cost one look at a cached list, and no collision is built for them.
void DeliverSide(const ContactEvent& event, bool fromA) {
    Collider& self = fromA ? *event.a.get() : *event.b.get();
    Collider& other = fromA ? *event.b.get() : *event.a.get();
    Rigidbody* rigidbody = fromA ? event.bodyA.get() : event.bodyB.get();
    GameObject& own = self.gameObject();
    GameObject* bodyObject = rigidbody != nullptr ? &rigidbody->gameObject() : nullptr;
    std::optional<Collision> seen;
    for (GameObject* target : {&own, bodyObject == &own ? nullptr : bodyObject}) {
        if (target == nullptr) {
            continue;
        }
        if (event.trigger) {
            const auto handlers = target->GetComponentsCached<ITriggerHandler>();
            if (!handlers->empty()) {
                DeliverTrigger(event.phase, *target, handlers, other);
            }
            continue;
        }
        const auto handlers = target->GetComponentsCached<ICollisionHandler>();
        if (!handlers->empty()) {
            if (!seen) {
                seen = Seen(event, fromA);
            }
            DeliverCollision(event.phase, *target, handlers, *seen);
        }
    }
}

}  // namespace

// Works from the pair's own refs and needs no proxy, so it also serves colliders that have already
// left the world.
ContactEvent ContactTracker::Exit(const Pair& pair) {
    ContactEvent event;
    event.phase = ContactEvent::Phase::Exit;
    event.trigger = pair.trigger;
    event.a = pair.a;
    event.b = pair.b;
    event.bodyA = pair.bodyA;
    event.bodyB = pair.bodyB;
    return event;
}

// The predicate saves each matching pair before it is erased. A collider that returns and touches
// again before the next Collect finds no pair, so it gets an exit followed by a new enter.
void ContactTracker::Forget(std::uint64_t colliderId) {
    std::erase_if(pairs_, [this, colliderId](const auto& entry) {
        if (entry.first.low != colliderId && entry.first.high != colliderId) {
            return false;
        }
        pendingExits_.push_back(entry.second);
        return true;
    });
}

void ContactTracker::Collect(btDispatcher& dispatcher, std::vector<ContactEvent>& events) {
    // These come first so that the exit of an old contact precedes a new enter of the same two
    // colliders.
    for (const Pair& pair : pendingExits_) {
        events.push_back(Exit(pair));
    }
    pendingExits_.clear();

    points_.clear();
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject& body0 = *manifold.getBody0();
        const btCollisionObject& body1 = *manifold.getBody1();
        for (int k = 0; k < manifold.getNumContacts(); ++k) {
            const btManifoldPoint& point = manifold.getContactPoint(k);
            // The index stored with the point picks the child of a compound body, so one manifold
            // can hold points of several collider pairs.
            ColliderProxy* first = PhysicsWorld::ProxyAt(body0, point.m_index0);
            ColliderProxy* second = PhysicsWorld::ProxyAt(body1, point.m_index1);
            // The null test on the owner matters: two colliders without a body both have a null
            // owner and would otherwise pass for parts of the same body.
            if (first == nullptr || second == nullptr || first == second ||
                (first->owner != nullptr && first->owner == second->owner)) {
                continue;
            }
            // Tested per pair of colliders, as one body can carry colliders on different layers.
            if (!first->world->LayersCollide(PhysicsWorld::LayerOf(*first),
                                             PhysicsWorld::LayerOf(*second))) {
                continue;
            }
            // Bullet's normal points from body 1 towards body 0.
            btVector3 normal = point.m_normalWorldOnB;
            // Gives a pair the same key whichever way round Bullet reports it. If body 0 has id 9
            // and body 1 has id 4, they are swapped: a is 4, the key is {4, 9}, and the negated
            // normal still points towards a.
            if (first->component->GetInstanceID() > second->component->GetInstanceID()) {
                std::swap(first, second);
                normal = -normal;
            }
            // The raw proxy pointers are used only within this call; what lasts between steps is
            // held by refs in Pair.
            TouchPoint& touch = points_.emplace_back();
            touch.key = {first->component->GetInstanceID(), second->component->GetInstanceID()};
            touch.a = first;
            touch.b = second;
            touch.contact.point = FromBullet(
                (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * btScalar(0.5));
            touch.contact.normal = FromBullet(normal);
            // Negative while the two shapes overlap.
            touch.contact.separation = point.getDistance();
            touch.contact.thisCollider = first->component;
            touch.contact.otherCollider = second->component;
            // The applied impulse is the size of the push along the normal, without friction; as
            // the normal points towards a, the product is the impulse on a.
            touch.impulse = FromBullet(normal * point.getAppliedImpulse());
        }
    }
    // Brings the points of a pair together even when they come from different manifolds, and makes
    // enters and stays follow collider ids instead of Bullet's order.
    std::sort(points_.begin(), points_.end(), [](const TouchPoint& x, const TouchPoint& y) {
        return x.key.low != y.key.low ? x.key.low < y.key.low : x.key.high < y.key.high;
    });

    // Pairs touched from here on get the new number. If it becomes 8, a pair still at 7 after the
    // loop did not touch in this step.
    ++stamp_;
    // Ends the views held by the previous call's events. Reserving one place per point is enough,
    // since a point adds at most one contact and those of triggers add none.
    contacts_.clear();
    // Events keep views into it: it must not grow past this.
    contacts_.reserve(points_.size());
    // Each turn takes one run of equal keys: {1,2}, {1,2}, {1,5} gives a call with two points,
    // then one with a single point.
    for (auto first = points_.begin(); first != points_.end();) {
        auto last = first + 1;
        while (last != points_.end() && last->key == first->key) {
            ++last;
        }
        // The end pointer is computed from the first element because `last` may be the end
        // iterator, which must not be dereferenced.
        Touched(first->key, &*first, &*first + (last - first), events);
        first = last;
    }
    std::erase_if(pairs_, [this, &events](const auto& entry) {
        if (entry.second.stamp == stamp_) {
            return false;
        }
        events.push_back(Exit(entry.second));
        return true;
    });
}

// Expects a run of at least one point, all with the same key; the first point supplies the proxies
// for the whole run.
void ContactTracker::Touched(const PairKey& key, const TouchPoint* first, const TouchPoint* last,
                             std::vector<ContactEvent>& events) {
    ColliderProxy& a = *first->a;
    ColliderProxy& b = *first->b;
    // One trigger is enough to make the whole contact a trigger contact.
    const bool trigger = a.trigger || b.trigger;
    auto found = pairs_.find(key);
    ContactEvent::Phase phase = ContactEvent::Phase::Stay;
    if (found != pairs_.end() && found->second.trigger != trigger) {
        // A collider turned into a trigger or back: the old kind of contact ends.
        events.push_back(Exit(found->second));
        // Erased only after Exit has copied its refs. Resetting `found` leads into the branch
        // below, so the same step reports an exit of the old kind and an enter of the new one.
        pairs_.erase(found);
        found = pairs_.end();
    }
    if (found == pairs_.end()) {
        phase = ContactEvent::Phase::Enter;
        Pair pair;
        pair.a = a.component;
        pair.b = b.component;
        // Recorded at the enter and not refreshed, so later stays and the exit name the same
        // bodies.
        pair.bodyA = a.owner != nullptr ? a.owner->component : nullptr;
        pair.bodyB = b.owner != nullptr ? b.owner->component : nullptr;
        pair.trigger = trigger;
        found = pairs_.emplace(key, std::move(pair)).first;
    }
    Pair& pair = found->second;
    // Without this stamp Collect would take the pair for parted and end it in the same call.
    pair.stamp = stamp_;
    ContactEvent& event = events.emplace_back();
    event.phase = phase;
    event.trigger = trigger;
    event.a = pair.a;
    event.b = pair.b;
    event.bodyA = pair.bodyA;
    event.bodyB = pair.bodyB;
    if (trigger) {
        return;
    }
    const std::size_t start = contacts_.size();
    for (const TouchPoint* point = first; point != last; ++point) {
        contacts_.push_back(point->contact);
        // Two points pushing upwards with 2 and 3 give the event an impulse of 5.
        event.impulse += point->impulse;
    }
    event.contacts =
        std::span<const ContactPoint>(contacts_.data() + start, contacts_.size() - start);
    // The solver has already changed the current velocities, so the impact speed has to come from
    // before the step. A collider without a body counts as standing still.
    event.velocityA = a.owner != nullptr ? a.owner->preStepVelocity : Vector3::Zero;
    event.velocityB = b.owner != nullptr ? b.owner->preStepVelocity : Vector3::Zero;
}

// Handlers run while the list is being walked, so nothing they call may change `events`.
void ContactTracker::Dispatch(const std::vector<ContactEvent>& events) {
    for (const ContactEvent& event : events) {
        // Nobody can be handed a collider that is gone; its pairs end silently.
        if (event.a.get() == nullptr || event.b.get() == nullptr) {
            continue;
        }
        // Destruction waits for the end of the frame, so both stay valid through the handlers.
        DeliverSide(event, true);
        DeliverSide(event, false);
    }
}

}  // namespace detail
}  // namespace velmora
