// VehicleNetworkSync: a car whose pose and inputs travel over the multiplayer service. Its enabled
// flag says whether the car is networked (the spawner enables it for cars made through the service
// and disables it for local ones, and then nothing of it runs); `isMine` says whether this device
// drives it (taken from the car's NetworkView when it starts).
//
// The owner sends the car's state through its view on a steady grid of `sendRate` per second: state
// n describes the car at n / sendRate seconds of the owner's clock (the pose read at the first
// fixed step on or after that moment is carried back to it along the velocity), so a receiver
// knows when each state was true without a clock of the sender's. Elsewhere the car's body is
// kinematic (it pushes others and is never pushed, so it never fights the owner) and follows the
// states `interpolationDelay` behind the newest it could have: between two states by a cubic
// through both poses and velocities, past the last one along its velocity for at most
// `maxExtrapolation`, and when the shown car is more than `snapDistance` off it is put there at
// once. The controller is given the owner's steering, throttle, engine, lights, indicators and
// brake, so the wheels, lamps and engine sound follow.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/net/MultiplayerService.h"
#include "platform/net/NetworkView.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace velmora {

class Rigidbody;
class VehicleController;

// One state of a car on its owner's clock.
struct CarSnapshot {
    double time = 0.0;
    Vector3 position;
    Quaternion rotation;
    Vector3 velocity;
    float steer = 0.0F;
    float throttle = 0.0F;
    std::uint32_t flags = 0;
};

// The states of a remote car in the order of their times, and the car between and a little past
// them.
class CarSnapshotBuffer {
public:
    // Older states than the newest kept are dropped; a state no later than the newest is ignored.
    // A state farther than `breakDistance` from where the newest one's velocity leads starts the
    // buffer afresh (the car was put there), so nothing is shown between the two places.
    void Add(const CarSnapshot& snapshot, float breakDistance);
    bool empty() const { return snapshots_.empty(); }
    const CarSnapshot& newest() const { return snapshots_.back(); }
    // The car at `time`: before the first state, that state; between two, the cubic through both
    // poses and velocities; after the last, moved on along its velocity for at most
    // `maxExtrapolation` seconds. Empty buffer: a default snapshot.
    CarSnapshot Sample(double time, double maxExtrapolation) const;

    // How many seconds of states are kept behind the newest.
    static constexpr double KEPT_SECONDS = 1.0;

private:
    std::deque<CarSnapshot> snapshots_;
};

// The flags a car's state carries.
struct CarStateFlags {
    static constexpr std::uint32_t EngineRunning = 1U << 0;
    static constexpr std::uint32_t LowBeam = 1U << 1;
    static constexpr std::uint32_t HighBeam = 1U << 2;
    // Two bits: VehicleController::IndicatorsOn.
    static constexpr int IndicatorsShift = 3;
    static constexpr std::uint32_t IndicatorsMask = 3U << IndicatorsShift;
    static constexpr std::uint32_t Braking = 1U << 5;
    static constexpr std::uint32_t Horn = 1U << 6;
    static constexpr std::uint32_t TyreSmoke = 1U << 7;
};

class VehicleNetworkSync final : public Component {
public:
    // The one place the send rate is set: states per second.
    static constexpr float DEFAULT_SEND_RATE = 10.0F;

    bool isMine = true;
    // Every device of a room uses the same rate: a receiver times the states by it.
    float sendRate = DEFAULT_SEND_RATE;
    float interpolationDelay = 0.1F;
    float maxExtrapolation = 0.25F;
    float snapDistance = 5.0F;

    // The car's state as its owner sends it now, and applied to a remote car's controller.
    static std::uint32_t PackFlags(const VehicleController& controller);
    static void ApplyFlags(std::uint32_t flags, VehicleController& controller);

    // Readings: states sent (owner) and received, and how often a remote car was put in place.
    std::uint32_t sentCount() const { return sent_; }
    std::uint32_t receivedCount() const { return received_; }
    int snapCount() const { return snaps_; }
    // The moment of the owner's clock a remote car shows after this step.
    double shownOwnerTime() const { return shownAt_; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void Listen();
    void Send();
    void Receive(const CarState& state);
    void Follow();
    // The owner's clock minus this device's, as low as the states showed it (the fastest way a
    // state came), over the recent ones.
    void UpdateClockOffset(double arrival, double sentAt);

    Ref<NetworkView> view_;
    Ref<Rigidbody> body_;
    Ref<VehicleController> controller_;
    Event<const CarState&, const NetworkMessageInfo&>::Subscription listening_;
    CarSnapshotBuffer snapshots_;
    std::deque<double> recentOffsets_;
    double clockOffset_ = 0.0;
    double shownAt_ = 0.0;
    std::uint32_t nextSequence_ = 0;
    std::uint32_t sent_ = 0;
    std::uint32_t received_ = 0;
    int snaps_ = 0;
    bool started_ = false;
    bool madeKinematic_ = false;
    bool wasExternal_ = false;
};

}  // namespace velmora
