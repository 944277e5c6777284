// ParkingTrigger: the trigger area of a parking bay. It counts the wheel trigger colliders (layer
// 13, set by WheelParkTriggers) that are inside it; its ParkTarget reads the count every frame.
#pragma once

#include "platform/physics/Collision.h"
#include "platform/runtime/Component.h"

class ParkingTrigger final : public velmora::Component, public velmora::ITriggerHandler {
public:
    static constexpr int WHEEL_TRIGGER_LAYER = 13;

    // Wheel trigger colliders currently inside the area.
    int WheelsInsideTriggerCount = 0;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(velmora::Collider& other) override;
    void OnTriggerExit(velmora::Collider& other) override;
};
