// The level's rules: which contacts count as collisions (the 2 s gap, the first 2 s, layer 14),
// the third one failing even with time left, the clock's text and its warning colour in the last
// ten seconds, the time running out, the finish guard, what a win and a failure pay and select,
// the stopped car, hardcore mode's forced first-person view, and collisions through the car's
// real contacts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "career/LevelsMenu.h"
#include "core/GameLoader.h"
#include "core/LoadingView.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleSceneRegistry.h"
#include "unit/career/ParkingTestScene.h"

namespace velmora {
namespace {

using testing::ParkingTestScene;

bool SameColor(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-4F && std::abs(a.g - b.g) < 1e-4F &&
           std::abs(a.b - b.b) < 1e-4F && std::abs(a.a - b.a) < 1e-4F;
}

class GameSceneManagerTest : public ::testing::Test, public ParkingTestScene {
protected:
    // Selects the level and lets the manager start.
    GameSceneManager& Started(std::int32_t type, std::int32_t level) {
        // The level is selected before the manager is made, and the single step lets the manager
        // start on it. Tests that must set the manager's fields before that first step call Select
        // and MakeManager themselves.
        Select(type, level);
        GameSceneManager& made = MakeManager();
        Steps(1);
        return made;
    }
};

TEST_F(GameSceneManagerTest, CountsContactsTwoSecondsApartAndNeverOnLayerFourteen) {
    struct Contact {
        float at;
        int layer;
    };
    struct Case {
        const char* name;
        std::vector<Contact> contacts;
        int counted;
        const char* shown;
    };
    const Case cases[] = {
        {"on the first drivable frame", {{0.0F, 0}}, 1, "1/3"},
        {"1.99 s after the first", {{0.5F, 0}, {2.49F, 0}}, 1, "1/3"},
        {"1.9 s apart", {{2.5F, 0}, {4.4F, 0}}, 1, "1/3"},
        {"2.0 s apart", {{2.5F, 0}, {4.5F, 0}}, 2, "2/3"},
        {"on layer 14", {{5.0F, GameSceneManager::NO_COLLISION_LAYER}, {9.0F, 14}}, 0, "0/3"},
        {"layer 14 between two", {{3.0F, 0}, {5.5F, 14}, {6.0F, 0}}, 2, "2/3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSceneManager& manager = Started(0, 0);
        for (const Contact& contact : c.contacts) {
            manager.timeCounter = contact.at;
            manager.CollisionEnter(ContactOnLayer(contact.layer));
        }
        EXPECT_EQ(manager.collisionCount, c.counted);
        EXPECT_EQ(manager.crashesText->text(), c.shown);
        EXPECT_FALSE(manager.GameFinished);
        Object::Destroy(manager.gameObject());
        Steps(1);
    }
}

TEST_F(GameSceneManagerTest, TheThirdCountedCollisionFailsEvenInTimeModeWithTimeLeft) {
    GameSceneManager& manager = Started(1, 4);
    ASSERT_TRUE(manager.isTimeMode);
    ASSERT_FLOAT_EQ(manager.totalTime, 120.0F);
    // The contacts at 2, 4 and 6 s are each just far enough apart to count. Two of them leave the
    // level running.
    for (const float at : {2.0F, 4.0F}) {
        manager.timeCounter = at;
        manager.CollisionEnter(ContactOnLayer(0));
    }
    EXPECT_FALSE(manager.GameFinished);
    manager.timeCounter = 6.0F;
    manager.CollisionEnter(ContactOnLayer(0));
    EXPECT_TRUE(manager.GameFinished);
    ASSERT_TRUE(manager.Outcome().has_value());
    EXPECT_FALSE(*manager.Outcome());
    EXPECT_EQ(manager.crashesText->text(), "3/3");
    // A failure pays nothing and leaves the selection, so the replay plays the same level.
    EXPECT_EQ(Cash(), 7000);
    EXPECT_EQ(CareerProgress::SelectedType(), 1);
    EXPECT_EQ(CareerProgress::SelectedLevel(), 4);
    EXPECT_FALSE(LevelsMenu::IsLevelUnlocked(1, 5));
    EXPECT_EQ(EventsNamed("level_end"), 1);
}

TEST_F(GameSceneManagerTest, TimeModeClockFlashesDuringOddSecondsOfTheLastTen) {
    struct Case {
        float remaining;
        bool warning;
        const char* shown;
    };
    // Level 10 of time mode has 180 s; the clock shows whole seconds left.
    const Case cases[] = {
        {170.6F, false, "02:50"}, {10.6F, false, "00:10"}, {9.5F, true, "00:09"},
        {8.5F, false, "00:08"},   {1.6F, true, "00:01"},   {0.6F, false, "00:00"},
    };
    GameSceneManager& manager = Started(1, 9);
    ASSERT_FLOAT_EQ(manager.totalTime, 180.0F);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        // Two frames: the first reads the second of the clock, the second paints it.
        manager.timeCounter = manager.totalTime - c.remaining - 2.0F * FRAME;
        Steps(2);
        EXPECT_EQ(manager.timeText->text(), c.shown);
        EXPECT_TRUE(SameColor(manager.timeBackgroundImage->color(),
                              c.warning ? manager.gameStatusBackroundWarnColor
                                        : manager.gameStatusBackroundDefaultColor));
        EXPECT_FALSE(manager.GameFinished);
    }
}

TEST_F(GameSceneManagerTest, TimeRunningOutFailsOnceAndShowsZero) {
    GameSceneManager& manager = Started(1, 0);
    // Half a frame is left, so the single step below crosses the limit.
    manager.timeCounter = manager.totalTime - FRAME * 0.5F;
    Steps(1);
    EXPECT_TRUE(manager.GameFinished);
    ASSERT_TRUE(manager.Outcome().has_value());
    EXPECT_FALSE(*manager.Outcome());
    EXPECT_EQ(manager.timeText->text(), "00:00");
    // The clock stays past its limit during these frames, and still no second end may be recorded.
    Steps(10);
    EXPECT_EQ(EventsNamed("level_end"), 1);
    EXPECT_EQ(Cash(), 7000);
}

TEST_F(GameSceneManagerTest,
       TheClockWaitsBehindTheLoadingViewAndItsFirstDrivableFrameReadsTheFullTime) {
    RegisterLoadingViewTemplate();
    GameLoader* loader = GameLoader::Instantiate();
    ASSERT_NE(loader, nullptr);
    GameSceneManager& manager = Started(1, 0);
    Seconds(3.0F);
    EXPECT_FALSE(manager.clockStarted());
    EXPECT_FLOAT_EQ(manager.timeCounter, 0.0F);
    EXPECT_EQ(manager.timeText->text(), "02:00");
    loader->HideCanvas();
    Steps(1);
    EXPECT_TRUE(manager.clockStarted());
    EXPECT_FLOAT_EQ(manager.timeCounter, 0.0F) << "the first drivable frame";
    EXPECT_EQ(manager.timeText->text(), "02:00");
    Seconds(1.5F);
    EXPECT_NEAR(manager.timeCounter, 1.5F, FRAME * 0.5F);
    EXPECT_EQ(manager.timeText->text(), "01:58");
}

TEST_F(GameSceneManagerTest, OtherModesShowTheElapsedTimeAndNeverRunOut) {
    GameSceneManager& manager = Started(2, 3);
    EXPECT_FALSE(manager.isTimeMode);
    // The step adds one frame to 127.3, which leaves the whole second at 127, or 2 minutes and 7
    // seconds.
    manager.timeCounter = 127.3F;
    Steps(1);
    EXPECT_EQ(manager.timeText->text(), "02:07");
    manager.timeCounter = 3000.0F;
    Steps(1);
    EXPECT_EQ(manager.timeText->text(), "50:00");
    EXPECT_FALSE(manager.GameFinished);
    EXPECT_EQ(GameSceneManager::FormatClock(180), "03:00");
}

TEST_F(GameSceneManagerTest, OnlyTheFirstFinishCountsAndAWinPaysAndAdvancesOnce) {
    GameSceneManager& manager = Started(0, 0);
    manager.FinishGameWithResult(true);
    // The later calls contradict and repeat the first. A second win would pay another 500 and
    // unlock level index 2, which the checks below rule out.
    manager.FinishGameWithResult(false);
    manager.FinishGameWithResult(true);
    ASSERT_TRUE(manager.Outcome().has_value());
    EXPECT_TRUE(*manager.Outcome());
    EXPECT_EQ(Cash(), 7500);
    EXPECT_EQ(CareerProgress::SelectedLevel(), 1);
    EXPECT_TRUE(LevelsMenu::IsLevelUnlocked(0, 1));
    EXPECT_FALSE(LevelsMenu::IsLevelUnlocked(0, 2));
    EXPECT_EQ(EventsNamed("level_end"), 1);
    EXPECT_FALSE(manager.MainUIGO->activeSelf());
}

// Level 23 is the last of 24 counted from zero, so the selection moves from mode 0 to level 0 of
// mode 1. This level pays 2800.
TEST_F(GameSceneManagerTest, WinningTheLastLevelOfAModeSelectsTheNextModesFirst) {
    GameSceneManager& manager = Started(0, 23);
    manager.FinishGameWithResult(true);
    EXPECT_EQ(Cash(), 7000 + 2800);
    EXPECT_EQ(CareerProgress::SelectedType(), 1);
    EXPECT_EQ(CareerProgress::SelectedLevel(), 0);
    EXPECT_TRUE(LevelsMenu::IsLevelUnlocked(1, 0));
}

TEST_F(GameSceneManagerTest, TheFinishStopsThePlayersCar) {
    Ground();
    VehicleController& car = Car();
    VehicleSceneRegistry::GetOrCreate().RegisterPlayerVehicle(&car);
    GameSceneManager& manager = Started(0, 0);
    // The car gets a second of full throttle so that it has speed to lose. The test never takes
    // the throttle back, so the stop has to come from the finish.
    car.throttleInput = 1.0F;
    Seconds(1.0F);
    manager.FinishGameWithResult(false);
    EXPECT_FALSE(car.engineRunning);
    EXPECT_FALSE(car.canControl);
    EXPECT_FLOAT_EQ(car.brakeInput, GameSceneManager::STOPPED_BRAKE_INPUT);
    Seconds(3.0F);
    EXPECT_LT(car.speed, 0.5F);
}

TEST_F(GameSceneManagerTest, HardcoreModeHidesTheCameraButtonAndWaitsForACameraToForceFirstPerson) {
    GameObject& button = GameObject::Create("CameraButton");
    Select(3, 0);
    // Started isn't used here, because the camera button must be set before the manager's first
    // frame.
    GameSceneManager& manager = MakeManager();
    manager.CameraChangerButton = button;
    VehicleSceneRegistry& registry = VehicleSceneRegistry::GetOrCreate();
    // The manager runs for 0.7 s with no camera registered, which shows that it keeps looking
    // instead of giving up at its start.
    Seconds(0.7F);
    EXPECT_FALSE(button.activeSelf());
    auto& camera = GameObject::Create("Camera").AddComponent<VehicleCamera>();
    registry.RegisterPlayerCamera(&camera);
    // Without this check, a camera that was already in first person would let the test pass.
    ASSERT_NE(camera.cameraMode, VehicleCamera::CameraMode::FPS);
    Seconds(0.3F);
    EXPECT_EQ(camera.cameraMode, VehicleCamera::CameraMode::FPS);
}

TEST_F(GameSceneManagerTest, OtherModesKeepTheCameraButtonAndTheCamerasMode) {
    GameObject& button = GameObject::Create("CameraButton");
    auto& camera = GameObject::Create("Camera").AddComponent<VehicleCamera>();
    // The camera is registered before the manager starts, so an unchanged mode can't be put down
    // to a missing camera.
    VehicleSceneRegistry::GetOrCreate().RegisterPlayerCamera(&camera);
    Select(2, 0);
    GameSceneManager& manager = MakeManager();
    manager.CameraChangerButton = button;
    Seconds(1.0F);
    EXPECT_TRUE(button.activeSelf());
    EXPECT_EQ(camera.cameraMode, VehicleCamera::CameraMode::TPS);
}

// A skip advances without a reward and loads the next level behind the loading view; a skip of
// the career's last level completes the career and goes back to the main scene instead.
TEST_F(GameSceneManagerTest, SkippingAdvancesWithoutPayingAndLoadsWhatFollows) {
    RegisterLoadingViewTemplate();
    struct Case {
        std::int32_t type, level;
        std::int32_t nextType, nextLevel;
        int loads;
    };
    const Case cases[] = {{0, 5, 0, 6, StaticVariables::SCENE_PARKING_CITY},
                          {1, 23, 2, 0, StaticVariables::SCENE_PARKING_CITY},
                          {3, 23, 4, 0, StaticVariables::SCENE_MAIN_SCENE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.level));
        LogCapture log;
        GameSceneManager& manager = Started(c.type, c.level);
        manager.SkipLevel(true);
        Seconds(1.0F);
        EXPECT_EQ(CareerProgress::SelectedType(), c.nextType);
        EXPECT_EQ(CareerProgress::SelectedLevel(), c.nextLevel);
        EXPECT_TRUE(LevelsMenu::IsLevelUnlocked(c.nextType, c.nextLevel));
        EXPECT_EQ(CareerProgress::IsCareerComplete(), c.nextType == 4);
        EXPECT_TRUE(log.Contains("GameLoader | LoadGameScene | Start loading scene " +
                                 std::to_string(c.loads)));
        EXPECT_EQ(Cash(), 7000);
        EXPECT_EQ(EventsNamed("level_end"), 0);
        if (GameLoader* loader = GameLoader::Instance()) {
            loader->HideCanvas();
        }
        Object::Destroy(manager.gameObject());
        Steps(1);
    }
}

TEST_F(GameSceneManagerTest, TheMirrorsButtonTogglesTheCarsMirrors) {
    Ground();
    VehicleController& car = Car();
    VehicleSceneRegistry::GetOrCreate().RegisterPlayerVehicle(&car);
    GameSceneManager& manager = Started(0, 0);
    // A car without mirrors: nothing happens.
    manager.MirrorsClicked();
    // The mirrors are added after the manager has started and has already handled one press, so a
    // press has to find them at that moment.
    GameObject& mirrors = GameObject::Create("Mirrors", &car.transform());
    mirrors.SetActive(false);
    manager.MirrorsClicked();
    EXPECT_TRUE(mirrors.activeSelf());
    manager.MirrorsClicked();
    EXPECT_FALSE(mirrors.activeSelf());
}

// The car's own contacts reach the counter: a wall counts, a kerb-like block on layer 14 does
// not, and once the manager is gone nothing is counted by it.
TEST_F(GameSceneManagerTest, CountsThePlayersRealContactsExceptOnLayerFourteen) {
    Ground(GameSceneManager::NO_COLLISION_LAYER);
    VehicleController& car = Car({0.0F, 0.3F, 0.0F});
    VehicleSceneRegistry::GetOrCreate().RegisterPlayerVehicle(&car);
    StaticBox("Low Block", {0.0F, 0.5F, 12.0F}, {6.0F, 1.0F, 1.0F},
              GameSceneManager::NO_COLLISION_LAYER);
    StaticBox("Wall", {0.0F, 1.5F, 30.0F}, {6.0F, 3.0F, 1.0F});
    GameSceneManager& manager = Started(0, 0);
    Seconds(2.5F);
    car.throttleInput = 0.6F;
    float waited = 0.0F;
    while (car.transform().position().z < 9.0F && waited < 10.0F) {
        Steps(1);
        waited += FRAME;
    }
    Seconds(1.5F);
    // Pressed against the block: the contact happened and did not count.
    ASSERT_LT(car.transform().position().z, 11.0F);
    EXPECT_EQ(manager.collisionCount, 0);
    // Round the block and on into the wall.
    car.throttleInput = 0.0F;
    car.Transport({0.0F, 0.3F, 16.0F}, Quaternion::Identity);
    Seconds(0.5F);
    car.throttleInput = 0.8F;
    waited = 0.0F;
    while (manager.collisionCount == 0 && waited < 10.0F) {
        Steps(1);
        waited += FRAME;
    }
    EXPECT_EQ(manager.collisionCount, 1);
}

}  // namespace
}  // namespace velmora
