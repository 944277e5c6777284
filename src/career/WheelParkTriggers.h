// WheelParkTriggers: sits on a car's "WheelParkTriggers" object, whose children are the four wheel
// trigger colliders. When it starts it puts its object and everything below it on the wheel
// trigger layer, the only layer the bays' ParkingTrigger counts.
#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

class WheelParkTriggers final : public velmora::Component {
public:
    int wheelParkTriggersLayer = 13;
    // The transforms it re-layered, its own first.
    std::vector<velmora::Ref<velmora::Transform>> child;

    void Start() override;
};
