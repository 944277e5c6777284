// Building the open world's scene from its description.
//
// Sections: materials, tiles, shapes, the builders of each kind of thing, the culler, Build.
#include "openworld/WorldBuilder.h"

#include <algorithm>  // std::min, std::max
#include <array>
#include <cmath>  // std::floor, std::ceil, std::atan2
#include <map>
#include <string>
#include <utility>  // std::pair

#include "openworld/AudioReverbZoneControl.h"
#include "openworld/RespawnPointsManager.h"
#include "platform/audio/AudioReverbZone.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"

namespace {

using velmora::Color;
using velmora::GameObject;
using velmora::Material;
using velmora::Matrix4x4;
using velmora::Mesh;
using velmora::MeshBuilder;
using velmora::OrientedBox;
using velmora::Quaternion;
using velmora::Vector2;
using velmora::Vector3;

// --- Materials -----------------------------------------------------------------------------

enum Look : int {
    Grass,
    CityGround,
    Asphalt,
    CountryAsphalt,
    TunnelFloor,
    LaneWhite,
    LaneYellow,
    Pavement,
    Kerb,
    Stone,
    Facade0,
    Facade1,
    Facade2,
    Facade3,
    Facade4,
    Facade5,
    Glass,
    Roof,
    HouseWall0,
    HouseWall1,
    HouseWall2,
    HouseWall3,
    HouseWall4,
    HouseWall5,
    RoofTile,
    Door,
    Paint0,
    Paint1,
    Paint2,
    Paint3,
    Paint4,
    Tyre,
    CarGlass,
    Metal,
    LampGlow,
    Bark,
    Leaves,
    Needles,
    Rock,
    Concrete,
    Water,
    ParkGrass,
    LookCount
};

std::shared_ptr<Material> MakeLook(Look look) {
    const auto standard = [](Color c, float metallic, float gloss) {
        return Material::CreateStandard(c, metallic, gloss);
    };
    switch (look) {
        case Grass:
            return standard({0.31F, 0.45F, 0.22F, 1.0F}, 0.0F, 0.05F);
        case CityGround:
            return standard({0.42F, 0.42F, 0.4F, 1.0F}, 0.0F, 0.1F);
        case Asphalt:
            return standard({0.15F, 0.155F, 0.165F, 1.0F}, 0.0F, 0.25F);
        case CountryAsphalt:
            return standard({0.24F, 0.24F, 0.23F, 1.0F}, 0.0F, 0.15F);
        case TunnelFloor:
            return standard({0.2F, 0.2F, 0.21F, 1.0F}, 0.0F, 0.2F);
        case Pavement:
            return standard({0.6F, 0.59F, 0.56F, 1.0F}, 0.0F, 0.1F);
        case Kerb:
            return standard({0.72F, 0.71F, 0.68F, 1.0F}, 0.0F, 0.15F);
        case Stone:
            return standard({0.74F, 0.69F, 0.6F, 1.0F}, 0.0F, 0.15F);
        case Facade0:
            return standard({0.78F, 0.72F, 0.62F, 1.0F}, 0.0F, 0.1F);
        case Facade1:
            return standard({0.62F, 0.36F, 0.28F, 1.0F}, 0.0F, 0.1F);
        case Facade2:
            return standard({0.84F, 0.84F, 0.82F, 1.0F}, 0.0F, 0.12F);
        case Facade3:
            return standard({0.45F, 0.5F, 0.56F, 1.0F}, 0.2F, 0.3F);
        case Facade4:
            return standard({0.7F, 0.6F, 0.45F, 1.0F}, 0.0F, 0.1F);
        case Facade5:
            return standard({0.36F, 0.38F, 0.4F, 1.0F}, 0.1F, 0.2F);
        case Glass:
            return standard({0.12F, 0.17F, 0.24F, 1.0F}, 0.5F, 0.9F);
        case Roof:
            return standard({0.3F, 0.3F, 0.31F, 1.0F}, 0.0F, 0.1F);
        case HouseWall0:
            return standard({0.93F, 0.89F, 0.8F, 1.0F}, 0.0F, 0.08F);
        case HouseWall1:
            return standard({0.86F, 0.76F, 0.6F, 1.0F}, 0.0F, 0.08F);
        case HouseWall2:
            return standard({0.78F, 0.84F, 0.86F, 1.0F}, 0.0F, 0.08F);
        case HouseWall3:
            return standard({0.66F, 0.44F, 0.34F, 1.0F}, 0.0F, 0.08F);
        case HouseWall4:
            return standard({0.9F, 0.9F, 0.88F, 1.0F}, 0.0F, 0.08F);
        case HouseWall5:
            return standard({0.52F, 0.3F, 0.22F, 1.0F}, 0.0F, 0.08F);
        case RoofTile:
            return standard({0.55F, 0.22F, 0.16F, 1.0F}, 0.0F, 0.2F);
        case Door:
            return standard({0.3F, 0.2F, 0.13F, 1.0F}, 0.0F, 0.2F);
        case Paint0:
            return standard({0.75F, 0.1F, 0.1F, 1.0F}, 0.5F, 0.75F);
        case Paint1:
            return standard({0.1F, 0.25F, 0.6F, 1.0F}, 0.5F, 0.75F);
        case Paint2:
            return standard({0.85F, 0.85F, 0.86F, 1.0F}, 0.5F, 0.75F);
        case Paint3:
            return standard({0.08F, 0.08F, 0.09F, 1.0F}, 0.5F, 0.75F);
        case Paint4:
            return standard({0.9F, 0.72F, 0.12F, 1.0F}, 0.5F, 0.75F);
        case Tyre:
            return standard({0.06F, 0.06F, 0.06F, 1.0F}, 0.0F, 0.2F);
        case CarGlass:
            return standard({0.08F, 0.1F, 0.13F, 1.0F}, 0.3F, 0.9F);
        case Metal:
            return standard({0.32F, 0.33F, 0.35F, 1.0F}, 0.7F, 0.5F);
        case Bark:
            return standard({0.32F, 0.22F, 0.14F, 1.0F}, 0.0F, 0.1F);
        case Leaves:
            return standard({0.22F, 0.42F, 0.18F, 1.0F}, 0.0F, 0.15F);
        case Needles:
            return standard({0.13F, 0.3F, 0.17F, 1.0F}, 0.0F, 0.1F);
        case Rock:
            return standard({0.4F, 0.44F, 0.32F, 1.0F}, 0.0F, 0.05F);
        case Concrete:
            return standard({0.63F, 0.62F, 0.6F, 1.0F}, 0.0F, 0.1F);
        case Water:
            return standard({0.2F, 0.42F, 0.55F, 1.0F}, 0.2F, 0.95F);
        case ParkGrass:
            return standard({0.36F, 0.55F, 0.26F, 1.0F}, 0.0F, 0.05F);
        case LaneWhite:
        case LaneYellow:
        case LampGlow:
        case LookCount:
            break;
    }
    auto unlit = std::make_shared<Material>(Material::ShaderKind::Unlit);
    unlit->SetColor("_Color", look == LaneYellow ? Color{0.92F, 0.78F, 0.25F, 1.0F}
                              : look == LampGlow ? Color{1.0F, 0.93F, 0.72F, 1.0F}
                                                 : Color{0.92F, 0.92F, 0.88F, 1.0F});
    return unlit;
}

// --- Tiles ---------------------------------------------------------------------------------

// Meshes gathered by tile and look, made into one renderer per pair at the end.
class Bins {
public:
    void Add(Look look, Vector2 at, const Mesh& mesh, const Matrix4x4& pose) {
        const std::pair<int, int> tile{static_cast<int>(std::floor(at.x / WorldBuilder::TILE_M)),
                                       static_cast<int>(std::floor(at.y / WorldBuilder::TILE_M))};
        tiles_[tile][look].Append(mesh, pose);
    }

    // One object per tile under `parent`; static renderers, or tiles for the culler.
    void Emit(const std::string& name, velmora::Transform& parent,
              const std::array<std::shared_ptr<Material>, LookCount>& looks, bool isStatic,
              bool castShadows, WorldCuller* culler) {
        for (auto& [tile, meshes] : tiles_) {
            GameObject& holder = GameObject::Create(
                name + " " + std::to_string(tile.first) + "," + std::to_string(tile.second),
                &parent);
            for (auto& [look, mesh] : meshes) {
                mesh.RecalculateBounds();
                GameObject& part = GameObject::Create(name, &holder.transform());
                part.AddComponent<velmora::MeshFilter>().SetSharedMesh(
                    std::make_shared<const Mesh>(std::move(mesh)));
                auto& renderer = part.AddComponent<velmora::MeshRenderer>();
                renderer.SetSharedMaterial(looks[static_cast<std::size_t>(look)]);
                renderer.isStatic = isStatic;
                renderer.castShadows = castShadows;
            }
            if (culler != nullptr) {
                culler->tiles.push_back(
                    {holder,
                     {(static_cast<float>(tile.first) + 0.5F) * WorldBuilder::TILE_M,
                      (static_cast<float>(tile.second) + 0.5F) * WorldBuilder::TILE_M}});
            }
        }
        tiles_.clear();
    }

private:
    std::map<std::pair<int, int>, std::map<Look, Mesh>> tiles_;
};

// --- Shapes --------------------------------------------------------------------------------

Matrix4x4 Pose(Vector2 at, float y, float yawDegrees) {
    return Matrix4x4::TRS({at.x, y, at.y}, Quaternion::Euler(0.0F, yawDegrees, 0.0F), Vector3::One);
}

// A local offset (right, up, forward) of a thing at `at` turned by `yawDegrees`.
Matrix4x4 Local(Vector2 at, float yawDegrees, const Vector3& offset) {
    return Pose(at, 0.0F, yawDegrees) * Matrix4x4::Translate(offset);
}

void AddBoxCollider(velmora::Transform& parent, const std::string& name, Vector2 at, float yaw,
                    const Vector3& size, float bottom) {
    GameObject& solid = GameObject::Create(name, &parent);
    solid.transform().SetPositionAndRotation({at.x, 0.0F, at.y},
                                             Quaternion::Euler(0.0F, yaw, 0.0F));
    auto& box = solid.AddComponent<velmora::BoxCollider>();
    box.SetCenter({0.0F, bottom + size.y * 0.5F, 0.0F});
    box.SetSize(size);
}

// --- The ground and the roads --------------------------------------------------------------

struct Context {
    const WorldDescription& world;
    std::array<std::shared_ptr<Material>, LookCount> looks;
    Bins fixed;
    Bins small;
    velmora::Transform* colliders = nullptr;
};

void BuildGround(Context& c) {
    const WorldDescription& w = c.world;
    // The ground's own meshes: grass everywhere, the city's concrete over its region.
    Mesh grass = MeshBuilder::Plane({w.widthM, w.heightM}, 26, 12);
    c.fixed.Add(Grass, {0.0F, 0.0F}, grass, Matrix4x4::Identity);
    for (const WorldRegion& region : w.regions) {
        if (region.index != 0) {
            continue;
        }
        c.fixed.Add(CityGround, region.area.center,
                    MeshBuilder::Plane(
                        {region.area.halfSize.x * 2.0F, region.area.halfSize.y * 2.0F}, 8, 8),
                    Pose(region.area.center, 0.006F, region.area.yawDegrees));
    }
    // The ground's collider in tiles: wheel rays against one box kilometres wide lose the
    // precision that keeps a car on its wheels.
    constexpr float GROUND_TILE_M = 128.0F;
    const int across = std::max(1, static_cast<int>(std::ceil(w.widthM / GROUND_TILE_M)));
    const int down = std::max(1, static_cast<int>(std::ceil(w.heightM / GROUND_TILE_M)));
    const Vector2 tile{w.widthM / static_cast<float>(across), w.heightM / static_cast<float>(down)};
    for (int i = 0; i < across; ++i) {
        for (int j = 0; j < down; ++j) {
            const Vector2 at{-w.widthM * 0.5F + tile.x * (static_cast<float>(i) + 0.5F),
                             -w.heightM * 0.5F + tile.y * (static_cast<float>(j) + 0.5F)};
            AddBoxCollider(*c.colliders, "Ground", at, 0.0F, {tile.x, 1.0F, tile.y}, -1.0F);
        }
    }
}

std::vector<Vector3> Lift(const std::vector<Vector2>& points) {
    std::vector<Vector3> lifted;
    lifted.reserve(points.size());
    for (const Vector2& p : points) {
        lifted.push_back({p.x, 0.0F, p.y});
    }
    return lifted;
}

// Another road's surface at `point`.
bool OnOtherRoad(const WorldDescription& world, const WorldRoad& self, Vector2 point,
                 float margin) {
    for (const WorldRoad& road : world.roads) {
        if (&road != &self && road.CentreDistance(point) <= road.widthM * 0.5F + margin) {
            return true;
        }
    }
    return false;
}

void BuildRoads(Context& c) {
    for (const WorldRoad& road : c.world.roads) {
        const Look surface = road.kind == WorldRoad::Kind::Tunnel    ? TunnelFloor
                             : road.kind == WorldRoad::Kind::Country ? CountryAsphalt
                                                                     : Asphalt;
        // Long roads in pieces, so each lands in its own tile.
        for (std::size_t i = 1; i < road.points.size(); ++i) {
            const Vector2 a = road.points[i - 1];
            const Vector2 b = road.points[i];
            const float length = Vector2::Distance(a, b);
            const int pieces = std::max(1, static_cast<int>(length / 48.0F));
            for (int k = 0; k < pieces; ++k) {
                // A little past each end, so pieces and bends join without a gap.
                const float t0 = static_cast<float>(k) / static_cast<float>(pieces);
                const float t1 = static_cast<float>(k + 1) / static_cast<float>(pieces);
                const Vector2 dir = (b - a) * (1.0F / std::max(length, 0.001F));
                const Vector2 p0 =
                    Vector2::Lerp(a, b, t0) - dir * (k == 0 ? road.widthM * 0.25F : 0.0F);
                const Vector2 p1 =
                    Vector2::Lerp(a, b, t1) + dir * (k == pieces - 1 ? road.widthM * 0.25F : 0.0F);
                c.fixed.Add(
                    surface, (p0 + p1) * 0.5F,
                    MeshBuilder::LineStrip(Lift({p0, p1}), road.widthM, false,
                                           road.kind == WorldRoad::Kind::Street ? 0.02F : 0.025F),
                    Matrix4x4::Identity);
            }
        }
        // Dashed centre lines, none across junctions.
        const Look paint = road.kind == WorldRoad::Kind::Country ? LaneWhite : LaneYellow;
        float carried = 0.0F;
        for (std::size_t i = 1; i < road.points.size(); ++i) {
            const Vector2 a = road.points[i - 1];
            const Vector2 b = road.points[i];
            const float length = Vector2::Distance(a, b);
            const Vector2 dir = (b - a) * (1.0F / std::max(length, 0.001F));
            float d = carried;
            for (; d + 3.0F <= length; d += 9.0F) {
                const Vector2 p0 = a + dir * d;
                const Vector2 p1 = a + dir * (d + 3.0F);
                if (OnOtherRoad(c.world, road, (p0 + p1) * 0.5F, 2.0F)) {
                    continue;
                }
                c.fixed.Add(paint, p0, MeshBuilder::LineStrip(Lift({p0, p1}), 0.16F, false, 0.035F),
                            Matrix4x4::Identity);
            }
            carried = std::max(0.0F, d - length);
        }
        if (road.kind != WorldRoad::Kind::Street) {
            continue;
        }
        // Raised pavements along both sides in runs cut at junctions; a collider per run.
        for (std::size_t i = 1; i < road.points.size(); ++i) {
            const Vector2 a = road.points[i - 1];
            const Vector2 b = road.points[i];
            const float length = Vector2::Distance(a, b);
            const Vector2 dir = (b - a) * (1.0F / std::max(length, 0.001F));
            const Vector2 side{dir.y, -dir.x};
            const float yaw = std::atan2(dir.x, dir.y) * velmora::Mathf::Rad2Deg;
            constexpr float PIECE = 4.0F;
            for (const float s : {-1.0F, 1.0F}) {
                const float offset = road.widthM * 0.5F + WorldBuilder::PAVEMENT_WIDTH_M * 0.5F;
                float runStart = -1.0F;
                const auto closeRun = [&](float end) {
                    if (runStart < 0.0F || end - runStart < 0.5F) {
                        runStart = -1.0F;
                        return;
                    }
                    const Vector2 mid = a + dir * ((runStart + end) * 0.5F) + side * (s * offset);
                    const Vector3 size{WorldBuilder::PAVEMENT_WIDTH_M,
                                       WorldBuilder::PAVEMENT_HEIGHT_M, end - runStart};
                    c.fixed.Add(Pavement, mid, MeshBuilder::Box(size),
                                Pose(mid, size.y * 0.5F, yaw));
                    // The kerb stone along the road's edge.
                    const Vector2 edge = a + dir * ((runStart + end) * 0.5F) +
                                         side * (s * (road.widthM * 0.5F + 0.12F));
                    c.fixed.Add(Kerb, edge, MeshBuilder::Box({0.24F, 0.17F, end - runStart}),
                                Pose(edge, 0.085F, yaw));
                    AddBoxCollider(*c.colliders, "Pavement", mid, yaw, size, 0.0F);
                    runStart = -1.0F;
                };
                for (float d = 0.0F; d < length; d += PIECE) {
                    const Vector2 probe = a + dir * (d + PIECE * 0.5F) + side * (s * offset);
                    const bool blocked =
                        OnOtherRoad(c.world, road, probe, WorldBuilder::PAVEMENT_WIDTH_M * 0.5F);
                    if (blocked) {
                        closeRun(d);
                    } else if (runStart < 0.0F) {
                        runStart = d;
                    }
                }
                closeRun(length);
            }
        }
    }
}

// --- Buildings and houses ------------------------------------------------------------------

// A block's place, turn, width, depth and height (at least `lowest`).
struct Shape {
    Vector2 at;
    float yaw = 0.0F;
    float w = 0.0F;
    float d = 0.0F;
    float h = 0.0F;
};

Shape ShapeOf(const WorldBlock& block, float lowest) {
    return {block.footprint.center, block.footprint.yawDegrees, block.footprint.halfSize.x * 2.0F,
            block.footprint.halfSize.y * 2.0F, std::max(block.heightM, lowest)};
}

void BuildBuildings(Context& c) {
    for (const WorldBlock& b : c.world.buildings) {
        const auto [at, yaw, w, d, h] = ShapeOf(b, 3.0F);
        const Look facade = static_cast<Look>(Facade0 + ((b.style % 6) + 6) % 6);
        c.fixed.Add(facade, at, MeshBuilder::Box({w, h, d}), Pose(at, h * 0.5F, yaw));
        c.fixed.Add(Roof, at, MeshBuilder::Box({w - 0.6F, 0.3F, d - 0.6F}),
                    Pose(at, h + 0.15F, yaw));
        // Bands of windows on all four faces, a shop front at street level.
        for (float y = 4.4F; y < h - 1.4F; y += 3.3F) {
            c.fixed.Add(Glass, at, MeshBuilder::Box({w * 0.88F, 1.5F, d + 0.06F}),
                        Pose(at, y, yaw));
            c.fixed.Add(Glass, at, MeshBuilder::Box({w + 0.06F, 1.5F, d * 0.88F}),
                        Pose(at, y, yaw));
        }
        c.fixed.Add(Glass, at, MeshBuilder::Box({w * 0.94F, 2.4F, d + 0.08F}), Pose(at, 1.5F, yaw));
        AddBoxCollider(*c.colliders, "Building", at, yaw, {w, h, d}, 0.0F);
    }
}

void BuildHouses(Context& c) {
    for (const WorldBlock& house : c.world.houses) {
        const auto [at, yaw, w, d, h] = ShapeOf(house, 2.5F);
        const Look wall = static_cast<Look>(HouseWall0 + ((house.style % 6) + 6) % 6);
        c.fixed.Add(wall, at, MeshBuilder::Box({w, h, d}), Pose(at, h * 0.5F, yaw));
        // A gable roof over the width, its ridge along the depth.
        const float rise = std::min(w * 0.42F, 5.0F);
        const std::vector<Vector2> gable = {
            {-w * 0.5F - 0.5F, 0.0F}, {w * 0.5F + 0.5F, 0.0F}, {0.0F, rise}};
        c.fixed.Add(RoofTile, at,
                    MeshBuilder::ExtrudedProfile(gable, d + 0.8F, MeshBuilder::Axis::Z),
                    Local(at, yaw, {0.0F, h, 0.0F}));
        // The door and windows on the front, which faces the road (local +Z).
        c.fixed.Add(Door, at, MeshBuilder::Box({1.1F, 2.1F, 0.1F}),
                    Local(at, yaw, {0.0F, 1.05F, d * 0.5F + 0.02F}));
        for (const float x : {-w * 0.3F, w * 0.3F}) {
            for (const float z : {d * 0.5F + 0.02F, -d * 0.5F - 0.02F}) {
                c.fixed.Add(Glass, at, MeshBuilder::Box({1.3F, 1.2F, 0.08F}),
                            Local(at, yaw, {x, 1.7F, z}));
                if (h > 5.5F) {
                    c.fixed.Add(Glass, at, MeshBuilder::Box({1.1F, 1.0F, 0.08F}),
                                Local(at, yaw, {x, h - 1.6F, z}));
                }
            }
        }
        if (house.style == 4) {
            // The church's tower over its front.
            c.fixed.Add(wall, at, MeshBuilder::Box({4.0F, h + 10.0F, 4.0F}),
                        Local(at, yaw, {0.0F, (h + 10.0F) * 0.5F, d * 0.5F - 2.0F}));
            c.fixed.Add(RoofTile, at, MeshBuilder::Cylinder(2.6F, 5.0F, 4),
                        Local(at, yaw, {0.0F, h + 12.5F, d * 0.5F - 2.0F}));
        }
        AddBoxCollider(*c.colliders, "House", at, yaw, {w, h, d}, 0.0F);
    }
}

// --- Parked cars, lamps, trees -------------------------------------------------------------

void BuildParkedCars(Context& c) {
    const Mesh body = MeshBuilder::RoundedBox({1.8F, 0.7F, 4.3F}, 0.22F, 2);
    const Mesh cabin = MeshBuilder::RoundedBox({1.58F, 0.58F, 2.2F}, 0.2F, 2);
    const Mesh wheel = MeshBuilder::Cylinder(0.34F, 0.24F, 12);
    const Matrix4x4 wheelTurn = Matrix4x4::Rotate(Quaternion::Euler(0.0F, 0.0F, 90.0F));
    for (const WorldPoint& car : c.world.parkedCars) {
        const Vector2 at = car.position;
        const float yaw = car.headingDegrees;
        const Look paint = static_cast<Look>(Paint0 + ((car.style % 5) + 5) % 5);
        c.small.Add(paint, at, body, Local(at, yaw, {0.0F, 0.62F, 0.0F}));
        c.small.Add(CarGlass, at, cabin, Local(at, yaw, {0.0F, 1.2F, -0.25F}));
        for (const float x : {-0.82F, 0.82F}) {
            for (const float z : {-1.35F, 1.38F}) {
                c.small.Add(Tyre, at, wheel, Local(at, yaw, {x, 0.34F, z}) * wheelTurn);
            }
        }
        AddBoxCollider(*c.colliders, "Parked Car", at, yaw, {1.8F, 1.5F, 4.3F}, 0.0F);
    }
}

// The point of the nearest road's centre line.
Vector2 NearestRoadPoint(const WorldDescription& world, Vector2 from) {
    Vector2 best = from;
    float bestDistance = 1e30F;
    for (const WorldRoad& road : world.roads) {
        for (std::size_t i = 1; i < road.points.size(); ++i) {
            const Vector2 a = road.points[i - 1];
            const Vector2 ab = road.points[i] - a;
            const float length = Vector2::Dot(ab, ab);
            const float t =
                length > 0.0F ? velmora::Mathf::Clamp01(Vector2::Dot(from - a, ab) / length) : 0.0F;
            const Vector2 on = a + ab * t;
            const float distance = Vector2::Distance(from, on);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = on;
            }
        }
    }
    return best;
}

void BuildLamps(Context& c) {
    const Mesh pole = MeshBuilder::Cylinder(0.09F, 7.0F, 8);
    const Mesh arm = MeshBuilder::Box({0.1F, 0.1F, 1.8F});
    const Mesh head = MeshBuilder::RoundedBox({0.45F, 0.16F, 0.8F}, 0.05F, 1);
    const Mesh glow = MeshBuilder::Box({0.34F, 0.03F, 0.62F});
    for (const WorldPoint& lamp : c.world.lamps) {
        const Vector2 at = lamp.position;
        const Vector2 toRoad = NearestRoadPoint(c.world, at) - at;
        const float yaw = std::atan2(toRoad.x, toRoad.y) * velmora::Mathf::Rad2Deg;
        c.small.Add(Metal, at, pole, Local(at, yaw, {0.0F, 3.5F, 0.0F}));
        c.small.Add(Metal, at, arm, Local(at, yaw, {0.0F, 6.95F, 0.85F}));
        c.small.Add(Metal, at, head, Local(at, yaw, {0.0F, 6.9F, 1.65F}));
        c.small.Add(LampGlow, at, glow, Local(at, yaw, {0.0F, 6.81F, 1.65F}));
        AddBoxCollider(*c.colliders, "Street Light", at, yaw, {0.25F, 3.0F, 0.25F}, 0.0F);
    }
}

void BuildTrees(Context& c) {
    const Mesh trunk = MeshBuilder::Cylinder(0.18F, 2.6F, 8);
    const Mesh crown = MeshBuilder::RoundedBox({3.0F, 3.2F, 3.0F}, 1.3F, 2);
    const Mesh tier = MeshBuilder::Cylinder(1.0F, 1.5F, 7);
    for (const WorldPoint& tree : c.world.trees) {
        const Vector2 at = tree.position;
        const float s = std::clamp(tree.size, 0.3F, 3.0F);
        // Each tree turned its own way, so rows do not look stamped.
        const float yaw = std::fmod(std::abs(at.x * 37.0F + at.y * 11.0F), 360.0F);
        const Matrix4x4 scale = Matrix4x4::Scale({s, s, s});
        c.small.Add(Bark, at, trunk, Local(at, yaw, {0.0F, 1.3F * s, 0.0F}) * scale);
        if (tree.pine) {
            for (int k = 0; k < 3; ++k) {
                const float r = (2.0F - 0.55F * static_cast<float>(k)) * s;
                c.small.Add(
                    Needles, at, tier,
                    Local(at, yaw, {0.0F, (2.4F + 1.35F * static_cast<float>(k)) * s, 0.0F}) *
                        Matrix4x4::Scale({r, s, r}));
            }
        } else {
            c.small.Add(Leaves, at, crown, Local(at, yaw, {0.0F, 3.9F * s, 0.0F}) * scale);
        }
        AddBoxCollider(*c.colliders, "Tree", at, 0.0F, {0.4F * s, 3.0F, 0.4F * s}, 0.0F);
    }
}

// --- Squares, car parks, the ridge and tunnel, the edge ------------------------------------

void BuildSquares(Context& c, BuiltWorld& built) {
    for (const WorldSquare& square : c.world.squares) {
        const OrientedBox& area = square.area;
        const Vector2 size{area.halfSize.x * 2.0F, area.halfSize.y * 2.0F};
        const float yaw = area.yawDegrees;
        if (square.kind == "plaza") {
            c.fixed.Add(Stone, area.center, MeshBuilder::Box({size.x, 0.15F, size.y}),
                        Pose(area.center, 0.075F, yaw));
            AddBoxCollider(*c.colliders, "Square", area.center, yaw, {size.x, 0.15F, size.y}, 0.0F);
            c.fixed.Add(Concrete, area.center, MeshBuilder::Cylinder(6.0F, 0.7F, 24),
                        Pose(area.center, 0.5F, yaw));
            c.fixed.Add(Water, area.center, MeshBuilder::Cylinder(5.5F, 0.1F, 24),
                        Pose(area.center, 0.82F, yaw));
            c.fixed.Add(Concrete, area.center, MeshBuilder::Cylinder(0.7F, 3.2F, 12),
                        Pose(area.center, 1.6F, yaw));
            AddBoxCollider(*c.colliders, "Fountain", area.center, yaw, {11.0F, 1.0F, 11.0F}, 0.0F);
        } else if (square.kind == "park" || square.kind == "green") {
            c.fixed.Add(ParkGrass, area.center, MeshBuilder::Plane(size, 4, 4),
                        Pose(area.center, 0.03F, yaw));
            c.fixed.Add(Stone, area.center, MeshBuilder::Plane({3.0F, size.y}, 1, 4),
                        Pose(area.center, 0.04F, yaw));
            c.fixed.Add(Stone, area.center, MeshBuilder::Plane({size.x, 3.0F}, 4, 1),
                        Pose(area.center, 0.04F, yaw));
        } else {
            c.fixed.Add(Asphalt, area.center, MeshBuilder::Plane(size, 4, 4),
                        Pose(area.center, 0.025F, yaw));
        }
        if (square.kind != "covered") {
            continue;
        }
        // A roof on pillars, and the echo under it.
        constexpr float ROOF_M = 4.5F;
        c.fixed.Add(Concrete, area.center, MeshBuilder::Box({size.x, 0.5F, size.y}),
                    Pose(area.center, ROOF_M + 0.25F, yaw));
        for (float x = -area.halfSize.x + 2.0F; x <= area.halfSize.x - 2.0F; x += 16.0F) {
            for (float z = -area.halfSize.y + 2.0F; z <= area.halfSize.y - 2.0F; z += 15.0F) {
                const Vector2 at = area.center + area.Right() * x + area.Forward() * z;
                c.fixed.Add(Concrete, at, MeshBuilder::Box({0.6F, ROOF_M, 0.6F}),
                            Pose(at, ROOF_M * 0.5F, yaw));
                AddBoxCollider(*c.colliders, "Pillar", at, yaw, {0.6F, ROOF_M, 0.6F}, 0.0F);
            }
        }
    }
    // Car park bays: lines either side of every car that stands in a car park.
    for (const WorldPoint& car : c.world.parkedCars) {
        bool inPark = false;
        for (const WorldSquare& square : c.world.squares) {
            inPark = inPark || ((square.kind == "carpark" || square.kind == "covered") &&
                                square.area.Contains(car.position));
        }
        if (!inPark) {
            continue;
        }
        for (const float x : {-1.45F, 1.45F}) {
            c.fixed.Add(LaneWhite, car.position, MeshBuilder::Box({0.12F, 0.01F, 5.2F}),
                        Local(car.position, car.headingDegrees, {x, 0.035F, 0.0F}));
        }
    }
    // The covered car park's echo: trigger volumes feeding one control.
    if (!c.world.reverbVolumes.empty()) {
        GameObject& controlObject = GameObject::Create("Covered Car Park Echo", c.colliders);
        GameObject& zoneObject = GameObject::Create("Reverb Zone", &controlObject.transform());
        const Vector2 centre = c.world.reverbVolumes.front().footprint.center;
        zoneObject.transform().SetPosition({centre.x, 2.0F, centre.y});
        auto& zone = zoneObject.AddComponent<velmora::AudioReverbZone>();
        zone.minDistance = 60.0F;
        zone.maxDistance = 80.0F;
        auto& control = controlObject.AddComponent<AudioReverbZoneControl>();
        control.reverbZoneObject = zoneObject;
        control.Awake();
        for (const WorldBlock& volume : c.world.reverbVolumes) {
            GameObject& trigger = GameObject::Create("Echo Volume", &controlObject.transform());
            trigger.transform().SetPositionAndRotation(
                {volume.footprint.center.x, 0.0F, volume.footprint.center.y},
                Quaternion::Euler(0.0F, volume.footprint.yawDegrees, 0.0F));
            auto& box = trigger.AddComponent<velmora::BoxCollider>();
            box.SetIsTrigger(true);
            box.SetCenter({0.0F, volume.heightM * 0.5F, 0.0F});
            box.SetSize({volume.footprint.halfSize.x * 2.0F, volume.heightM,
                         volume.footprint.halfSize.y * 2.0F});
            trigger.AddComponent<CollisionZonesListener>().reverbZoneControl = control;
        }
    }
    (void)built;
}

// The ridge's cross-section: a 10 m rock face on each side, then the slopes to the crest.
std::vector<Vector2> RidgeProfile(float halfWidth, float height, float from) {
    constexpr float FACE_M = 10.0F;
    return {{-halfWidth, from},         {halfWidth, from},           {halfWidth, FACE_M},
            {halfWidth * 0.2F, height}, {-halfWidth * 0.2F, height}, {-halfWidth, FACE_M}};
}

void BuildRidgeAndTunnel(Context& c, BuiltWorld& built) {
    float crest = 40.0F;
    for (const WorldBlock& ridge : c.world.ridges) {
        const OrientedBox& f = ridge.footprint;
        crest = ridge.heightM;
        // In slices along its length, so each lands in its own tile.
        const float length = f.halfSize.y * 2.0F;
        const int slices = std::max(1, static_cast<int>(length / 80.0F));
        for (int k = 0; k < slices; ++k) {
            const float z0 =
                -f.halfSize.y + length * static_cast<float>(k) / static_cast<float>(slices);
            const float z1 =
                -f.halfSize.y + length * static_cast<float>(k + 1) / static_cast<float>(slices);
            const Vector2 at = f.center + f.Forward() * ((z0 + z1) * 0.5F);
            c.fixed.Add(
                Rock, at,
                MeshBuilder::ExtrudedProfile(RidgeProfile(f.halfSize.x, ridge.heightM, 0.0F),
                                             z1 - z0, MeshBuilder::Axis::Z),
                Pose(at, 0.0F, f.yawDegrees));
        }
        AddBoxCollider(*c.colliders, "Ridge", f.center, f.yawDegrees,
                       {f.halfSize.x * 2.0F, 10.0F, f.halfSize.y * 2.0F}, 0.0F);
    }
    if (!c.world.tunnel) {
        return;
    }
    const WorldTunnel& tunnel = *c.world.tunnel;
    const OrientedBox& tube = tunnel.tube.footprint;
    const float h = tunnel.tube.heightM;
    // The tube runs along the box's right axis; the ridge over it, across.
    const float along = tube.halfSize.x;
    const float across = tube.halfSize.y;
    const float yaw = tube.yawDegrees;
    for (float x = -along; x < along; x += 40.0F) {
        const float piece = std::min(40.0F, along - x);
        const Vector2 at = tube.center + tube.Right() * (x + piece * 0.5F);
        c.fixed.Add(Rock, at,
                    MeshBuilder::ExtrudedProfile({{-piece * 0.5F, h},
                                                  {piece * 0.5F, h},
                                                  {piece * 0.5F, crest},
                                                  {-piece * 0.5F, crest}},
                                                 across * 2.0F, MeshBuilder::Axis::Z),
                    Pose(at, 0.0F, yaw));
        // The ceiling, the lower walls' tiles and the lights along the roof.
        c.fixed.Add(Concrete, at, MeshBuilder::Box({piece, 0.3F, across * 2.0F}),
                    Pose(at, h - 0.15F, yaw));
        for (const float s : {-1.0F, 1.0F}) {
            const Vector2 wall = at + tube.Forward() * (s * (across - 0.1F));
            c.fixed.Add(Kerb, wall, MeshBuilder::Box({piece, 1.4F, 0.2F}), Pose(wall, 0.7F, yaw));
            c.fixed.Add(Concrete, wall, MeshBuilder::Box({piece, h - 1.4F, 0.16F}),
                        Pose(wall, 1.4F + (h - 1.4F) * 0.5F, yaw));
        }
        for (float l = 0.0F; l < piece; l += 10.0F) {
            const Vector2 light = tube.center + tube.Right() * (x + l + 5.0F);
            c.fixed.Add(LampGlow, light, MeshBuilder::Box({2.4F, 0.08F, 0.5F}),
                        Pose(light, h - 0.34F, yaw));
        }
    }
    // The portals at both mouths.
    for (const float s : {-1.0F, 1.0F}) {
        const Vector2 mouth = tube.center + tube.Right() * (s * (along + 0.6F));
        c.fixed.Add(Concrete, mouth, MeshBuilder::Box({1.2F, 1.6F, across * 2.0F + 3.0F}),
                    Pose(mouth, h + 0.8F, yaw));
        for (const float side : {-1.0F, 1.0F}) {
            const Vector2 pillar = mouth + tube.Forward() * (side * (across + 0.75F));
            c.fixed.Add(Concrete, pillar, MeshBuilder::Box({1.2F, h + 1.6F, 1.5F}),
                        Pose(pillar, (h + 1.6F) * 0.5F, yaw));
        }
    }
    GameObject& zones = GameObject::Create("Tunnel Zones");
    GameObject& city = GameObject::Create("City Enter Area", &zones.transform());
    city.transform().SetPosition({tunnel.cityGate.x, 0.5F, tunnel.cityGate.y});
    GameObject& village = GameObject::Create("Village Enter Area", &zones.transform());
    village.transform().SetPosition({tunnel.villageGate.x, 0.5F, tunnel.villageGate.y});
    built.cityGate = city.transform();
    built.villageGate = village.transform();
    built.gateRadiusM = tunnel.gateRadiusM;
    for (const Vector2& point : tunnel.reverbPoints) {
        GameObject& check = GameObject::Create("Reverb Check Point", &zones.transform());
        check.transform().SetPosition({point.x, 0.5F, point.y});
        built.reverbPoints.emplace_back(check.transform());
    }
    built.reverbRadiusM = tunnel.reverbRadiusM;
    GameObject& echo = GameObject::Create("Tunnel Reverb", &zones.transform());
    echo.transform().SetPosition({tube.center.x, 2.0F, tube.center.y});
    auto& reverb = echo.AddComponent<velmora::AudioReverbZone>();
    reverb.minDistance = along;
    reverb.maxDistance = along + 20.0F;
    reverb.SetEnabled(false);
    built.tunnelReverb = reverb;
}

void BuildBarriers(Context& c) {
    for (const WorldBlock& barrier : c.world.barriers) {
        const OrientedBox& f = barrier.footprint;
        const Vector3 size{f.halfSize.x * 2.0F, barrier.heightM, f.halfSize.y * 2.0F};
        c.fixed.Add(Concrete, f.center, MeshBuilder::Box(size),
                    Pose(f.center, size.y * 0.5F, f.yawDegrees));
        AddBoxCollider(*c.colliders, "Barrier", f.center, f.yawDegrees, size, 0.0F);
    }
}

void BuildPoints(const WorldDescription& world, BuiltWorld& built) {
    GameObject& spawns = GameObject::Create("Spawn Points");
    for (const WorldPoint& spawn : world.spawns) {
        GameObject& point = GameObject::Create(spawn.name, &spawns.transform());
        point.transform().SetPositionAndRotation(
            {spawn.position.x, 0.0F, spawn.position.y},
            Quaternion::Euler(0.0F, spawn.headingDegrees, 0.0F));
        built.spawnPoints.emplace_back(point.transform());
    }
    for (const WorldRegion& region : world.regions) {
        WorldRegionObjects objects;
        objects.index = region.index;
        GameObject& root = GameObject::Create(region.name);
        objects.root = root;
        auto& manager = root.AddComponent<RespawnPointsManager>();
        objects.respawnPoints = manager;
        for (const WorldPoint& respawn : world.respawns) {
            if (respawn.region != region.index) {
                continue;
            }
            GameObject& point = GameObject::Create(respawn.name, &root.transform());
            point.transform().SetPositionAndRotation(
                {respawn.position.x, WorldBuilder::RESPAWN_HEIGHT_M, respawn.position.y},
                Quaternion::Euler(0.0F, respawn.headingDegrees, 0.0F));
            manager.points.emplace_back(point.transform());
        }
        auto sky = std::make_shared<Material>(Material::ShaderKind::Sky);
        sky->SetColor("_ZenithColor", region.zenith);
        sky->SetColor("_HorizonColor", region.horizon);
        sky->SetColor("_GroundColor", region.horizon);
        objects.sky = sky;
        built.regions.push_back(std::move(objects));
    }
}

}  // namespace

// --- The culler ----------------------------------------------------------------------------

void WorldCuller::Apply(Vector2 eye) {
    activeTiles_ = 0;
    for (Tile& tile : tiles) {
        if (!tile.object) {
            continue;
        }
        // The tile's far corner may be in reach when its centre is not.
        const bool near =
            Vector2::Distance(eye, tile.centre) <= cullDistanceM + WorldBuilder::TILE_M * 0.71F;
        if (tile.object->activeSelf() != near) {
            tile.object->SetActive(near);
        }
        activeTiles_ += near ? 1 : 0;
    }
}

void WorldCuller::LateUpdate() {
    if (frame_++ % std::max(framesBetweenChecks, 1) != 0) {
        return;
    }
    if (const velmora::Camera* camera = velmora::Camera::main()) {
        const Vector3 eye = camera->transform().position();
        Apply({eye.x, eye.z});
    }
}

// --- Build ---------------------------------------------------------------------------------

BuiltWorld WorldBuilder::Build(const WorldDescription& world) {
    BuiltWorld built;
    Context c{world, {}, {}, {}, nullptr};
    for (int i = 0; i < LookCount; ++i) {
        c.looks[static_cast<std::size_t>(i)] = MakeLook(static_cast<Look>(i));
    }
    GameObject& root = GameObject::Create("World");
    GameObject& colliders = GameObject::Create("Colliders", &root.transform());
    c.colliders = &colliders.transform();

    BuildGround(c);
    BuildRoads(c);
    BuildBuildings(c);
    BuildHouses(c);
    BuildSquares(c, built);
    BuildRidgeAndTunnel(c, built);
    BuildBarriers(c);
    BuildParkedCars(c);
    BuildLamps(c);
    BuildTrees(c);
    BuildPoints(world, built);

    GameObject& fixedRoot = GameObject::Create("Fixed", &root.transform());
    c.fixed.Emit("Fixed", fixedRoot.transform(), c.looks, true, true, nullptr);
    GameObject& smallRoot = GameObject::Create("Details", &root.transform());
    auto& culler = smallRoot.AddComponent<WorldCuller>();
    c.small.Emit("Details", smallRoot.transform(), c.looks, false, true, &culler);
    built.culler = culler;
    return built;
}
