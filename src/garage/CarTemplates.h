// Car templates: builds each catalogue car by code ("Vehicles/" + its `vehicleDirName`) from its
// record, so the game can spawn any car by path with its body, wheels, physics and paint slots.
#pragma once

#include "garage/AllVehicles.h"

namespace velmora {
class GameObject;
class Transform;
struct VehicleDefinition;
}  // namespace velmora

class CarTemplates {
public:
    // The layers the game expects on every car.
    static constexpr int BODY_LAYER = 8;
    static constexpr int WHEEL_TRIGGER_LAYER = 13;

    // Registers one template per record of the catalogue; logs and does nothing without one.
    static void RegisterAll();
    // The car's physics, from the record's physical set-up.
    static velmora::VehicleDefinition DefinitionFor(const AllVehicles::AllVehiclesDatas& record);
    // Builds the car of `record` under `parent` (nullptr: a root of the active scene).
    static velmora::GameObject& Build(const AllVehicles::AllVehiclesDatas& record,
                                      velmora::Transform* parent);
};
