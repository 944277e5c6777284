// AudioReverbZone: a sphere around its object in which the listener hears the tunnel reverb (a
// long, dark decay with strong reflections). Within minDistance the reverb is full, beyond
// maxDistance there is none, and in between it fades linearly; where zones overlap the strongest
// counts. Only an enabled zone on an active object acts, so a scene switches it by enabling it.
// 3D sources feed the reverb; 2D sources stay dry. Without effects on the device it is silent but
// the level is still computed.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace velmora {

class AudioReverbZone : public Component {
public:
    // Metres from the zone's position.
    float minDistance = 10.0F;
    float maxDistance = 15.0F;

    // The reverb level at a listener position: 1 within minDistance, 0 beyond maxDistance.
    float LevelAt(const Vector3& position) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace velmora
