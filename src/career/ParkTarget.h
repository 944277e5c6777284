// ParkTarget: one parking bay of a level. The bay and its lettering are painted orange while the
// car is not fully in and green while all four wheels are inside its trigger area; the guiding
// arrow shows while no wheel is inside. Four wheels inside for PARK_SECONDS without a break park
// the car; a wheel leaving for a single frame starts the time again. Once parked, it stays so.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class GameObject;
class MeshRenderer;
}  // namespace velmora

class ParkingTrigger;

class ParkTarget final : public velmora::Component {
public:
    static constexpr float PARK_SECONDS = 3.0F;
    static constexpr int WHEELS = 4;

    // Set in the level content.
    velmora::Ref<velmora::GameObject> arrow;
    velmora::Ref<velmora::MeshRenderer> parkingArea;
    velmora::Ref<velmora::MeshRenderer> parkText;
    // Bound by the ParkingManager when the target becomes active.
    velmora::Ref<ParkingTrigger> parkingTrigger;

    velmora::Color defaultColor{1.0F, 162.0F / 255.0F, 0.0F, 1.0F};
    velmora::Color greenColor{105.0F / 255.0F, 1.0F, 0.0F, 1.0F};

    bool active = true;
    bool isGreen = false;
    float timeInsideTrigger = 0.0F;
    bool SuccessfullyParked = false;

    void Start() override;
    void Update() override;

private:
    void Paint(const velmora::Color& color);
    int WheelsInside() const;
};
