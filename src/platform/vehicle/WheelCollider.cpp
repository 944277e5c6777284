// WheelCollider: the wheel's readings, taken from its controller.
#include "platform/vehicle/WheelCollider.h"

#include <cstddef>  // std::size_t

#include "platform/vehicle/VehicleController.h"

namespace velmora {

namespace {

// Looks the wheel up in the controller's list on each reading, so no wheel state is stored here. A
// missing controller or an index outside the list, such as the -1 of an unlinked collider, gives
// no wheel, and the getters turn that into null, 0 or false.
const VehicleController::Wheel* WheelOf(const VehicleController* vehicle, int index) {
    // The null test has to come first, because the size test calls into the controller.
    if (vehicle == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= vehicle->wheels().size()) {
        return nullptr;
    }
    return &vehicle->wheels()[static_cast<std::size_t>(index)];
}

}  // namespace

Transform* WheelCollider::wheelModel() const {
    const VehicleController::Wheel* wheel = WheelOf(vehicle_.get(), wheelIndex_);
    // Null has two meanings here: no wheel was found, or the wheel has no model.
    return wheel != nullptr ? wheel->wheelModel.get() : nullptr;
}

float WheelCollider::steerAngle() const {
    const VehicleController::Wheel* wheel = WheelOf(vehicle_.get(), wheelIndex_);
    return wheel != nullptr ? wheel->steerAngle : 0.0F;
}

float WheelCollider::rpm() const {
    const VehicleController::Wheel* wheel = WheelOf(vehicle_.get(), wheelIndex_);
    return wheel != nullptr ? wheel->rpm : 0.0F;
}

bool WheelCollider::isGrounded() const {
    const VehicleController::Wheel* wheel = WheelOf(vehicle_.get(), wheelIndex_);
    return wheel != nullptr && wheel->isGrounded;
}

}  // namespace velmora
