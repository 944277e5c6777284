// Internal: the pairs of colliders that touch, kept from step to step, and the enter, stay and
// exit events their changes raise, with the delivery of those events to the handlers.
#pragma once

#include <cstddef>  // std::size_t
#include <cstdint>  // std::uint64_t
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/physics/Collision.h"
#include "platform/runtime/Ref.h"

class btDispatcher;

namespace velmora::detail {

struct ColliderProxy;

struct ContactEvent {
    enum class Phase { Enter, Stay, Exit };

    Phase phase = Phase::Enter;
    bool trigger = false;
    Ref<Collider> a;
    Ref<Collider> b;
    Ref<Rigidbody> bodyA;
    Ref<Rigidbody> bodyB;
    // Collisions only, seen from a (valid until the next Collect): the contacts, the impulse on
    // a, and both bodies' velocities before the step.
    std::span<const ContactPoint> contacts;
    Vector3 impulse;
    Vector3 velocityA;
    Vector3 velocityB;
};

class ContactTracker {
public:
    // Reads the touching pairs from the manifolds of a step just taken and appends the events due:
    // first the exits of pairs forgotten since the last call, then enters, stays and exits.
    void Collect(btDispatcher& dispatcher, std::vector<ContactEvent>& events);
    // Ends every pair of a collider that leaves the world; their exits come with the next Collect.
    void Forget(std::uint64_t colliderId);

    // Calls the handlers of both sides of every event; a handler that throws is logged.
    static void Dispatch(const std::vector<ContactEvent>& events);

private:
    struct PairKey {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        friend bool operator==(const PairKey&, const PairKey&) = default;
    };
    struct PairKeyHash {
        std::size_t operator()(const PairKey& key) const {
            return static_cast<std::size_t>(key.low * 0x9E3779B97F4A7C15ULL ^ key.high);
        }
    };
    struct Pair {
        Ref<Collider> a;
        Ref<Collider> b;
        Ref<Rigidbody> bodyA;
        Ref<Rigidbody> bodyB;
        bool trigger = false;
        std::uint64_t stamp = 0;
    };
    // One contact point of a step, its pair's colliders ordered by id (a the lower).
    struct TouchPoint {
        PairKey key;
        ColliderProxy* a = nullptr;
        ColliderProxy* b = nullptr;
        ContactPoint contact;
        Vector3 impulse;
    };

    void Touched(const PairKey& key, const TouchPoint* first, const TouchPoint* last,
                 std::vector<ContactEvent>& events);
    static ContactEvent Exit(const Pair& pair);

    std::unordered_map<PairKey, Pair, PairKeyHash> pairs_;
    // Reused from step to step; `contacts_` never grows while events point into it.
    std::vector<TouchPoint> points_;
    std::vector<ContactPoint> contacts_;
    std::vector<Pair> pendingExits_;
    std::uint64_t stamp_ = 0;
};

}  // namespace velmora::detail
