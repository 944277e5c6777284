// Car templates built by code from the catalogue: an extruded side profile per body type sized by
// the record's dimensions, a dark glass cabin, head and tail lights, four wheels with rims, the
// children the game looks for ("Exterior", "Interior", "Mirrors", "WheelParkTriggers"), the car's
// physics from the record and its paint slots.
#include "garage/CarTemplates.h"

#include <algorithm>  // std::max
#include <array>
#include <memory>  // std::make_shared
#include <string>
#include <vector>

#include "garage/VehicleCustomizationController.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleDefinition.h"

using velmora::Float2;
using velmora::Float3;
using velmora::Float4;
using velmora::GameObject;
using velmora::Material;
using velmora::Mesh;
using velmora::MeshBuilder;
using velmora::Transform;
using velmora::Vector3;
using velmora::VehicleDefinition;

namespace {

// How high the sill sits above the ground, as a share of the wheel radius.
constexpr float SILL_OVER_RADIUS = 0.75F;
// The spring's mount above the wheel centre at rest, so the car sits on its wheels.
constexpr float SUSPENSION_RISE_M = 0.12F;
constexpr float PI = 3.14159265F;
constexpr const char* VEHICLES_DIRECTORY = "Vehicles/";

// A side profile as shares of the car's length (z, front at +0.5) and height (y).
struct BodyShape {
    float bonnetY;       // the bonnet's height
    float screenBaseZ;   // where the windscreen meets the bonnet
    float roofFrontZ;    // the top of the windscreen
    float roofRearZ;     // the top of the rear glass
    float rearBaseZ;     // where the rear glass meets the boot or the tail
    float tailY;         // the boot or tail's height
};

BodyShape ShapeOf(AllVehicles::VehicleCategory category) {
    using Category = AllVehicles::VehicleCategory;
    switch (category) {
        case Category::Sedan: return {0.52F, 0.20F, 0.05F, -0.22F, -0.36F, 0.56F};
        case Category::Luxury: return {0.54F, 0.17F, 0.02F, -0.25F, -0.38F, 0.58F};
        case Category::Classic: return {0.55F, 0.14F, 0.06F, -0.18F, -0.30F, 0.56F};
        case Category::Suv: return {0.62F, 0.27F, 0.13F, -0.44F, -0.49F, 0.70F};
        case Category::Sport: return {0.43F, 0.12F, -0.06F, -0.24F, -0.44F, 0.48F};
        case Category::SuperSport: return {0.36F, 0.20F, -0.03F, -0.20F, -0.45F, 0.44F};
        default: return {0.55F, 0.22F, 0.02F, -0.40F, -0.48F, 0.62F};
    }
}

std::shared_ptr<Material> Glowing(const Float4& color) {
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

std::vector<Float2> SideOutline(const BodyShape& shape, const Dimensions& size) {
    const float l = size.length;
    const float h = size.height;
    const float bonnet = shape.bonnetY * h;
    const float tail = shape.tailY * h;
    return {{-0.5F * l, size.sill},
            {0.5F * l, size.sill},
            {0.5F * l, bonnet * 0.82F},
            {0.46F * l, bonnet},
            {shape.screenBaseZ * l, bonnet + 0.03F * h},
            {shape.roofFrontZ * l, h},
            {shape.roofRearZ * l, h},
            {shape.rearBaseZ * l, tail},
            {-0.5F * l, tail * 0.92F}};
}

// The glass band: the cabin's outline between the belt line and just under the roof.
std::vector<Float2> GlassOutline(const BodyShape& shape, const Dimensions& size) {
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

void BuildLights(const BodyShape& shape, const Dimensions& size, Transform& exterior) {
    const auto headlight = Glowing({1.0F, 0.97F, 0.88F, 1.0F});
    const auto taillight = Glowing({0.85F, 0.05F, 0.04F, 1.0F});
    const float lampY = shape.bonnetY * size.height * 0.78F;
    const float tailY = shape.tailY * size.height * 0.8F;
    for (const float side : {-1.0F, 1.0F}) {
        const float x = side * (size.width * 0.5F - 0.22F);
        AddPart("Headlight", MeshBuilder::RoundedBox({0.34F, 0.11F, 0.05F}, 0.025F, 2), headlight,
                {x, lampY, size.length * 0.5F + 0.005F}, exterior);
        AddPart("Taillight", MeshBuilder::RoundedBox({0.30F, 0.09F, 0.05F}, 0.02F, 2), taillight,
                {x, tailY, -size.length * 0.5F - 0.005F}, exterior);
    }
}

// Each wheel is an object the controller places; its tyre, rim and calliper are children turned
// so the cylinders' axis runs along the axle (x).
void BuildWheels(const Dimensions& size, GameObject& car, velmora::VehicleController& controller,
                 const VehicleDefinition& definition) {
    const auto rubber = Material::CreateStandard({0.05F, 0.05F, 0.05F, 1.0F}, 0.0F, 0.25F);
    const auto rim = Material::CreateStandard({0.78F, 0.79F, 0.82F, 1.0F}, 1.0F, 0.85F);
    const auto calliper = Material::CreateStandard({0.75F, 0.12F, 0.08F, 1.0F}, 0.2F, 0.6F);
    GameObject& wheels = GameObject::Create("Wheels", &car.transform());
    for (std::size_t i = 0; i < definition.wheels.size(); ++i) {
        const Vector3& at = definition.wheels[i].position;
        const float outward = at.x < 0.0F ? -1.0F : 1.0F;
        GameObject& wheel = GameObject::Create("Wheel" + std::to_string(i), &wheels.transform());
        wheel.transform().SetLocalPosition({at.x, size.wheelRadius, at.z});
        GameObject& tyre = AddPart("Tyre", MeshBuilder::Cylinder(size.wheelRadius, size.wheelWidth, 28),
                                   rubber, {}, wheel.transform());
        tyre.transform().SetLocalEulerAngles({0.0F, 0.0F, 90.0F});
        GameObject& hub =
            AddPart("Rim", MeshBuilder::Cylinder(size.wheelRadius * 0.64F, size.wheelWidth + 0.01F, 10),
                    rim, {}, wheel.transform());
        hub.transform().SetLocalEulerAngles({0.0F, 0.0F, 90.0F});
        AddPart("Calliper", MeshBuilder::Box({0.06F, size.wheelRadius * 0.3F, size.wheelRadius * 0.45F}),
                calliper, {-outward * 0.02F, size.wheelRadius * 0.3F, 0.0F}, wheel.transform());
        controller.SetWheelModel(static_cast<int>(i), &wheel.transform());
    }
}

void BuildInterior(const Dimensions& size, const VehicleDefinition& definition, Transform& interior) {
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

GameObject& BuildMirrors(const BodyShape& shape, const Dimensions& size,
                         const std::shared_ptr<Material>& paint, Transform& car) {
    GameObject& mirrors = GameObject::Create("Mirrors", &car);
    const float y = shape.bonnetY * size.height + 0.1F * size.height;
    for (const float side : {-1.0F, 1.0F}) {
        AddPart("Mirror", MeshBuilder::RoundedBox({0.16F, 0.11F, 0.08F}, 0.03F, 2), paint,
                {side * (size.width * 0.5F + 0.06F), y, shape.screenBaseZ * size.length - 0.1F},
                mirrors.transform());
    }
    return mirrors;
}

void BuildWheelParkTriggers(const VehicleDefinition& definition, Transform& car) {
    GameObject& triggers = GameObject::Create("WheelParkTriggers", &car);
    for (std::size_t i = 0; i < definition.wheels.size(); ++i) {
        GameObject& trigger = GameObject::Create("WheelTrigger" + std::to_string(i), &triggers.transform());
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
    const float comHeight = physics.centerOfMassHeightM > 0.0F ? physics.centerOfMassHeightM : 0.35F;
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
        definition.shiftTime = physics.shiftTimeSeconds;
    }
    if (physics.brakeTorqueNm > 0.0F) {
        // Four braked wheels, each turning its torque into a force at the tyre's radius.
        definition.brakeForce = physics.brakeTorqueNm * 4.0F / size.wheelRadius;
        definition.handbrakeForce = definition.brakeForce * 0.8F;
    }
    // The top speed the top gear reaches at the rev limiter.
    const float topRatio = definition.gearRatios.back() * definition.finalDriveRatio;
    definition.topSpeedKmh =
        definition.maxEngineRPM / 60.0F / topRatio * 2.0F * PI * size.wheelRadius * 3.6F;
    definition.driverEyePosition = {-size.track * 0.24F, size.height * 0.8F, -size.wheelbase * 0.08F};
    return definition;
}

GameObject& CarTemplates::Build(const AllVehicles::AllVehiclesDatas& record, Transform* parent) {
    const Dimensions size = DimensionsOf(record.physics);
    const BodyShape shape = ShapeOf(record.vehicleCategory);
    const VehicleDefinition definition = DefinitionFor(record);

    GameObject& car = GameObject::Create(record.vehicleDirName, parent);
    car.layer = BODY_LAYER;

    GameObject& exterior = GameObject::Create("Exterior", &car.transform());
    const velmora::Color& own = record.paintColor;
    const auto paint = Material::CreateStandard({own.r, own.g, own.b, own.a}, 0.4F, 0.85F);
    GameObject& body = AddPart("Body", MeshBuilder::ExtrudedProfile(SideOutline(shape, size), size.width,
                                                                    MeshBuilder::Axis::X),
                               paint, {}, exterior.transform());
    AddPart("Glass", MeshBuilder::ExtrudedProfile(GlassOutline(shape, size), size.width * 0.94F,
                                                  MeshBuilder::Axis::X),
            Material::CreateStandard({0.04F, 0.05F, 0.07F, 1.0F}, 0.1F, 0.95F), {}, exterior.transform());
    const auto trim = Material::CreateStandard({0.08F, 0.08F, 0.09F, 1.0F}, 0.0F, 0.4F);
    AddPart("Grille", MeshBuilder::Box({size.width * 0.45F, shape.bonnetY * size.height * 0.22F, 0.04F}),
            trim, {0.0F, shape.bonnetY * size.height * 0.6F, size.length * 0.5F}, exterior.transform());
    BuildLights(shape, size, exterior.transform());

    GameObject& interior = GameObject::Create("Interior", &car.transform());
    BuildInterior(size, definition, interior.transform());
    GameObject& mirrors = BuildMirrors(shape, size, paint, car.transform());
    BuildWheelParkTriggers(definition, car.transform());

    auto& controller = car.AddComponent<velmora::VehicleController>(definition);
    BuildWheels(size, car, controller, definition);

    auto& customization = car.AddComponent<VehicleCustomizationController>();
    customization.defaultMaterialTypeID = record.defaultMaterialTypeID;
    customization.vehicleMaterials.push_back({body.GetComponent<velmora::MeshRenderer>(), 0});
    for (int i = 0; i < mirrors.transform().childCount(); ++i) {
        customization.vehicleMaterials.push_back(
            {mirrors.transform().GetChild(i)->gameObject().GetComponent<velmora::MeshRenderer>(), 0});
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
