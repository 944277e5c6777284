// The car stand: turntable, light rig and backdrop, and the "stand" development scene.
#include "scenes/CarStand.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneRegistry.h"
#include "scenes/DriveScene.h"
#include "scenes/SceneModels.h"

namespace velmora::scenes {

namespace {

// Builds a display stand from simple meshes and poses a car and the main camera on it. Build makes
// the turntable, rig, backdrop and lamps under one root; Show then looks the turntable up by its
// object path, so Build has to run first for the car to be tied to it. The turntable component
// holds a speed and a car and turns both until Show sets the speed to zero. BuildStandScene joins
// these steps: it builds the drive scene, which calls Build and registers a car, then hands that
// car to Show.
constexpr float TURNTABLE_RADIUS = 3.4F;
constexpr float RIG_HALF_SIZE = 5.5F;
constexpr float RIG_HEIGHT = 5.0F;
// The camera, relative to the car's own axes: ahead and to the left, a little above the roof.
constexpr Vector3 CAMERA_OFFSET{-4.1F, 1.45F, 4.9F};
constexpr float CAMERA_AIM_HEIGHT = 0.55F;

GameObject* FindTurntable() {
    // The path repeats the names given in Build, the root and its child. If either is renamed
    // there, this finds nothing and Show skips the turntable.
    return GameObject::Find("CarStand/Turntable");
}

void AddSpot(const char* name, const Vector3& position, Transform& rig, float intensity) {
    GameObject& lamp =
        AddModel(name, MeshBuilder::RoundedBox({0.35F, 0.35F, 0.45F}, 0.06F, 2),
                 Material::CreateStandard({0.1F, 0.1F, 0.11F, 1.0F}, 0.6F, 0.6F), position, &rig);
    // The lamp's position is relative to the rig but the aim point is in world space, so the rig
    // must already stand at CENTER when a lamp is added.
    lamp.transform().LookAt(CarStand::CENTER + Vector3{0.0F, 0.6F, 0.0F});
    Light& light = lamp.AddComponent<Light>();
    light.type = Light::Type::Spot;
    light.color = {1.0F, 0.97F, 0.92F, 1.0F};
    light.intensity = intensity;
    light.range = 16.0F;
    light.spotAngle = 62.0F;
    light.innerSpotAngle = 34.0F;
}

}  // namespace

void CarStandTurntable::Update() {
    if (degreesPerSecond == 0.0F) {
        return;
    }
    // Scaled by frame time, so 8 degrees a second gives a full turn in 45 seconds at any frame
    // rate.
    const float degrees = degreesPerSecond * Time::deltaTime();
    transform().Rotate(Vector3::Up, degrees, Space::World);
    // The car turns by the same angle about the turntable's axis, so it keeps its place on the
    // disc. With no car held, the disc turns alone.
    if (Transform* held = car.get()) {
        held->RotateAround(transform().position(), Vector3::Up, degrees);
    }
}

void CarStand::Build() {
    GameObject& stand = GameObject::Create("CarStand");
    const auto steel = Material::CreateStandard({0.16F, 0.16F, 0.17F, 1.0F}, 0.9F, 0.55F);

    GameObject& turntable =
        AddModel("Turntable", MeshBuilder::Cylinder(TURNTABLE_RADIUS, CENTER.y, 64),
                 Material::CreateStandard({0.10F, 0.10F, 0.11F, 1.0F}, 0.3F, 0.8F),
                 {CENTER.x, CENTER.y * 0.5F, CENTER.z}, &stand.transform());
    auto& top = turntable.AddComponent<BoxCollider>();
    // The square's side is 3.4 * 1.4 = 4.76, which puts its corners about 3.37 from the middle,
    // just inside the disc's radius of 3.4.
    top.SetSize({TURNTABLE_RADIUS * 1.4F, CENTER.y, TURNTABLE_RADIUS * 1.4F});
    // A lit band round the turntable's edge.
    auto glow = Material::CreateStandard({0.75F, 0.85F, 1.0F, 1.0F}, 0.0F, 0.9F);
    glow->SetColor("_EmissionColor", {0.55F, 0.7F, 1.0F, 1.0F});
    // The band's centre is 0.07 above the disc's, so it spans heights 0.16 to 0.20, just below the
    // top at 0.22. The extra 0.02 of radius keeps it outside the disc's side.
    AddModel("TurntableBand", MeshBuilder::Cylinder(TURNTABLE_RADIUS + 0.02F, 0.04F, 64, false),
             glow, {0.0F, CENTER.y * 0.5F - 0.04F, 0.0F}, &turntable.transform());
    turntable.AddComponent<CarStandTurntable>().degreesPerSecond = 8.0F;

    // The rig: four posts and a frame overhead carrying the lamps, and a backdrop behind (on the
    // far side from a camera in front of the shown car).
    GameObject& rig = GameObject::Create("LightRig", &stand.transform());
    rig.transform().SetLocalPosition({CENTER.x, 0.0F, CENTER.z});
    for (const float x : {-RIG_HALF_SIZE, RIG_HALF_SIZE}) {
        for (const float z : {-RIG_HALF_SIZE, RIG_HALF_SIZE}) {
            AddModel("Post", MeshBuilder::Box({0.16F, RIG_HEIGHT, 0.16F}), steel,
                     {x, RIG_HEIGHT * 0.5F, z}, &rig.transform());
        }
        AddModel("Beam", MeshBuilder::Box({0.14F, 0.14F, RIG_HALF_SIZE * 2.0F}), steel,
                 {x, RIG_HEIGHT, 0.0F}, &rig.transform());
    }
    for (const float z : {-RIG_HALF_SIZE, RIG_HALF_SIZE}) {
        AddModel("Beam", MeshBuilder::Box({RIG_HALF_SIZE * 2.0F, 0.14F, 0.14F}), steel,
                 {0.0F, RIG_HEIGHT, z}, &rig.transform());
    }
    constexpr float BACKDROP_HEIGHT = RIG_HEIGHT + 3.0F;
    AddModel("Backdrop", MeshBuilder::Box({RIG_HALF_SIZE * 5.0F, BACKDROP_HEIGHT, 0.2F}),
             Material::CreateStandard({0.20F, 0.21F, 0.23F, 1.0F}, 0.0F, 0.2F),
             {0.0F, BACKDROP_HEIGHT * 0.5F, -RIG_HALF_SIZE - 1.2F}, &rig.transform());
    AddSpot("KeyLight", {-RIG_HALF_SIZE, RIG_HEIGHT - 0.3F, RIG_HALF_SIZE}, rig.transform(), 3.0F);
    AddSpot("FillLight", {RIG_HALF_SIZE, RIG_HEIGHT - 0.3F, RIG_HALF_SIZE}, rig.transform(), 1.8F);
    AddSpot("RimLight", {0.0F, RIG_HEIGHT - 0.3F, -RIG_HALF_SIZE}, rig.transform(), 2.4F);
}

void CarStand::Show(VehicleController& car) {
    const Quaternion heading = Quaternion::Euler(0.0F, CAR_HEADING, 0.0F);
    // A hair above the top so the shadow's ray starts outside the turntable.
    car.Transport(CENTER + Vector3{0.0F, 0.005F, 0.0F}, heading);
    if (Rigidbody* body = car.rigidbody()) {
        body->SetEnabled(false);
    }
    // The shown car stands still for the camera; the turntable would carry it if it turned.
    GameObject* turntable = FindTurntable();
    if (auto* turning =
            turntable != nullptr ? turntable->GetComponent<CarStandTurntable>() : nullptr) {
        turning->degreesPerSecond = 0.0F;
        // The car is recorded although the speed is now zero: giving the turntable a speed again
        // later turns the car with it.
        turning->car = car.transform();
    }
    GameObject* eye = GameObject::FindWithTag(Camera::MAIN_CAMERA_TAG);
    if (eye == nullptr) {
        Log::Warning("CarStand | Show | no main camera to look at the stand");
        return;
    }
    if (auto* chase = eye->GetComponent<VehicleCamera>()) {
        // Switched off before the camera is placed below, so the chase component does not compete
        // for its position.
        chase->SetEnabled(false);
    }
    if (auto* camera = eye->GetComponent<Camera>()) {
        camera->fieldOfView = 40.0F;
    }
    const Vector3 target = CENTER + Vector3{0.0F, CAMERA_AIM_HEIGHT, 0.0F};
    // The offset is turned by the car's heading, so the view of the car stays the same if
    // CAR_HEADING changes. At heading 0 the camera stands at (-4.1, 1.67, -53.1).
    eye->transform().SetPosition(CENTER + heading * CAMERA_OFFSET);
    eye->transform().LookAt(target);
}

void BuildStandScene() {
    BuildDriveScene();
    // The stand is looked at, not driven: the driving view is put away.
    if (GameObject* view = GameObject::Find("DrivingView")) {
        view->SetActive(false);
    }
    VehicleSceneRegistry* registry = VehicleSceneRegistry::Instance();
    VehicleController* car = registry != nullptr ? registry->activePlayerVehicle() : nullptr;
    if (car == nullptr) {
        Log::Error("CarStand | BuildStandScene | no car to show");
        return;
    }
    CarStand::Show(*car);
}

}  // namespace velmora::scenes
