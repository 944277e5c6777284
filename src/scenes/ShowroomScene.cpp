// The showroom: a lit car-like model on a turntable with chrome, matte and painted objects around
// it, on a ground plane under a sky, with fog, a sun that casts shadows, headlights and a camera
// orbiting slowly. It exists to look at what the renderer does (`velmora --scene showroom`).
#include "scenes/ShowroomScene.h"

#include <cmath>   // std::cos, std::sin
#include <memory>  // std::make_shared
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"
#include "scenes/SceneModels.h"

namespace velmora::scenes {

namespace {

// Circles the camera around a point at a fixed height, always looking at it.
class ShowroomOrbit final : public Component {
public:
    Vector3 target{0.0F, 0.8F, 0.0F};
    float radius = 9.0F;
    float height = 2.6F;
    float degreesPerSecond = 12.0F;
    float angleDegrees = 160.0F;

    void Awake() override { Place(); }
    void Update() override {
        angleDegrees += degreesPerSecond * Time::deltaTime();
        Place();
    }

private:
    void Place() {
        const float angle = angleDegrees * Mathf::Deg2Rad;
        transform().SetPosition(
            target + Vector3{std::sin(angle) * radius, height, -std::cos(angle) * radius});
        transform().LookAt(target);
    }
};

void AddCar(const std::shared_ptr<Material>& paint) {
    GameObject& car = GameObject::Create("Car");
    car.transform().SetLocalPosition({0.0F, 0.2F, 0.0F});
    car.transform().SetLocalEulerAngles({0.0F, -25.0F, 0.0F});
    // The side outline in (z, y), front at +z, extruded across the car's width.
    const std::vector<Vector2> side = {{-2.2F, 0.35F}, {2.2F, 0.35F}, {2.2F, 0.8F},
                                       {1.2F, 0.95F},  {0.5F, 1.45F}, {-1.1F, 1.45F},
                                       {-1.9F, 1.0F},  {-2.2F, 0.95F}};
    AddModel("Body", MeshBuilder::ExtrudedProfile(side, 1.8F, MeshBuilder::Axis::X), paint, {},
             &car.transform());
    const auto glass = Material::CreateStandard({0.05F, 0.07F, 0.09F, 1.0F}, 0.0F, 0.95F);
    const std::vector<Vector2> window = {
        {-1.0F, 1.02F}, {0.45F, 1.02F}, {0.42F, 1.38F}, {-0.95F, 1.38F}};
    AddModel("Windows", MeshBuilder::ExtrudedProfile(window, 1.84F, MeshBuilder::Axis::X), glass,
             {}, &car.transform());
    const auto rubber = Material::CreateStandard({0.04F, 0.04F, 0.04F, 1.0F}, 0.0F, 0.2F);
    const auto chrome = Material::CreateStandard({0.9F, 0.9F, 0.92F, 1.0F}, 1.0F, 0.92F);
    for (const float x : {-0.92F, 0.92F}) {
        for (const float z : {-1.35F, 1.35F}) {
            GameObject& wheel = AddModel("Wheel", MeshBuilder::Cylinder(0.38F, 0.28F, 28), rubber,
                                         {x, 0.38F, z}, &car.transform());
            wheel.transform().SetLocalEulerAngles({0.0F, 0.0F, 90.0F});
            AddModel("Hub", MeshBuilder::Cylinder(0.22F, 0.3F, 20), chrome, {}, &wheel.transform());
        }
        // Headlights are spot lights looking ahead of the car.
        GameObject& headlight = GameObject::Create("Headlight", &car.transform());
        headlight.transform().SetLocalPosition({x * 0.8F, 0.7F, 2.25F});
        headlight.transform().SetLocalEulerAngles({8.0F, 0.0F, 0.0F});
        Light& beam = headlight.AddComponent<Light>();
        beam.type = Light::Type::Spot;
        beam.color = {1.0F, 0.95F, 0.8F, 1.0F};
        beam.intensity = 3.0F;
        beam.range = 12.0F;
        beam.spotAngle = 60.0F;
        beam.innerSpotAngle = 35.0F;
    }
}

}  // namespace

void BuildShowroomScene() {
    // Everything the renderer can show, so the best quality.
    Application::SetQualityLevel(2);
    SetUpDaylight({.zenith = {0.22F, 0.42F, 0.78F, 1.0F},
                   .horizon = {0.74F, 0.80F, 0.88F, 1.0F},
                   .fogStartMetres = 12.0F,
                   .fogEndMetres = 45.0F,
                   .ambient = {0.34F, 0.36F, 0.40F, 1.0F},
                   .sunEulerDegrees = {42.0F, 205.0F, 0.0F},
                   .sunShadowStrength = 0.85F});

    AddModel("Ground", MeshBuilder::Plane({400.0F, 400.0F}),
             Material::CreateStandard({0.45F, 0.46F, 0.44F, 1.0F}, 0.0F, 0.15F), {});
    AddModel("Turntable", MeshBuilder::Cylinder(3.2F, 0.2F, 48),
             Material::CreateStandard({0.12F, 0.12F, 0.13F, 1.0F}, 0.2F, 0.7F), {0.0F, 0.1F, 0.0F});
    AddCar(Material::CreateStandard({0.72F, 0.05F, 0.04F, 1.0F}, 0.35F, 0.85F));
    AddModel("ChromeBall", MeshBuilder::RoundedBox({1.6F, 1.6F, 1.6F}, 0.8F, 12),
             Material::CreateStandard({0.92F, 0.92F, 0.94F, 1.0F}, 1.0F, 0.95F),
             {-4.5F, 0.8F, 0.5F});
    AddModel("ClayBlock", MeshBuilder::RoundedBox({1.4F, 1.4F, 1.4F}, 0.12F),
             Material::CreateStandard({0.80F, 0.52F, 0.32F, 1.0F}, 0.0F, 0.08F),
             {4.4F, 0.7F, -1.0F});
    AddModel("PaintedPillar", MeshBuilder::Cylinder(0.55F, 2.4F, 32),
             Material::CreateStandard({0.08F, 0.28F, 0.75F, 1.0F}, 0.3F, 0.8F),
             {-3.0F, 1.2F, -6.0F});

    GameObject& eye = GameObject::Create("Main Camera");
    eye.tag = Camera::MAIN_CAMERA_TAG;
    Camera& camera = eye.AddComponent<Camera>();
    camera.fieldOfView = 50.0F;
    camera.farClipPlane = 300.0F;
    eye.AddComponent<ShowroomOrbit>();
}

}  // namespace velmora::scenes
