// WorldBuilder: turns the open world's description into the scene: the ground and its collider,
// the roads with their lane markings and raised pavements, the buildings, houses, parked cars,
// street lights and trees, the squares and car parks, the ridge with the tunnel, the world's edge,
// the spawn and respawn points, the tunnel's gates and echo, and the covered car park's echo.
//
// Meshes are merged by tile and material at load. The large, fixed things (ground, roads,
// buildings, the ridge) are static renderers, which the renderer batches by material; the small
// things (lamps, trees, parked cars) live in tiles that WorldCuller switches off beyond a distance
// from the camera.
#pragma once

#include <memory>
#include <vector>

#include "openworld/WorldDescription.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora {
class AudioReverbZone;
class GameObject;
class Material;
class Transform;
}  // namespace velmora

class RespawnPointsManager;

// Switches tiles of small things on within `cullDistanceM` of the main camera (on the ground
// plane), off beyond; looked at every few frames, as the camera moves slowly against a tile.
class WorldCuller final : public velmora::Component {
public:
    struct Tile {
        velmora::Ref<velmora::GameObject> object;
        velmora::Vector2 centre;
    };

    float cullDistanceM = 260.0F;
    int framesBetweenChecks = 6;
    std::vector<Tile> tiles;

    // Applies the distance test at `eye` at once.
    void Apply(velmora::Vector2 eye);
    int activeTiles() const { return activeTiles_; }

    void LateUpdate() override;

private:
    int frame_ = 0;
    int activeTiles_ = 0;
};

struct WorldRegionObjects {
    int index = 0;
    velmora::Ref<velmora::GameObject> root;
    velmora::Ref<RespawnPointsManager> respawnPoints;
    std::shared_ptr<velmora::Material> sky;
};

struct BuiltWorld {
    std::vector<WorldRegionObjects> regions;
    std::vector<velmora::Ref<velmora::Transform>> spawnPoints;
    velmora::Ref<velmora::Transform> cityGate;
    velmora::Ref<velmora::Transform> villageGate;
    float gateRadiusM = 5.0F;
    std::vector<velmora::Ref<velmora::Transform>> reverbPoints;
    float reverbRadiusM = 5.0F;
    velmora::Ref<velmora::AudioReverbZone> tunnelReverb;
    velmora::Ref<WorldCuller> culler;
};

class WorldBuilder {
public:
    // Respawn points stand this far above the road, so a car put there settles on its wheels.
    static constexpr float RESPAWN_HEIGHT_M = 0.2F;
    static constexpr float PAVEMENT_WIDTH_M = 3.0F;
    static constexpr float PAVEMENT_HEIGHT_M = 0.15F;
    // Edge of the tiles meshes are merged in.
    static constexpr float TILE_M = 96.0F;

    static BuiltWorld Build(const WorldDescription& world);
};
