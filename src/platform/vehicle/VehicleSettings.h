// VehicleSettings: the settings every car of the run shares: whether the on-screen (mobile)
// controls drive the cars and which kind, the mixer group the car sounds play through, and the
// handling presets (one selected) that tune the steering of every live car.
#pragma once

#include <memory>  // std::shared_ptr
#include <string>
#include <vector>

namespace velmora {

class AudioMixerGroup;

class VehicleSettings {
public:
    enum class MobileController { TouchScreen, Gyro, SteeringWheel };

    struct HandlingPreset {
        std::string name;
        // Degrees per second the front wheels turn towards the input.
        float steerSpeed = 160.0F;
        // Steering lock left at high speed, as a share of the car's own high-speed lock.
        float highSpeedSteerFactor = 1.0F;
    };

    static VehicleSettings& Instance();

    bool mobileControllerEnabled = false;
    MobileController mobileController = MobileController::SteeringWheel;
    void SetMobileControllerEnabled(bool enabled) { mobileControllerEnabled = enabled; }
    void SetMobileController(MobileController kind) { mobileController = kind; }

    // The group car sounds play through (its mixer exposes "volume"); nullptr: straight out.
    std::shared_ptr<const AudioMixerGroup> audioMixer;

    std::vector<HandlingPreset> handlingPresets{
        {"Balanced", 160.0F, 1.0F}, {"Sport", 240.0F, 1.25F}, {"Comfort", 110.0F, 0.8F}};
    int selectedHandlingPreset = 0;
    // Applies the selected preset (the first when out of range) to every live car.
    void ReapplyHandlingPreset() const;
};

}  // namespace velmora
