#include "platform/vehicle/VehicleNetworkSync.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Time.h"
#include "platform/vehicle/VehicleController.h"

namespace velmora {

namespace {

// States over which the clock offset is taken: a few seconds at the usual rate, so a slower route
// that lasts is followed.
constexpr std::size_t OFFSET_WINDOW = 30;
// Step times are sums of floats: a send due at a step's moment is not missed by a rounding.
constexpr double TIME_TOLERANCE = 1e-6;

CarSnapshot Between(const CarSnapshot& a, const CarSnapshot& b, double time) {
    const double span = b.time - a.time;
    const auto u = static_cast<float>((time - a.time) / span);
    const auto h = static_cast<float>(span);
    const float u2 = u * u;
    const float u3 = u2 * u;
    CarSnapshot result = u < 0.5F ? a : b;
    result.time = time;
    result.position = (2.0F * u3 - 3.0F * u2 + 1.0F) * a.position +
                      (u3 - 2.0F * u2 + u) * h * a.velocity +
                      (-2.0F * u3 + 3.0F * u2) * b.position + (u3 - u2) * h * b.velocity;
    result.velocity =
        ((6.0F * u2 - 6.0F * u) * a.position + (3.0F * u2 - 4.0F * u + 1.0F) * h * a.velocity +
         (-6.0F * u2 + 6.0F * u) * b.position + (3.0F * u2 - 2.0F * u) * h * b.velocity) /
        h;
    result.rotation = Quaternion::Slerp(a.rotation, b.rotation, u);
    result.steer = Mathf::Lerp(a.steer, b.steer, u);
    result.throttle = Mathf::Lerp(a.throttle, b.throttle, u);
    return result;
}

}  // namespace

void CarSnapshotBuffer::Add(const CarSnapshot& snapshot, float breakDistance) {
    if (!snapshots_.empty()) {
        const CarSnapshot& last = snapshots_.back();
        if (snapshot.time <= last.time) {
            return;
        }
        const Vector3 expected =
            last.position + last.velocity * static_cast<float>(snapshot.time - last.time);
        if (Vector3::Distance(expected, snapshot.position) > breakDistance) {
            snapshots_.clear();
        }
    }
    snapshots_.push_back(snapshot);
    while (snapshots_.size() > 2 && snapshots_.front().time < snapshot.time - KEPT_SECONDS) {
        snapshots_.pop_front();
    }
}

CarSnapshot CarSnapshotBuffer::Sample(double time, double maxExtrapolation) const {
    if (snapshots_.empty()) {
        return {};
    }
    if (time <= snapshots_.front().time) {
        return snapshots_.front();
    }
    const CarSnapshot& last = snapshots_.back();
    if (time >= last.time) {
        CarSnapshot result = last;
        const auto ahead = static_cast<float>(std::min(time - last.time, maxExtrapolation));
        result.position += last.velocity * ahead;
        result.time = time;
        return result;
    }
    const auto later =
        std::upper_bound(snapshots_.begin(), snapshots_.end(), time,
                         [](double t, const CarSnapshot& snapshot) { return t < snapshot.time; });
    return Between(*(later - 1), *later, time);
}

std::uint32_t VehicleNetworkSync::PackFlags(const VehicleController& controller) {
    std::uint32_t flags = 0;
    const auto set = [&flags](bool on, std::uint32_t flag) {
        if (on) {
            flags |= flag;
        }
    };
    set(controller.engineRunning, CarStateFlags::EngineRunning);
    set(controller.lowBeamHeadlightsOn, CarStateFlags::LowBeam);
    set(controller.highBeamHeadlightsOn, CarStateFlags::HighBeam);
    set(controller.vehicleBrakeInput > 0.1F, CarStateFlags::Braking);
    set(controller.hornOn, CarStateFlags::Horn);
    set(controller.tyreSmokePreview, CarStateFlags::TyreSmoke);
    flags |=
        (static_cast<std::uint32_t>(controller.indicatorsOn) << CarStateFlags::IndicatorsShift) &
        CarStateFlags::IndicatorsMask;
    return flags;
}

void VehicleNetworkSync::ApplyFlags(std::uint32_t flags, VehicleController& controller) {
    const auto has = [flags](std::uint32_t flag) { return (flags & flag) != 0; };
    if (controller.engineRunning != has(CarStateFlags::EngineRunning)) {
        controller.SetEngine(has(CarStateFlags::EngineRunning));
    }
    controller.lowBeamHeadlightsOn = has(CarStateFlags::LowBeam);
    controller.highBeamHeadlightsOn = has(CarStateFlags::HighBeam);
    controller.brakeInput = has(CarStateFlags::Braking) ? 1.0F : 0.0F;
    controller.hornOn = has(CarStateFlags::Horn);
    controller.SetTyreSmokePreview(has(CarStateFlags::TyreSmoke));
    controller.indicatorsOn = static_cast<VehicleController::IndicatorsOn>(
        (flags & CarStateFlags::IndicatorsMask) >> CarStateFlags::IndicatorsShift);
}

void VehicleNetworkSync::Start() {
    started_ = true;
    Listen();
}

void VehicleNetworkSync::OnEnable() {
    if (started_) {
        Listen();
    }
}

void VehicleNetworkSync::OnDisable() {
    listening_.Reset();
    if (madeKinematic_ && body_) {
        body_->SetIsKinematic(false);
    }
    if (controller_ && !isMine) {
        controller_->externalController = wasExternal_;
    }
    madeKinematic_ = false;
}

void VehicleNetworkSync::Listen() {
    view_ = GetComponent<NetworkView>();
    body_ = GetComponent<Rigidbody>();
    controller_ = GetComponent<VehicleController>();
    if (!view_) {
        return;
    }
    isMine = view_->isMine();
    if (isMine) {
        return;
    }
    listening_ = view_->OnState.Subscribe(
        [this](const CarState& state, const NetworkMessageInfo&) { Receive(state); });
    if (body_ && !body_->isKinematic()) {
        body_->SetIsKinematic(true);
        madeKinematic_ = true;
    }
    if (controller_) {
        wasExternal_ = controller_->externalController;
        controller_->externalController = true;
    }
}

void VehicleNetworkSync::FixedUpdate() {
    if (!view_) {
        return;
    }
    if (isMine) {
        Send();
    } else {
        Follow();
    }
}

void VehicleNetworkSync::Send() {
    const double rate = std::max(0.1F, sendRate);
    // In a fixed step the body is still where the previous step left it.
    const double now = Time::fixedTime() - Time::fixedDeltaTime();
    if (nextSequence_ == 0) {
        nextSequence_ = std::max<std::uint32_t>(
            1, static_cast<std::uint32_t>(std::ceil(now * rate - TIME_TOLERANCE)));
    }
    const double due = nextSequence_ / rate;
    if (now < due - TIME_TOLERANCE) {
        return;
    }
    CarState state;
    state.viewId = view_->viewId();
    state.sequence = nextSequence_;
    const Vector3 velocity = body_ ? body_->velocity() : Vector3{};
    const Vector3 position = body_ ? body_->position() : transform().position();
    state.position = position - velocity * static_cast<float>(now - due);
    state.rotation = body_ ? body_->rotation() : transform().rotation();
    state.velocity = velocity;
    if (controller_) {
        state.steer = controller_->steerInput;
        state.throttle = controller_->throttleInput;
        state.flags = PackFlags(*controller_);
    }
    if (view_->SendState(state)) {
        ++sent_;
    }
    nextSequence_ = std::max(
        nextSequence_ + 1, static_cast<std::uint32_t>(std::floor(now * rate + TIME_TOLERANCE)) + 1);
}

void VehicleNetworkSync::Receive(const CarState& state) {
    const double rate = std::max(0.1F, sendRate);
    CarSnapshot snapshot;
    snapshot.time = state.sequence / rate;
    snapshot.position = state.position;
    snapshot.rotation = state.rotation;
    snapshot.velocity = state.velocity;
    snapshot.steer = state.steer;
    snapshot.throttle = state.throttle;
    snapshot.flags = state.flags;
    UpdateClockOffset(Time::time(), snapshot.time);
    snapshots_.Add(snapshot, snapDistance);
    ++received_;
}

void VehicleNetworkSync::UpdateClockOffset(double arrival, double sentAt) {
    recentOffsets_.push_back(arrival - sentAt);
    if (recentOffsets_.size() > OFFSET_WINDOW) {
        recentOffsets_.pop_front();
    }
    clockOffset_ = *std::min_element(recentOffsets_.begin(), recentOffsets_.end());
}

void VehicleNetworkSync::Follow() {
    if (snapshots_.empty()) {
        return;
    }
    // The body reaches a kinematic move's target at the end of this step, the fixed time.
    shownAt_ = Time::fixedTime() - clockOffset_ - interpolationDelay;
    const CarSnapshot shown = snapshots_.Sample(shownAt_, maxExtrapolation);
    if (body_) {
        if (Vector3::Distance(body_->position(), shown.position) > snapDistance) {
            body_->SetPosition(shown.position);
            body_->SetRotation(shown.rotation);
            ++snaps_;
        } else {
            body_->MovePosition(shown.position);
            body_->MoveRotation(shown.rotation);
        }
    } else {
        transform().SetPositionAndRotation(shown.position, shown.rotation);
    }
    if (controller_) {
        controller_->steerInput = shown.steer;
        controller_->throttleInput = shown.throttle;
        ApplyFlags(shown.flags, *controller_);
    }
}

}  // namespace velmora
