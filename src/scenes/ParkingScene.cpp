// Building the parking scene around the selected career level.
//
// Sections: surroundings, the level's status view, script state, the scene.
#include "scenes/ParkingScene.h"

#include <algorithm>  // std::clamp, std::min
#include <cstdint>    // std::uint32_t
#include <memory>     // std::make_shared
#include <string>
#include <string_view>
#include <vector>

#include "career/CareerProgress.h"
#include "career/DrivingView.h"
#include "career/GameResultManager.h"
#include "career/GameSceneManager.h"
#include "career/LevelBuilder.h"
#include "career/ParkTarget.h"
#include "career/ParkTargetPointer.h"
#include "career/ParkingGuideUi.h"
#include "career/ParkingManager.h"
#include "career/ParkingProgressUi.h"
#include "meta/GameSettingsMenu.h"
#include "platform/content/LevelContent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/ScriptState.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewDescription.h"
#include "platform/ui/ViewLibrary.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleSceneRegistry.h"
#include "scenes/InterfaceSounds.h"
#include "scenes/SceneModels.h"
#include "ui/ViewKit.h"

namespace velmora::scenes {

namespace {

using QUARVEN::UISystem::Upper;

// Builds a parking level from the outside in. BuildParkingScene reads the selected mode and level,
// takes the lot's size from the level's map and lays pavement, street, props and buildings outward
// from its half extents. Props and buildings draw from one shared Dice, so the order of those
// calls shapes the city. The camera, driving view and managers follow, joined by references
// assigned after each is created. ParkingSceneState reads the managers through callbacks and
// passes button clicks on to GameSceneManager.
constexpr float DEFAULT_LOT_M = 100.0F;
constexpr float PAVEMENT_M = 5.0F;
constexpr float ROAD_M = 11.0F;
constexpr float GROUND_M = 700.0F;

// --- Surroundings --------------------------------------------------------------------------

// A small deterministic generator, so the city looks the same on every run and seed.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : state_(seed) {}
    float Next() {
        // Unsigned arithmetic wraps modulo 2^32 by definition, so one seed gives the same sequence
        // on every platform.
        state_ = state_ * 1664525U + 1013904223U;
        // Dropping the low 8 bits leaves 24, which a float holds exactly. The result runs from 0
        // to 16777215/16777216, so it never reaches 1.
        return static_cast<float>(state_ >> 8) / static_cast<float>(1U << 24);
    }
    // Advances the state by one step, so adding or removing a call shifts the draws that come
    // after it.
    float Range(float low, float high) { return low + (high - low) * Next(); }

private:
    std::uint32_t state_;
};

std::shared_ptr<Material> Standard(const Color& color, float metallic, float gloss) {
    return Material::CreateStandard({color.r, color.g, color.b, color.a}, metallic, gloss);
}

void BuildSky() {
    SetUpDaylight({.zenith = {0.24F, 0.45F, 0.8F, 1.0F},
                   .horizon = {0.76F, 0.82F, 0.9F, 1.0F},
                   .fogStartMetres = 70.0F,
                   .fogEndMetres = 260.0F,
                   .ambient = {0.4F, 0.41F, 0.45F, 1.0F},
                   .sunEulerDegrees = {52.0F, 135.0F, 0.0F},
                   .sunShadowStrength = 0.75F});
}

// The ground under everything: contact with it never counts as a collision.
void BuildGround() {
    GameObject& ground = AddModel("Ground", MeshBuilder::Plane({GROUND_M, GROUND_M}, 8, 8),
                                  Standard({0.33F, 0.34F, 0.33F, 1.0F}, 0.0F, 0.1F), {});
    ground.layer = LevelBuilder::NO_COLLISION_LAYER;
    auto& floor = ground.AddComponent<BoxCollider>();
    // The box is 1 m thick and centred half a metre down, so its top face lies at y = 0, level
    // with the visible plane.
    floor.SetCenter({0.0F, -0.5F, 0.0F});
    floor.SetSize({GROUND_M, 1.0F, GROUND_M});
}

// The pavement round the lot and the street round the pavement, with its lane markings.
void BuildStreets(float halfWidth, float halfDepth) {
    const float pavedX = halfWidth + PAVEMENT_M;
    const float pavedZ = halfDepth + PAVEMENT_M;
    AddModel("Pavement", MeshBuilder::Plane({pavedX * 2.0F, pavedZ * 2.0F}),
             Standard({0.56F, 0.55F, 0.52F, 1.0F}, 0.0F, 0.1F), {0.0F, 0.002F, 0.0F});
    const float roadX = pavedX + ROAD_M;
    Mesh road;
    road.Append(MeshBuilder::Plane({roadX * 2.0F, ROAD_M}),
                Matrix4x4::Translate({0.0F, 0.0F, pavedZ + ROAD_M * 0.5F}));
    road.Append(MeshBuilder::Plane({roadX * 2.0F, ROAD_M}),
                Matrix4x4::Translate({0.0F, 0.0F, -pavedZ - ROAD_M * 0.5F}));
    road.Append(MeshBuilder::Plane({ROAD_M, pavedZ * 2.0F}),
                Matrix4x4::Translate({pavedX + ROAD_M * 0.5F, 0.0F, 0.0F}));
    road.Append(MeshBuilder::Plane({ROAD_M, pavedZ * 2.0F}),
                Matrix4x4::Translate({-pavedX - ROAD_M * 0.5F, 0.0F, 0.0F}));
    road.RecalculateBounds();
    AddModel("Road", std::move(road), Standard({0.16F, 0.165F, 0.17F, 1.0F}, 0.0F, 0.2F),
             {0.0F, 0.003F, 0.0F});

    // Dashed centre lines.
    Mesh dashes;
    const float midX = pavedX + ROAD_M * 0.5F;
    const float midZ = pavedZ + ROAD_M * 0.5F;
    for (float x = -roadX + 2.0F; x < roadX - 2.0F; x += 6.0F) {
        for (const float z : {midZ, -midZ}) {
            dashes.Append(
                MeshBuilder::LineStrip({{x, 0.0F, z}, {x + 3.0F, 0.0F, z}}, 0.15F, false, 0.006F));
        }
    }
    for (float z = -pavedZ + 2.0F; z < pavedZ - 2.0F; z += 6.0F) {
        for (const float x : {midX, -midX}) {
            dashes.Append(
                MeshBuilder::LineStrip({{x, 0.0F, z}, {x, 0.0F, z + 3.0F}}, 0.15F, false, 0.006F));
        }
    }
    dashes.RecalculateBounds();
    auto paint = std::make_shared<Material>(Material::ShaderKind::Unlit);
    paint->SetColor("_Color", {0.9F, 0.86F, 0.6F, 1.0F});
    AddModel("Lane Markings", std::move(dashes), paint, {});
}

// Trees and street lamps along the pavement, each with a slim collider.
void BuildStreetProps(float halfWidth, float halfDepth, Dice& dice) {
    Mesh trunks;
    Mesh crowns;
    Mesh poles;
    Mesh heads;
    GameObject& props = GameObject::Create("Street Props");
    const float x0 = halfWidth + PAVEMENT_M * 0.55F;
    const float z0 = halfDepth + PAVEMENT_M * 0.55F;
    std::vector<Vector3> spots;
    for (float x = -x0; x <= x0; x += 9.0F) {
        spots.push_back({x, 0.0F, z0});
        spots.push_back({x, 0.0F, -z0});
    }
    for (float z = -z0 + 9.0F; z < z0; z += 9.0F) {
        spots.push_back({x0, 0.0F, z});
        spots.push_back({-x0, 0.0F, z});
    }
    int index = 0;
    for (const Vector3& at : spots) {
        const bool lamp = index++ % 2 == 0;
        GameObject& stem = GameObject::Create(lamp ? "Lamp" : "Tree", &props.transform());
        stem.transform().SetLocalPosition(at);
        auto& box = stem.AddComponent<BoxCollider>();
        box.SetCenter({0.0F, 1.5F, 0.0F});
        box.SetSize({0.35F, 3.0F, 0.35F});
        if (lamp) {
            poles.Append(MeshBuilder::Cylinder(0.08F, 6.0F, 10),
                         Matrix4x4::Translate({at.x, 3.0F, at.z}));
            heads.Append(MeshBuilder::RoundedBox({0.5F, 0.18F, 0.9F}, 0.06F, 2),
                         Matrix4x4::Translate({at.x, 6.05F, at.z}));
        } else {
            const float size = dice.Range(2.4F, 3.4F);
            trunks.Append(MeshBuilder::Cylinder(0.16F, 2.6F, 10),
                          Matrix4x4::Translate({at.x, 1.3F, at.z}));
            crowns.Append(MeshBuilder::RoundedBox({size, size * 1.1F, size}, size * 0.45F, 3),
                          Matrix4x4::Translate({at.x, 2.4F + size * 0.5F, at.z}));
        }
    }
    for (Mesh* mesh : {&trunks, &crowns, &poles, &heads}) {
        mesh->RecalculateBounds();
    }
    AddModel("Trunks", std::move(trunks), Standard({0.32F, 0.22F, 0.14F, 1.0F}, 0.0F, 0.1F), {},
             &props.transform());
    AddModel("Crowns", std::move(crowns), Standard({0.22F, 0.42F, 0.18F, 1.0F}, 0.0F, 0.15F), {},
             &props.transform());
    AddModel("Poles", std::move(poles), Standard({0.3F, 0.31F, 0.33F, 1.0F}, 0.7F, 0.5F), {},
             &props.transform());
    AddModel("Lamp Heads", std::move(heads), Standard({0.85F, 0.84F, 0.78F, 1.0F}, 0.1F, 0.7F), {},
             &props.transform());
}

// City blocks beyond the street: rows of buildings of mixed height with bands of windows.
void BuildBuildings(float halfWidth, float halfDepth, Dice& dice) {
    const std::vector<Color> facades = {{0.78F, 0.72F, 0.62F, 1.0F}, {0.62F, 0.36F, 0.28F, 1.0F},
                                        {0.82F, 0.82F, 0.8F, 1.0F},  {0.45F, 0.5F, 0.56F, 1.0F},
                                        {0.7F, 0.6F, 0.45F, 1.0F},   {0.55F, 0.55F, 0.52F, 1.0F}};
    std::vector<Mesh> walls(facades.size());
    Mesh windows;
    const float bandX = halfWidth + PAVEMENT_M + ROAD_M + 3.0F;
    const float bandZ = halfDepth + PAVEMENT_M + ROAD_M + 3.0F;
    GameObject& city = GameObject::Create("Buildings");

    const auto addBuilding = [&](float x, float z, float along, float across, bool facingZ) {
        const float width = facingZ ? along : across;
        const float depth = facingZ ? across : along;
        const float height = dice.Range(9.0F, 34.0F);
        const auto style =
            static_cast<std::size_t>(dice.Next() * static_cast<float>(facades.size())) %
            facades.size();
        walls[style].Append(MeshBuilder::Box({width, height, depth}),
                            Matrix4x4::Translate({x, height * 0.5F, z}));
        // Window bands on the faces turned to the street.
        for (float y = 3.2F; y < height - 1.5F; y += 3.2F) {
            if (facingZ) {
                const float face = z > 0.0F ? z - depth * 0.5F - 0.02F : z + depth * 0.5F + 0.02F;
                windows.Append(MeshBuilder::Box({width * 0.86F, 1.4F, 0.04F}),
                               Matrix4x4::Translate({x, y, face}));
            } else {
                const float face = x > 0.0F ? x - width * 0.5F - 0.02F : x + width * 0.5F + 0.02F;
                windows.Append(MeshBuilder::Box({0.04F, 1.4F, depth * 0.86F}),
                               Matrix4x4::Translate({face, y, z}));
            }
        }
        GameObject& block = GameObject::Create("Building", &city.transform());
        block.transform().SetLocalPosition({x, 0.0F, z});
        auto& box = block.AddComponent<BoxCollider>();
        box.SetCenter({0.0F, height * 0.5F, 0.0F});
        box.SetSize({width, height, depth});
    };
    for (const float side : {-1.0F, 1.0F}) {
        for (float x = -bandX - 10.0F; x < bandX + 10.0F;) {
            const float along = dice.Range(10.0F, 18.0F);
            const float across = dice.Range(12.0F, 18.0F);
            addBuilding(x + along * 0.5F, side * (bandZ + across * 0.5F), along, across, true);
            x += along + 0.6F;
        }
        for (float z = -bandZ; z < bandZ;) {
            const float along = dice.Range(10.0F, 18.0F);
            const float across = dice.Range(12.0F, 18.0F);
            addBuilding(side * (bandX + across * 0.5F), z + along * 0.5F,
                        std::min(along, bandZ - z), across, false);
            z += along + 0.6F;
        }
    }
    for (std::size_t i = 0; i < walls.size(); ++i) {
        if (walls[i].VertexCount() > 0) {
            walls[i].RecalculateBounds();
            AddModel("Facades", std::move(walls[i]), Standard(facades[i], 0.0F, 0.1F), {},
                     &city.transform());
        }
    }
    windows.RecalculateBounds();
    AddModel("Windows", std::move(windows), Standard({0.12F, 0.17F, 0.24F, 1.0F}, 0.4F, 0.85F), {},
             &city.transform());
}

// --- The level's status view ---------------------------------------------------------------

constexpr std::string_view STATUS_VIEW = "DrivingStatus";

// The clock and the collision counter at the top left of the driving view, each under its
// caption, below a line naming the mode and the level; they go with the view when it is hidden.
void BuildStatusView(GameSceneManager& manager, Transform& drivingView, std::int32_t mode,
                     std::int32_t level) {
    GameObject* status = ui::ViewLibrary::Instantiate(STATUS_VIEW, &drivingView);
    const auto description = ui::ViewLibrary::Load(STATUS_VIEW);
    if (status == nullptr || description == nullptr) {
        return;
    }
    ui::ViewBinding view(*status, *description);
    Ref<ui::Text> caption;
    view.Bind("Time", manager.timeBackgroundImage)
        .Bind("Time Text", manager.timeText)
        .Bind("Crashes", manager.crashBackgroundImage)
        .Bind("Crashes Text", manager.crashesText)
        .Bind("Level Caption", caption);
    if (manager.timeText) {
        const std::int32_t shown =
            std::clamp<std::int32_t>(level, 0, GameSceneManager::LAST_LEVEL_INDEX);
        manager.timeText->SetText(GameSceneManager::FormatClock(
            mode == GameSceneManager::TIME_MODE
                ? GameSceneManager::TIME_MODE_LEVEL_DURATION[static_cast<std::size_t>(shown)]
                : 0));
    }
    if (manager.crashesText) {
        manager.crashesText->SetText("0/" + std::to_string(GameSceneManager::COLLISIONS_SHOWN_OF));
    }
    if (caption) {
        caption->SetText(Upper(CareerProgress::ModeTitleTerm(mode)) + "  \xC2\xB7  " +
                         Upper("Level") + " " + std::to_string(level + 1));
    }
}

// --- Script state --------------------------------------------------------------------------

// Publishes the level's readings for the script driver and keeps the driving view's settings
// button bound to the level's settings menu.
class ParkingSceneState final : public Component {
public:
    // BuildParkingScene assigns these after adding the component. Awake reads none of them
    // directly, but Start does, so they must be set before Start runs.
    Ref<GameSceneManager> level;
    Ref<ParkingManager> parking;
    Ref<ui::Button> settingsButton;
    Ref<ui::Button> mirrorsButton;

    void Awake() override {
        const Ref<ParkingSceneState> self(this);
        fields_.push_back(ScriptState::Publish("activeTarget", [self]() -> ScriptState::Value {
            // 1-based; after the last bay it stays on the last one.
            if (!self || !self->parking) {
                return 0.0;
            }
            const auto count = static_cast<int>(self->parking->Targets.size());
            return static_cast<double>(std::min(self->parking->currentTarget + 1, count));
        }));
        fields_.push_back(ScriptState::Publish("targets", [self]() -> ScriptState::Value {
            return self && self->parking ? static_cast<double>(self->parking->Targets.size()) : 0.0;
        }));
        fields_.push_back(ScriptState::Publish("parkSeconds", [self]() -> ScriptState::Value {
            // How long all four wheels have been in the active bay without a break.
            const ParkTarget* target =
                self && self->parking ? self->parking->currentParkTarget.get() : nullptr;
            return target != nullptr ? static_cast<double>(target->timeInsideTrigger) : 0.0;
        }));
        fields_.push_back(ScriptState::Publish("time", [self]() -> ScriptState::Value {
            return self && self->level ? static_cast<double>(self->level->timeCounter) : 0.0;
        }));
        fields_.push_back(ScriptState::Publish("collisions", [self]() -> ScriptState::Value {
            return self && self->level ? static_cast<double>(self->level->collisionCount) : 0.0;
        }));
        fields_.push_back(ScriptState::Publish("result", [self]() -> ScriptState::Value {
            if (!self || !self->level || !self->level->Outcome()) {
                return std::string("playing");
            }
            return std::string(*self->level->Outcome() ? "won" : "failed");
        }));
    }

    void Start() override {
        // The click handlers hold their own copy of the reference and check it at each click, so
        // they do not depend on this component.
        const Ref<GameSceneManager> manager = level;
        // Both buttons stay unset when the driving view is missing, and then nothing is
        // subscribed.
        if (settingsButton) {
            settingsClick_ = settingsButton->onClick.Subscribe([manager] {
                if (manager) {
                    manager->OpenSettingsMenu();
                }
            });
        }
        if (mirrorsButton) {
            mirrorsButton->gameObject().SetActive(true);
            mirrorsClick_ = mirrorsButton->onClick.Subscribe([manager] {
                if (manager) {
                    manager->MirrorsClicked();
                }
            });
        }
    }

private:
    // The tokens and subscriptions are members so that they last as long as the component does.
    std::vector<ScriptState::Token> fields_;
    Event<>::Subscription settingsClick_;
    Event<>::Subscription mirrorsClick_;
};

// The lot's size from the selected level's map, for placing the city around it.
Vector2 LotSize(std::int32_t mode, std::int32_t level) {
    const auto file =
        LevelContent::LevelFileForAddress(LevelContent::LevelAddress(mode + 1, level + 1));
    if (file) {
        const LevelContentResult read = LevelContent::Load(Application::contentPath() / *file);
        if (read.level) {
            return {read.level->widthM, read.level->heightM};
        }
    }
    return {DEFAULT_LOT_M, DEFAULT_LOT_M};
}

}  // namespace

// --- The scene -----------------------------------------------------------------------------

void BuildParkingScene() {
    PlaceInterfaceSounds();
    LevelBuilder::RegisterLevels();
    const std::int32_t mode = CareerProgress::SelectedType();
    const std::int32_t level = CareerProgress::SelectedLevel();

    BuildSky();
    BuildGround();
    const Vector2 lot = LotSize(mode, level);
    Dice dice(0x5EED0002U);
    BuildStreets(lot.x * 0.5F, lot.y * 0.5F);
    BuildStreetProps(lot.x * 0.5F, lot.y * 0.5F, dice);
    BuildBuildings(lot.x * 0.5F, lot.y * 0.5F, dice);

    VehicleSceneRegistry& registry = VehicleSceneRegistry::GetOrCreate();
    GameObject& eye = GameObject::Create("Main Camera");
    eye.tag = Camera::MAIN_CAMERA_TAG;
    Camera& camera = eye.AddComponent<Camera>();
    camera.fieldOfView = 55.0F;
    camera.farClipPlane = 400.0F;
    // Over the lot until the car arrives and the camera takes it.
    eye.transform().SetPosition({0.0F, 18.0F, -lot.y * 0.5F - 8.0F});
    eye.transform().LookAt(Vector3{0.0F, 0.0F, 0.0F});
    auto& chase = eye.AddComponent<VehicleCamera>();
    registry.RegisterPlayerCamera(&chase);

    GameObject* drivingView = GameObject::Instantiate(std::string(DrivingView::TEMPLATE_PATH));
    GameSettingsMenu& settings =
        GameSettingsMenu::Build(nullptr, GameSettingsMenu::CAREER_SCENE_NUMBER, drivingView);
    GameResultManager& result = GameResultManager::Build(nullptr);

    GameObject& managers = GameObject::Create("GameSceneManager");
    auto& manager = managers.AddComponent<GameSceneManager>();
    manager.SettingsMenuCanvas = settings.SettingsMenuCanvas;
    manager.gameResultCanvas = result.gameObject().GetComponent<ui::Canvas>();
    result.gameSceneManager = manager;
    auto& state = managers.AddComponent<ParkingSceneState>();
    state.level = manager;
    if (drivingView != nullptr) {
        manager.MainUIGO = *drivingView;
        if (Transform* cameraButton = drivingView->transform().Find("CameraButton")) {
            manager.CameraChangerButton = cameraButton->gameObject();
        }
        BuildStatusView(manager, drivingView->transform(), mode, level);
        if (auto* view = drivingView->GetComponent<DrivingView>()) {
            state.settingsButton = view->settingsButton;
            state.mirrorsButton = view->mirrorsButton;
        }
    } else {
        Log::Error("ParkingScene | BuildParkingScene | no driving view template");
    }

    GameObject& parkingObject = GameObject::Create("ParkingManager");
    auto& parking = parkingObject.AddComponent<ParkingManager>();
    parking.gameSceneManager = manager;
    state.parking = parking;
    if (drivingView != nullptr) {
        ParkingProgressUi::Build(drivingView->transform()).parking = parking;
        ParkingGuideUi::Build(drivingView->transform(), mode, level).parking = parking;
        ParkTargetPointer::Build(drivingView->transform()).parking = parking;
    }
}

}  // namespace velmora::scenes
