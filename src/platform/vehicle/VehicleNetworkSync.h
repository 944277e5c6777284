// VehicleNetworkSync: marks a car whose pose and inputs travel over the multiplayer service.
// Its enabled flag says whether the car is networked (the spawner enables it for cars made
// through the service and disables it for local ones); `isMine` says whether this device drives
// it. Sending and applying the state arrives with the multiplayer client.
#pragma once

#include "platform/runtime/Component.h"

namespace velmora {

class VehicleNetworkSync final : public Component {
public:
    bool isMine = true;
};

}  // namespace velmora
