// Building a career level's object tree from its description, and registering the levels.
//
// Sections: models and materials, lettering, targets, gates, obstacles, the level, registration.
#include "career/LevelBuilder.h"

#include <algorithm>  // std::max, std::min
#include <array>
#include <cmath>      // std::cos, std::sin
#include <memory>     // std::make_shared
#include <stdexcept>  // std::runtime_error
#include <vector>

#include "career/ParkTarget.h"
#include "career/ParkingGateController.h"
#include "career/ParkingTrigger.h"
#include "garage/AllVehicles.h"
#include "platform/content/AssetLoader.h"
#include "platform/content/LevelContent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"

namespace {

using velmora::Color;
using velmora::GameObject;
using velmora::LevelDescription;
using velmora::LevelObstacle;
using velmora::Material;
using velmora::Matrix4x4;
using velmora::Mesh;
using velmora::MeshBuilder;
using velmora::OrientedBox;
using velmora::Quaternion;
using velmora::Transform;
using velmora::Vector2;
using velmora::Vector3;

constexpr float PI = 3.14159265F;
// Total height of a cone, made of a 0.04 m base and a 0.66 m body; the collider uses the same
// figure.
constexpr float CONE_HEIGHT_M = 0.7F;
constexpr float BARRIER_HEIGHT_M = 1.0F;
// The gate's arm, across its length: height and depth.
constexpr float ARM_THICKNESS_M = 0.1F;
constexpr float ARM_DEPTH_M = 0.08F;
// Total height with the cap, which takes the top 0.12 m.
constexpr float WALL_HEIGHT_M = 3.0F;
constexpr float KERB_HEIGHT_M = 0.15F;
constexpr float PLAIN_CAR_HEIGHT_M = 1.5F;
constexpr float BAY_LINE_WIDTH_M = 0.22F;
constexpr float ARROW_HEIGHT_M = 3.0F;
// Painted things sit a little above the lot's surface, which sits a little above the ground.
constexpr float LOT_SURFACE_Y = 0.004F;
// Leaves 8 mm between the paint and the lot (0.012 - 0.004), so the two flat surfaces don't
// flicker through each other. Lettering goes another 2 mm higher, over the bay outline.
constexpr float PAINT_Y = 0.012F;

// --- Models and materials ------------------------------------------------------------------

struct Palette {
    std::shared_ptr<Material> asphalt =
        Material::CreateStandard({0.19F, 0.195F, 0.2F, 1.0F}, 0.0F, 0.15F);
    std::shared_ptr<Material> whitePaint = Unlit({0.86F, 0.86F, 0.82F, 1.0F});
    std::shared_ptr<Material> coneOrange =
        Material::CreateStandard({0.98F, 0.36F, 0.04F, 1.0F}, 0.0F, 0.55F);
    std::shared_ptr<Material> reflective =
        Material::CreateStandard({0.95F, 0.95F, 0.95F, 1.0F}, 0.2F, 0.8F);
    std::shared_ptr<Material> rubber =
        Material::CreateStandard({0.06F, 0.06F, 0.07F, 1.0F}, 0.0F, 0.2F);
    std::shared_ptr<Material> barrierRed =
        Material::CreateStandard({0.78F, 0.1F, 0.08F, 1.0F}, 0.0F, 0.45F);
    std::shared_ptr<Material> barrierWhite =
        Material::CreateStandard({0.92F, 0.92F, 0.9F, 1.0F}, 0.0F, 0.45F);
    std::shared_ptr<Material> concrete =
        Material::CreateStandard({0.58F, 0.44F, 0.36F, 1.0F}, 0.0F, 0.1F);
    std::shared_ptr<Material> wallCap =
        Material::CreateStandard({0.32F, 0.31F, 0.3F, 1.0F}, 0.0F, 0.15F);
    std::shared_ptr<Material> kerbStone =
        Material::CreateStandard({0.7F, 0.69F, 0.66F, 1.0F}, 0.0F, 0.1F);
    std::shared_ptr<Material> postGrey =
        Material::CreateStandard({0.35F, 0.36F, 0.38F, 1.0F}, 0.6F, 0.5F);
    std::shared_ptr<Material> glass =
        Material::CreateStandard({0.05F, 0.07F, 0.1F, 1.0F}, 0.2F, 0.9F);

    static std::shared_ptr<Material> Unlit(const Color& color) {
        auto material = std::make_shared<Material>(Material::ShaderKind::Unlit);
        material->SetColor("_Color", color);
        return material;
    }
};

GameObject& AddModel(const std::string& name, Mesh mesh, std::shared_ptr<Material> material,
                     const Vector3& position, Transform& parent, bool castShadows = true) {
    GameObject& object = GameObject::Create(name, &parent);
    object.transform().SetLocalPosition(position);
    object.AddComponent<velmora::MeshFilter>().SetSharedMesh(
        std::make_shared<const Mesh>(std::move(mesh)));
    auto& renderer = object.AddComponent<velmora::MeshRenderer>();
    renderer.SetSharedMaterial(std::move(material));
    renderer.castShadows = castShadows;
    return object;
}

// An object on the ground at the box's centre, turned to its yaw.
GameObject& Placed(const std::string& name, const OrientedBox& box, Transform& parent,
                   float extraYaw = 0.0F) {
    GameObject& object = GameObject::Create(name, &parent);
    object.transform().SetLocalPositionAndRotation(
        {box.center.x, 0.0F, box.center.y},
        Quaternion::Euler(0.0F, box.yawDegrees + extraYaw, 0.0F));
    return object;
}

velmora::BoxCollider& SolidBox(GameObject& object, const Vector3& size, bool trigger = false) {
    auto& box = object.AddComponent<velmora::BoxCollider>();
    // The object's origin is on the ground, so the box is raised by half its height: a 3 m wall
    // has its centre at 1.5 m and its underside at 0.
    box.SetCenter({0.0F, size.y * 0.5F, 0.0F});
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    return box;
}

Matrix4x4 At(const Vector3& position, float yawRadians = 0.0F) {
    return Matrix4x4::Translate(position) * Matrix4x4::AxisRotation({0.0F, 1.0F, 0.0F}, yawRadians);
}

// A cone's body from `bottomRadius` to `topRadius`, upright from y = 0 to `height`, open ends.
Mesh Frustum(float bottomRadius, float topRadius, float height, int segments) {
    Mesh mesh;
    const float slope = (bottomRadius - topRadius) / height;
    for (int i = 0; i <= segments; ++i) {
        const float angle = 2.0F * PI * static_cast<float>(i) / static_cast<float>(segments);
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const Vector3 normal = Vector3{c, slope, s}.Normalized();
        mesh.positions.push_back({c * bottomRadius, 0.0F, s * bottomRadius});
        mesh.positions.push_back({c * topRadius, height, s * topRadius});
        mesh.normals.push_back(normal);
        mesh.normals.push_back(normal);
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        mesh.uvs.push_back({u, 0.0F});
        mesh.uvs.push_back({u, 1.0F});
    }
    for (int i = 0; i < segments; ++i) {
        const auto a = static_cast<std::uint32_t>(i * 2);
        // Counter-clockwise seen from outside.
        mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    mesh.RecalculateBounds();
    return mesh;
}

// --- Lettering -----------------------------------------------------------------------------

// Stroke glyphs in a box one unit wide and two high; each is a list of polylines.
using Polyline = std::vector<Vector2>;
std::vector<Polyline> Glyph(char letter) {
    switch (letter) {
        case 'P':
            return {{{0, 0}, {0, 2}, {0.7F, 2}, {1, 1.75F}, {1, 1.25F}, {0.7F, 1}, {0, 1}}};
        case '0':
            return {{{0, 0}, {1, 0}, {1, 2}, {0, 2}, {0, 0}}};
        case '1':
            return {{{0.2F, 1.6F}, {0.55F, 2}, {0.55F, 0}}, {{0.15F, 0}, {0.95F, 0}}};
        case '2':
            return {{{0, 2}, {1, 2}, {1, 1}, {0, 1}, {0, 0}, {1, 0}}};
        case '3':
            return {{{0, 2}, {1, 2}, {1, 0}, {0, 0}}, {{0.15F, 1}, {1, 1}}};
        case '4':
            return {{{0, 2}, {0, 1}, {1, 1}}, {{0.8F, 2}, {0.8F, 0}}};
        case '5':
            return {{{1, 2}, {0, 2}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}};
        case '6':
            return {{{1, 2}, {0, 2}, {0, 0}, {1, 0}, {1, 1}, {0, 1}}};
        case '7':
            return {{{0, 2}, {1, 2}, {0.35F, 0}}};
        case '8':
            return {{{0, 0}, {1, 0}, {1, 2}, {0, 2}, {0, 0}}, {{0, 1}, {1, 1}}};
        case '9':
            return {{{0, 0}, {1, 0}, {1, 2}, {0, 2}, {0, 1}, {1, 1}}};
        default:
            return {};
    }
}

// The text painted flat on the ground, centred on the origin, reading along +z. Like road
// markings it is drawn long along the way in, so a driver looking across the ground reads it.
Mesh Lettering(const std::string& text, float letterHeight) {
    constexpr float ELONGATION = 1.8F;
    const float unit = letterHeight * 0.5F;
    const float advance = unit * 1.5F;
    const float width = advance * static_cast<float>(text.size()) - unit * 0.5F;
    Mesh mesh;
    float x = -width * 0.5F;
    for (const char letter : text) {
        for (const Polyline& line : Glyph(letter)) {
            std::vector<Vector3> points;
            for (const Vector2& p : line) {
                // Seen from above with +z up the page and +x to the right: upright for a driver
                // coming from the bay's -z end.
                points.push_back({x + p.x * unit, 0.0F, (p.y - 1.0F) * unit * ELONGATION});
            }
            mesh.Append(MeshBuilder::LineStrip(points, unit * 0.26F, false, PAINT_Y + 0.002F));
        }
        x += advance;
    }
    mesh.RecalculateBounds();
    return mesh;
}

// --- Targets -------------------------------------------------------------------------------

// The guiding arrow hovers over its bay, bobbing and turning.
class TargetArrowMotion final : public velmora::Component {
public:
    float baseHeight = ARROW_HEIGHT_M;
    // The bob is 0.25 m either way, from 2.75 to 3.25 m at the default height, and repeats about
    // every 2.1 seconds; a full turn takes 4 seconds. The whole local position is rewritten each
    // frame, so the arrow's parent has to stand at the bay's centre, and an x or z offset given to
    // the arrow would be lost.
    void Update() override {
        phase_ += velmora::Time::deltaTime();
        transform().SetLocalPosition({0.0F, baseHeight + 0.25F * std::sin(phase_ * 3.0F), 0.0F});
        transform().SetLocalRotation(Quaternion::Euler(0.0F, phase_ * 90.0F, 0.0F));
    }

private:
    float phase_ = 0.0F;
};

Mesh ArrowMesh() {
    // Pointing down, in the XY plane; extruded along Z.
    const std::vector<Vector2> outline = {{-0.36F, 1.8F}, {-0.36F, 0.9F}, {-1.0F, 0.9F},
                                          {0.0F, 0.0F},   {1.0F, 0.9F},   {0.36F, 0.9F},
                                          {0.36F, 1.8F}};
    Mesh arrow = MeshBuilder::ExtrudedProfile(outline, 0.3F, MeshBuilder::Axis::Z);
    // A second blade across the first, so it reads from every side as it turns.
    arrow.Append(MeshBuilder::ExtrudedProfile(outline, 0.3F, MeshBuilder::Axis::Z),
                 Matrix4x4::AxisRotation({0.0F, 1.0F, 0.0F}, PI * 0.5F));
    return arrow;
}

void BuildTarget(const velmora::LevelTarget& target, Transform& root) {
    GameObject& holder = Placed("Target " + std::to_string(target.order), target.bay, root);
    GameObject& park = GameObject::Create("Park Target", &holder.transform());
    auto& parkTarget = park.AddComponent<ParkTarget>();
    const Color orange{parkTarget.defaultColor.r, parkTarget.defaultColor.g,
                       parkTarget.defaultColor.b, 1.0F};
    const auto paint = Palette::Unlit(orange);

    const float hx = target.bay.halfSize.x;
    const float hz = target.bay.halfSize.y;
    const std::vector<Vector3> corners = {
        {-hx, 0.0F, -hz}, {hx, 0.0F, -hz}, {hx, 0.0F, hz}, {-hx, 0.0F, hz}};
    GameObject& outline =
        AddModel("Bay", MeshBuilder::LineStrip(corners, BAY_LINE_WIDTH_M, true, PAINT_Y), paint, {},
                 park.transform(), false);
    parkTarget.parkingArea = outline.GetComponent<velmora::MeshRenderer>();

    const float letterHeight = std::min({1.4F, hx * 1.1F, hz * 0.5F});
    GameObject& lettering = AddModel("Lettering", Lettering(target.lettering, letterHeight), paint,
                                     {}, park.transform(), false);
    parkTarget.parkText = lettering.GetComponent<velmora::MeshRenderer>();

    GameObject& arrow = AddModel("Arrow", ArrowMesh(), Palette::Unlit(orange),
                                 {0.0F, ARROW_HEIGHT_M, 0.0F}, park.transform(), false);
    arrow.AddComponent<TargetArrowMotion>();
    parkTarget.arrow = arrow;

    GameObject& area = GameObject::Create("Trigger Area", &park.transform());
    SolidBox(area, {hx * 2.0F, LevelBuilder::TRIGGER_HEIGHT_M, hz * 2.0F}, true);
    area.AddComponent<ParkingTrigger>();
}

// --- Gates ---------------------------------------------------------------------------------

void BuildGate(const velmora::LevelGate& gate, int number, Transform& root,
               const Palette& palette) {
    // The arm swings about the pivot's local z, lifting for a negative angle when it lies along
    // the pivot's -x: the gate is turned so that the hinge end is its local +x end.
    const bool leftHinge = gate.hinge == velmora::LevelGate::Hinge::Left;
    GameObject& holder =
        Placed("Gate " + std::to_string(number), gate.arm, root, leftHinge ? 180.0F : 0.0F);
    const float length = gate.arm.halfSize.x * 2.0F;
    const float depth = gate.arm.halfSize.y * 2.0F;
    auto& controller = holder.AddComponent<ParkingGateController>();
    controller.finalGateAnlge = gate.finalGateAngle;
    controller.gateAnimationDuration = gate.gateAnimationDuration;
    SolidBox(
        holder,
        {length, LevelBuilder::GATE_TRIGGER_HEIGHT_M, depth + 2.0F * LevelBuilder::GATE_REACH_M},
        true);

    const float hingeX = length * 0.5F;
    AddModel("Post", MeshBuilder::Box({0.3F, 1.2F, 0.3F}), palette.postGrey, {hingeX, 0.6F, 0.0F},
             holder.transform());
    AddModel("Housing", MeshBuilder::RoundedBox({0.45F, 0.4F, 0.45F}, 0.06F, 2),
             palette.barrierWhite, {hingeX, 1.2F, 0.0F}, holder.transform());

    GameObject& barrier = GameObject::Create("Barrier", &holder.transform());
    barrier.transform().SetLocalPosition({hingeX, LevelBuilder::ARM_HEIGHT_M, 0.0F});
    controller.gate = barrier.transform();
    // Red and white bands along the arm.
    const float armLength = std::max(length - 0.2F, 0.5F);
    const int bands = std::max(2, static_cast<int>(armLength / 0.6F));
    const float band = armLength / static_cast<float>(bands);
    Mesh red;
    Mesh white;
    for (int i = 0; i < bands; ++i) {
        const Vector3 centre{-0.1F - band * (static_cast<float>(i) + 0.5F), 0.0F, 0.0F};
        (i % 2 == 0 ? red : white)
            .Append(MeshBuilder::Box({band, ARM_THICKNESS_M, ARM_DEPTH_M}),
                    Matrix4x4::Translate(centre));
    }
    AddModel("ArmRed", std::move(red), palette.barrierRed, {}, barrier.transform());
    AddModel("ArmWhite", std::move(white), palette.barrierWhite, {}, barrier.transform());
    // The arm is solid, on the default layer: running into it counts as a collision like any
    // obstacle. Its body is kinematic so the controller can sweep it with the arm every step.
    auto& armCollider = barrier.AddComponent<velmora::BoxCollider>();
    armCollider.SetCenter({-0.1F - armLength * 0.5F, 0.0F, 0.0F});
    armCollider.SetSize({armLength, ARM_THICKNESS_M, ARM_DEPTH_M});
    barrier.AddComponent<velmora::Rigidbody>().SetIsKinematic(true);
}

// --- Obstacles -----------------------------------------------------------------------------

void BuildCone(GameObject& object, const OrientedBox& footprint, const Palette& palette) {
    const float size = std::max(0.3F, std::min(footprint.halfSize.x, footprint.halfSize.y) * 2.0F);
    const float radius = size * 0.4F;
    AddModel("Base", MeshBuilder::Box({size, 0.04F, size}), palette.coneOrange, {0.0F, 0.02F, 0.0F},
             object.transform());
    Mesh body = Frustum(radius, radius * 0.18F, CONE_HEIGHT_M - 0.04F, 16);
    AddModel("Body", std::move(body), palette.coneOrange, {0.0F, 0.04F, 0.0F}, object.transform());
    const float bandLow = 0.3F;
    const float bandHigh = 0.42F;
    const auto radiusAt = [&](float y) {
        return radius + (radius * 0.18F - radius) * (y / (CONE_HEIGHT_M - 0.04F));
    };
    AddModel(
        "Band",
        Frustum(radiusAt(bandLow) + 0.004F, radiusAt(bandHigh) + 0.004F, bandHigh - bandLow, 16),
        palette.reflective, {0.0F, 0.04F + bandLow, 0.0F}, object.transform());
    SolidBox(object, {size, CONE_HEIGHT_M, size});
}

void BuildBarrier(GameObject& object, const OrientedBox& footprint, const Palette& palette) {
    // A plastic road barrier: alternating red and white blocks along its length on a dark foot. The
    // blocks run along the footprint's longer side, whichever of its axes that is.
    const bool alongRight = footprint.halfSize.x >= footprint.halfSize.y;
    const float length = 2.0F * std::max(footprint.halfSize.x, footprint.halfSize.y);
    const float depth = 2.0F * std::min(footprint.halfSize.x, footprint.halfSize.y);
    GameObject& model = GameObject::Create("Model", &object.transform());
    model.transform().SetLocalRotation(Quaternion::Euler(0.0F, alongRight ? 0.0F : 90.0F, 0.0F));
    const int blocks = std::max(1, static_cast<int>(length / 1.2F + 0.5F));
    const float block = length / static_cast<float>(blocks);
    Mesh red;
    Mesh white;
    for (int i = 0; i < blocks; ++i) {
        const Vector3 centre{-length * 0.5F + block * (static_cast<float>(i) + 0.5F),
                             BARRIER_HEIGHT_M * 0.55F, 0.0F};
        (i % 2 == 0 ? red : white)
            .Append(MeshBuilder::RoundedBox({block - 0.03F, BARRIER_HEIGHT_M * 0.8F, depth * 0.7F},
                                            0.05F, 2),
                    Matrix4x4::Translate(centre));
    }
    AddModel("Red", std::move(red), palette.barrierRed, {}, model.transform());
    AddModel("White", std::move(white), palette.barrierWhite, {}, model.transform());
    AddModel("Foot", MeshBuilder::Box({length, BARRIER_HEIGHT_M * 0.15F, depth}), palette.rubber,
             {0.0F, BARRIER_HEIGHT_M * 0.075F, 0.0F}, model.transform());
    SolidBox(object, {footprint.halfSize.x * 2.0F, BARRIER_HEIGHT_M, footprint.halfSize.y * 2.0F});
}

void BuildWall(GameObject& object, const OrientedBox& footprint, const Palette& palette) {
    // The body fills the lower 2.88 m and the cap the last 0.12 m. The cap sticks out 3 cm on each
    // side for looks; the collider keeps to the footprint.
    const Vector3 size{footprint.halfSize.x * 2.0F, WALL_HEIGHT_M, footprint.halfSize.y * 2.0F};
    AddModel("Wall", MeshBuilder::Box({size.x, size.y - 0.12F, size.z}), palette.concrete,
             {0.0F, (size.y - 0.12F) * 0.5F, 0.0F}, object.transform());
    AddModel("Cap", MeshBuilder::Box({size.x + 0.06F, 0.12F, size.z + 0.06F}), palette.wallCap,
             {0.0F, size.y - 0.06F, 0.0F}, object.transform());
    SolidBox(object, size);
}

void BuildKerb(GameObject& object, const OrientedBox& footprint, const Palette& palette) {
    // Has to be the same layer as the one CollisionEnter in GameSceneManager leaves out. The kerb
    // is still solid, but bumping it doesn't count against the player.
    object.layer = LevelBuilder::NO_COLLISION_LAYER;
    const Vector3 size{footprint.halfSize.x * 2.0F, KERB_HEIGHT_M, footprint.halfSize.y * 2.0F};
    AddModel("Kerb", MeshBuilder::RoundedBox({size.x, size.y, size.z}, 0.03F, 1), palette.kerbStone,
             {0.0F, size.y * 0.5F, 0.0F}, object.transform(), false);
    SolidBox(object, size);
}

const std::array<Color, 6> CAR_PAINTS = {{{0.72F, 0.08F, 0.08F, 1.0F},
                                          {0.1F, 0.22F, 0.55F, 1.0F},
                                          {0.85F, 0.85F, 0.83F, 1.0F},
                                          {0.12F, 0.12F, 0.13F, 1.0F},
                                          {0.55F, 0.57F, 0.6F, 1.0F},
                                          {0.16F, 0.38F, 0.22F, 1.0F}}};

// The catalogue car's body, wheels and mirrors, standing still: the template is built under a
// holder that never wakes, its visible parts are moved onto the parked car, and the rest (the
// physics, the controller) is thrown away with the holder.
bool AddCatalogueCarModel(GameObject& object, int carId, const Color& paint) {
    GameObject& holder = GameObject::Create("Template", &object.transform());
    holder.SetActive(false);
    GameObject* car =
        GameObject::Instantiate(AllVehicles::GetVehiclePath(carId), &holder.transform());
    if (car == nullptr) {
        velmora::Object::Destroy(holder);
        return false;
    }
    for (const char* part : {"Exterior", "Wheels", "Mirrors", "GroundShadow"}) {
        if (Transform* found = car->transform().Find(part)) {
            found->SetParent(&object.transform(), false);
        }
    }
    if (Transform* body = object.transform().Find("Exterior/Body")) {
        if (auto* renderer = body->gameObject().GetComponent<velmora::MeshRenderer>();
            renderer && renderer->sharedMaterial()) {
            renderer->sharedMaterial()->SetColor("_Color", paint);
        }
    }
    velmora::Object::Destroy(holder);
    return true;
}

// A plain car body of the footprint's size: a lower body, a glass cabin and four wheels.
void AddPlainCarModel(GameObject& object, float width, float length, const Color& paint,
                      const Palette& palette) {
    const auto body = Material::CreateStandard(paint, 0.4F, 0.8F);
    AddModel("Body", MeshBuilder::RoundedBox({width, 0.7F, length}, 0.12F, 2), body,
             {0.0F, 0.62F, 0.0F}, object.transform());
    AddModel("Cabin", MeshBuilder::RoundedBox({width * 0.86F, 0.5F, length * 0.5F}, 0.1F, 2),
             palette.glass, {0.0F, 1.2F, -length * 0.05F}, object.transform());
    Mesh wheels;
    const float radius = 0.33F;
    for (const float x : {-1.0F, 1.0F}) {
        for (const float z : {-1.0F, 1.0F}) {
            wheels.Append(
                MeshBuilder::Cylinder(radius, 0.22F, 18),
                Matrix4x4::Translate({x * (width * 0.5F - 0.1F), radius, z * length * 0.32F}) *
                    Matrix4x4::AxisRotation({0.0F, 0.0F, 1.0F}, PI * 0.5F));
        }
    }
    AddModel("Wheels", std::move(wheels), palette.rubber, {}, object.transform());
}

void BuildParkedCar(GameObject& object, const LevelObstacle& obstacle, int number,
                    const Palette& palette, Mesh& markings) {
    const OrientedBox& footprint = obstacle.footprint;
    const bool alongForward = footprint.halfSize.y >= footprint.halfSize.x;
    const float length = 2.0F * std::max(footprint.halfSize.x, footprint.halfSize.y);
    const float width = 2.0F * std::min(footprint.halfSize.x, footprint.halfSize.y);
    // The model's length lies along its own z; every other car faces the other way.
    GameObject& model = GameObject::Create("Model", &object.transform());
    const float yaw = (alongForward ? 0.0F : 90.0F) + (number % 2 == 0 ? 180.0F : 0.0F);
    model.transform().SetLocalRotation(Quaternion::Euler(0.0F, yaw, 0.0F));
    const Color& paint = CAR_PAINTS[static_cast<std::size_t>(number) % CAR_PAINTS.size()];

    float height = PLAIN_CAR_HEIGHT_M;
    bool built = false;
    if (obstacle.carId) {
        const AllVehicles::AllVehiclesDatas& record = AllVehicles::GetVehicleByID(*obstacle.carId);
        if (record.physics.heightM > 0.0F) {
            height = record.physics.heightM;
        }
        built = AddCatalogueCarModel(model, *obstacle.carId, paint);
    }
    if (!built) {
        AddPlainCarModel(model, width, length, paint, palette);
    }
    SolidBox(object, {footprint.halfSize.x * 2.0F, height, footprint.halfSize.y * 2.0F});

    // The painted lines of the car's bay along its long sides.
    const float yawRadians = footprint.yawDegrees * PI / 180.0F;
    const float side = width * 0.5F + 0.3F;
    const float half = length * 0.5F + 0.2F;
    for (const float s : {-1.0F, 1.0F}) {
        const std::vector<Vector3> line =
            alongForward ? std::vector<Vector3>{{s * side, 0.0F, -half}, {s * side, 0.0F, half}}
                         : std::vector<Vector3>{{-half, 0.0F, s * side}, {half, 0.0F, s * side}};
        markings.Append(MeshBuilder::LineStrip(line, 0.12F, false, PAINT_Y),
                        At({footprint.center.x, 0.0F, footprint.center.y}, yawRadians));
    }
}

// Obstacles, the lot and its markings never move: the renderer may merge them.
void MarkStatic(GameObject& object) {
    for (velmora::MeshRenderer* renderer :
         object.GetComponentsInChildren<velmora::MeshRenderer>(true)) {
        renderer->isStatic = true;
    }
}

std::string ObstacleName(LevelObstacle::Kind kind) {
    switch (kind) {
        case LevelObstacle::Kind::Cone:
            return "Cone";
        case LevelObstacle::Kind::Barrier:
            return "Barrier";
        case LevelObstacle::Kind::Wall:
            return "Wall";
        case LevelObstacle::Kind::ParkedCar:
            return "Parked Car";
        case LevelObstacle::Kind::Kerb:
            return "Kerb";
    }
    return "Obstacle";
}

}  // namespace

// --- The level -----------------------------------------------------------------------------

GameObject& LevelBuilder::Build(const LevelDescription& level, const std::string& rootName,
                                Transform* parent) {
    const Palette palette;
    GameObject& root = GameObject::Create(rootName, parent);
    Transform& tree = root.transform();

    // The targets first, in play order: the game walks the direct children in order.
    for (const velmora::LevelTarget& target : level.targets) {
        BuildTarget(target, tree);
    }

    GameObject& start = GameObject::Create("Vehicle Start Position", &tree);
    if (!level.starts.empty()) {
        const velmora::LevelStart& at = level.starts.front();
        start.transform().SetLocalPositionAndRotation(
            {at.position.x, START_HEIGHT_M, at.position.y},
            Quaternion::Euler(0.0F, at.headingDegrees, 0.0F));
    }

    int gateNumber = 0;
    for (const velmora::LevelGate& gate : level.gates) {
        BuildGate(gate, ++gateNumber, tree, palette);
    }

    std::array<int, 5> numbers{};
    Mesh markings;
    for (const LevelObstacle& obstacle : level.obstacles) {
        const int number = ++numbers[static_cast<std::size_t>(obstacle.kind)];
        GameObject& object = Placed(ObstacleName(obstacle.kind) + " " + std::to_string(number),
                                    obstacle.footprint, tree);
        switch (obstacle.kind) {
            case LevelObstacle::Kind::Cone:
                BuildCone(object, obstacle.footprint, palette);
                break;
            case LevelObstacle::Kind::Barrier:
                BuildBarrier(object, obstacle.footprint, palette);
                break;
            case LevelObstacle::Kind::Wall:
                BuildWall(object, obstacle.footprint, palette);
                break;
            case LevelObstacle::Kind::ParkedCar:
                BuildParkedCar(object, obstacle, number, palette, markings);
                break;
            case LevelObstacle::Kind::Kerb:
                BuildKerb(object, obstacle.footprint, palette);
                break;
        }
        MarkStatic(object);
    }

    MarkStatic(AddModel("Lot", MeshBuilder::Plane({level.widthM, level.heightM}, 4, 4),
                        palette.asphalt, {0.0F, LOT_SURFACE_Y, 0.0F}, tree, false));
    if (markings.VertexCount() > 0) {
        markings.RecalculateBounds();
        MarkStatic(AddModel("Markings", std::move(markings), palette.whitePaint, {}, tree, false));
    }
    return root;
}

// --- Registration --------------------------------------------------------------------------

void LevelBuilder::RegisterLevels() {
    for (int type = 1; type <= 4; ++type) {
        for (int number = 1; number <= 24; ++number) {
            const std::string address = velmora::LevelContent::LevelAddress(type, number);
            const auto file = velmora::LevelContent::LevelFileForAddress(address);
            if (!file) {
                continue;
            }
            const std::string rootName = "Level (" + std::to_string(number) + ")";
            velmora::AssetLoader::RegisterInstance(
                address, [path = *file, rootName](Transform* parent) -> GameObject& {
                    const velmora::LevelContentResult read =
                        velmora::LevelContent::Load(velmora::Application::contentPath() / path);
                    for (const std::string& error : read.errors) {
                        velmora::Log::Warning("LevelBuilder | Build | " + error);
                    }
                    if (!read.level) {
                        throw std::runtime_error("the level file \"" + path +
                                                 "\" could not be read");
                    }
                    return Build(*read.level, rootName, parent);
                });
        }
    }
}
