// The interface sounds in the game's real scenes, driven as a player does through the script
// driver: a tap in the main scene starts the click's player on the interface mixer, and the
// stored sound switch silences that mixer, as the in-game menu's switch does at once; the back
// button of the level list plays the back sound; a won level plays the result sting and rings the
// cash; a click that changes the scene at once is heard to its end, and the old scene's sounds then
// go.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "career/GameSceneManager.h"
#include "core/AudioManager.h"
#include "core/PreferenceKeys.h"
#include "core/StaticVariables.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/ScriptDriver.h"
#include "platform/localization/LocalizationService.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/services/FakeAdMediationSdk.h"
#include "platform/services/FakeConsentSdk.h"
#include "platform/services/FakeGameServicesClient.h"
#include "platform/services/ServiceSlot.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/ClickFeedback.h"
#include "scenes/GameScenes.h"

namespace {

using velmora::AudioMixer;
using velmora::AudioSource;
using velmora::ScriptDriver;
using SoundType = AudioManager::SoundType;

class InterfaceSoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousContent = velmora::Application::contentPath();
        velmora::Application::SetContentPath(VELMORA_BUILT_CONTENT);
        ASSERT_TRUE(
            velmora::LocalizationService::Instance().Initialize(VELMORA_TEST_LOCALISATION_DIR));
        store.SetInt(StaticVariables::USER_AGE, 30);
        // Every daily gift is claimed: no calendar comes over the menus once the cloud sync ends.
        store.SetInt("LAST_REWARD", 28);
        velmora::SoundSynth::RegisterAll();
        AudioMixer::RegisterStandardMixers();
        velmora::scenes::RegisterGameScenes();
    }
    void TearDown() override { velmora::Application::SetContentPath(previousContent); }

    void Open(std::string_view scene) {
        velmora::SceneManager::LoadScene(scene);
        Run("advance 1.5");
    }
    void Run(const std::string& line) {
        ASSERT_EQ(driver.RunLine(line, ++lineNumber), ScriptDriver::Outcome::Ok) << line << "\n"
                                                                                 << out.str();
    }

    static const AudioManager::Sound& SoundOf(SoundType soundType) {
        const AudioManager* manager = AudioManager::Instance();
        EXPECT_NE(manager, nullptr);
        for (const AudioManager::Sound& sound : manager->sounds) {
            if (sound.soundType == soundType) {
                return sound;
            }
        }
        ADD_FAILURE() << "no entry of kind " << static_cast<int>(soundType);
        return manager->sounds.front();
    }
    static bool Playing(SoundType soundType) {
        const AudioManager::Sound& sound = SoundOf(soundType);
        return sound.audioSource && sound.audioSource->isPlaying();
    }
    // The kinds whose players play now.
    static std::vector<SoundType> PlayingKinds() {
        std::vector<SoundType> kinds;
        for (const AudioManager::Sound& sound : AudioManager::Instance()->sounds) {
            if (sound.audioSource && sound.audioSource->isPlaying()) {
                kinds.push_back(sound.soundType);
            }
        }
        return kinds;
    }
    static std::shared_ptr<const AudioMixer> InterfaceMixer() {
        return velmora::Resources::Load<AudioMixer>(AudioManager::INTERFACE_MIXER_PATH);
    }

    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore storeScope{store};
    velmora::FakeConsentSdk consent;
    velmora::ScopedService<velmora::ConsentSdk> consentScope{consent};
    velmora::FakeGameServicesClient services;
    velmora::ScopedService<velmora::GameServicesClient> servicesScope{services};
    velmora::FakeAdMediationSdk ads;
    velmora::ScopedService<velmora::AdMediationSdk> adsScope{ads};
    std::filesystem::path previousContent;
    velmora::Runtime runtime;
    velmora::HeadlessHost host{runtime, 1280, 720};
    std::ostringstream out;
    ScriptDriver driver{host, out};
    int lineNumber = 0;
};

TEST_F(InterfaceSoundsTest, ATapInTheMainSceneClicksOnTheInterfaceMixer) {
    Open("main");
    ASSERT_NE(AudioManager::Instance(), nullptr);
    EXPECT_TRUE(PlayingKinds().empty());
    Run("tap \"Start Button\"");
    EXPECT_EQ(PlayingKinds(), std::vector<SoundType>{SoundType::PointerClick});
    const AudioSource& click = *SoundOf(SoundType::PointerClick).audioSource;
    EXPECT_EQ(click.outputAudioMixerGroup, InterfaceMixer()->master());
    EXPECT_GT(click.EffectiveGain(), 0.0F);

    // The level list's back button says it goes back.
    Run("advance 0.8");
    Run("tap \"Back Button\"");
    EXPECT_TRUE(Playing(SoundType::ButtonClickBack));
    EXPECT_FALSE(Playing(SoundType::PointerClick));
}

TEST_F(InterfaceSoundsTest, TheStoredSoundSwitchOffSilencesTheInterfaceMixer) {
    store.SetInt(PreferenceKeys::VOICE_EFFECTS_ENABLED, 0);
    Open("main");
    Run("tap \"Start Button\"");
    // The player runs (its time goes on), but nothing of it reaches the output.
    const AudioSource& click = *SoundOf(SoundType::PointerClick).audioSource;
    EXPECT_TRUE(click.isPlaying());
    float decibels = 0.0F;
    ASSERT_TRUE(InterfaceMixer()->GetFloat(AudioMixer::VOLUME_PARAMETER, decibels));
    EXPECT_EQ(decibels, AudioMixer::SILENCE_DB);
    EXPECT_EQ(click.EffectiveGain(), 0.0F);

    // Switched on again, the next scene is heard.
    store.SetInt(PreferenceKeys::VOICE_EFFECTS_ENABLED, 1);
    Open("main");
    ASSERT_TRUE(InterfaceMixer()->GetFloat(AudioMixer::VOLUME_PARAMETER, decibels));
    EXPECT_EQ(decibels, 0.0F);
}

TEST_F(InterfaceSoundsTest, TheInGameSoundSwitchMutesAndRestoresTheInterfaceMixerAtOnce) {
    Open("parking");
    GameSceneManager::Instance()->OpenSettingsMenu();
    Run("advance 1");
    Run("tap \"Sound Settings Button\"");
    EXPECT_TRUE(Playing(SoundType::ButtonClickOption));
    Run("advance 0.5");
    const auto level = [] {
        float decibels = 1.0F;
        EXPECT_TRUE(InterfaceMixer()->GetFloat(AudioMixer::VOLUME_PARAMETER, decibels));
        return decibels;
    };
    Run("tap \"Voice Effects\"");
    EXPECT_EQ(level(), AudioMixer::SILENCE_DB);
    EXPECT_EQ(store.GetInt(PreferenceKeys::VOICE_EFFECTS_ENABLED, 1), 0);
    Run("advance 0.5");
    Run("tap \"Voice Effects\"");
    EXPECT_EQ(level(), 0.0F);
}

TEST_F(InterfaceSoundsTest, AWonLevelPlaysTheResultStingAndRingsTheCash) {
    Open("parking");
    GameSceneManager* level = GameSceneManager::Instance();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(PlayingKinds().empty());
    level->FinishGameWithResult(true);
    EXPECT_EQ(PlayingKinds(),
              (std::vector<SoundType>{SoundType::ResultShown, SoundType::CashConfirmed}));
}

TEST_F(InterfaceSoundsTest, AClickThatChangesTheSceneIsHeardToItsEndAndTheOldSoundsThenGo) {
    Open("parking");
    GameSceneManager::Instance()->FinishGameWithResult(false);
    Run("advance 3");
    const velmora::Ref<AudioManager> parking(*AudioManager::Instance());
    Run("tap \"Main Menu Button\"");
    Run("frames 1");
    // The boot scene has its own manager now; the parking one still plays the click.
    ASSERT_TRUE(parking);
    EXPECT_NE(AudioManager::Instance(), parking.get());
    const AudioSource* parkingClick = nullptr;
    for (const AudioManager::Sound& sound : parking->sounds) {
        if (sound.soundType == SoundType::PointerClick) {
            parkingClick = sound.audioSource.get();
        }
    }
    ASSERT_NE(parkingClick, nullptr);
    EXPECT_TRUE(parkingClick->isPlaying());
    EXPECT_GT(parkingClick->time(), 0.0F);
    // A click now is answered by the boot scene alone: the parking click is not restarted.
    velmora::ui::ClickFeedback::Raise(velmora::ui::ClickKind::Press);
    EXPECT_TRUE(Playing(SoundType::PointerClick));
    EXPECT_GT(parkingClick->time(), 0.0F);
    // Once it has rung out, the parking scene's sounds are gone.
    Run("advance 0.5");
    EXPECT_FALSE(parking);
}

}  // namespace
