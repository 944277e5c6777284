// RespawnPointsManager: one map region's respawn points, the places on its roads where the
// dashboard's respawn puts the player's car back (MapManager). The game only reads the list.
#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class Transform;
}

class RespawnPointsManager final : public velmora::Component {
public:
    std::vector<velmora::Ref<velmora::Transform>> points;
};
