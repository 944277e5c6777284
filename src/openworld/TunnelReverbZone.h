// TunnelReverbZone: the tunnel's echo by distance. The reverb zone is on exactly while the
// player's car is within `checkRadius` of any of the check points along the tunnel.
#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class AudioReverbZone;
class Transform;
}  // namespace velmora

class MapManager;

class TunnelReverbZone final : public velmora::Component {
public:
    velmora::Ref<velmora::Transform> activePlayerVehicle;
    velmora::Ref<velmora::AudioReverbZone> audioReverbZone;
    std::vector<velmora::Ref<velmora::Transform>> checkPoints;
    float checkRadius = 5.0F;
    bool lastValue = false;
    // Read by nothing.
    velmora::Ref<MapManager> mapManager;
    bool enableGizmos = false;
    bool isInsideTunnel = false;

    void PlayerVehicleSpawned(velmora::Transform& vehicle);

    void Awake() override;
    void FixedUpdate() override;

private:
    velmora::Event<velmora::Transform&>::Subscription spawned_;
};
