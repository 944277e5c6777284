// AudioReverbZoneControl and CollisionZonesListener: an echo by trigger volumes. Each listener's
// trigger volume reports vehicle bodies (layer 8) entering and leaving to one control, which keeps
// its reverb object active while any vehicle body is inside any of its volumes.
#pragma once

#include "platform/physics/Collision.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class Collider;
class GameObject;
}  // namespace velmora

class AudioReverbZoneControl final : public velmora::Component {
public:
    // The vehicles' body layer.
    static constexpr int VEHICLE_BODY_LAYER = 8;

    velmora::Ref<velmora::GameObject> reverbZoneObject;
    int collidersInside = 0;

    void TriggerEnter(const velmora::Collider& other);
    void TriggerExit(const velmora::Collider& other);

    void Awake() override;
};

class CollisionZonesListener final : public velmora::Component, public velmora::ITriggerHandler {
public:
    velmora::Ref<AudioReverbZoneControl> reverbZoneControl;

    void OnTriggerEnter(velmora::Collider& other) override;
    void OnTriggerExit(velmora::Collider& other) override;
};
