// Counting the wheels inside a bay's trigger area.
#include "career/ParkingTrigger.h"

#include "platform/physics/Collider.h"
#include "platform/runtime/GameObject.h"

void ParkingTrigger::Awake() {
    WheelsInsideTriggerCount = 0;
}

void ParkingTrigger::Start() {
    WheelsInsideTriggerCount = 0;
}

void ParkingTrigger::OnTriggerEnter(velmora::Collider& other) {
    if (other.gameObject().layer == WHEEL_TRIGGER_LAYER) {
        ++WheelsInsideTriggerCount;
    }
}

void ParkingTrigger::OnTriggerExit(velmora::Collider& other) {
    // A wheel that was already inside when the count was reset at start leaves without having
    // entered: the count stays at zero rather than going below it.
    if (other.gameObject().layer == WHEEL_TRIGGER_LAYER && WheelsInsideTriggerCount > 0) {
        --WheelsInsideTriggerCount;
    }
}
