// MapManager: the open world's map regions (0 the city, 1 the village). It gives the scene the
// active region's sky (with its fog and ambient light, so the sky meets the ground) when the
// tunnel gates report a new region, and puts the player's car back on the road at the active
// region's nearest respawn point, upright, keeping its heading and standing still.
#pragma once

#include <memory>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class GameObject;
class Material;
class Texture;
}  // namespace velmora

class RespawnPointsManager;
class TunnelGatesManager;

class MapManager final : public velmora::Component {
public:
    struct GameMap {
        velmora::Ref<velmora::GameObject> mapRegion;
        std::shared_ptr<velmora::Material> skybox;
        velmora::Ref<RespawnPointsManager> respawnPointsManager;
        // The air the sky stands in.
        velmora::Color fogColor{0.8F, 0.85F, 0.9F, 1.0F};
        float fogStartDistance = 100.0F;
        float fogEndDistance = 500.0F;
        velmora::Color ambientLight{0.4F, 0.4F, 0.45F, 1.0F};
    };

    std::vector<GameMap> mapRegions;
    velmora::Ref<TunnelGatesManager> tunnelGatesManager;
    int activeMapIndex = 0;
    // A reflection texture reference nothing reads.
    std::shared_ptr<velmora::Texture> tunnelReflectionCubemap;

    static MapManager* Instance();

    void EnableMap(int index);
    void ResetPlayerPositionToNearestRoadPoint();

    void Awake() override;

private:
    static inline velmora::Ref<MapManager> instance;
};
