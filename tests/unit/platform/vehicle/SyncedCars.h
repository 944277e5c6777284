// Two clients of one room in one scene: the owner drives a car on a scripted path (full control
// over its inputs, fixed steps), the watcher shows it through its own networked copy. The two
// copies are on layers that ignore each other, so only the sync moves the watcher's one. The true
// path is recorded at the end of every step; the check reads the watcher's copy against it at the
// owner's moment the copy says it shows.
#pragma once

#include <cmath>
#include <map>
#include <string>

#include "platform/net/MultiplayerService.h"
#include "platform/net/NetworkObjects.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Time.h"
#include "platform/services/ServiceSlot.h"
#include "platform/vehicle/VehicleNetworkSync.h"
#include "unit/platform/vehicle/VehicleScene.h"

namespace velmora::testing {

inline constexpr const char* SYNCED_CAR = "Vehicles/SyncedTestCar";
inline constexpr int OWNER_LAYER = 8;
inline constexpr int WATCHER_LAYER = 9;

// The layer the next car made from the template gets.
inline int& NextCarLayer() {
    static int layer = OWNER_LAYER;
    return layer;
}

inline void RegisterSyncedCar(const std::string& path = SYNCED_CAR) {
    Templates::Register(path, [](Transform* parent) -> GameObject& {
        GameObject& car = GameObject::Create("Synced Car", parent);
        car.layer = NextCarLayer();
        car.AddComponent<VehicleController>();
        car.AddComponent<VehicleNetworkSync>();
        return car;
    });
    Physics::IgnoreLayerCollision(OWNER_LAYER, WATCHER_LAYER);
}

// How the watcher's copy followed the path.
struct FollowResult {
    float worstError = 0.0F;
    float worstStepJump = 0.0F;
    double worstLag = 0.0;
    int snaps = 0;
    std::uint32_t sent = 0;
    std::uint32_t received = 0;
};

// Truth at an owner moment, between the recorded step ends.
inline Vector3 TrueAt(const std::map<double, Vector3>& path, double time) {
    auto later = path.lower_bound(time);
    if (later == path.begin()) {
        return later->second;
    }
    if (later == path.end()) {
        return path.rbegin()->second;
    }
    auto earlier = std::prev(later);
    const auto u = static_cast<float>((time - earlier->first) / (later->first - earlier->first));
    return Vector3::Lerp(earlier->second, later->second, u);
}

// Drives `seconds` of the scripted path; `frame` services the clients before each step.
template <typename Frame>
FollowResult DriveScriptedPath(VehicleScene& scene, VehicleController& owner,
                               VehicleNetworkSync& watcher, float seconds, Frame&& frame) {
    std::map<double, Vector3> path;
    FollowResult result;
    Vector3 last = watcher.transform().position();
    const int steps = static_cast<int>(seconds / VehicleScene::Step);
    for (int i = 0; i < steps; ++i) {
        const float t = static_cast<float>(i) * VehicleScene::Step;
        owner.throttleInput = t < 12.0F ? 0.7F : 0.0F;
        owner.brakeInput = t < 12.0F ? 0.0F : 0.6F;
        owner.steerInput = 0.7F * std::sin(t * 0.6F);
        owner.lowBeamHeadlightsOn = t > 3.0F;
        frame();
        scene.Steps(1);
        path[Time::fixedTime()] = owner.rigidbody()->position();
        const Vector3 shown = watcher.transform().position();
        result.worstStepJump = std::max(result.worstStepJump, Vector3::Distance(shown, last));
        last = shown;
        // From the second second on: the copy has been placed and the clocks settled.
        if (t > 1.0F) {
            const double now = Time::fixedTime();
            result.worstLag = std::max(result.worstLag, now - watcher.shownOwnerTime());
            result.worstError =
                std::max(result.worstError,
                         Vector3::Distance(shown, TrueAt(path, watcher.shownOwnerTime())));
        }
    }
    result.snaps = watcher.snapCount();
    result.sent = owner.GetComponent<VehicleNetworkSync>()->sentCount();
    result.received = watcher.receivedCount();
    return result;
}

}  // namespace velmora::testing
