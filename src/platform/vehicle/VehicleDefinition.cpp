// VehicleDefinition: the engine's torque curve.
#include "platform/vehicle/VehicleDefinition.h"

#include <algorithm>  // std::max

namespace velmora {

// The walk takes the first segment whose end reaches `rpm`, so the points must be in ascending rpm
// order. In the default curve 2750 rpm lies halfway between 2000 and 3500, so t is 0.5 and the
// torque 142.5.
float VehicleDefinition::EngineTorqueAt(float rpm) const {
    if (torqueCurve.empty()) {
        return 0.0F;
    }
    if (rpm <= torqueCurve.front().rpm) {
        return torqueCurve.front().torque;
    }
    for (std::size_t i = 1; i < torqueCurve.size(); ++i) {
        const TorquePoint& a = torqueCurve[i - 1];
        const TorquePoint& b = torqueCurve[i];
        if (rpm <= b.rpm) {
            const float t = b.rpm > a.rpm ? (rpm - a.rpm) / (b.rpm - a.rpm) : 1.0F;
            return a.torque + (b.torque - a.torque) * t;
        }
    }
    return torqueCurve.back().torque;
}

float VehicleDefinition::MaxEngineTorque() const {
    // Starting at zero gives an empty curve a result of 0.
    float best = 0.0F;
    for (const TorquePoint& point : torqueCurve) {
        best = std::max(best, point.torque);
    }
    return best;
}

}  // namespace velmora
