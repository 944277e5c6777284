// Car templates built by code from the catalogue: an extruded side profile per body type sized by
// the record's dimensions, a dark glass cabin, head and tail lights with headlight beams, four
// wheels with rims, brake discs and callipers, a soft ground shadow, tyre smoke, the children the
// game looks for ("Exterior", "Interior", "Mirrors", "WheelParkTriggers"), the car's physics from
// the record, its CarController and its paint slots.
#include "garage/CarTemplates.h"

#include <algorithm>  // std::clamp, std::max, std::min
#include <array>
#include <cmath>    // std::asin, std::cos, std::sin
#include <cstdint>  // std::uint32_t
#include <memory>   // std::make_shared
#include <string>
#include <vector>

#include "garage/CarController.h"
#include "garage/MirrorViews.h"
#include "garage/SoftTextures.h"
#include "garage/TyreSmoke.h"
#include "garage/VehicleCustomizationController.h"
#include "garage/VehicleVisuals.h"
#include "platform/audio/EngineSound.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleDefinition.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/WheelCollider.h"

using velmora::Color;
using velmora::GameObject;
using velmora::Material;
using velmora::Mesh;
using velmora::MeshBuilder;
using velmora::Transform;
using velmora::Vector2;
using velmora::Vector3;
using velmora::VehicleDefinition;

namespace {

// How high the sill sits above the ground, as a share of the wheel radius.
constexpr float SILL_OVER_RADIUS = 0.75F;
// The spring's mount above the wheel centre at rest, so the car sits on its wheels.
constexpr float SUSPENSION_RISE_M = 0.12F;
constexpr float PI = 3.14159265F;
constexpr float GRAVITY = 9.81F;
// The deceleration, in g, that the tyres allow a braking car.
constexpr float MAX_BRAKING_G = 1.0F;
constexpr float MAX_SHIFT_SECONDS = 0.3F;
constexpr const char* VEHICLES_DIRECTORY = "Vehicles/";

// A side profile as shares of the car's length (z, front at +0.5) and height (y).
struct BodyShape {
    float noseY;        // the top of the front face
    float bonnetY;      // the bonnet's height
    float screenBaseZ;  // where the windscreen meets the bonnet
    float roofFrontZ;   // the top of the windscreen
    float roofRearZ;    // the top of the rear glass
    float rearBaseZ;    // where the rear glass meets the boot or the tail
    float tailY;        // the boot or tail's height
};

BodyShape ShapeOf(AllVehicles::VehicleCategory category) {
    using Category = AllVehicles::VehicleCategory;
    switch (category) {
        case Category::Sedan:
            return {0.43F, 0.52F, 0.20F, 0.05F, -0.22F, -0.36F, 0.56F};
        case Category::Luxury:
            return {0.44F, 0.54F, 0.17F, 0.02F, -0.25F, -0.38F, 0.58F};
        case Category::Classic:
            return {0.45F, 0.55F, 0.14F, 0.06F, -0.18F, -0.30F, 0.56F};
        case Category::Suv:
            return {0.51F, 0.62F, 0.27F, 0.13F, -0.44F, -0.49F, 0.70F};
        case Category::Sport:
            return {0.40F, 0.43F, 0.12F, -0.06F, -0.24F, -0.44F, 0.48F};
        case Category::SuperSport:
            return {0.40F, 0.36F, 0.20F, -0.03F, -0.20F, -0.45F, 0.44F};
        default:
            return {0.45F, 0.55F, 0.22F, 0.02F, -0.40F, -0.48F, 0.62F};
    }
}

std::shared_ptr<Material> Glowing(const Color& color) {
    auto material = Material::CreateStandard(color, 0.0F, 0.9F);
    material->SetColor("_EmissionColor", color);
    return material;
}

GameObject& AddPart(const char* name, Mesh mesh, std::shared_ptr<Material> material,
                    const Vector3& position, Transform& parent) {
    GameObject& part = GameObject::Create(name, &parent);
    part.transform().SetLocalPosition(position);
    part.AddComponent<velmora::MeshFilter>().SetSharedMesh(
        std::make_shared<const Mesh>(std::move(mesh)));
    part.AddComponent<velmora::MeshRenderer>().SetSharedMaterial(std::move(material));
    return part;
}

struct Dimensions {
    float length;
    float width;
    float height;
    float sill;
    float wheelbase;
    float track;
    float wheelRadius;
    float wheelWidth;
};

// Falls back to a small hatchback's size where a record leaves a dimension out.
Dimensions DimensionsOf(const AllVehicles::VehiclePhysics& physics) {
    Dimensions size{};
    size.length = physics.lengthM > 0.0F ? physics.lengthM : 3.9F;
    size.width = physics.widthM > 0.0F ? physics.widthM : 1.7F;
    size.height = physics.heightM > 0.0F ? physics.heightM : 1.45F;
    size.wheelRadius = physics.wheelRadiusM > 0.0F ? physics.wheelRadiusM : 0.31F;
    size.wheelWidth = physics.wheelWidthM > 0.0F ? physics.wheelWidthM : 0.2F;
    size.wheelbase = physics.wheelbaseM > 0.0F ? physics.wheelbaseM : size.length * 0.64F;
    size.track = physics.trackWidthM > 0.0F ? physics.trackWidthM : size.width - size.wheelWidth;
    size.sill = size.wheelRadius * SILL_OVER_RADIUS;
    return size;
}

// The arches' radius, a little more than the tyre's so the springs have room.
float ArchRadius(const Dimensions& size) {
    return size.wheelRadius * 1.14F;
}

// Low shapes on big wheels would let the tyres through the bonnet or the boot: both are raised
// to clear the arches.
BodyShape FittedToWheels(BodyShape shape, const Dimensions& size) {
    const float clear = (size.wheelRadius + ArchRadius(size) + 0.05F) / size.height;
    shape.bonnetY = std::max(shape.bonnetY, clear);
    shape.tailY = std::max(shape.tailY, clear);
    return shape;
}

// The front face runs from the sill to the nose: the bumper takes its lower part, the lamps sit
// above it.
float FrontFace(const BodyShape& shape, const Dimensions& size) {
    return std::max(0.1F, shape.noseY * size.height - size.sill);
}

float BumperHeight(const BodyShape& shape, const Dimensions& size) {
    return std::min(0.22F * size.height, 0.42F * FrontFace(shape, size));
}

float LampHeight(const BodyShape& shape, const Dimensions& size) {
    return size.sill + 0.7F * FrontFace(shape, size);
}

float LampSize(const BodyShape& shape, const Dimensions& size) {
    return std::min(0.11F, 0.3F * FrontFace(shape, size));
}

// The arch over a wheel centred at `axleZ`: from the sill up round the tyre and back down, in
// the direction of increasing z, with a little room above the tyre for the springs.
void AppendArch(float axleZ, const Dimensions& size, std::vector<Vector2>& outline) {
    constexpr int STEPS = 10;
    const float radius = ArchRadius(size);
    const float centreY = size.wheelRadius;
    // Where the arch meets the sill line, below the wheel's centre.
    const float low = std::asin(std::clamp((size.sill - centreY) / radius, -1.0F, 1.0F));
    for (int i = 0; i <= STEPS; ++i) {
        const float angle =
            (PI - low) - (PI - 2.0F * low) * static_cast<float>(i) / static_cast<float>(STEPS);
        outline.push_back({axleZ + radius * std::cos(angle), centreY + radius * std::sin(angle)});
    }
}

std::vector<Vector2> SideOutline(const BodyShape& shape, const Dimensions& size) {
    const float l = size.length;
    const float h = size.height;
    const float bonnet = shape.bonnetY * h;
    const float tail = shape.tailY * h;
    std::vector<Vector2> outline{{-0.5F * l, size.sill}};
    AppendArch(-0.5F * size.wheelbase, size, outline);
    AppendArch(0.5F * size.wheelbase, size, outline);
    // The bonnet reaches its height just ahead of the front arch, sloping down to the nose.
    const float bonnetFrontZ =
        std::min(0.46F * l, 0.5F * size.wheelbase + 1.05F * ArchRadius(size));
    outline.insert(outline.end(), {{0.5F * l, size.sill},
                                   {0.5F * l, shape.noseY * h},
                                   {bonnetFrontZ, bonnet},
                                   {shape.screenBaseZ * l, bonnet + 0.03F * h},
                                   {shape.roofFrontZ * l, h},
                                   {shape.roofRearZ * l, h},
                                   {shape.rearBaseZ * l, tail},
                                   {-0.5F * l, tail * 0.92F}});
    return outline;
}

// The glass band: the cabin's outline between the belt line and just under the roof.
std::vector<Vector2> GlassOutline(const BodyShape& shape, const Dimensions& size) {
    const float l = size.length;
    const float h = size.height;
    const float belt = std::max(shape.bonnetY, shape.tailY) * h + 0.04F * h;
    const float top = h - 0.04F * h;
    const auto along = [](float z0, float y0, float z1, float y1, float y) {
        return z0 + (z1 - z0) * (y - y0) / (y1 - y0);
    };
    const float bonnet = shape.bonnetY * h + 0.03F * h;
    const float tail = shape.tailY * h;
    // Slightly proud of the body's own screens so the glass shows in front and behind.
    const float proud = 0.015F * l;
    return {{along(shape.rearBaseZ * l, tail, shape.roofRearZ * l, h, belt) - proud, belt},
            {along(shape.screenBaseZ * l, bonnet, shape.roofFrontZ * l, h, belt) + proud, belt},
            {along(shape.screenBaseZ * l, bonnet, shape.roofFrontZ * l, h, top) + proud, top},
            {along(shape.rearBaseZ * l, tail, shape.roofRearZ * l, h, top) - proud, top}};
}

// The pillars between the side windows, in the body's paint, one mesh for both sides.
GameObject& BuildPillars(const BodyShape& shape, const Dimensions& size,
                         const std::shared_ptr<Material>& paint, Transform& exterior) {
    const float h = size.height;
    const float belt = std::max(shape.bonnetY, shape.tailY) * h + 0.04F * h;
    const float z = 0.5F * (shape.roofFrontZ + shape.roofRearZ) * size.length;
    Mesh pillars = MeshBuilder::Box({size.width + 0.03F, h - belt, 0.09F});
    return AddPart("Pillars", std::move(pillars), paint, {0.0F, 0.5F * (belt + h) - 0.01F, z},
                   exterior);
}

// Dark bumpers at both ends and the wheel wells: a dark block between the wheels, seen through
// the arches, so no arch shows daylight through the car.
void BuildBumpersAndWells(const BodyShape& shape, const Dimensions& size,
                          const std::shared_ptr<Material>& trim, Transform& exterior) {
    const float bumperHeight = BumperHeight(shape, size);
    for (const float end : {-1.0F, 1.0F}) {
        AddPart(end > 0.0F ? "FrontBumper" : "RearBumper",
                MeshBuilder::RoundedBox({size.width + 0.02F, bumperHeight, 0.16F}, 0.05F, 2), trim,
                {0.0F, size.sill + bumperHeight * 0.5F - 0.02F, end * (size.length * 0.5F - 0.05F)},
                exterior);
    }
    // From arch to arch only: the nose and tail slope lower than the arches' tops.
    const float wellTop = size.wheelRadius * 2.2F;
    const float wellLength = size.wheelbase + 2.1F * ArchRadius(size);
    AddPart(
        "WheelWells",
        MeshBuilder::Box({size.track - size.wheelWidth - 0.04F, wellTop - size.sill, wellLength}),
        Material::CreateStandard({0.03F, 0.03F, 0.035F, 1.0F}, 0.0F, 0.1F),
        {0.0F, 0.5F * (wellTop + size.sill), 0.0F}, exterior);
}

// Two spot lights ahead of the lamps, dipped a little; CarHeadlightController switches them.
void BuildHeadlightBeams(const BodyShape& shape, const Dimensions& size, Transform& car) {
    const float lampY = LampHeight(shape, size);
    for (const float side : {-1.0F, 1.0F}) {
        GameObject& beam =
            GameObject::Create(side < 0.0F ? "HeadlightBeamLeft" : "HeadlightBeamRight", &car);
        beam.transform().SetLocalPosition(
            {side * (size.width * 0.5F - 0.22F), lampY, size.length * 0.5F + 0.05F});
        beam.transform().SetLocalEulerAngles({4.0F, side * 3.0F, 0.0F});
        auto& light = beam.AddComponent<velmora::Light>();
        light.type = velmora::Light::Type::Spot;
        light.color = {1.0F, 0.95F, 0.84F, 1.0F};
        light.intensity = 0.0F;
        light.range = 30.0F;
        light.innerSpotAngle = 40.0F;
        beam.AddComponent<CarHeadlightController>();
    }
}

// A dark soft ellipse on the ground a little larger than the car, kept under it.
void BuildGroundShadow(const Dimensions& size, Transform& car) {
    auto material = std::make_shared<Material>(Material::ShaderKind::Unlit);
    material->SetRenderMode(Material::RenderMode::Transparent);
    material->SetColor("_Color", {0.0F, 0.0F, 0.0F, 0.72F});
    material->SetTexture("_MainTex", SoftTextures::GroundShadow().Texture());
    GameObject& shadow =
        AddPart("GroundShadow", MeshBuilder::Plane({size.width * 1.3F, size.length * 1.18F}),
                material, {0.0F, 0.02F, 0.0F}, car);
    shadow.GetComponent<velmora::MeshRenderer>()->castShadows = false;
    shadow.AddComponent<ShadowPositioner>();
}

void BuildLights(const BodyShape& shape, const Dimensions& size, Transform& exterior) {
    const auto headlight = Glowing({1.0F, 0.97F, 0.88F, 1.0F});
    const auto taillight = Glowing({0.85F, 0.05F, 0.04F, 1.0F});
    const float lampY = LampHeight(shape, size);
    const float lampSize = LampSize(shape, size);
    const float tailY = shape.tailY * size.height * 0.8F;
    for (const float side : {-1.0F, 1.0F}) {
        const float x = side * (size.width * 0.5F - 0.22F);
        AddPart("Headlight", MeshBuilder::RoundedBox({0.34F, lampSize, 0.05F}, lampSize * 0.22F, 2),
                headlight, {x, lampY, size.length * 0.5F + 0.005F}, exterior);
        AddPart("Taillight", MeshBuilder::RoundedBox({0.30F, 0.09F, 0.05F}, 0.02F, 2), taillight,
                {x, tailY, -size.length * 0.5F - 0.005F}, exterior);
    }
}

// Both faces of a mesh drawn: its triangles again, turned round, with the normals flipped.
Mesh DoubleSided(Mesh mesh) {
    const auto count = static_cast<std::uint32_t>(mesh.positions.size());
    const std::size_t triangles = mesh.indices.size();
    for (std::uint32_t i = 0; i < count; ++i) {
        const Vector3 normal = mesh.normals[i];
        mesh.positions.push_back(mesh.positions[i]);
        mesh.normals.push_back({-normal.x, -normal.y, -normal.z});
        mesh.uvs.push_back(mesh.uvs[i]);
    }
    for (std::size_t t = 0; t < triangles; t += 3) {
        mesh.indices.push_back(mesh.indices[t] + count);
        mesh.indices.push_back(mesh.indices[t + 2] + count);
        mesh.indices.push_back(mesh.indices[t + 1] + count);
    }
    mesh.RecalculateBounds();
    return mesh;
}

// A flat ring in XZ between two radii, seen from both sides (turned like the cylinders).
Mesh Ring(float inner, float outer, int segments) {
    Mesh mesh;
    for (int i = 0; i <= segments; ++i) {
        const float angle = 2.0F * PI * static_cast<float>(i) / static_cast<float>(segments);
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        mesh.positions.push_back({c * inner, 0.0F, s * inner});
        mesh.positions.push_back({c * outer, 0.0F, s * outer});
        mesh.normals.insert(mesh.normals.end(), 2, {0.0F, 1.0F, 0.0F});
        mesh.uvs.push_back({u, 0.0F});
        mesh.uvs.push_back({u, 1.0F});
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
        const std::uint32_t a = 2 * i;
        mesh.indices.insert(mesh.indices.end(), {a, a + 3, a + 1, a, a + 2, a + 3});
    }
    return DoubleSided(std::move(mesh));
}

// A part whose cylinder axis (Y) is turned onto the axle (X).
GameObject& AddAxlePart(const char* name, Mesh mesh, std::shared_ptr<Material> material, float x,
                        Transform& wheel) {
    GameObject& part = AddPart(name, std::move(mesh), std::move(material), {x, 0.0F, 0.0F}, wheel);
    part.transform().SetLocalEulerAngles({0.0F, 0.0F, 90.0F});
    return part;
}

struct WheelMaterials {
    std::shared_ptr<Material> rubber =
        Material::CreateStandard({0.05F, 0.05F, 0.05F, 1.0F}, 0.0F, 0.25F);
    std::shared_ptr<Material> sidewall =
        Material::CreateStandard({0.09F, 0.09F, 0.09F, 1.0F}, 0.0F, 0.2F);
    std::shared_ptr<Material> rim =
        Material::CreateStandard({0.78F, 0.79F, 0.82F, 1.0F}, 1.0F, 0.85F);
    std::shared_ptr<Material> barrel =
        Material::CreateStandard({0.22F, 0.22F, 0.24F, 1.0F}, 0.8F, 0.5F);
    std::shared_ptr<Material> disc =
        Material::CreateStandard({0.48F, 0.47F, 0.46F, 1.0F}, 1.0F, 0.45F);
    std::shared_ptr<Material> calliper =
        Material::CreateStandard({0.78F, 0.10F, 0.07F, 1.0F}, 0.2F, 0.65F);
};

// The visible wheel (it spins): an open tread with sidewalls, a rim barrel closed on the inboard
// side, a brake disc, and five spokes with a hub and a bright lip on the outboard face.
void BuildWheelModel(const Dimensions& size, float outward, const WheelMaterials& materials,
                     Transform& wheel) {
    const float r = size.wheelRadius;
    const float w = size.wheelWidth;
    const float rimRadius = 0.66F * r;
    AddAxlePart("Tyre", DoubleSided(MeshBuilder::Cylinder(r, w, 32, false)), materials.rubber, 0.0F,
                wheel);
    for (const float side : {-1.0F, 1.0F}) {
        AddAxlePart("Sidewall", Ring(rimRadius, r, 32), materials.sidewall, side * w * 0.5F, wheel);
    }
    AddAxlePart("Barrel", DoubleSided(MeshBuilder::Cylinder(rimRadius, w * 0.96F, 24, false)),
                materials.barrel, 0.0F, wheel);
    AddAxlePart("BarrelBack", MeshBuilder::Cylinder(rimRadius, 0.01F, 24), materials.barrel,
                -outward * w * 0.42F, wheel);
    AddAxlePart("BrakeDisc", MeshBuilder::Cylinder(0.56F * r, 0.025F, 24), materials.disc,
                -outward * 0.01F, wheel);
    const float face = outward * w * 0.38F;
    AddAxlePart("Hub", MeshBuilder::Cylinder(0.17F * r, 0.05F, 16), materials.rim, face, wheel);
    AddAxlePart("RimLip", Ring(0.58F * r, 0.69F * r, 32), materials.rim, outward * w * 0.47F,
                wheel);
    constexpr int SPOKES = 5;
    const float inner = 0.15F * r;
    const float length = rimRadius - inner;
    for (int i = 0; i < SPOKES; ++i) {
        const float angle = 2.0F * PI * static_cast<float>(i) / static_cast<float>(SPOKES);
        const float middle = inner + length * 0.5F;
        GameObject& spoke =
            AddPart("Spoke", MeshBuilder::Box({0.03F, length, 0.12F * r}), materials.rim,
                    {face, std::cos(angle) * middle, std::sin(angle) * middle}, wheel);
        spoke.transform().SetLocalEulerAngles({angle * 180.0F / PI, 0.0F, 0.0F});
    }
}

// Each wheel has two objects: the visible model, which the controller places at the wheel's pose,
// and the wheel's collider object fixed to the body at its suspension mount. The brake calliper
// waits beside the model's resting place under the collider object and hangs itself on a pivot
// there when it starts, so it follows the suspension and steering but not the spin.
void BuildWheels(const Dimensions& size, GameObject& car, velmora::VehicleController& controller,
                 const VehicleDefinition& definition) {
    const WheelMaterials materials;
    GameObject& wheels = GameObject::Create("Wheels", &car.transform());
    GameObject& colliders = GameObject::Create("WheelColliders", &car.transform());
    const float r = size.wheelRadius;
    for (std::size_t i = 0; i < definition.wheels.size(); ++i) {
        const Vector3& at = definition.wheels[i].position;
        const float outward = at.x < 0.0F ? -1.0F : 1.0F;
        const std::string index = std::to_string(i);
        GameObject& wheel = GameObject::Create("Wheel" + index, &wheels.transform());
        const Vector3 resting{at.x, r, at.z};
        wheel.transform().SetLocalPosition(resting);
        BuildWheelModel(size, outward, materials, wheel.transform());
        controller.SetWheelModel(static_cast<int>(i), &wheel.transform());

        GameObject& mount = GameObject::Create("WheelCollider" + index, &colliders.transform());
        mount.transform().SetLocalPosition(at);
        auto& collider = mount.AddComponent<velmora::WheelCollider>();
        controller.SetWheelCollider(static_cast<int>(i), &collider);

        // Trailing the axle, between the disc and the spokes.
        GameObject& calliper = AddPart(
            "BrakeCalliper", MeshBuilder::RoundedBox({0.05F, 0.34F * r, 0.17F * r}, 0.012F, 2),
            materials.calliper, resting - at + Vector3{outward * 0.035F, 0.0F, -0.47F * r},
            mount.transform());
        calliper.name = "BrakeCalliper" + index;
        calliper.AddComponent<WheelBrakesCalliper>().wheelCollider = collider;
    }
}

void BuildInterior(const Dimensions& size, const VehicleDefinition& definition,
                   Transform& interior) {
    const auto trim = Material::CreateStandard({0.09F, 0.09F, 0.10F, 1.0F}, 0.0F, 0.3F);
    const auto seat = Material::CreateStandard({0.20F, 0.18F, 0.17F, 1.0F}, 0.0F, 0.15F);
    const Vector3 eye = definition.driverEyePosition;
    AddPart("Dashboard", MeshBuilder::Box({size.width * 0.86F, 0.16F, 0.35F}), trim,
            {0.0F, eye.y - 0.32F, eye.z + 0.75F}, interior);
    GameObject& wheel = AddPart("SteeringWheel", MeshBuilder::Cylinder(0.18F, 0.03F, 18), trim,
                                {eye.x, eye.y - 0.3F, eye.z + 0.5F}, interior);
    wheel.transform().SetLocalEulerAngles({70.0F, 0.0F, 0.0F});
    for (const float x : {eye.x, -eye.x}) {
        AddPart("Seat", MeshBuilder::RoundedBox({0.5F, 0.62F, 0.16F}, 0.05F, 2), seat,
                {x, eye.y - 0.4F, eye.z - 0.22F}, interior);
    }
}

// The housings on the doors, in the body's paint, and what the mirrors show: the rear-view mirror
// looks back from just behind the rear glass at the driver's eye height, so nothing of the cabin
// is in its way and the car's own tail stays below its picture; each side mirror looks back and
// a little outward from behind its housing, the car's flank along its inner edge.
GameObject& BuildMirrors(const BodyShape& shape, const Dimensions& size,
                         const VehicleDefinition& definition,
                         const std::shared_ptr<Material>& paint, Transform& car) {
    constexpr float REAR_VIEW_FOV = 18.0F;
    constexpr float SIDE_FOV = 20.0F;
    constexpr float SIDE_OUTWARD_DEGREES = 17.0F;
    constexpr float CLEARANCE_M = 0.06F;
    GameObject& mirrors = GameObject::Create("Mirrors", &car);
    const float y = shape.bonnetY * size.height + 0.1F * size.height;
    const float housingZ = shape.screenBaseZ * size.length - 0.1F;
    for (const float side : {-1.0F, 1.0F}) {
        AddPart("Mirror", MeshBuilder::RoundedBox({0.16F, 0.11F, 0.08F}, 0.03F, 2), paint,
                {side * (size.width * 0.5F + 0.06F), y, housingZ}, mirrors.transform());
    }
    auto& views = mirrors.AddComponent<MirrorViews>();
    const float l = size.length;
    const float h = size.height;
    const float eyeY = std::max(definition.driverEyePosition.y, shape.tailY * h + CLEARANCE_M);
    // Where the rear glass, from the boot up to the roof, passes the eye's height.
    const float rise = (eyeY - shape.tailY * h) / ((1.0F - shape.tailY) * h);
    const float glassZ = (shape.rearBaseZ + (shape.roofRearZ - shape.rearBaseZ) * rise) * l;
    views.AddMirror({"RearViewMirror",
                     {0.0F, eyeY, glassZ - 0.015F * l - CLEARANCE_M},
                     {4.0F, 180.0F, 0.0F},
                     REAR_VIEW_FOV,
                     MirrorViews::REAR_VIEW_PLACE});
    for (const float side : {-1.0F, 1.0F}) {
        views.AddMirror({side < 0.0F ? "LeftMirror" : "RightMirror",
                         {side * (size.width * 0.5F + 0.06F), y, housingZ - 0.04F - CLEARANCE_M},
                         {3.0F, 180.0F - side * SIDE_OUTWARD_DEGREES, 0.0F},
                         SIDE_FOV,
                         side < 0.0F ? MirrorViews::LEFT_PLACE : MirrorViews::RIGHT_PLACE});
    }
    return mirrors;
}

void BuildWheelParkTriggers(const VehicleDefinition& definition, Transform& car) {
    GameObject& triggers = GameObject::Create("WheelParkTriggers", &car);
    for (std::size_t i = 0; i < definition.wheels.size(); ++i) {
        GameObject& trigger =
            GameObject::Create("WheelTrigger" + std::to_string(i), &triggers.transform());
        trigger.layer = CarTemplates::WHEEL_TRIGGER_LAYER;
        const Vector3& at = definition.wheels[i].position;
        trigger.transform().SetLocalPosition({at.x, 0.05F, at.z});
        auto& box = trigger.AddComponent<velmora::BoxCollider>();
        box.SetSize({0.2F, 0.1F, 0.2F});
        box.SetIsTrigger(true);
    }
}

}  // namespace

VehicleDefinition CarTemplates::DefinitionFor(const AllVehicles::AllVehiclesDatas& record) {
    const AllVehicles::VehiclePhysics& physics = record.physics;
    const Dimensions size = DimensionsOf(physics);
    VehicleDefinition definition;
    if (physics.massKg > 0.0F) {
        definition.mass = physics.massKg;
    }
    const float comHeight =
        physics.centerOfMassHeightM > 0.0F ? physics.centerOfMassHeightM : 0.35F;
    definition.centerOfMass = {0.0F, comHeight, 0.1F};
    definition.bodyCenter = {0.0F, (size.sill + size.height) * 0.5F + 0.02F, 0.0F};
    definition.bodySize = {size.width, size.height - size.sill - 0.04F, size.length};
    if (physics.dragCoefficient > 0.0F) {
        definition.dragCoefficient = physics.dragCoefficient;
    }
    if (physics.frontalAreaM2 > 0.0F) {
        definition.frontalArea = physics.frontalAreaM2;
    }
    const bool frontDrive = physics.drive != AllVehicles::DriveType::Rear;
    const bool rearDrive = physics.drive != AllVehicles::DriveType::Front;
    const float x = size.track * 0.5F;
    const float z = size.wheelbase * 0.5F;
    const float y = size.wheelRadius + SUSPENSION_RISE_M;
    definition.wheels = {{{-x, y, z}, true, frontDrive, false},
                         {{x, y, z}, true, frontDrive, false},
                         {{-x, y, -z}, false, rearDrive, true},
                         {{x, y, -z}, false, rearDrive, true}};
    definition.wheelRadius = size.wheelRadius;
    if (physics.maxSteerAngleDegrees > 0.0F) {
        definition.maxSteerAngle = physics.maxSteerAngleDegrees;
    }
    if (!physics.torqueCurve.empty()) {
        definition.torqueCurve.clear();
        for (const auto& point : physics.torqueCurve) {
            definition.torqueCurve.push_back({point.rpm, point.torqueNm});
        }
    }
    if (physics.idleRpm > 0.0F) {
        definition.minEngineRPM = physics.idleRpm;
    }
    if (physics.maxRpm > definition.minEngineRPM) {
        definition.maxEngineRPM = physics.maxRpm;
        definition.gearShiftUpRPM = physics.maxRpm * 0.93F;
        definition.gearShiftDownRPM = physics.maxRpm * 0.36F;
    }
    if (!physics.gearRatios.empty()) {
        definition.gearRatios = physics.gearRatios;
    }
    if (physics.reverseGearRatio > 0.0F) {
        definition.reverseGearRatio = physics.reverseGearRatio;
    }
    if (physics.finalDriveRatio > 0.0F) {
        definition.finalDriveRatio = physics.finalDriveRatio;
    }
    if (physics.shiftTimeSeconds > 0.0F) {
        // A semi-automatic box changes quickly: a driver flat out should see "N" blink between
        // gears, not linger, whatever the record says of the old manual box.
        definition.shiftTime = std::min(physics.shiftTimeSeconds, MAX_SHIFT_SECONDS);
    }
    if (physics.brakeTorqueNm > 0.0F) {
        // Four braked wheels, each turning its torque into a force at the tyre's radius; no more
        // than road tyres hold on dry tarmac (with the wheels kept from locking), however strong
        // the brakes.
        definition.brakeForce = std::min(physics.brakeTorqueNm * 4.0F / size.wheelRadius,
                                         MAX_BRAKING_G * GRAVITY * definition.mass);
        definition.handbrakeForce = definition.brakeForce * 0.8F;
    }
    // The top speed the top gear reaches at the rev limiter.
    const float topRatio = definition.gearRatios.back() * definition.finalDriveRatio;
    definition.topSpeedKmh =
        definition.maxEngineRPM / 60.0F / topRatio * 2.0F * PI * size.wheelRadius * 3.6F;
    definition.driverEyePosition = {-size.track * 0.24F, size.height * 0.8F,
                                    -size.wheelbase * 0.08F};
    return definition;
}

GameObject& CarTemplates::Build(const AllVehicles::AllVehiclesDatas& record, Transform* parent) {
    const Dimensions size = DimensionsOf(record.physics);
    const BodyShape shape = FittedToWheels(ShapeOf(record.vehicleCategory), size);
    const VehicleDefinition definition = DefinitionFor(record);

    GameObject& car = GameObject::Create(record.vehicleDirName, parent);
    car.layer = BODY_LAYER;

    GameObject& exterior = GameObject::Create("Exterior", &car.transform());
    const velmora::Color& own = record.paintColor;
    const auto paint = Material::CreateStandard({own.r, own.g, own.b, own.a}, 0.4F, 0.85F);
    GameObject& body = AddPart(
        "Body",
        MeshBuilder::ExtrudedProfile(SideOutline(shape, size), size.width, MeshBuilder::Axis::X),
        paint, {}, exterior.transform());
    // A touch wider than the body, so the side windows show as well as the screens.
    AddPart("Glass",
            MeshBuilder::ExtrudedProfile(GlassOutline(shape, size), size.width + 0.012F,
                                         MeshBuilder::Axis::X),
            Material::CreateStandard({0.04F, 0.05F, 0.07F, 1.0F}, 0.1F, 0.95F), {},
            exterior.transform());
    GameObject& pillar = BuildPillars(shape, size, paint, exterior.transform());
    const auto trim = Material::CreateStandard({0.08F, 0.08F, 0.09F, 1.0F}, 0.0F, 0.4F);
    const float face = FrontFace(shape, size);
    AddPart("Grille", MeshBuilder::Box({size.width * 0.42F, face * 0.28F, 0.04F}), trim,
            {0.0F, size.sill + face * 0.62F, size.length * 0.5F}, exterior.transform());
    BuildBumpersAndWells(shape, size, trim, exterior.transform());
    BuildLights(shape, size, exterior.transform());

    GameObject& interior = GameObject::Create("Interior", &car.transform());
    BuildInterior(size, definition, interior.transform());
    GameObject& mirrors = BuildMirrors(shape, size, definition, paint, car.transform());
    BuildWheelParkTriggers(definition, car.transform());

    auto& controller = car.AddComponent<velmora::VehicleController>(definition);
    // The engine is heard through the cars' mixer group, which the garage and the settings mute.
    car.AddComponent<velmora::EngineSound>().outputAudioMixerGroup =
        velmora::VehicleSettings::Instance().audioMixer;
    BuildWheels(size, car, controller, definition);
    BuildHeadlightBeams(shape, size, car.transform());
    BuildGroundShadow(size, car.transform());
    car.AddComponent<TyreSmoke>();
    car.AddComponent<QUARVEN::CarController>();

    auto& customization = car.AddComponent<VehicleCustomizationController>();
    customization.defaultMaterialTypeID = record.defaultMaterialTypeID;
    customization.vehicleMaterials.push_back({body.GetComponent<velmora::MeshRenderer>(), 0});
    customization.vehicleMaterials.push_back({pillar.GetComponent<velmora::MeshRenderer>(), 0});
    for (int i = 0; i < mirrors.transform().childCount(); ++i) {
        customization.vehicleMaterials.push_back(
            {mirrors.transform().GetChild(i)->gameObject().GetComponent<velmora::MeshRenderer>(),
             0});
    }
    return car;
}

void CarTemplates::RegisterAll() {
    const auto catalogue = AllVehicles::Instance();
    if (!catalogue) {
        velmora::Log::Error("CarTemplates | RegisterAll | no vehicle catalogue, no car templates");
        return;
    }
    for (const AllVehicles::AllVehiclesDatas& record : catalogue->Data) {
        // Each template keeps the catalogue alive and builds from its own record.
        velmora::Templates::Register(std::string(VEHICLES_DIRECTORY) + record.vehicleDirName,
                                     [catalogue, &record](Transform* parent) -> GameObject& {
                                         return Build(record, parent);
                                     });
    }
}
