// The car stand at the far end of the test drive's lot: a turntable under a light rig with a dark
// backdrop, where a car is shown as the garage shows it. The development scene "stand" (build
// index 105) is the test drive with the chosen car (--car ID) held on the stand under a camera
// three-quarters from the front: what screenshots of the cars are taken in.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class VehicleController;
}  // namespace velmora

namespace velmora::scenes {

// Turns its object (the turntable, and a car held on it) about the vertical.
class CarStandTurntable final : public Component {
public:
    float degreesPerSecond = 0.0F;
    Ref<Transform> car;

    void Update() override;
};

class CarStand {
public:
    // The middle of the turntable's top, and the heading (degrees) a car is shown at.
    static constexpr Vector3 CENTER{0.0F, 0.22F, -58.0F};
    static constexpr float CAR_HEADING = 0.0F;

    // Builds the stand, its rig and its lights; the empty turntable turns slowly.
    static void Build();
    // Holds `car` on the turntable (its physics off, so the turntable carries it) and puts the
    // scene's main camera three-quarters in front of it.
    static void Show(VehicleController& car);
};

void BuildStandScene();

}  // namespace velmora::scenes
