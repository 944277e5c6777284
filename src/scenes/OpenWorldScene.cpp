// Building the open world's scene.
//
// Sections: dashboard pictures, the map's picture, script state, the driving interface, the scene.
#include "scenes/OpenWorldScene.h"

#include <memory>
#include <string>
#include <vector>

#include "career/DrivingView.h"
#include "core/GameManager.h"
#include "core/GameModeSelection.h"
#include "core/PreferenceKeys.h"
#include "core/StaticVariables.h"
#include "meta/GameSettingsMenu.h"
#include "multiplayer/CarLookController.h"
#include "multiplayer/ChatScreenManager.h"
#include "multiplayer/RoomCarFitting.h"
#include "multiplayer/RoomPlayersManager.h"
#include "openworld/DashboardButtonsController.h"
#include "openworld/GameController.h"
#include "openworld/MapManager.h"
#include "openworld/TunnelGatesManager.h"
#include "openworld/TunnelReverbZone.h"
#include "openworld/UIMapManager.h"
#include "openworld/WorldBuilder.h"
#include "openworld/WorldDescription.h"
#include "platform/audio/AudioReverbZone.h"
#include "platform/net/NetworkObjects.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/ScriptState.h"
#include "platform/runtime/Transform.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DrawnSprites.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigatorMap.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewDescription.h"
#include "platform/ui/ViewLibrary.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleControlSprites.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleMobileControls.h"
#include "platform/vehicle/VehicleSceneRegistry.h"
#include "platform/vehicle/VehicleSettings.h"
#include "scenes/InterfaceSounds.h"
#include "scenes/SceneModels.h"

namespace velmora::scenes {

namespace {

// --- Dashboard pictures --------------------------------------------------------------------

struct DashboardSprites {
    std::shared_ptr<const ui::Sprite> engineOn;
    std::shared_ptr<const ui::Sprite> engineOff;
    std::shared_ptr<const ui::Sprite> lightsOff;
    std::shared_ptr<const ui::Sprite> lightsLow;
    std::shared_ptr<const ui::Sprite> lightsHigh;
    std::shared_ptr<const ui::Sprite> respawn;
};

// The same picture with its coverage scaled: the "off" look of a white icon.
std::shared_ptr<const ui::Sprite> Dimmed(const std::string& name, const ui::Sprite& sprite,
                                         float alpha) {
    auto image = std::make_shared<velmora::Image>(*sprite.pixels);
    for (std::size_t i = 3; i < image->pixels.size(); i += 4) {
        image->pixels[i] = static_cast<std::uint8_t>(static_cast<float>(image->pixels[i]) * alpha);
    }
    return ui::Sprite::Create(name, std::move(image));
}

const DashboardSprites& Sprites() {
    static const DashboardSprites sprites = [] {
        DashboardSprites made;
        // The power symbol: a ring open at the top with a bar through the gap.
        auto power = ui::Sprite::Create(
            "WorldEngineOn", ui::DrawnSprites::DrawDistance(128, [](Vector2 p) {
                return ui::sdf::Union(ui::sdf::Arc(p, {0.0F, -0.08F}, 0.62F, 0.11F, -240.0F, 60.0F),
                                      ui::sdf::Segment(p, {0.0F, 0.02F}, {0.0F, 0.78F}, 0.11F));
            }));
        made.engineOn = power;
        made.engineOff = Dimmed("WorldEngineOff", *power, 0.45F);
        // A circling arrow: put back on the road.
        made.respawn = ui::Sprite::Create(
            "WorldRespawn", ui::DrawnSprites::DrawDistance(128, [](Vector2 p) {
                const float ring = ui::sdf::Arc(p, {0.0F, 0.0F}, 0.58F, 0.1F, 40.0F, 330.0F);
                const float head =
                    ui::sdf::Polygon(p, {{0.22F, 0.52F}, {0.82F, 0.62F}, {0.52F, 0.06F}});
                return ui::sdf::Union(ring, head);
            }));
        auto low = VehicleControlSprites::Get(VehicleControlSprites::Kind::Headlights);
        auto high = VehicleControlSprites::Get(VehicleControlSprites::Kind::HighBeam);
        made.lightsLow = low;
        made.lightsHigh = high;
        made.lightsOff = Dimmed("WorldHeadlightsOff", *low, 0.4F);
        return made;
    }();
    return sprites;
}

void OfferDashboardSprites() {
    const DashboardSprites& s = Sprites();
    Resources::Register<ui::Sprite>("UI/Sprites/WorldEngineOn", s.engineOn);
    Resources::Register<ui::Sprite>("UI/Sprites/WorldEngineOff", s.engineOff);
    Resources::Register<ui::Sprite>("UI/Sprites/WorldHeadlightsOff", s.lightsOff);
    Resources::Register<ui::Sprite>("UI/Sprites/WorldRespawn", s.respawn);
    VehicleControlSprites::Offer();
}

// --- The map's picture ---------------------------------------------------------------------

ui::NavigatorMapArea Area(const OrientedBox& box, Color colour) {
    const auto corners = box.Corners();
    return {{corners[0], corners[1], corners[2], corners[3]}, colour};
}

ui::NavigatorMapDefinition MapOf(const WorldDescription& world) {
    ui::NavigatorMapDefinition map;
    map.worldMin = {-world.widthM * 0.5F, -world.heightM * 0.5F};
    map.worldSize = {world.widthM, world.heightM};
    // Sharp enough for the navigator's zoom on a phone, a few megabytes of picture.
    map.pixelsPerMetre = 0.6F;
    map.background = {0.2F, 0.3F, 0.2F, 1.0F};
    for (const WorldRegion& region : world.regions) {
        if (region.index == 0) {
            map.areas.push_back(Area(region.area, {0.27F, 0.29F, 0.3F, 1.0F}));
        }
    }
    for (const WorldBlock& ridge : world.ridges) {
        map.areas.push_back(Area(ridge.footprint, {0.36F, 0.4F, 0.28F, 1.0F}));
    }
    for (const WorldSquare& square : world.squares) {
        const bool green = square.kind == "park" || square.kind == "green";
        map.areas.push_back(Area(square.area, green ? Color{0.3F, 0.5F, 0.26F, 1.0F}
                                                    : Color{0.45F, 0.45F, 0.48F, 1.0F}));
    }
    for (const WorldBlock& building : world.buildings) {
        map.areas.push_back(Area(building.footprint, {0.46F, 0.43F, 0.4F, 1.0F}));
    }
    for (const WorldBlock& house : world.houses) {
        map.areas.push_back(Area(house.footprint, {0.62F, 0.38F, 0.3F, 1.0F}));
    }
    for (const WorldRoad& road : world.roads) {
        map.roads.push_back({road.points, road.widthM + 2.0F,
                             road.kind == WorldRoad::Kind::Tunnel ? Color{0.7F, 0.7F, 0.72F, 1.0F}
                             : road.kind == WorldRoad::Kind::Country
                                 ? Color{0.98F, 0.88F, 0.6F, 1.0F}
                                 : Color{0.97F, 0.97F, 0.95F, 1.0F}});
    }
    return map;
}

// --- Script state --------------------------------------------------------------------------

// Publishes the region and the map for the script driver, shows the region names on the full
// map, and gives the player's car its map arrow when it appears.
class OpenWorldSceneState final : public Component {
public:
    Ref<UIMapManager> mapView;
    Ref<ui::NavigatorMap> map;
    Ref<TunnelReverbZone> reverb;
    Ref<WorldCuller> culler;
    std::vector<Ref<ui::Text>> labels;

    void Awake() override {
        const Ref<OpenWorldSceneState> self(this);
        const auto number = [self](auto read) {
            return [self, read]() -> ScriptState::Value {
                return self ? static_cast<double>(read(*self)) : 0.0;
            };
        };
        fields_.push_back(
            ScriptState::Publish("region", number([](const OpenWorldSceneState&) {
                                     const MapManager* manager = MapManager::Instance();
                                     return manager != nullptr ? manager->activeMapIndex : -1;
                                 })));
        fields_.push_back(ScriptState::Publish("mapState", number([](const OpenWorldSceneState& s) {
                                                   return s.mapView ? s.mapView->mapState : 0;
                                               })));
        fields_.push_back(ScriptState::Publish("mapZoom", number([](const OpenWorldSceneState& s) {
                                                   return s.map ? s.map->contentScale() : 0.0F;
                                               })));
        fields_.push_back(ScriptState::Publish(
            "mapArrowX", number([](const OpenWorldSceneState& s) {
                const ui::RectTransform* arrow = s.map ? s.map->playerArrow() : nullptr;
                return arrow != nullptr && arrow->gameObject().activeSelf()
                           ? arrow->anchoredPosition().x
                           : 0.0F;
            })));
        fields_.push_back(ScriptState::Publish(
            "mapArrowY", number([](const OpenWorldSceneState& s) {
                const ui::RectTransform* arrow = s.map ? s.map->playerArrow() : nullptr;
                return arrow != nullptr && arrow->gameObject().activeSelf()
                           ? arrow->anchoredPosition().y
                           : 0.0F;
            })));
        fields_.push_back(
            ScriptState::Publish("tunnelReverb", number([](const OpenWorldSceneState& s) {
                                     return s.reverb && s.reverb->lastValue ? 1 : 0;
                                 })));
        fields_.push_back(
            ScriptState::Publish("detailTiles", number([](const OpenWorldSceneState& s) {
                                     return s.culler ? s.culler->activeTiles() : 0;
                                 })));
        spawned_ = GameController::onVehicleSpawned.Subscribe([](Transform& car) {
            // The car's map arrow, unless the car brought its own.
            if (car.gameObject().GetComponent<ui::NavigatorPlayerMarker>() == nullptr) {
                car.gameObject().AddComponent<ui::NavigatorPlayerMarker>();
            }
            // The mirrors start hidden, as in a level; the mirrors button shows them.
            if (Transform* mirrors = car.Find("Mirrors")) {
                mirrors->gameObject().SetActive(false);
            }
        });
    }

    void LateUpdate() override {
        const bool full = mapView && mapView->mapState == UIMapManager::FULL_MAP_STATE;
        for (const Ref<ui::Text>& label : labels) {
            if (label && label->gameObject().activeSelf() != full) {
                label->gameObject().SetActive(full);
            }
        }
    }

private:
    std::vector<ScriptState::Token> fields_;
    Event<Transform&>::Subscription spawned_;
};

// --- The driving interface -----------------------------------------------------------------

Event<>::Subscription OnClick(ui::Button* button, std::function<void()> action) {
    return button != nullptr ? button->onClick.Subscribe(std::move(action))
                             : Event<>::Subscription{};
}

struct Interface {
    GameObject* drivingView = nullptr;
    Ref<GameObject> settingsButton;
};

// The driving view with the stored steering method and pedal, and the open world's dashboard
// in place of the view's own camera and headlights buttons.
Interface BuildDrivingInterface(std::vector<Event<>::Subscription>& clicks) {
    Interface made;
    VehicleSettings& settings = VehicleSettings::Instance();
    settings.SetMobileControllerEnabled(true);
    GameObject* view = GameObject::Instantiate(std::string(DrivingView::TEMPLATE_PATH));
    if (view == nullptr) {
        Log::Error("OpenWorldScene | BuildDrivingInterface | no driving view template");
        return made;
    }
    made.drivingView = view;
    for (const char* replaced : {"CameraButton", "HeadlightsButton"}) {
        if (Transform* button = view->transform().Find(replaced)) {
            button->gameObject().SetActive(false);
        }
    }
    GameSettingsMenu& menu =
        GameSettingsMenu::Build(nullptr, GameSettingsMenu::CAREER_SCENE_NUMBER + 1, view);
    menu.MainUIGO = *view;
    auto* driving = view->GetComponent<DrivingView>();
    if (driving != nullptr && driving->settingsButton) {
        made.settingsButton = driving->settingsButton->gameObject();
        const Ref<GameSettingsMenu> shown(menu);
        const Ref<GameObject> drivingObject(*view);
        clicks.push_back(OnClick(driving->settingsButton.get(), [shown, drivingObject] {
            if (!shown || !shown->SettingsMenuCanvas) {
                return;
            }
            shown->SettingsMenuCanvas->SetEnabled(true);
            shown->SettingsMenuCanvas->gameObject().SetActive(true);
            shown->OpenMenu();
            if (drivingObject) {
                drivingObject->SetActive(false);
            }
        }));
    }

    if (driving != nullptr && driving->mirrorsButton) {
        driving->mirrorsButton->gameObject().SetActive(true);
        clicks.push_back(OnClick(driving->mirrorsButton.get(), [] {
            VehicleSceneRegistry* registry = VehicleSceneRegistry::Instance();
            VehicleController* car =
                registry != nullptr ? registry->activePlayerVehicle() : nullptr;
            if (Transform* mirrors = car != nullptr ? car->transform().Find("Mirrors") : nullptr) {
                mirrors->gameObject().SetActive(!mirrors->gameObject().activeSelf());
            }
        }));
    }

    GameObject* dashboardObject =
        ui::ViewLibrary::Instantiate("WorldDashboard", &view->transform());
    const auto description = ui::ViewLibrary::Load("WorldDashboard");
    if (dashboardObject == nullptr || description == nullptr) {
        Log::Error("OpenWorldScene | BuildDrivingInterface | no dashboard description");
        return made;
    }
    auto& dashboard = dashboardObject->AddComponent<DashboardButtonsController>();
    const DashboardSprites& sprites = Sprites();
    dashboard.engineOnSprite = sprites.engineOn;
    dashboard.engineOffSprite = sprites.engineOff;
    dashboard.headlightsButtonOffSprite = sprites.lightsOff;
    dashboard.headlightsButtonOnLowSprite = sprites.lightsLow;
    dashboard.headlightsButtonOnHighSprite = sprites.lightsHigh;
    Ref<ui::Button> camera;
    Ref<ui::Button> headlights;
    Ref<ui::Button> respawn;
    Ref<ui::Button> engine;
    ui::ViewBinding bind(*dashboardObject, *description);
    bind.Bind("World CameraButton", camera)
        .Bind("World HeadlightsButton", headlights)
        .Bind("World HeadlightsButton/Icon", dashboard.headlightsButtonImage)
        .Bind("RespawnButton", respawn)
        .Bind("EngineButton", engine)
        .Bind("EngineButton/Icon", dashboard.engineButtonImage);
    const Ref<DashboardButtonsController> self(dashboard);
    const auto call = [self](void (DashboardButtonsController::*method)()) {
        return [self, method] {
            if (self) {
                ((*self).*method)();
            }
        };
    };
    clicks.push_back(
        OnClick(camera.get(), call(&DashboardButtonsController::ChangeCameraButtonClicked)));
    clicks.push_back(
        OnClick(headlights.get(), call(&DashboardButtonsController::HeadlihgtsButtonClicked)));
    clicks.push_back(
        OnClick(respawn.get(), call(&DashboardButtonsController::RespawnCarButtonClicked)));
    clicks.push_back(
        OnClick(engine.get(), call(&DashboardButtonsController::EngineStartStopButtonClicked)));
    return made;
}

struct MapInterface {
    Ref<UIMapManager> manager;
    Ref<ui::NavigatorMap> map;
    std::vector<Ref<ui::Text>> labels;
};

MapInterface BuildMapInterface(const WorldDescription& world, const Interface& driving,
                               std::vector<Event<>::Subscription>& clicks) {
    MapInterface made;
    GameObject* root = ui::ViewLibrary::Instantiate("WorldMap", nullptr);
    const auto description = ui::ViewLibrary::Load("WorldMap");
    if (root == nullptr || description == nullptr) {
        Log::Error("OpenWorldScene | BuildMapInterface | no map description");
        return made;
    }
    Ref<ui::Button> navigator;
    Ref<ui::Button> close;
    Ref<ui::Text> city;
    Ref<ui::Text> village;
    Ref<ui::Text> tunnel;
    ui::ViewBinding bind(*root, *description);
    // The manager wakes with its fields set: its object waits inactive until they are.
    root->SetActive(false);
    auto& manager = root->AddComponent<UIMapManager>();
    bind.Bind("MapBackground", manager.mapBackground)
        .Bind("Navigator", navigator)
        .Bind("CloseFullMapButton", manager.closeFullMapButton)
        .Bind("CloseFullMapButton", close)
        .Bind("City Label", city)
        .Bind("Village Label", village)
        .Bind("Tunnel Label", tunnel);
    if (!navigator) {
        return made;
    }
    GameObject& mapObject = navigator->gameObject();
    auto& map = mapObject.AddComponent<ui::NavigatorMap>();
    map.Build(MapOf(world));
    manager.mapMask = mapObject.AddComponent<ui::RectMask2D>();
    manager.map = map;
    if (driving.drivingView != nullptr) {
        manager.mainUI = *driving.drivingView;
    }
    manager.settingsUI = driving.settingsButton;
    // The region names sit on the map's picture, shown on the full map.
    const auto place = [&](const Ref<ui::Text>& label, Vector2 worldAt) {
        if (label && map.iconsParent() != nullptr) {
            label->transform().SetParent(map.iconsParent(), false);
            label->rectTransform().SetAnchors({0.5F, 0.5F}, {0.5F, 0.5F});
            label->rectTransform().SetAnchoredPosition(
                map.WorldToMiniMapPosition({worldAt.x, 0.0F, worldAt.y}));
            made.labels.push_back(label);
        }
    };
    for (const WorldRegion& region : world.regions) {
        place(region.index == 0 ? city : village,
              region.area.center + Vector2{0.0F, region.area.halfSize.y * 0.8F});
    }
    if (world.tunnel) {
        place(tunnel, world.tunnel->tube.footprint.center + Vector2{0.0F, 30.0F});
    }
    const Ref<UIMapManager> self(manager);
    clicks.push_back(OnClick(navigator.get(), [self] {
        if (self) {
            self->MapBackgroundClicked();
        }
    }));
    clicks.push_back(OnClick(close.get(), [self] {
        if (self) {
            self->EnableMiniMap();
        }
    }));
    root->SetActive(true);
    made.manager = manager;
    made.map = map;
    return made;
}

// Holds the interface's button subscriptions for as long as the scene lives.
class ClickHolder final : public Component {
public:
    std::vector<Event<>::Subscription> clicks;
};

// The other players' icons on the navigator map, scaled as the map shows them.
class NavigatorPlayersMap final : public RoomPlayersMap {
public:
    explicit NavigatorPlayersMap(Ref<ui::NavigatorMap> map) : map_(std::move(map)) {}

    Vector2 WorldToMapPosition(const Vector3& world) const override {
        return map_ ? map_->WorldToMiniMapPosition(world) : Vector2{};
    }
    bool IsNavigator() const override { return !map_ || map_->isNavigator(); }
    float IconScale() const override {
        return !map_                 ? 1.0F
               : map_->isNavigator() ? map_->navigatorIconScaling
                                     : map_->mapIconScaling;
    }

private:
    Ref<ui::NavigatorMap> map_;
};

// A room's cars get what they need in a room as they are made (the room's networked objects and
// the own car), and the own car is marked as the player's; the other players go on the map.
class RoomWiring final : public Component {
public:
    std::unique_ptr<NavigatorPlayersMap> playersMap;
    Event<GameObject&, const NetworkView&>::Subscription made;
    Event<Transform&>::Subscription spawned;
};

void WireRoom(NetworkObjects& objects, const Ref<ui::NavigatorMap>& map) {
    auto& wiring = objects.gameObject().AddComponent<RoomWiring>();
    wiring.made = objects.OnObjectMade.Subscribe(
        [](GameObject& car, const NetworkView&) { RoomCarFitting::Fit(car); });
    wiring.spawned = GameController::onVehicleSpawned.Subscribe(
        [](Transform& car) { RoomCarFitting::Fit(car.gameObject()).isPlayerVehicle = true; });
    auto& players = GameObject::Create("Room Players").AddComponent<RoomPlayersManager>();
    wiring.playersMap = std::make_unique<NavigatorPlayersMap>(map);
    players.map = wiring.playersMap.get();
    if (map) {
        players.playersIconsParent = map->iconsParent();
    }
}

// A flat ground and one spawn point, so a world that failed to load still drives.
WorldDescription FallbackWorld() {
    WorldDescription world;
    world.widthM = 400.0F;
    world.heightM = 400.0F;
    WorldRegion region;
    region.name = "City";
    region.area = {{0.0F, 0.0F}, {200.0F, 200.0F}, 0.0F};
    world.regions.push_back(region);
    WorldPoint origin;
    origin.name = "Spawn Point";
    world.spawns.push_back(origin);
    world.respawns.push_back(origin);
    return world;
}

}  // namespace

// --- The scene -----------------------------------------------------------------------------

void BuildOpenWorldScene() {
    // Opened straight from the command line no game manager applies the stored graphics quality.
    if (GameManager::Instance() == nullptr) {
        Application::SetQualityLevel(PreferenceStore::Current().GetInt(
            StaticVariables::GAME_QUALITY_LEVEL, PreferenceDefaults::GAME_QUALITY_LEVEL));
    }
    PlaceInterfaceSounds();
    OfferDashboardSprites();
    WorldDescriptionResult read =
        WorldContent::Load(Application::contentPath() / WorldContent::WORLD_FILE);
    for (const std::string& error : read.errors) {
        Log::Error("OpenWorldScene | BuildOpenWorldScene | " + error);
    }
    const WorldDescription world = read.world ? std::move(*read.world) : FallbackWorld();

    const WorldRegion* start = world.Region(0);
    const WorldRegion fallback = FallbackWorld().regions.front();
    const WorldRegion& light = start != nullptr ? *start : fallback;
    SetUpDaylight({.zenith = light.zenith,
                   .horizon = light.horizon,
                   .fogStartMetres = light.fogStartM,
                   .fogEndMetres = light.fogEndM,
                   .ambient = light.ambient,
                   .sunEulerDegrees = {light.sunPitchDegrees, light.sunYawDegrees, 0.0F},
                   .sunShadowStrength = 0.7F});
    BuiltWorld built = WorldBuilder::Build(world);

    VehicleSceneRegistry& registry = VehicleSceneRegistry::GetOrCreate();
    GameObject& eye = GameObject::Create("Main Camera");
    eye.tag = Camera::MAIN_CAMERA_TAG;
    Camera& camera = eye.AddComponent<Camera>();
    camera.fieldOfView = 58.0F;
    camera.farClipPlane = 650.0F;
    if (!built.spawnPoints.empty() && built.spawnPoints.front()) {
        eye.transform().SetPosition(built.spawnPoints.front()->position() +
                                    Vector3{0.0F, 8.0F, -12.0F});
    }
    registry.RegisterPlayerCamera(&eye.AddComponent<VehicleCamera>());

    NetworkObjects* networkObjects = nullptr;
    if (GameModeSelection::IsMultiplayer()) {
        networkObjects = &GameObject::Create("NetworkObjects").AddComponent<NetworkObjects>();
    }

    GameObject& zones = GameObject::Create("World Zones");
    auto& gates = zones.AddComponent<TunnelGatesManager>();
    gates.cityEnterArea = built.cityGate;
    gates.villageEnterArea = built.villageGate;
    gates.checkRadius = built.gateRadiusM;
    GameObject& reverbObject = GameObject::Create("Tunnel Reverb Zone", &zones.transform());
    reverbObject.SetActive(false);
    auto& reverb = reverbObject.AddComponent<TunnelReverbZone>();
    reverb.audioReverbZone = built.tunnelReverb;
    reverb.checkPoints = built.reverbPoints;
    reverb.checkRadius = built.reverbRadiusM;
    reverbObject.SetActive(true);

    GameObject& mapObject = GameObject::Create("MapManager");
    mapObject.SetActive(false);
    auto& mapManager = mapObject.AddComponent<MapManager>();
    for (const WorldRegionObjects& region : built.regions) {
        const WorldRegion* data = world.Region(region.index);
        MapManager::GameMap map;
        map.mapRegion = region.root;
        map.skybox = region.sky;
        map.respawnPointsManager = region.respawnPoints;
        if (data != nullptr) {
            map.fogColor = data->horizon;
            map.fogStartDistance = data->fogStartM;
            map.fogEndDistance = data->fogEndM;
            map.ambientLight = data->ambient;
        }
        if (region.index >= static_cast<int>(mapManager.mapRegions.size())) {
            mapManager.mapRegions.resize(static_cast<std::size_t>(region.index) + 1);
        }
        mapManager.mapRegions[static_cast<std::size_t>(region.index)] = map;
    }
    mapManager.tunnelGatesManager = gates;
    mapManager.activeMapIndex = 0;
    mapObject.SetActive(true);

    GameObject& holderObject = GameObject::Create("Open World Interface");
    auto& holder = holderObject.AddComponent<ClickHolder>();
    const Interface driving = BuildDrivingInterface(holder.clicks);
    MapInterface mapView = BuildMapInterface(world, driving, holder.clicks);
    if (networkObjects != nullptr) {
        WireRoom(*networkObjects, mapView.map);
    }
    // The room's chat sits on the driving view, so it goes away with it under the menus.
    if (GameModeSelection::IsMultiplayer() && driving.drivingView) {
        ChatScreenManager::Create(driving.drivingView->transform());
    }

    auto& state = holderObject.AddComponent<OpenWorldSceneState>();
    state.mapView = mapView.manager;
    state.map = mapView.map;
    state.reverb = reverb;
    state.culler = built.culler;
    state.labels = mapView.labels;

    GameObject& controllerObject = GameObject::Create("GameController");
    auto& controller = controllerObject.AddComponent<GameController>();
    controller.spawnPositions = built.spawnPoints;
    Log::Info("OpenWorldScene | BuildOpenWorldScene | " + std::to_string(world.roads.size()) +
              " roads, " + std::to_string(static_cast<int>(world.RoadLengthM())) + " m");
}

}  // namespace velmora::scenes
