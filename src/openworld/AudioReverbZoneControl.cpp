// Counting vehicle bodies in the echoing volumes.
#include "openworld/AudioReverbZoneControl.h"

#include "platform/physics/Collider.h"
#include "platform/runtime/GameObject.h"

void AudioReverbZoneControl::Awake() {
    collidersInside = 0;
    if (reverbZoneObject) {
        reverbZoneObject->SetActive(false);
    }
}

void AudioReverbZoneControl::TriggerEnter(const velmora::Collider& other) {
    if (other.gameObject().layer == VEHICLE_BODY_LAYER) {
        ++collidersInside;
    }
    if (collidersInside > 0 && reverbZoneObject) {
        reverbZoneObject->SetActive(true);
    }
}

void AudioReverbZoneControl::TriggerExit(const velmora::Collider& other) {
    if (other.gameObject().layer == VEHICLE_BODY_LAYER) {
        --collidersInside;
    }
    if (collidersInside <= 0 && reverbZoneObject) {
        reverbZoneObject->SetActive(false);
    }
}

void CollisionZonesListener::OnTriggerEnter(velmora::Collider& other) {
    if (reverbZoneControl) {
        reverbZoneControl->TriggerEnter(other);
    }
}

void CollisionZonesListener::OnTriggerExit(velmora::Collider& other) {
    if (reverbZoneControl) {
        reverbZoneControl->TriggerExit(other);
    }
}
