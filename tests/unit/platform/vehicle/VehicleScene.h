// Test support for vehicles: a headless runtime stepped one fixed step per tick, a flat lot,
// a car built from the default (hatchback) definition, and helpers to drive it to a speed.
#pragma once

#include <string>

#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneRegistry.h"

namespace velmora::testing {

class VehicleScene {
public:
    static constexpr float Step = 0.02F;
    static constexpr int CarLayer = 8;

    VehicleScene() {
        Input::Reset();
        inputHook_ = Runtime::AddFrameHook(FramePhase::Input, Input::BeginFrame);
    }
    ~VehicleScene() { Input::Reset(); }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.Tick(Step);
        }
    }
    void Seconds(float seconds) { Steps(static_cast<int>(seconds / Step + 0.5F)); }

    // A static box; `rotation` tilts it (a slope).
    static GameObject& StaticBox(const std::string& name, const Vector3& position,
                                 const Vector3& size, int layer = 0,
                                 const Quaternion& rotation = Quaternion::Identity,
                                 bool trigger = false) {
        GameObject& object = GameObject::Create(name);
        object.layer = layer;
        object.transform().SetPositionAndRotation(position, rotation);
        auto& box = object.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        return object;
    }

    // A flat lot 600 m square whose top is y = 0.
    static GameObject& Ground(int layer = 0) {
        return StaticBox("Ground", {0.0F, -0.5F, 0.0F}, {600.0F, 1.0F, 600.0F}, layer);
    }

    static VehicleController& Car(const Vector3& position = {0.0F, 0.3F, -250.0F},
                                  const Quaternion& rotation = Quaternion::Identity) {
        GameObject& object = GameObject::Create("Car");
        object.layer = CarLayer;
        object.transform().SetPositionAndRotation(position, rotation);
        return object.AddComponent<VehicleController>();
    }

    // Holds full throttle until the car reaches `kmh` or `limitSeconds` pass; returns the time.
    float DriveTo(VehicleController& car, float kmh, float limitSeconds) {
        car.throttleInput = 1.0F;
        car.brakeInput = 0.0F;
        float elapsed = 0.0F;
        while (car.speed < kmh && elapsed < limitSeconds) {
            Steps(1);
            elapsed += Step;
        }
        car.throttleInput = 0.0F;
        return elapsed;
    }

    Runtime runtime;

private:
    FrameHookToken inputHook_;
};

}  // namespace velmora::testing
