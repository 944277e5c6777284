// The test drive: a flat tarmac lot with painted parking bays, rows of cones and a concrete wall,
// a sun and a sky, the chosen car at the start, a chase camera behind it and the driving view
// with its on-screen controls.
#include "scenes/DriveScene.h"

#include <memory>  // std::make_shared
#include <string>
#include <vector>

#include "career/DrivingView.h"
#include "core/PreferenceKeys.h"
#include "garage/AllVehicles.h"
#include "garage/VehicleCustomizationController.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleMobileControls.h"
#include "platform/vehicle/VehicleSceneRegistry.h"
#include "platform/vehicle/VehicleSettings.h"
#include "scenes/CarStand.h"
#include "scenes/SceneModels.h"

namespace velmora::scenes {

// Assembles a drivable test lot around one spawned car. BuildDriveScene lays out the sky, lot and
// car stand, spawns the car, makes the tagged main camera with its chase component, enters both in
// the vehicle registry and adds the driving view last. The car to spawn comes from carID, which is
// read during the build and so must be set before it; when empty, the player's selected vehicle is
// used. The registry and the camera tag are also how the car stand finds this car and camera
// afterwards.
std::optional<std::int32_t> DriveSceneSettings::carID;

namespace {

// The lot is centred on the origin and reaches 80 m each way, which leaves room for the wall at z
// = 60 and the car stand at z = -58.
constexpr float LOT_SIZE_M = 160.0F;
constexpr float BAY_WIDTH_M = 2.6F;
constexpr float BAY_DEPTH_M = 5.2F;
constexpr int BAYS_PER_ROW = 10;
constexpr float WALL_Z_M = 60.0F;

void BuildSky() {
    SetUpDaylight({.zenith = {0.20F, 0.40F, 0.78F, 1.0F},
                   .horizon = {0.72F, 0.80F, 0.90F, 1.0F},
                   .fogStartMetres = 40.0F,
                   .fogEndMetres = 140.0F,
                   .ambient = {0.36F, 0.38F, 0.42F, 1.0F},
                   .sunEulerDegrees = {48.0F, 210.0F, 0.0F},
                   .sunShadowStrength = 0.8F});
}

void BuildLot() {
    GameObject& ground =
        AddModel("Ground", MeshBuilder::Plane({LOT_SIZE_M, LOT_SIZE_M}, 8, 8),
                 Material::CreateStandard({0.27F, 0.28F, 0.29F, 1.0F}, 0.0F, 0.2F), {});
    auto& floor = ground.AddComponent<BoxCollider>();
    floor.SetCenter({0.0F, -0.5F, 0.0F});
    floor.SetSize({LOT_SIZE_M, 1.0F, LOT_SIZE_M});

    // Two facing rows of bays to the car's left, the lines as painted ribbons.
    const auto paint = Material::CreateStandard({0.92F, 0.92F, 0.88F, 1.0F}, 0.0F, 0.3F);
    const float rowStartZ = 10.0F;
    for (const float side : {-1.0F, 1.0F}) {
        const float frontX = -8.0F + side * BAY_DEPTH_M * 0.5F - BAY_DEPTH_M * 0.5F;
        const float backX = frontX + side * BAY_DEPTH_M;
        for (int bay = 0; bay <= BAYS_PER_ROW; ++bay) {
            const float z = rowStartZ + static_cast<float>(bay) * BAY_WIDTH_M;
            AddModel("BayLine",
                     MeshBuilder::LineStrip({{frontX, 0.0F, z}, {backX, 0.0F, z}}, 0.12F), paint,
                     {});
        }
        const float endZ = rowStartZ + static_cast<float>(BAYS_PER_ROW) * BAY_WIDTH_M;
        AddModel("BayLine",
                 MeshBuilder::LineStrip({{backX, 0.0F, rowStartZ}, {backX, 0.0F, endZ}}, 0.12F),
                 paint, {});
    }

    // A slalom of cones ahead and to the right.
    const auto cone = Material::CreateStandard({0.95F, 0.38F, 0.05F, 1.0F}, 0.0F, 0.5F);
    for (int i = 0; i < 8; ++i) {
        GameObject& marker = AddModel("Cone", MeshBuilder::Cylinder(0.16F, 0.7F, 12), cone,
                                      {8.0F, 0.35F, 12.0F + static_cast<float>(i) * 5.0F});
        auto& box = marker.AddComponent<BoxCollider>();
        box.SetSize({0.32F, 0.7F, 0.32F});
    }

    GameObject& wall = AddModel("Wall", MeshBuilder::Box({40.0F, 1.5F, 0.4F}),
                                Material::CreateStandard({0.62F, 0.61F, 0.58F, 1.0F}, 0.0F, 0.1F),
                                {0.0F, 0.75F, WALL_Z_M});
    auto& wallBox = wall.AddComponent<BoxCollider>();
    wallBox.SetSize({40.0F, 1.5F, 0.4F});
}

VehicleController* SpawnCar() {
    const AllVehicles::AllVehiclesDatas& record =
        DriveSceneSettings::carID ? AllVehicles::GetVehicleByID(*DriveSceneSettings::carID)
                                  : AllVehicles::GetPlayerSelectedVehicle();
    GameObject* car = GameObject::Instantiate(AllVehicles::GetVehiclePath(record.vehicleID));
    if (car == nullptr) {
        Log::Error("DriveScene | SpawnCar | no car template for vehicle " +
                   std::to_string(record.vehicleID));
        return nullptr;
    }
    car->transform().SetPosition({0.0F, 0.05F, 0.0F});
    if (auto* customization = car->GetComponent<VehicleCustomizationController>()) {
        customization->SetID(record.vehicleID);
    }
    return car->GetComponent<VehicleController>();
}

// The driving view, its controls driving beside the keyboard and game controller as on a phone,
// in the stored steering method and pedal (this scene has no settings menu to apply them); its
// mirrors button shows and hides the car's mirror views, hidden at the start as in a level.
void AddDrivingView(VehicleController* vehicle) {
    VehicleSettings& settings = VehicleSettings::Instance();
    settings.SetMobileControllerEnabled(true);
    PreferenceStore& store = PreferenceStore::Current();
    const auto type = store.GetInt(PreferenceKeys::DRIVING_CONTROLLER_TYPE,
                                   PreferenceDefaults::DRIVING_CONTROLLER_TYPE);
    using Kind = VehicleSettings::MobileController;
    // Any stored value other than 1 or 2 selects the steering wheel, so an unknown setting still
    // gives a working choice.
    settings.SetMobileController(type == 1   ? Kind::TouchScreen
                                 : type == 2 ? Kind::Gyro
                                             : Kind::SteeringWheel);
    GameObject* view = GameObject::Instantiate(std::string(DrivingView::TEMPLATE_PATH));
    if (view == nullptr) {
        Log::Error("DriveScene | AddDrivingView | no driving view template");
        return;
    }
    const bool gradual = store.GetInt(PreferenceKeys::DRIVING_CONTROLLER_PEDAL_TYPE,
                                      PreferenceDefaults::DRIVING_CONTROLLER_PEDAL_TYPE) == 0;
    if (auto* controls = view->GetComponentInChildren<VehicleMobileControls>()) {
        // The two pedals are alternatives: a stored pedal type of 0 shows the gradual one, any
        // other value the plain one, and the other pedal is hidden.
        controls->gradualGasPedal->gameObject().SetActive(gradual);
        controls->gasPedal->gameObject().SetActive(!gradual);
    }
    Transform* mirrors = vehicle != nullptr ? vehicle->transform().Find("Mirrors") : nullptr;
    auto* drivingView = view->GetComponent<DrivingView>();
    // The mirrors button is wired up only when the car has a child named Mirrors and the view has
    // the button. Otherwise both are left as their templates made them.
    if (mirrors != nullptr && drivingView != nullptr && drivingView->mirrorsButton) {
        mirrors->gameObject().SetActive(false);
        drivingView->mirrorsButton->gameObject().SetActive(true);
        const Ref<GameObject> shown(mirrors->gameObject());
        // The handler holds a Ref and tests it at each click, so a click after the mirrors are
        // gone does nothing.
        drivingView->mirrorsButton->onClick.Add([shown] {
            if (shown) {
                shown->SetActive(!shown->activeSelf());
            }
        });
    }
}

}  // namespace

void BuildDriveScene() {
    Application::SetQualityLevel(2);
    BuildSky();
    BuildLot();
    CarStand::Build();

    VehicleSceneRegistry& registry = VehicleSceneRegistry::GetOrCreate();
    VehicleController* vehicle = SpawnCar();

    GameObject& eye = GameObject::Create("Main Camera");
    // CarStand::Show finds the camera by this tag.
    eye.tag = Camera::MAIN_CAMERA_TAG;
    Camera& camera = eye.AddComponent<Camera>();
    camera.fieldOfView = 55.0F;
    camera.farClipPlane = 300.0F;
    eye.transform().SetPosition({0.0F, 2.5F, -6.0F});
    auto& chase = eye.AddComponent<VehicleCamera>();
    chase.SetTarget(vehicle);
    // BuildStandScene later asks the registry for the active player vehicle, so the car has to be
    // registered within this build.
    registry.RegisterPlayerVehicle(vehicle);
    registry.RegisterPlayerCamera(&chase);

    AddDrivingView(vehicle);
}

}  // namespace velmora::scenes
