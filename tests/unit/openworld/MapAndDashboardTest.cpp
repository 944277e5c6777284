// The world map and the dashboard on a shipped car: the respawn on the nearest road point (heading
// kept, levelled, standing still; the first of equally near points), the region skies the tunnel
// gates switch, the headlights' three steps and the engine button following the engine.
#include <gtest/gtest.h>

#include <memory>

#include "openworld/DashboardButtonsController.h"
#include "openworld/MapManager.h"
#include "openworld/RespawnPointsManager.h"
#include "openworld/TunnelGatesManager.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiFactory.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneRegistry.h"
#include "unit/garage/CatalogueScene.h"

namespace {

using velmora::GameObject;
using velmora::Quaternion;
using velmora::Transform;
using velmora::Vector3;
using velmora::VehicleController;

class MapAndDashboardTest : public velmora::testing::CatalogueScene {
protected:
    void SetUp() override {
        CatalogueScene::SetUp();
        Ground();
        car = Spawn(AllVehicles::GetVehicleByID(19), {0.0F, 0.3F, 0.0F});
        ASSERT_NE(car, nullptr);
        velmora::VehicleSceneRegistry::GetOrCreate().RegisterPlayerVehicle(car);
    }

    // A map of two regions with these respawn points in the city; made inactive so that its
    // fields are set when it wakes.
    MapManager& MakeMap(const std::vector<Vector3>& cityPoints) {
        GameObject& object = GameObject::Create("MapManager");
        object.SetActive(false);
        auto& map = object.AddComponent<MapManager>();
        for (int region = 0; region < 2; ++region) {
            GameObject& root = GameObject::Create(region == 0 ? "City" : "Village");
            auto& respawns = root.AddComponent<RespawnPointsManager>();
            for (const Vector3& at : region == 0 ? cityPoints : std::vector<Vector3>{}) {
                GameObject& point = GameObject::Create("Respawn", &root.transform());
                point.transform().SetPosition(at);
                respawns.points.emplace_back(point.transform());
            }
            MapManager::GameMap entry;
            entry.mapRegion = root;
            entry.skybox = std::make_shared<velmora::Material>(velmora::Material::ShaderKind::Sky);
            entry.respawnPointsManager = respawns;
            map.mapRegions.push_back(entry);
        }
        object.SetActive(true);
        return map;
    }

    VehicleController* car = nullptr;
};

TEST_F(MapAndDashboardTest, RespawnKeepsTheHeadingLevelsTheCarAndStopsIt) {
    MapManager& map = MakeMap({{30.0F, 0.4F, 0.0F}, {80.0F, 0.4F, 0.0F}});
    Steps(20);
    // Tilted, turned to 250 degrees and rolling.
    car->Transport({60.0F, 1.0F, 4.0F}, Quaternion::Euler(12.0F, 250.0F, -8.0F));
    car->rigidbody()->SetVelocity({5.0F, 1.0F, -3.0F});
    car->rigidbody()->SetAngularVelocity({0.5F, 1.0F, 0.2F});
    map.ResetPlayerPositionToNearestRoadPoint();
    const Vector3 at = car->transform().position();
    EXPECT_NEAR(at.x, 80.0F, 1e-3F);
    EXPECT_NEAR(at.y, 0.4F, 1e-3F);
    EXPECT_NEAR(
        Quaternion::Angle(car->transform().rotation(), Quaternion::Euler(0.0F, 250.0F, 0.0F)), 0.0F,
        0.1F);
    const Vector3 up = car->transform().up();
    EXPECT_NEAR(up.y, 1.0F, 1e-4F);
    EXPECT_EQ(car->rigidbody()->velocity(), Vector3::Zero);
    EXPECT_EQ(car->rigidbody()->angularVelocity(), Vector3::Zero);
}

TEST_F(MapAndDashboardTest, OfEquallyNearRespawnPointsTheFirstIsUsed) {
    MapManager& map = MakeMap({{-10.0F, 0.4F, 0.0F}, {10.0F, 0.4F, 0.0F}, {0.0F, 0.4F, 10.0F}});
    car->Transport({0.0F, 0.4F, 0.0F}, Quaternion::Identity);
    map.ResetPlayerPositionToNearestRoadPoint();
    EXPECT_NEAR(car->transform().position().x, -10.0F, 1e-3F);
}

TEST_F(MapAndDashboardTest, TheGatesSwitchTheSkyOfTheReportedRegionOnly) {
    auto& gates = GameObject::Create("Gates").AddComponent<TunnelGatesManager>();
    GameObject& object = GameObject::Create("MapManager");
    object.SetActive(false);
    MapManager& map = object.AddComponent<MapManager>();
    map.tunnelGatesManager = gates;
    for (int region = 0; region < 2; ++region) {
        MapManager::GameMap entry;
        entry.skybox = std::make_shared<velmora::Material>(velmora::Material::ShaderKind::Sky);
        entry.fogEndDistance = 300.0F + 100.0F * static_cast<float>(region);
        map.mapRegions.push_back(entry);
    }
    object.SetActive(true);
    EXPECT_EQ(velmora::RenderSettings::skybox, map.mapRegions[0].skybox);
    ASSERT_TRUE(gates.mapEvent);
    gates.mapEvent(1);
    EXPECT_EQ(map.activeMapIndex, 1);
    EXPECT_EQ(velmora::RenderSettings::skybox, map.mapRegions[1].skybox);
    EXPECT_EQ(velmora::RenderSettings::fogEndDistance, 400.0F);
    // A repeat of the active region changes nothing, however the sky was changed since.
    velmora::RenderSettings::skybox = nullptr;
    gates.mapEvent(1);
    EXPECT_EQ(velmora::RenderSettings::skybox, nullptr);
    gates.mapEvent(0);
    EXPECT_EQ(velmora::RenderSettings::skybox, map.mapRegions[0].skybox);
}

class DashboardTest : public MapAndDashboardTest {
protected:
    void SetUp() override {
        MapAndDashboardTest::SetUp();
        GameObject& canvas = GameObject::Create("Canvas");
        auto& lights =
            velmora::ui::UiFactory::CreateImage("Lights", canvas.transform(), {1, 1, 1, 1});
        auto& engine =
            velmora::ui::UiFactory::CreateImage("Engine", canvas.transform(), {1, 1, 1, 1});
        dashboard = &canvas.AddComponent<DashboardButtonsController>();
        dashboard->headlightsButtonImage = lights;
        dashboard->engineButtonImage = engine;
        dashboard->headlightsButtonOffSprite = Named("off");
        dashboard->headlightsButtonOnLowSprite = Named("low");
        dashboard->headlightsButtonOnHighSprite = Named("high");
        dashboard->engineOnSprite = Named("engine on");
        dashboard->engineOffSprite = Named("engine off");
        Steps(1);
    }
    static std::shared_ptr<const velmora::ui::Sprite> Named(const std::string& name) {
        auto sprite = std::make_shared<velmora::ui::Sprite>();
        sprite->name = name;
        return sprite;
    }
    std::string Shown(const velmora::Ref<velmora::ui::Image>& image) const {
        return image && image->sprite() ? image->sprite()->name : "";
    }
    DashboardButtonsController* dashboard = nullptr;
};

TEST_F(DashboardTest, TheHeadlightsCycleOffLowHighOffAndHighAloneStays) {
    struct Step {
        bool low;
        bool high;
        const char* shown;
    };
    const Step cycle[] = {
        {true, false, "low"}, {true, true, "high"}, {false, false, "off"}, {true, false, "low"}};
    EXPECT_EQ(Shown(dashboard->headlightsButtonImage), "off");
    for (const Step& step : cycle) {
        dashboard->HeadlihgtsButtonClicked();
        EXPECT_EQ(car->lowBeamHeadlightsOn, step.low);
        EXPECT_EQ(car->highBeamHeadlightsOn, step.high);
        EXPECT_EQ(Shown(dashboard->headlightsButtonImage), step.shown);
    }
    car->lowBeamHeadlightsOn = false;
    car->highBeamHeadlightsOn = true;
    dashboard->HeadlihgtsButtonClicked();
    EXPECT_FALSE(car->lowBeamHeadlightsOn);
    EXPECT_TRUE(car->highBeamHeadlightsOn);
}

TEST_F(DashboardTest, TheEngineButtonFollowsTheEngineHoweverItIsSwitched) {
    car->SetEngine(false);
    Steps(1);
    EXPECT_EQ(Shown(dashboard->engineButtonImage), "engine off");
    dashboard->EngineStartStopButtonClicked();
    Steps(1);
    EXPECT_TRUE(car->engineRunning);
    EXPECT_EQ(Shown(dashboard->engineButtonImage), "engine on");
    // Switched off by other means: the button shows it at the next physics step.
    car->SetEngine(false);
    Steps(1);
    EXPECT_FALSE(dashboard->isEngineRunning);
    EXPECT_EQ(Shown(dashboard->engineButtonImage), "engine off");
    dashboard->EngineStartStopButtonClicked();
    Steps(1);
    EXPECT_TRUE(car->engineRunning);
}

}  // namespace
