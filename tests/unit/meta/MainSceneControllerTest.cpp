// The main scene's controller on a pinned local clock: the loading view's removal, the daily gift
// gate and the one-calendar rule, where the start button leads with and without sign-in, the
// sign-in view, the input blocker, the career's levels menu, the garage look and the camera target.
#include "meta/MainSceneController.h"

#include <gtest/gtest.h>

#include <algorithm>  // std::max
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GameLoader.h"
#include "core/GameModeSelection.h"
#include "core/LoadingView.h"
#include "meta/MainMenuScreen.h"
#include "meta/VehicleAudioMute.h"
#include "persistence/GameServicesManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/content/AssetLoader.h"
#include "platform/render/GpuContext.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/LocalClock.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/services/FakeGameServicesClient.h"
#include "platform/services/ServiceSlot.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "platform/vehicle/VehicleSettings.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"

namespace {

using QUARVEN::UISystem::UIManager;
using QUARVEN::UISystem::UIScreen;
using velmora::GameObject;
using velmora::Ref;

constexpr double FRAME = 1.0 / 60.0;
// 5 March 2024, noon.
const velmora::LocalDateTime TODAY{2024, 3, 5, 12, 0, 0};
// This has to match TODAY: day 05, month 03, year 2024. Change one and the claimed-today cases
// below no longer test what they say.
constexpr const char* TODAY_STAMP = "05032024";
constexpr const char* CALENDAR = "UI/CanvasDailyRewards";

// The result is null both when the material has no such slot and when the slot holds no texture,
// so a null check covers either state.
std::shared_ptr<const velmora::Texture> MainTex(const velmora::Material& material) {
    const velmora::Material::TextureSlot* slot = material.GetTexture("_MainTex");
    return slot != nullptr ? slot->texture : nullptr;
}

class MainSceneControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        velmora::LocalClock::Pin(TODAY);
        GameServicesManager::hasCompletedTasks = false;
        // A stand-in calendar: an object that counts how often it was made.
        velmora::AssetLoader::RegisterInstance(
            CALENDAR, [this](velmora::Transform* parent) -> GameObject& {
                ++calendarsMade;
                return GameObject::Create("Daily Rewards Calendar", parent);
            });
    }
    void TearDown() override {
        velmora::LocalClock::Unpin();
        GameServicesManager::hasCompletedTasks = false;
        GameServicesManager::OnGameServicesCompletedTasks.Clear();
    }

    // The duration is turned into a whole number of ticks, rounded to the nearest. Adding 0.5
    // before the cast keeps a quotient such as 53.9999 from losing a frame: 0.9 seconds gives 54
    // ticks and 0.25 gives 15. Passing FRAME gives exactly one tick.
    void Seconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / FRAME + 0.5); ++i) {
            runtime.Tick(FRAME);
        }
    }

    // The caller gets a reference to a component on a new scene object, not ownership. A test that
    // needs it gone before the end destroys its game object and then ticks.
    MainSceneController& MakeController() {
        return GameObject::Create("Main Scene Controller").AddComponent<MainSceneController>();
    }

    // Only active root objects count. A calendar that has been switched off but not yet destroyed
    // is left out, and one created under a parent would not be seen.
    static std::vector<GameObject*> LiveCalendars() {
        std::vector<GameObject*> found;
        for (GameObject* root : velmora::SceneManager::GetActiveScene().GetRootGameObjects()) {
            if (root->name == "Daily Rewards Calendar" && root->activeInHierarchy()) {
                found.push_back(root);
            }
        }
        return found;
    }

    // The order of these members matters: the store and the fake client come before the scopes
    // that refer to them, so they are destroyed after them.
    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore scope{store};
    velmora::FakeGameServicesClient services;
    velmora::ScopedService<velmora::GameServicesClient> installed{services};
    velmora::Runtime runtime;
    int calendarsMade = 0;
};

TEST_F(MainSceneControllerTest, TodaysStampIsDayMonthAndYearWithoutSeparators) {
    struct Case {
        velmora::LocalDateTime date;
        const char* stamp;
    };
    // The cases cover zero padding of a one-digit day and month (5 and 3 become 0503) and the
    // first and last minutes of a day, where the time must not affect the stamp.
    const Case cases[] = {{{2024, 3, 5, 12, 0, 0}, "05032024"},
                          {{2026, 12, 31, 23, 59, 0}, "31122026"},
                          {{2025, 11, 9, 0, 0, 0}, "09112025"}};
    for (const Case& c : cases) {
        velmora::LocalClock::Pin(c.date);
        EXPECT_EQ(MainSceneController::TodaysDateStamp(), c.stamp);
    }
}

TEST_F(MainSceneControllerTest, TheCalendarIsOfferedWhenADayIsLeftAndTodayIsUnclaimed) {
    struct Case {
        std::optional<int> lastReward;
        std::optional<std::string> lastDate;
        bool offered;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, true},  // fresh install
        {27, "04032024", true},              // day 28 is offered
        {28, "04032024", false},             // the calendar is complete
        {5, TODAY_STAMP, false},             // today's gift is claimed
        {0, TODAY_STAMP, false},
        {3, "06032024", false},  // the clock went back a day: nothing until the 6th has passed
        {3, "05032025", false},  // the last claim was made under a clock set a year ahead
        {3, "damaged", true},    // a stored date that names no day
        {-4, "04032024", true},  // a damaged count starts the calendar again at day 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastReward.value_or(-1));
        velmora::MemoryPreferenceStore own;
        velmora::ScopedPreferenceStore ownScope{own};
        if (c.lastReward)
            own.SetInt("LAST_REWARD", *c.lastReward);
        if (c.lastDate)
            own.SetString("LAST_REWARD_DATE", *c.lastDate);
        calendarsMade = 0;
        GameServicesManager::hasCompletedTasks = true;
        MainSceneController& controller = MakeController();
        Seconds(0.9);
        EXPECT_EQ(calendarsMade, 0) << "the calendar waits one second";
        Seconds(0.2);
        EXPECT_EQ(calendarsMade, c.offered ? 1 : 0);
        EXPECT_EQ(controller.dailyRewardsLoaderAsync.Result() != nullptr, c.offered);
        GameObject::Destroy(controller.gameObject());
        Seconds(FRAME);
    }
}

TEST_F(MainSceneControllerTest, WithoutAFinishedSyncTheCheckWaitsForTheCallbackWhateverItsOutcome) {
    MakeController();
    // Two seconds are well beyond the one-second wait, so the missing calendar shows that the
    // check depends on the sync and not on time alone.
    Seconds(2.0);
    EXPECT_EQ(calendarsMade, 0);
    // Passing false reports a sync that did not succeed. The calendar is still made, which shows
    // that the controller waits for an answer and not for a good one.
    GameServicesManager::OnGameServicesCompletedTasks.Raise(false);
    Seconds(1.1);
    EXPECT_EQ(calendarsMade, 1);
}

TEST_F(MainSceneControllerTest, ASecondSyncReplacesTheCalendarInsteadOfAddingOne) {
    MainSceneController& controller = MakeController();
    Seconds(FRAME);
    GameServicesManager::OnGameServicesCompletedTasks.Raise(true);
    Seconds(1.1);
    const Ref<GameObject> first = controller.dailyRewardsLoaderAsync.Result();
    ASSERT_TRUE(first);
    // What each frame draws: never two calendars, not even in the frame of the replacement.
    std::size_t mostDrawn = 0;
    const velmora::FrameHookToken drawn = velmora::Runtime::AddFrameHook(
        velmora::FramePhase::Render,
        [&mostDrawn] { mostDrawn = std::max(mostDrawn, LiveCalendars().size()); });
    GameServicesManager::OnGameServicesCompletedTasks.Raise(true);
    Seconds(1.5);
    EXPECT_EQ(mostDrawn, 1U);
    EXPECT_EQ(calendarsMade, 2);
    EXPECT_FALSE(first);
    EXPECT_NE(controller.dailyRewardsLoaderAsync.Result(), nullptr);
    EXPECT_EQ(LiveCalendars().size(), 1U);
}

// A build without game services has no synchronisation to wait for: the gate opens at start.
TEST(MainSceneControllerWithoutGameServices, OffersTheCalendarAtStart) {
    velmora::LocalClock::Pin(TODAY);
    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore scope{store};
    velmora::Runtime runtime;
    int made = 0;
    velmora::AssetLoader::RegisterInstance(CALENDAR,
                                           [&made](velmora::Transform* parent) -> GameObject& {
                                               ++made;
                                               return GameObject::Create("Calendar", parent);
                                           });
    GameObject::Create("Main Scene Controller").AddComponent<MainSceneController>();
    for (int frame = 0; frame < 70; ++frame) {
        runtime.Tick(FRAME);
    }
    EXPECT_EQ(made, 1);
    velmora::LocalClock::Unpin();
}

TEST_F(MainSceneControllerTest, ADisabledControllerIgnoresTheSyncCallback) {
    MainSceneController& controller = MakeController();
    Seconds(FRAME);
    // The controller is disabled after it has started, so this covers a controller that was
    // already running and not one that never began.
    controller.SetEnabled(false);
    GameServicesManager::OnGameServicesCompletedTasks.Raise(true);
    Seconds(1.5);
    EXPECT_EQ(calendarsMade, 0);
}

TEST_F(MainSceneControllerTest, OnArrivalTheBarEndsAndTheLoadingViewGoesAfterOneSecond) {
    // The template has to be registered before Instantiate, which is expected to return a loader
    // here.
    RegisterLoadingViewTemplate();
    GameLoader* loader = GameLoader::Instantiate();
    ASSERT_NE(loader, nullptr);
    MakeController();
    Seconds(FRAME);
    ASSERT_NE(GameLoader::Instance(), nullptr);
    ASSERT_TRUE(loader->loadingSlider);
    EXPECT_FLOAT_EQ(loader->loadingSlider->value(), 1.0F);
    // Together with the first tick this makes 52 frames, about 0.87 seconds, so the view must
    // still be there. The 15 frames that follow bring it to about 1.12 seconds. From then on the
    // loader pointer must not be used.
    Seconds(0.85);
    EXPECT_NE(GameLoader::Instance(), nullptr);
    Seconds(0.25);
    EXPECT_EQ(GameLoader::Instance(), nullptr);
}

TEST_F(MainSceneControllerTest, ArrivingSilencesTheCarsWhateverTheSoundSettings) {
    auto mixer = velmora::AudioMixer::Create("Cars");
    auto engine = mixer->AddGroup("Engine");
    velmora::VehicleSettings& settings = velmora::VehicleSettings::Instance();
    // VehicleSettings is a shared instance, so its mixer group is remembered here and put back on
    // the last line of the test.
    const auto previous = settings.audioMixer;
    settings.audioMixer = engine;
    // The stored sound setting is on, so the muted level below cannot be the result of a player's
    // choice.
    store.SetInt("VOICE_EFFECTS_ENABLED", 1);
    MakeController();
    Seconds(FRAME);
    float level = 0.0F;
    ASSERT_TRUE(mixer->GetFloat("volume", level));
    EXPECT_FLOAT_EQ(level, -80.0F);
    // Resuming brings the same mixer parameter from -80 back to 0, which shows that arriving mutes
    // the cars without making it permanent.
    VehicleAudioMute::ResumeVehicleAudio();
    ASSERT_TRUE(mixer->GetFloat("volume", level));
    EXPECT_FLOAT_EQ(level, 0.0F);
    settings.audioMixer = previous;
}

// A screen manager with the main menu, the career's first screen and the open world's.
class StartButtonTest : public MainSceneControllerTest {
protected:
    void SetUp() override {
        MainSceneControllerTest::SetUp();
        velmora::ui::Canvas& canvas = velmora::ui::UiFactory::CreateCanvas("UI Manager");
        GameObject& root = canvas.gameObject();
        root.SetActive(false);
        UIScreen* screens[3] = {};
        const char* names[3] = {"Main Menu", "CareerGameModeScreen", "OpenWorldGameModeScreen"};
        for (int i = 0; i < 3; ++i) {
            velmora::ui::Image& panel = velmora::ui::UiFactory::CreateImage(
                names[i], root.transform(), velmora::Color::White);
            panel.gameObject().AddComponent<velmora::ui::CanvasGroup>();
            screens[i] = &panel.gameObject().AddComponent<UIScreen>();
        }
        manager = &root.AddComponent<UIManager>();
        manager->mainScreen = screens[0];
        root.SetActive(true);
        menu = &GameObject::Create("Main Menu Screen").AddComponent<MainMenuScreen>();
        menu->CareerGameModeScreen = screens[1];
        menu->OpenWorldGameModeScreen = screens[2];

        controller = &MakeController();
        GameObject& view = GameObject::Create("Sign In Required");
        GameObject& android = GameObject::Create("Android Message", &view.transform());
        GameObject& other = GameObject::Create("iOS Message", &view.transform());
        view.SetActive(false);
        controller->signInRequiredView = view;
        controller->signInRequiredMessageAndroid = android;
        controller->signInRequiredMessageiOS = other;
        Seconds(0.6);
    }

    // With no open screen the result is an empty string, so a comparison fails with a readable
    // message instead of following an empty reference.
    std::string OpenScreen() const {
        return manager->currentActiveScreen ? manager->currentActiveScreen->gameObject().name : "";
    }

    UIManager* manager = nullptr;
    MainMenuScreen* menu = nullptr;
    MainSceneController* controller = nullptr;
};

// Counts how often the sign-in state is asked for.
class AskedGameServices final : public velmora::GameServicesClient {
public:
    // The query is const in the interface, which is why the counter it raises is mutable.
    bool IsInitialized() const override {
        ++asked;
        return signedIn;
    }
    void Initialize() override {}
    bool signedIn = false;
    mutable int asked = 0;
};

TEST_F(StartButtonTest, TheCareerNeverAsksWhetherThePlayerIsSignedIn) {
    AskedGameServices asking;
    // For the length of this test the counting client takes the place of the fixture's fake
    // client, so the start button's question goes to it.
    const velmora::ScopedService<velmora::GameServicesClient> install{asking};
    GameModeSelection::SetGameMode(0);
    menu->OnStartButtonClicked();
    EXPECT_EQ(asking.asked, 0);
    // Back to the main menu, so that the second press starts from the same screen as the first.
    manager->OpenScreen(manager->mainScreen.get());
    GameModeSelection::SetGameMode(1);
    menu->OnStartButtonClicked();
    // The single question for the open world also proves that the counter is connected, so the
    // zero for the career is a real result and not a client nobody reaches.
    EXPECT_EQ(asking.asked, 1);
}

TEST_F(StartButtonTest, TheCareerNeedsNoSignInAndTheOpenWorldNeedsOne) {
    struct Case {
        int mode;
        bool signedIn;
        const char* opened;
        bool signInView;
    };
    // In mode 0 the sign-in state makes no difference. In mode 1 it decides between the open world
    // screen and staying on the main menu with the sign-in view shown.
    const Case cases[] = {{0, false, "CareerGameModeScreen", false},
                          {0, true, "CareerGameModeScreen", false},
                          {1, true, "OpenWorldGameModeScreen", false},
                          {1, false, "Main Menu", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " signed in " << c.signedIn);
        // The cases share one scene, so each begins by returning to the main menu and hiding the
        // view. Without this, a screen or view left by the case before could satisfy the checks.
        manager->OpenScreen(manager->mainScreen.get());
        controller->signInRequiredView->SetActive(false);
        Seconds(0.6);
        GameModeSelection::SetGameMode(c.mode);
        services.initialized = c.signedIn;
        menu->OnStartButtonClicked();
        // The screen change is given 36 frames before the open screen is read.
        Seconds(0.6);
        EXPECT_EQ(OpenScreen(), c.opened);
        EXPECT_EQ(controller->signInRequiredView->activeSelf(), c.signInView);
    }
}

TEST_F(StartButtonTest, TheSignInViewShowsTheTextOfThisPlatformAndItsButtonSignsIn) {
    GameModeSelection::SetGameMode(1);
    menu->OnStartButtonClicked();
    // This build is not an Android one: the other platform's text shows.
    EXPECT_TRUE(controller->signInRequiredView->activeSelf());
    EXPECT_FALSE(controller->signInRequiredMessageAndroid->activeSelf());
    EXPECT_TRUE(controller->signInRequiredMessageiOS->activeSelf());

    // Without the cloud-sync manager the button does nothing; with it, sign-in starts.
    controller->SignInClicked();
    EXPECT_EQ(services.initializeCalls, 0);
    GameObject::Create("Game Services").AddComponent<GameServicesManager>();
    controller->SignInClicked();
    // The sign-in routine's pause comes first.
    Seconds(GameServicesManager::SIGN_IN_WAIT_SECONDS + 0.1);
    EXPECT_EQ(services.initializeCalls, 1);
    EXPECT_TRUE(GameServicesManager::IsInitialized());
    menu->OnStartButtonClicked();
    Seconds(0.6);
    EXPECT_EQ(OpenScreen(), "OpenWorldGameModeScreen");
}

TEST_F(MainSceneControllerTest, BlockUIAndTheCareerLevelsMenu) {
    MainSceneController& controller = MakeController();
    // Unassigned scene objects: each operation does nothing.
    controller.BlockUI();
    controller.StartGameClicked();
    controller.ShowSignInRequired();

    GameObject& blocker = GameObject::Create("UI Block");
    blocker.SetActive(false);
    controller.UIBlock = blocker;
    controller.BlockUI();
    EXPECT_TRUE(blocker.activeSelf());

    velmora::ui::Canvas& levels = velmora::ui::UiFactory::CreateCanvas("Levels Menu");
    // Both switches are off: the canvas component and its game object. StartGameClicked has to
    // turn on both, since either one alone would leave the menu hidden.
    levels.SetEnabled(false);
    levels.gameObject().SetActive(false);
    controller.levelsMenu = levels.gameObject();
    GameModeSelection::SetGameMode(1);
    // In mode 1 the levels menu stays closed even though it is assigned; it belongs to the career.
    controller.StartGameClicked();
    EXPECT_FALSE(levels.gameObject().activeSelf());
    GameModeSelection::SetGameMode(0);
    controller.StartGameClicked();
    EXPECT_TRUE(levels.gameObject().activeSelf());
    EXPECT_TRUE(levels.enabled());
}

TEST_F(MainSceneControllerTest, TheGarageLookSwitchesFloorAndSkyOnlyWhenItChanges) {
    // Floor textures are GPU textures; the case skips where no offscreen context can be made.
    static velmora::GpuContextResult context = velmora::GpuContext::CreateOffscreen();
    if (!context) {
        GTEST_SKIP() << "no offscreen OpenGL ES 3 context: " << context.error;
    }
    context.context->MakeCurrent();
    MainSceneController& controller = MakeController();
    auto floor = velmora::Material::CreateStandard({1, 1, 1, 1}, 0.0F, 0.2F);
    GameObject& ground = GameObject::Create("Garage Floor");
    ground.AddComponent<velmora::MeshRenderer>().SetSharedMaterial(floor);
    controller.garageGround = ground.GetComponent<velmora::MeshRenderer>();
    const std::vector<std::uint8_t> dark(4 * 4 * 4, 30);
    const std::vector<std::uint8_t> light(4 * 4 * 4, 230);
    controller.blackGroundTexture = velmora::Texture::FromPixels(4, 4, dark);
    controller.whiteGroundTexture = velmora::Texture::FromPixels(4, 4, light);
    controller.blackSkybox =
        std::make_shared<velmora::Material>(velmora::Material::ShaderKind::Sky);
    controller.whiteSkybox =
        std::make_shared<velmora::Material>(velmora::Material::ShaderKind::Sky);
    velmora::RenderSettings::skybox = controller.blackSkybox;

    controller.ChangeGarageTheme(false);
    EXPECT_EQ(MainTex(*floor), nullptr) << "already dark: nothing changes";
    controller.ChangeGarageTheme(true);
    EXPECT_TRUE(controller.isWhite);
    EXPECT_EQ(MainTex(*floor), controller.whiteGroundTexture);
    EXPECT_EQ(velmora::RenderSettings::skybox, controller.whiteSkybox);
    // A second light call changes nothing, even after someone else changed the sky.
    velmora::RenderSettings::skybox = controller.blackSkybox;
    controller.ChangeGarageTheme(true);
    EXPECT_EQ(velmora::RenderSettings::skybox, controller.blackSkybox);
    controller.ChangeGarageTheme(false);
    EXPECT_EQ(MainTex(*floor), controller.blackGroundTexture);
    EXPECT_EQ(velmora::RenderSettings::skybox, controller.blackSkybox);
    velmora::RenderSettings::Reset();
}

TEST_F(MainSceneControllerTest, TheCameraTargetEasesToTheMenuHeightInHalfASecond) {
    MainSceneController& controller = MakeController();
    GameObject& target = GameObject::Create("Camera Target");
    controller.cameraTarget = target.transform();
    controller.ChangeCameraTargetPosition(true);
    // 33 frames are 0.55 seconds, just past the half-second ease, so the target must have arrived
    // at 0.5.
    Seconds(0.55);
    EXPECT_NEAR(target.transform().localPosition().y, 0.5F, 1e-4F);
    controller.ChangeCameraTargetPosition(false);
    // In-out cubic: slow at first, about half-way at half the time (within a frame).
    Seconds(0.1);
    // At 0.1 of 0.5 seconds the curve has covered 4 x 0.2 cubed, or 0.032 of the way. The distance
    // is 0.25, so the height is about 0.492. A linear move would already be at 0.45 and fail.
    EXPECT_GT(target.transform().localPosition().y, 0.49F);
    Seconds(0.15);
    // Half the time gives half the way: 0.5 - 0.125 = 0.375. The curve is steepest here, at three
    // times the average speed, so one frame is worth about 0.025. The tolerance of 0.04 leaves
    // room for that.
    EXPECT_NEAR(target.transform().localPosition().y, 0.375F, 0.04F);
    Seconds(0.3);
    EXPECT_NEAR(target.transform().localPosition().y, 0.25F, 1e-4F);
}

}  // namespace
