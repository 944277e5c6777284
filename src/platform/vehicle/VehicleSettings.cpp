// VehicleSettings: one shared instance for the run; presets pushed to the live cars.
#include "platform/vehicle/VehicleSettings.h"

#include "platform/vehicle/VehicleController.h"

namespace velmora {

// Holds the settings in one object made on the first call, and copies the selected preset's two
// steering values into each listed controller. Changing selectedHandlingPreset alone does not run
// that copy.
VehicleSettings& VehicleSettings::Instance() {
    static VehicleSettings settings;
    return settings;
}

void VehicleSettings::ReapplyHandlingPreset() const {
    if (handlingPresets.empty()) {
        return;
    }
    // With three presets, index 2 is used as it is, while 3 or -1 falls back to entry 0, which the
    // empty check above guarantees.
    const bool inRange = selectedHandlingPreset >= 0 &&
                         selectedHandlingPreset < static_cast<int>(handlingPresets.size());
    const HandlingPreset& preset =
        handlingPresets[inRange ? static_cast<std::size_t>(selectedHandlingPreset) : 0];
    for (VehicleController* vehicle : VehicleController::All()) {
        vehicle->ApplyHandling(preset.steerSpeed, preset.highSpeedSteerFactor);
    }
}

}  // namespace velmora
