// The in-game settings menu over the real driving view and, in the career case, the real level
// manager: what it applies when it is made (steering kind, pedal, quality, voice effects), the
// pedal shown again every physics step, changes while driving, the gold skip at 55 and 54,
// restart in a parking level and in the open world, a level manager that is gone no longer
// hearing restart or skip, and the car mixers' muting.
#include "meta/GameSettingsMenu.h"

#include <gtest/gtest.h>

#include <cmath>  // std::lround
#include <memory>
#include <string>
#include <vector>

#include "career/CareerProgress.h"
#include "career/DrivingView.h"
#include "career/GameSceneManager.h"
#include "career/LevelsMenu.h"
#include "core/GameLoader.h"
#include "core/GameManager.h"
#include "core/LoadingView.h"
#include "core/StaticVariables.h"
#include "garage/Currency.h"
#include "meta/SettingsManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/input/Input.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/VehicleSettings.h"
#include "ui/UITab.h"

namespace {

using velmora::GameObject;
using velmora::VehicleSettings;
using Kind = VehicleSettings::MobileController;

constexpr double FRAME_SECONDS = 1.0 / 60.0;

class GameSettingsMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        velmora::Screen::SetSize(1280, 720);
        VehicleSettings::Instance() = VehicleSettings{};
        RegisterLoadingViewTemplate();
        velmora::SceneManager::Register({0, "boot", [] { GameObject::Create("Boot Marker"); }});
        velmora::SceneManager::Register(
            {2, "parking", [] { GameObject::Create("Parking Marker"); }});
        velmora::SceneManager::Register(
            {3, "open world", [] { GameObject::Create("Open World Marker"); }});
        // The car sounds: the vehicles' group, and the asset's mixer with levels of its own.
        vehicleMixer = velmora::AudioMixer::Create("Vehicles");
        VehicleSettings::Instance().audioMixer = vehicleMixer->master();
        assetMixer = velmora::AudioMixer::Create("Cars");
        auto data = std::make_shared<SettingsData>();
        data->auidoMixersCars.push_back({assetMixer, -40.0F, 6.0F});
        velmora::Resources::Register<SettingsData>(std::string(SettingsData::RESOURCE_PATH), data);
        SettingsData::ResetInstance();
    }
    void TearDown() override {
        VehicleSettings::Instance() = saved;
        SettingsData::ResetInstance();
        velmora::Time::SetTimeScale(1.0F);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.Tick(FRAME_SECONDS);
        }
    }
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds / FRAME_SECONDS))); }

    // The driving view and the menu over it, as a driving scene makes them.
    GameSettingsMenu& Make(int sceneNumber = GameSettingsMenu::CAREER_SCENE_NUMBER) {
        drivingView = &DrivingView::Build(nullptr);
        menu = &GameSettingsMenu::Build(nullptr, sceneNumber, drivingView);
        return *menu;
    }
    bool GasShown() const { return menu->GasPedal->activeSelf(); }
    bool GradualShown() const { return menu->GradualGasPedal->activeSelf(); }
    static bool Marked(const velmora::Ref<velmora::ui::Image>& mark) { return mark->enabled(); }
    static float Level(const velmora::AudioMixer& mixer) {
        float decibels = 1000.0F;
        mixer.GetFloat(velmora::AudioMixer::VOLUME_PARAMETER, decibels);
        return decibels;
    }
    int ActiveScene() const { return velmora::SceneManager::GetActiveScene().buildIndex(); }

    const VehicleSettings saved = VehicleSettings::Instance();
    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore storeScope{store};
    velmora::Runtime runtime;
    std::shared_ptr<velmora::AudioMixer> vehicleMixer;
    std::shared_ptr<velmora::AudioMixer> assetMixer;
    GameObject* drivingView = nullptr;
    GameSettingsMenu* menu = nullptr;
};

TEST_F(GameSettingsMenuTest, AppliesTheStoredControlsAtCreationAndClosesItself) {
    struct Case {
        const char* name;
        int storedType;  // -1: not stored
        int storedPedal;
        Kind controller;
        bool gradual;
    };
    const Case cases[] = {
        {"fresh install", -1, -1, Kind::SteeringWheel, true},
        {"tilt with the on/off pedal", 2, 1, Kind::Gyro, false},
        {"buttons with the gradual pedal", 1, 0, Kind::TouchScreen, true},
        {"a pedal kind other than 0 counts as on/off", 0, 7, Kind::SteeringWheel, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        velmora::MemoryPreferenceStore caseStore;
        velmora::ScopedPreferenceStore caseScope{caseStore};
        VehicleSettings::Instance().SetMobileControllerEnabled(false);
        if (c.storedType >= 0) {
            caseStore.SetInt("DRIVING_CONTROLLER_TYPE", c.storedType);
            caseStore.SetInt("DRIVING_CONTROLLER_PEDAL_TYPE", c.storedPedal);
        }
        velmora::Time::SetTimeScale(0.0F);
        Make();
        EXPECT_TRUE(VehicleSettings::Instance().mobileControllerEnabled);
        EXPECT_EQ(VehicleSettings::Instance().mobileController, c.controller);
        EXPECT_EQ(GradualShown(), c.gradual);
        EXPECT_EQ(GasShown(), !c.gradual);
        EXPECT_EQ(Marked(menu->SteeringWheelController), c.controller == Kind::SteeringWheel);
        EXPECT_EQ(Marked(menu->ButtonsController), c.controller == Kind::TouchScreen);
        EXPECT_EQ(Marked(menu->AccelerometerController), c.controller == Kind::Gyro);
        EXPECT_EQ(Marked(menu->PedalSliderController), c.gradual);
        EXPECT_EQ(Marked(menu->PedalSimpleController), !c.gradual);
        // The choices in force are written back; the menu starts closed over a running game.
        EXPECT_EQ(caseStore.GetInt("DRIVING_CONTROLLER_TYPE", -1),
                  c.storedType >= 0 ? c.storedType : 0);
        EXPECT_EQ(caseStore.GetInt("DRIVING_CONTROLLER_PEDAL_TYPE", -1),
                  c.storedPedal >= 0 ? c.storedPedal : 0);
        EXPECT_EQ(caseStore.GetInt("GAME_QUALITY_LEVEL", -1), 0);
        EXPECT_FALSE(menu->SettingsMenuCanvas->enabled());
        EXPECT_TRUE(drivingView->activeSelf());
        EXPECT_FLOAT_EQ(velmora::Time::timeScale(), 1.0F);
        GameObject::Destroy(*drivingView);
        GameObject::Destroy(menu->gameObject());
        Frames(1);
    }
}

TEST_F(GameSettingsMenuTest, EveryPhysicsStepShowsThePedalOfTheKindInForce) {
    store.SetInt("DRIVING_CONTROLLER_PEDAL_TYPE", 1);
    Make();
    menu->GradualGasPedal->SetActive(true);
    menu->GasPedal->SetActive(false);
    Seconds(0.05);
    EXPECT_FALSE(GradualShown());
    EXPECT_TRUE(GasShown());

    menu->SetDrivingPedalType(0);
    EXPECT_EQ(store.GetInt("DRIVING_CONTROLLER_PEDAL_TYPE", -1), 0);
    menu->GasPedal->SetActive(true);
    Seconds(0.05);
    EXPECT_TRUE(GradualShown());
    EXPECT_FALSE(GasShown());
}

TEST_F(GameSettingsMenuTest,
       AnUnknownControllerKindIsStoredButChangesNeitherTheControllerNorTheMarks) {
    store.SetInt("DRIVING_CONTROLLER_TYPE", 1);
    store.SetInt("DRIVING_CONTROLLER_PEDAL_TYPE", 1);
    Make();
    menu->SetDrivingControllerType(5);
    EXPECT_EQ(store.GetInt("DRIVING_CONTROLLER_TYPE", -1), 5);
    EXPECT_EQ(VehicleSettings::Instance().mobileController, Kind::TouchScreen);
    EXPECT_TRUE(Marked(menu->ButtonsController));
    EXPECT_FALSE(Marked(menu->SteeringWheelController));
    EXPECT_FALSE(Marked(menu->AccelerometerController));
    EXPECT_TRUE(GasShown()) << "the stored pedal is applied again";

    menu->SetDrivingControllerType(2);
    EXPECT_EQ(VehicleSettings::Instance().mobileController, Kind::Gyro);
    EXPECT_TRUE(Marked(menu->AccelerometerController));
    EXPECT_FALSE(Marked(menu->ButtonsController));

    menu->SetDrivingControllerTypeToKeyboard();
    EXPECT_FALSE(VehicleSettings::Instance().mobileControllerEnabled);
}

TEST_F(GameSettingsMenuTest, GraphicsQualityIsStoredAppliedAndShownForLevelsZeroToTwo) {
    GameObject::Create("Game Manager").AddComponent<GameManager>();
    store.SetInt("GAME_QUALITY_LEVEL", 1);
    Make();
    EXPECT_EQ(velmora::Application::qualityLevel(), 1);
    EXPECT_EQ(menu->MediumQualityRadioButtonIcon->sprite(), menu->RadioButtonOn);
    EXPECT_EQ(menu->LowQualityRadioButtonIcon->sprite(), menu->RadioButtonOff);

    menu->SetGraphicsQuality(2);
    EXPECT_EQ(store.GetInt("GAME_QUALITY_LEVEL", -1), 2);
    EXPECT_EQ(velmora::Application::qualityLevel(), 2);
    EXPECT_EQ(menu->HighQualityRadioButtonIcon->sprite(), menu->RadioButtonOn);
    EXPECT_EQ(menu->MediumQualityRadioButtonIcon->sprite(), menu->RadioButtonOff);

    menu->SetGraphicsQuality(7);
    EXPECT_EQ(store.GetInt("GAME_QUALITY_LEVEL", -1), 7);
    EXPECT_EQ(menu->HighQualityRadioButtonIcon->sprite(), menu->RadioButtonOn)
        << "the icons stay as they were";
}

TEST_F(GameSettingsMenuTest, VoiceEffectsOffAtStartMuteBothMixersAndTogglingRestoresThem) {
    store.SetInt("VOICE_EFFECTS_ENABLED", 0);
    Make();
    EXPECT_FLOAT_EQ(Level(*vehicleMixer), velmora::AudioMixer::SILENCE_DB);
    EXPECT_FLOAT_EQ(Level(*assetMixer), -40.0F);
    EXPECT_EQ(menu->VoiceEffectsCheckImage->sprite(), menu->RadioButtonOff);
    EXPECT_EQ(menu->VibrationCheckImage->sprite(), menu->CheckIconSprite);

    menu->VoiceEffectsButtonClicked();
    EXPECT_EQ(store.GetInt("VOICE_EFFECTS_ENABLED", -1), 1);
    EXPECT_FLOAT_EQ(Level(*vehicleMixer), 0.0F);
    EXPECT_FLOAT_EQ(Level(*assetMixer), 6.0F);
    EXPECT_EQ(menu->VoiceEffectsCheckImage->sprite(), menu->CheckIconSprite);

    menu->VoiceEffectsButtonClicked();
    EXPECT_EQ(store.GetInt("VOICE_EFFECTS_ENABLED", -1), 0);
    EXPECT_FLOAT_EQ(Level(*assetMixer), -40.0F);

    // A flag holding 2 reads as off: the toggle turns it on.
    store.SetInt("VIBRATION_ENABLED", 2);
    menu->VibrationButtonClicked();
    EXPECT_EQ(store.GetInt("VIBRATION_ENABLED", -1), 1);
    EXPECT_EQ(menu->VibrationCheckImage->sprite(), menu->CheckIconSprite);
}

TEST_F(GameSettingsMenuTest, TheTabsShowOnePageAndOpeningShowsTheMainList) {
    Make();
    menu->SettingsMenuCanvas->SetEnabled(true);
    menu->OpenMenu();
    EXPECT_FALSE(menu->DrivingOptionsContents->activeSelf());
    EXPECT_FALSE(menu->SoundSettingsContents->activeSelf());
    EXPECT_FALSE(menu->GraphicsQualityContents->activeSelf());
    // The selected tab of the section list shows its selected look; opening selects none.
    const auto selected = [this] {
        std::vector<bool> looks;
        for (const auto& tab : menu->sectionTabs->tabs) {
            looks.push_back(tab->isActiveNow && tab->activeState->activeSelf());
        }
        return looks;
    };
    ASSERT_EQ(menu->sectionTabs->GetNumberOfTabs(), 3);
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, false}));
    menu->SoundSettingsClicked();
    EXPECT_TRUE(menu->SoundSettingsContents->activeSelf());
    EXPECT_EQ(selected(), (std::vector<bool>{false, true, false}));
    menu->GraphicsQualityClicked();
    EXPECT_TRUE(menu->GraphicsQualityContents->activeSelf());
    EXPECT_FALSE(menu->SoundSettingsContents->activeSelf());
    EXPECT_FALSE(menu->DrivingOptionsContents->activeSelf());
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, true}));
    menu->DrivingOptionsClicked();
    EXPECT_EQ(selected(), (std::vector<bool>{true, false, false}));
    menu->OpenMenu();
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, false}));
    menu->CloseMenu();
    EXPECT_FALSE(menu->SettingsMenuCanvas->enabled());
}

TEST_F(GameSettingsMenuTest, TheOpenWorldsMenuNeverPauses) {
    Make(StaticVariables::SCENE_MIAMI_SCENE);
    menu->SettingsMenuCanvas->SetEnabled(true);
    menu->OpenMenu();
    EXPECT_FLOAT_EQ(velmora::Time::timeScale(), 1.0F);
}

class GameSettingsCareerTest : public GameSettingsMenuTest {
protected:
    // A parking level of mode 0, level 5, with its manager and the menu.
    void MakeLevel() {
        velmora::PreferenceStore::Current().SetInt(StaticVariables::PLAYER_SELECTED_LEVEL_TYPE, 0);
        velmora::PreferenceStore::Current().SetInt(StaticVariables::PLAYER_SELECTED_LEVEL, 4);
        GameObject::Create("Game Scene Manager").AddComponent<GameSceneManager>();
        Make();
        Frames(2);
    }
};

TEST_F(GameSettingsCareerTest, SkippingCostsFiftyFiveGoldAndNeedsAllOfThem) {
    struct Case {
        int gold;
        bool skips;
        int goldAfter;
    };
    for (const Case c : {Case{55, true, 0}, Case{54, false, 54}, Case{120, true, 65}}) {
        SCOPED_TRACE(c.gold);
        velmora::MemoryPreferenceStore caseStore;
        velmora::ScopedPreferenceStore caseScope{caseStore};
        velmora::LogCapture uploads;
        MakeLevel();
        QUARVEN::Economy::CurrencyManager::GoldCurrency().SetBalance(c.gold);
        menu->SkipLevel();
        EXPECT_EQ(QUARVEN::Economy::CurrencyManager::GoldCurrency().GetBalance(), c.goldAfter);
        EXPECT_EQ(uploads.Count(velmora::LogLevel::Info, "GAMESERVICES: UpdateSavedGame"),
                  c.skips ? 1U : 0U);
        EXPECT_EQ(LevelsMenu::IsLevelUnlocked(0, 5), c.skips);
        EXPECT_EQ(caseStore.GetInt(StaticVariables::PLAYER_SELECTED_LEVEL, -1), c.skips ? 5 : 4);
        EXPECT_EQ(GameLoader::Instance() != nullptr, c.skips)
            << "the next level loads only after a paid skip";
        Seconds(5.0);
        EXPECT_EQ(GameObject::Find("Parking Marker") != nullptr, c.skips);
        velmora::SceneManager::LoadScene(0);
        Frames(2);
        if (GameLoader* loader = GameLoader::Instance()) {
            loader->HideCanvas();
        }
        Frames(1);
    }
}

TEST_F(GameSettingsCareerTest, TheBackKeyOpensTheMenuWhichPausesTheLevelAndClosesItAgain) {
    MakeLevel();
    GameSceneManager& level = *GameSceneManager::Instance();
    level.SettingsMenuCanvas = menu->SettingsMenuCanvas;
    level.MainUIGO = *drivingView;
    const velmora::FrameHookToken input =
        velmora::Runtime::AddFrameHook(velmora::FramePhase::Input, velmora::Input::BeginFrame);
    const auto pressBack = [this] {
        velmora::Input::FeedKey(velmora::Input::BACK_KEY, true);
        Frames(1);
        velmora::Input::FeedKey(velmora::Input::BACK_KEY, false);
        Frames(1);
    };
    Seconds(1.0);
    const float before = level.timeCounter;
    EXPECT_GT(before, 0.9F);
    pressBack();
    ASSERT_TRUE(menu->IsOpen());
    EXPECT_FALSE(drivingView->activeSelf());
    EXPECT_FLOAT_EQ(velmora::Time::timeScale(), 0.0F);
    const float opened = level.timeCounter;
    Seconds(2.0);
    EXPECT_FLOAT_EQ(level.timeCounter, opened) << "the clock stands while the menu is open";
    pressBack();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_TRUE(drivingView->activeSelf());
    EXPECT_FLOAT_EQ(velmora::Time::timeScale(), 1.0F);
    Seconds(1.0);
    EXPECT_NEAR(level.timeCounter, opened + 1.0F, 0.05);
}

TEST_F(GameSettingsCareerTest, ASkipNothingCanCarryOutSpendsNoGold) {
    MakeLevel();
    QUARVEN::Economy::CurrencyManager::GoldCurrency().SetBalance(120);
    menu->SkipLevel();
    EXPECT_EQ(QUARVEN::Economy::CurrencyManager::GoldCurrency().GetBalance(), 65);
    // The first skip's level is on its way: a second press must not pay or skip again.
    velmora::LogCapture log;
    menu->SkipLevel();
    EXPECT_EQ(QUARVEN::Economy::CurrencyManager::GoldCurrency().GetBalance(), 65);
    EXPECT_EQ(store.GetInt(StaticVariables::PLAYER_SELECTED_LEVEL, -1), 5);
    EXPECT_EQ(log.Count(velmora::LogLevel::Error,
                        "[GameSettingsMenu] Skip: no level manager can skip this level; no gold "
                        "spent"),
              1U);
}

TEST_F(GameSettingsCareerTest, RestartInAParkingLevelReloadsTheSameLevel) {
    MakeLevel();
    menu->SettingsMenuCanvas->SetEnabled(true);
    velmora::Time::SetTimeScale(0.0F);
    menu->RestartClicked();
    EXPECT_FLOAT_EQ(velmora::Time::timeScale(), 1.0F);
    EXPECT_FALSE(menu->SettingsMenuCanvas->enabled());
    EXPECT_NE(GameLoader::Instance(), nullptr);
    Seconds(5.0);
    EXPECT_EQ(ActiveScene(), StaticVariables::SCENE_PARKING_CITY);
    EXPECT_EQ(store.GetInt(StaticVariables::PLAYER_SELECTED_LEVEL, -1), 4);
}

TEST_F(GameSettingsCareerTest, AGoneLevelManagerNoLongerHearsRestartOrSkip) {
    MakeLevel();
    GameObject::Destroy(GameSceneManager::Instance()->gameObject());
    Frames(1);
    QUARVEN::Economy::CurrencyManager::GoldCurrency().SetBalance(60);
    velmora::LogCapture log;
    menu->RestartClicked();
    menu->SkipLevel();
    EXPECT_EQ(log.Count(velmora::LogLevel::Error,
                        "[GameSettingsMenu] Restart: no level manager in the scene"),
              1U);
    EXPECT_EQ(log.Count(velmora::LogLevel::Error,
                        "[GameSettingsMenu] Skip: no level manager can skip this level; no gold "
                        "spent"),
              1U);
    EXPECT_EQ(GameLoader::Instance(), nullptr) << "no level is loaded";
    EXPECT_EQ(store.GetInt(StaticVariables::PLAYER_SELECTED_LEVEL, -1), 4);
    EXPECT_EQ(QUARVEN::Economy::CurrencyManager::GoldCurrency().GetBalance(), 60)
        << "no gold is spent on a skip nothing carries out";
}

TEST_F(GameSettingsMenuTest, RestartInTheOpenWorldReloadsItAndTheMainMenuLoadsTheBootSceneAtOnce) {
    Make(StaticVariables::SCENE_MIAMI_SCENE);
    menu->RestartClicked();
    EXPECT_NE(GameLoader::Instance(), nullptr);
    Seconds(5.0);
    EXPECT_EQ(ActiveScene(), StaticVariables::SCENE_MIAMI_SCENE);

    Make(StaticVariables::SCENE_MIAMI_SCENE);
    velmora::Time::SetTimeScale(0.0F);
    menu->MainMenuButtonClicked();
    Frames(2);
    EXPECT_EQ(ActiveScene(), 0);
    EXPECT_FLOAT_EQ(velmora::Time::timeScale(), 1.0F);
}

TEST(SettingsManagerTest, WithoutTheAssetTheGamesCarsMixerIsMutedAndRestored) {
    velmora::Runtime runtime;
    velmora::AudioMixer::RegisterStandardMixers();
    SettingsData::ResetInstance();
    const auto cars = velmora::Resources::Load<velmora::AudioMixer>(SettingsData::CARS_MIXER_PATH);
    ASSERT_NE(cars, nullptr);
    float decibels = 1000.0F;
    SettingsManager::MuteCarsSounds();
    ASSERT_TRUE(cars->GetFloat(velmora::AudioMixer::VOLUME_PARAMETER, decibels));
    EXPECT_FLOAT_EQ(decibels, velmora::AudioMixer::SILENCE_DB);
    SettingsManager::ResumeCarsSounds();
    ASSERT_TRUE(cars->GetFloat(velmora::AudioMixer::VOLUME_PARAMETER, decibels));
    EXPECT_FLOAT_EQ(decibels, 0.0F);
    SettingsData::ResetInstance();
}

}  // namespace
