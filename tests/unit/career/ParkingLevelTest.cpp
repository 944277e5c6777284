// A level's set-up on the shipped catalogue, car templates and level files: the object tree the
// builder makes (names and order, the bay's trigger, the start, the gate's lifting arm, the
// obstacles' colliders and layers, as high as the level checker takes them), every career
// address reaching its file, the parking manager placing the car and playing three targets in
// order to the win, the mirrors button turning the player's mirror views on and off, the fallback
// car for an unknown id, and a level that cannot load.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ClosedEdge.h"
#include "career/CareerProgress.h"
#include "career/GameSceneManager.h"
#include "career/LevelBuilder.h"
#include "career/ParkTarget.h"
#include "career/ParkingGateController.h"
#include "career/ParkingGuideUi.h"
#include "career/ParkingManager.h"
#include "career/ParkingTrigger.h"
#include "core/StaticVariables.h"
#include "garage/AllVehicles.h"
#include "garage/CarTemplates.h"
#include "garage/MirrorViews.h"
#include "garage/VehicleCustomizationController.h"
#include "platform/content/AssetLoader.h"
#include "platform/content/LevelContent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/ui/RectTransform.h"
#include "unit/career/ParkingTestScene.h"
#include "unit/career/ShippedContent.h"

namespace velmora {
namespace {

using testing::ParkingTestScene;

LevelTarget Bay(int order, Vector2 center, float yaw = 0.0F) {
    return {order,
            "Target " + std::to_string(order),
            std::to_string(order),
            {center, {1.6F, 3.0F}, yaw}};
}

// A lot with three bays ahead of the start, a gate on each side of the lane, a cone, a kerb and a
// plain parked car.
LevelDescription ThreeBayLot() {
    LevelDescription level;
    level.widthM = 40.0F;
    level.heightM = 50.0F;
    level.targets = {Bay(1, {-6.0F, 10.0F}), Bay(2, {0.0F, 14.0F}, 90.0F), Bay(3, {6.0F, 10.0F})};
    level.starts = {{{0.0F, -15.0F}, 30.0F}};
    LevelGate left;
    left.arm = {{-3.0F, 0.0F}, {2.0F, 0.1F}, 0.0F};
    left.hinge = LevelGate::Hinge::Left;
    left.finalGateAngle = -60.0F;
    LevelGate right = left;
    right.arm.center = {3.0F, 0.0F};
    right.hinge = LevelGate::Hinge::Right;
    level.gates = {left, right};
    level.obstacles = {
        {LevelObstacle::Kind::Cone, "Cone", {{10.0F, -5.0F}, {0.2F, 0.2F}, 0.0F}, std::nullopt},
        {LevelObstacle::Kind::Kerb, "Kerb", {{0.0F, 24.8F}, {20.0F, 0.2F}, 0.0F}, std::nullopt},
        {LevelObstacle::Kind::ParkedCar,
         "Car",
         {{-12.0F, 10.0F}, {1.0F, 2.3F}, 0.0F},
         std::nullopt}};
    return level;
}

class ParkingLevelTest : public ::testing::Test, public ParkingTestScene {
protected:
    void SetUp() override {
        ASSERT_NE(AllVehicles::Instance(), nullptr);
        Ground(LevelBuilder::NO_COLLISION_LAYER);
    }

    // The selection's address plays `level`; the managers start on the next frame.
    void Play(const LevelDescription& level) {
        AssetLoader::RegisterInstance(LevelContent::LevelAddress(1, 1),
                                      [level](Transform* parent) -> GameObject& {
                                          return LevelBuilder::Build(level, "Level (1)", parent);
                                      });
        Select(0, 0);
        manager = &MakeManager();
        parking = &GameObject::Create("ParkingManager").AddComponent<ParkingManager>();
        parking->gameSceneManager = *manager;
        Steps(6);
    }

    // A failed ASSERT here returns from this helper only, and the calling test carries on. The
    // count is written straight to the current bay's trigger, so the current target must already
    // exist.
    void ParkCurrent() {
        ASSERT_TRUE(parking->currentParkTarget);
        ASSERT_TRUE(parking->currentParkTarget->parkingTrigger);
        parking->currentParkTarget->parkingTrigger->WheelsInsideTriggerCount = 4;
        // The extra 0.1 s makes up for frame times that may not add up to exactly 3 s, and leaves
        // a few frames for the manager to move on to the next target.
        Seconds(ParkTarget::PARK_SECONDS + 0.1F);
    }

    testing::ShippedContent content;
    GameSceneManager* manager = nullptr;
    ParkingManager* parking = nullptr;
};

TEST_F(ParkingLevelTest, BuildsTheTargetsFirstInPlayOrderThenTheStartGatesAndObstacles) {
    GameObject& root = LevelBuilder::Build(ThreeBayLot(), "Level (7)", nullptr);
    Steps(1);
    const Transform& tree = root.transform();
    const char* expected[] = {"Target 1",    "Target 2", "Target 3", "Vehicle Start Position",
                              "Gate 1",      "Gate 2",   "Cone 1",   "Kerb 1",
                              "Parked Car 1"};
    ASSERT_GE(tree.childCount(), 9);
    int targets = 0;
    for (int i = 0; i < tree.childCount(); ++i) {
        const std::string& name = tree.GetChild(i)->gameObject().name;
        if (i < 9) {
            EXPECT_EQ(name, expected[i]);
        }
        targets += name.find("Target") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(targets, 3);

    // The second bay, turned a quarter: its trigger is the bay's size, 1.5 m high, a trigger.
    const Transform* park = tree.Find("Target 2/Park Target");
    ASSERT_NE(park, nullptr);
    auto* target = park->gameObject().GetComponent<ParkTarget>();
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->arrow);
    EXPECT_TRUE(target->parkingArea);
    EXPECT_TRUE(target->parkText);
    const Transform* area = park->Find("Trigger Area");
    ASSERT_NE(area, nullptr);
    EXPECT_NE(area->gameObject().GetComponent<ParkingTrigger>(), nullptr);
    auto* box = area->gameObject().GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(box->size(), (Vector3{3.2F, LevelBuilder::TRIGGER_HEIGHT_M, 6.0F}));
    EXPECT_LT(Vector3::Distance(area->position(), {0.0F, 0.0F, 14.0F}), 1e-4F);
    EXPECT_NEAR(area->eulerAngles().y, 90.0F, 1e-3F);

    const Transform* start = tree.Find("Vehicle Start Position");
    EXPECT_LT(Vector3::Distance(start->position(), {0.0F, LevelBuilder::START_HEIGHT_M, -15.0F}),
              1e-4F);
    EXPECT_NEAR(start->eulerAngles().y, 30.0F, 1e-3F);

    const Transform* kerb = tree.Find("Kerb 1");
    EXPECT_EQ(kerb->gameObject().layer, LevelBuilder::NO_COLLISION_LAYER);
    EXPECT_NEAR(kerb->gameObject().GetComponent<BoxCollider>()->size().y, 0.15F, 1e-5F);
    for (const char* solid : {"Cone 1", "Parked Car 1"}) {
        SCOPED_TRACE(solid);
        const GameObject& obstacle = tree.Find(solid)->gameObject();
        EXPECT_EQ(obstacle.layer, 0);
        ASSERT_NE(obstacle.GetComponent<BoxCollider>(), nullptr);
        EXPECT_FALSE(obstacle.GetComponent<BoxCollider>()->isTrigger());
    }
    EXPECT_NEAR(tree.Find("Cone 1")->gameObject().GetComponent<BoxCollider>()->size().y, 0.7F,
                1e-5F);
    EXPECT_NEAR(tree.Find("Parked Car 1")->gameObject().GetComponent<BoxCollider>()->size().y, 1.5F,
                1e-5F);
}

// The level checker closes a lot's edge only with what stops a car in the game: every kind it
// counts as solid is built as a collider on the counted layer at least as high as the checker
// assumes, for a parked car of every catalogue car too; the kerb is low enough to drive over and
// never counts.
TEST_F(ParkingLevelTest, TheCheckersSolidObstaclesAreTheCollidersThatStopACar) {
    using Kind = LevelObstacle::Kind;
    LevelDescription level = ThreeBayLot();
    level.obstacles.clear();
    const OrientedBox footprint{{0.0F, 0.0F}, {1.0F, 2.3F}, 0.0F};
    for (const Kind kind : {Kind::Cone, Kind::Barrier, Kind::Wall, Kind::ParkedCar, Kind::Kerb}) {
        level.obstacles.push_back({kind, "", footprint, std::nullopt});
    }
    for (const AllVehicles::AllVehiclesDatas& car : AllVehicles::Instance()->Data) {
        level.obstacles.push_back({Kind::ParkedCar, "", footprint, car.vehicleID});
    }
    const GameObject& root = LevelBuilder::Build(level, "Level (1)", nullptr);
    // The builder names each obstacle after its kind, in the kinds' order, and numbers it.
    const std::array<const char*, 5> KIND_NAMES = {"Cone", "Barrier", "Wall", "Parked Car", "Kerb"};
    std::array<int, 5> numbers{};
    for (const LevelObstacle& obstacle : level.obstacles) {
        const int number = ++numbers[static_cast<std::size_t>(obstacle.kind)];
        const std::string name =
            KIND_NAMES[static_cast<std::size_t>(obstacle.kind)] + (" " + std::to_string(number));
        SCOPED_TRACE(name);
        const Transform* built = root.transform().Find(name);
        ASSERT_NE(built, nullptr);
        const auto* collider = built->gameObject().GetComponent<BoxCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_FALSE(collider->isTrigger());
        const float height = collider->size().y;
        if (levelcheck::IsSolid(obstacle.kind)) {
            EXPECT_GE(height + 1e-5F, levelcheck::ColliderHeightM(obstacle.kind));
            EXPECT_GT(height, levelcheck::CLIMBABLE_STEP_M);
            EXPECT_EQ(built->gameObject().layer, 0);
        } else {
            EXPECT_LE(height, levelcheck::CLIMBABLE_STEP_M);
            EXPECT_EQ(built->gameObject().layer, LevelBuilder::NO_COLLISION_LAYER);
        }
    }
}

// A barrier's blocks run along its footprint's longer side, across the map or down it, as the lot's
// edge barriers at its four sides do.
TEST_F(ParkingLevelTest, ABarrierIsDrawnAlongItsLongerSide) {
    LevelDescription level = ThreeBayLot();
    level.obstacles = {
        {LevelObstacle::Kind::Barrier,
         "Across",
         {{0.0F, 20.0F}, {6.0F, 0.15F}, 0.0F},
         std::nullopt},
        {LevelObstacle::Kind::Barrier, "Down", {{15.0F, 0.0F}, {0.15F, 6.0F}, 0.0F}, std::nullopt}};
    const GameObject& root = LevelBuilder::Build(level, "Level (1)", nullptr);
    struct Case {
        const char* name;
        Vector3 size;
    };
    for (const Case c :
         {Case{"Barrier 1", {12.0F, 1.0F, 0.3F}}, Case{"Barrier 2", {0.3F, 1.0F, 12.0F}}}) {
        SCOPED_TRACE(c.name);
        const Transform* barrier = root.transform().Find(c.name);
        ASSERT_NE(barrier, nullptr);
        EXPECT_EQ(barrier->gameObject().GetComponent<BoxCollider>()->size(), c.size);
        // The drawn blocks, in world axes: as long as the collider, within the gaps between them.
        Vector3 low{1e9F, 1e9F, 1e9F};
        Vector3 high{-1e9F, -1e9F, -1e9F};
        for (const char* part : {"Model/Red", "Model/White"}) {
            const Transform* model = barrier->Find(part);
            ASSERT_NE(model, nullptr);
            const Bounds bounds =
                model->gameObject().GetComponent<MeshFilter>()->sharedMesh()->bounds;
            for (const Vector3& corner : {bounds.min, bounds.max}) {
                const Vector3 world = model->TransformPoint({corner.x, corner.y, corner.z});
                low = Vector3::Min(low, world);
                high = Vector3::Max(high, world);
            }
        }
        EXPECT_NEAR(high.x - low.x, c.size.x, 0.25F);
        EXPECT_NEAR(high.z - low.z, c.size.z, 0.25F);
    }
}

// Both hinges: the pivot sits at the hinge end, the closed arm spans the rectangle, and the final
// angle lifts its free end.
TEST_F(ParkingLevelTest, GatesPivotAtTheirHingeAndLiftTheArmAtTheFinalAngle) {
    const LevelDescription level = ThreeBayLot();
    GameObject& root = LevelBuilder::Build(level, "Level (7)", nullptr);
    Steps(1);
    const float hingeX[] = {-5.0F, 5.0F};
    const float freeX[] = {-1.0F, 1.0F};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Transform* gate = root.transform().Find("Gate " + std::to_string(i + 1));
        auto* controller = gate->gameObject().GetComponent<ParkingGateController>();
        ASSERT_NE(controller, nullptr);
        EXPECT_FLOAT_EQ(controller->finalGateAnlge, -60.0F);
        EXPECT_EQ(controller->gate.get(), gate->Find("Barrier"));
        auto* trigger = gate->gameObject().GetComponent<BoxCollider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger());
        EXPECT_NEAR(trigger->size().z, 0.2F + 2.0F * LevelBuilder::GATE_REACH_M, 1e-4F);

        Transform& barrier = *controller->gate;
        EXPECT_NEAR(barrier.position().x, hingeX[i], 1e-4F);
        const float length = 4.0F;
        const Vector3 tip = barrier.TransformPoint({-length, 0.0F, 0.0F});
        EXPECT_NEAR(tip.x, freeX[i], 1e-3F) << "the closed arm spans the rectangle";
        EXPECT_NEAR(tip.y, LevelBuilder::ARM_HEIGHT_M, 1e-3F);
        barrier.SetLocalRotation(Quaternion::Euler(0.0F, 0.0F, controller->finalGateAnlge));
        EXPECT_GT(barrier.TransformPoint({-length, 0.0F, 0.0F}).y,
                  LevelBuilder::ARM_HEIGHT_M + 3.0F);
    }
}

TEST_F(ParkingLevelTest, EveryCareerAddressBuildsItsLevelFile) {
    LevelBuilder::RegisterLevels();
    EXPECT_FALSE(AssetLoader::Has(LevelContent::LevelAddress(5, 1)));
    struct Case {
        int type;
        int number;
    };
    for (const Case c : {Case{1, 1}, Case{2, 10}, Case{3, 17}, Case{4, 24}}) {
        SCOPED_TRACE(LevelContent::LevelAddress(c.type, c.number));
        const auto file =
            LevelContent::LevelFileForAddress(LevelContent::LevelAddress(c.type, c.number));
        ASSERT_TRUE(file);
        const LevelContentResult read = LevelContent::Load(Application::contentPath() / *file);
        ASSERT_TRUE(read.Ok());
        const AsyncOperationHandle handle =
            AssetLoader::InstantiateAsync(LevelContent::LevelAddress(c.type, c.number));
        Steps(AssetLoader::DEFAULT_LOAD_FRAMES + 1);
        ASSERT_TRUE(handle.isDone());
        GameObject* level = handle.Result();
        ASSERT_NE(level, nullptr) << handle.error();
        EXPECT_EQ(level->name, "Level (" + std::to_string(c.number) + ")");
        int targets = 0;
        for (int i = 0; i < level->transform().childCount(); ++i) {
            targets += level->transform().GetChild(i)->gameObject().name.find("Target") !=
                               std::string::npos
                           ? 1
                           : 0;
        }
        EXPECT_EQ(targets, static_cast<int>(read.level->targets.size()));
        EXPECT_NE(level->transform().Find("Vehicle Start Position"), nullptr);
        AssetLoader::Release(handle);
        Steps(1);
    }
}

TEST_F(ParkingLevelTest, PlacesTheActiveCarReadyAndPlaysThreeTargetsInOrder) {
    store.SetInt(StaticVariables::PLAYER_SELECTED_VEHICLE_ID, StaticVariables::DEFAULT_VEHICLE_ID);
    Play(ThreeBayLot());
    ASSERT_EQ(parking->Targets.size(), 3U);
    VehicleController* car = VehicleSceneRegistry::GetOrCreate().activePlayerVehicle();
    ASSERT_NE(car, nullptr);
    EXPECT_FALSE(car->engineRunning);
    EXPECT_TRUE(car->canControl);
    EXPECT_TRUE(car->semiAutomaticGear);
    EXPECT_LT(Vector2::Distance({car->transform().position().x, car->transform().position().z},
                                {0.0F, -15.0F}),
              0.1F);
    const Transform* mirrors = car->transform().Find("Mirrors");
    ASSERT_NE(mirrors, nullptr);
    EXPECT_FALSE(mirrors->gameObject().activeSelf());
    EXPECT_EQ(car->GetComponent<VehicleCustomizationController>()->id,
              StaticVariables::DEFAULT_VEHICLE_ID);
    EXPECT_EQ(EventsNamed("level_start"), 1);

    for (std::size_t done = 0; done < 3; ++done) {
        SCOPED_TRACE(done);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(parking->Targets[i]->activeSelf(), i == done);
        }
        EXPECT_FALSE(manager->GameFinished);
        ParkCurrent();
    }
    EXPECT_TRUE(parking->levelFinished);
    ASSERT_TRUE(manager->Outcome().has_value());
    EXPECT_TRUE(*manager->Outcome());
    for (const auto& target : parking->Targets) {
        EXPECT_FALSE(target->activeSelf());
    }
    EXPECT_EQ(Cash(), 7500);
}

// The driving view's guide names the active bay of the level's three, and the first level's hint
// goes once its first bay is parked; the win keeps the level's time as its best.
TEST_F(ParkingLevelTest, TheGuideCountsTheBaysAndTheWinKeepsTheBestTime) {
    Play(ThreeBayLot());
    ParkingGuideUi& guide = ParkingGuideUi::Build(manager->MainUIGO->transform(), 0, 0);
    guide.parking = *parking;
    Steps(1);
    ASSERT_TRUE(guide.hintText);
    EXPECT_EQ(guide.bayText->text(), "BAY 1 OF 3");
    EXPECT_TRUE(guide.hintText->gameObject().activeSelf());
    EXPECT_EQ(guide.hintText->text(), "Park in the marked bay");
    ParkCurrent();
    EXPECT_EQ(guide.bayText->text(), "BAY 2 OF 3");
    EXPECT_FALSE(guide.hintText->gameObject().activeSelf());
    ParkCurrent();
    EXPECT_EQ(guide.bayText->text(), "BAY 3 OF 3");
    EXPECT_EQ(CareerProgress::BestTime(0, 0), std::nullopt);
    ParkCurrent();
    EXPECT_EQ(guide.bayText->text(), "BAY 3 OF 3");
    ASSERT_TRUE(CareerProgress::BestTime(0, 0).has_value()) << "the win kept no time";
    // The clock ran on for the last tenth of a second the test waited after the win.
    EXPECT_LE(*CareerProgress::BestTime(0, 0), manager->timeCounter);
    EXPECT_GT(*CareerProgress::BestTime(0, 0), manager->timeCounter - 0.2F);
    EXPECT_FALSE(ParkingGuideUi::Build(manager->MainUIGO->transform(), 0, 1).hintText)
        << "only the first level has the hint";
}

// The player's car starts with its mirror views off and each press of the button turns its mirror
// cameras and frames on or off; a parked car of the catalogue wears the same mirrors and draws
// none.
TEST_F(ParkingLevelTest, EachPressOfTheMirrorsButtonTurnsThePlayersMirrorViewsOnOrOff) {
    store.SetInt(StaticVariables::PLAYER_SELECTED_VEHICLE_ID, StaticVariables::DEFAULT_VEHICLE_ID);
    LevelDescription lot = ThreeBayLot();
    lot.obstacles.push_back({LevelObstacle::Kind::ParkedCar,
                             "Car",
                             {{-4.0F, -20.0F}, {1.0F, 2.3F}, 0.0F},
                             StaticVariables::DEFAULT_VEHICLE_ID});
    Play(lot);
    VehicleController* car = VehicleSceneRegistry::GetOrCreate().activePlayerVehicle();
    ASSERT_NE(car, nullptr);
    const Transform* mirrors = car->transform().Find("Mirrors");
    ASSERT_NE(mirrors, nullptr);
    const MirrorViews* views = mirrors->gameObject().GetComponent<MirrorViews>();
    ASSERT_NE(views, nullptr);
    ASSERT_EQ(Object::FindObjectsOfType<MirrorViews>(true).size(), 2U)
        << "the parked car wears mirrors too";
    const auto mirrorCameras = [] {
        std::vector<const Camera*> mirrored;
        for (const Camera* camera : Camera::allCameras()) {
            if (camera->mirrored) {
                mirrored.push_back(camera);
            }
        }
        return mirrored;
    };
    EXPECT_TRUE(mirrorCameras().empty());

    for (const bool on : {true, false, true}) {
        SCOPED_TRACE(on ? "pressed to show" : "pressed to hide");
        manager->MirrorsClicked();
        Steps(1);
        EXPECT_EQ(views->shown(), on);
        const std::vector<const Camera*> cameras = mirrorCameras();
        EXPECT_EQ(cameras.size(), on ? views->mirrors().size() : 0U);
        for (const Camera* camera : cameras) {
            EXPECT_TRUE(camera->transform().IsChildOf(*mirrors));
        }
        for (std::size_t i = 0; i < views->mirrors().size(); ++i) {
            ASSERT_NE(views->FrameOf(i), nullptr);
            EXPECT_EQ(views->FrameOf(i)->gameObject().activeInHierarchy(), on);
        }
    }
}

TEST_F(ParkingLevelTest, ThreeWheelsInTheFirstBayNeverAdvance) {
    Play(ThreeBayLot());
    parking->currentParkTarget->parkingTrigger->WheelsInsideTriggerCount = 3;
    // Eight seconds is more than twice the time four wheels would need, so a timer that ran with
    // three wheels would show up here.
    Seconds(8.0F);
    EXPECT_EQ(parking->currentTarget, 0);
    EXPECT_TRUE(parking->Targets[0]->activeSelf());
    EXPECT_FALSE(parking->Targets[1]->activeSelf());
}

TEST_F(ParkingLevelTest, AnUnknownCarIdUsesTheFirstCatalogueCarWithTheStoredId) {
    store.SetInt(StaticVariables::PLAYER_SELECTED_VEHICLE_ID, 9999);
    Play(ThreeBayLot());
    VehicleController* car = VehicleSceneRegistry::GetOrCreate().activePlayerVehicle();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->gameObject().name, AllVehicles::Instance()->Data.front().vehicleDirName);
    // The car shown and the id it carries differ in this case: the model is the first in the
    // catalogue, but the component keeps 9999. Code that looks up the catalogue by this id must
    // cope with finding nothing.
    EXPECT_EQ(car->GetComponent<VehicleCustomizationController>()->id, 9999);
}

TEST_F(ParkingLevelTest, TheFirstPedalStartsTheEngineAndNothingDoesOnceTheLevelHasEnded) {
    Play(ThreeBayLot());
    VehicleController* car = VehicleSceneRegistry::GetOrCreate().activePlayerVehicle();
    ASSERT_NE(car, nullptr);
    Seconds(1.0F);
    EXPECT_FALSE(car->engineRunning);
    car->throttleInput = 0.5F;
    Steps(2);
    EXPECT_TRUE(car->engineRunning);
    manager->FinishGameWithResult(false);
    // The pedal is pressed fully after the level has ended, the same input that started the engine
    // earlier, so the engine staying off is due to the finished game and not to a missing input.
    car->throttleInput = 1.0F;
    Seconds(0.5F);
    EXPECT_FALSE(car->engineRunning);
}

TEST_F(ParkingLevelTest, ALevelThatDoesNotLoadIsLeftWithAnError) {
    LogCapture log;
    // Play is bypassed on purpose: the same managers are made, but no level is registered at the
    // selected address. The log capture is created first so that it hears the error raised during
    // the steps.
    Select(0, 0);
    manager = &MakeManager();
    parking = &GameObject::Create("ParkingManager").AddComponent<ParkingManager>();
    parking->gameSceneManager = *manager;
    Steps(6);
    EXPECT_TRUE(log.Contains("ParkingManager | LoadLevel | no level content at \"" +
                             LevelContent::LevelAddress(1, 1)));
    EXPECT_EQ(VehicleSceneRegistry::GetOrCreate().activePlayerVehicle(), nullptr);
}

}  // namespace
}  // namespace velmora
