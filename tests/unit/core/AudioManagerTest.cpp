// The interface sounds' manager on a device that fails to open (sources keep their state and
// time): the newest manager as Instance, one player per entry made at start, the routing to
// custom or default groups, playing by kind (first entry only, restart while playing, silence
// for a kind without an entry) and the standard set the scenes build.
#include "core/AudioManager.h"

#include <gtest/gtest.h>

#include <cstdint>  // std::uint64_t
#include <memory>   // std::shared_ptr
#include <set>
#include <utility>  // std::move
#include <vector>

#include "AudioTestSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"

namespace {

using velmora::AudioClip;
using velmora::AudioDevice;
using velmora::AudioMixer;
using velmora::AudioMixerGroup;
using velmora::AudioSource;
using velmora::GameObject;
using velmora::LogCapture;
using velmora::LogLevel;
using velmora::Resources;
using velmora::SoundSynth;
using SoundType = AudioManager::SoundType;

// Drives the manager through a runtime ticked by hand and reads the results back from the players
// it adds to its own object. Entries and groups are filled in before the first Frame, because
// Start runs in that frame, makes the players and routes them; until then every entry's
// audioSource is empty. The fixture builds runtime, device, mixer and log capture afresh for each
// test, so Instance reads null at the beginning. One frame is 0.1 s, which turns playback times
// into frame counts: three frames give 0.3 s.
constexpr double FRAME_SECONDS = 0.1;
// Derived from the last enumerator, so the loops over kinds are complete only while ChatMessage
// stays last and the values run from 0 without gaps. A kind added after it would be left out of
// them.
constexpr int SOUND_TYPE_COUNT = static_cast<int>(SoundType::ChatMessage) + 1;

class AudioManagerTest : public ::testing::Test {
protected:
    // Runs once, before the first fixture of the suite is built, so the backend is already chosen
    // when a test opens its AudioDevice.
    static void SetUpTestSuite() { velmora::testing::UseNullAudioBackend(); }

    // Start and the removal of destroyed objects need a tick, so a test calls this between making
    // or destroying something and reading the outcome.
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            runtime.Tick(FRAME_SECONDS);
        }
    }

    // An entry with a clip of its own, long enough to be still playing a few frames later.
    static AudioManager::Sound Entry(SoundType soundType, float volume = 1.0F, float pitch = 1.0F) {
        // The entry's audioSource stays unset here, since filling it is the work of the manager's
        // Start.
        AudioManager::Sound sound;
        sound.soundType = soundType;
        sound.clip = velmora::testing::SineClip(440.0F, 1.0F);
        sound.volume = volume;
        sound.pitch = pitch;
        return sound;
    }

    // A manager on a new object, not started yet.
    static AudioManager& MakeManager(std::vector<AudioManager::Sound> sounds) {
        // AddComponent already makes the manager the Instance, while Start waits for the next
        // tick. That gap is what allows the entries, and in some tests the groups, to be set after
        // the component exists.
        AudioManager& manager = GameObject::Create("Sounds").AddComponent<AudioManager>();
        manager.sounds = std::move(sounds);
        return manager;
    }

    // Gives one flag per entry, in entry order, so that a whole pattern is compared at once:
    // {true, false, false} means that only the first entry sounds. An entry without a player,
    // before Start or after its removal, counts as not playing and is not dereferenced.
    static std::vector<bool> Playing(const AudioManager& manager) {
        std::vector<bool> playing;
        for (const AudioManager::Sound& sound : manager.sounds) {
            playing.push_back(sound.audioSource && sound.audioSource->isPlaying());
        }
        return playing;
    }

    // Declared first, so the capture is in place before the runtime and the device are constructed
    // and is still there when they are destroyed.
    LogCapture log;
    velmora::Runtime runtime;
    AudioDevice device{AudioDevice::Settings{"Velmora test: no such output", 0}};
    std::shared_ptr<AudioMixer> mixer = AudioMixer::Create("Interface");
};

// Instance changes hands as soon as a manager is added, without a tick. When the newest one is
// destroyed it reads null and does not fall back to the older manager, although that one is still
// alive.
TEST_F(AudioManagerTest, InstanceIsTheNewestManagerAndReadsEmptyOnceItIsDestroyed) {
    EXPECT_EQ(AudioManager::Instance(), nullptr);
    AudioManager& first = MakeManager({});
    EXPECT_EQ(AudioManager::Instance(), &first);

    // No duplicate check: the older one lives on, the newer one serves.
    AudioManager& second = MakeManager({});
    EXPECT_EQ(AudioManager::Instance(), &second);
    const velmora::Ref<AudioManager> firstRef(first);
    // A removal would be carried out during a tick, so looking at firstRef without this frame
    // would not show that the older manager is kept.
    Frame();
    EXPECT_TRUE(firstRef);

    GameObject::Destroy(second.gameObject());
    Frame();
    EXPECT_EQ(AudioManager::Instance(), nullptr);
    EXPECT_TRUE(firstRef);
}

// Players belong to entries by position: entry i holds the i-th AudioSource on the manager's
// object. PointerClick appears at 0 and 2 to show that players are made per entry and not per
// kind.
TEST_F(AudioManagerTest, StartGivesEveryEntryItsOwnPlayerInOrder) {
    AudioManager& manager = MakeManager({Entry(SoundType::PointerClick, 0.5F, 1.25F),
                                         Entry(SoundType::ChatMessage, 0.75F, 0.5F),
                                         Entry(SoundType::PointerClick, 0.25F, 2.0F)});
    EXPECT_TRUE(manager.GetComponents<AudioSource>().empty());
    EXPECT_FALSE(manager.sounds[0].audioSource);

    Frame();
    const std::vector<AudioSource*> players = manager.GetComponents<AudioSource>();
    // Ends the test when the counts differ, because the loop below uses the player's index to
    // reach into the entries.
    ASSERT_EQ(players.size(), manager.sounds.size());
    for (std::size_t i = 0; i < players.size(); ++i) {
        SCOPED_TRACE(i);
        const AudioManager::Sound& sound = manager.sounds[i];
        EXPECT_EQ(sound.audioSource.get(), players[i]);
        EXPECT_EQ(players[i]->clip, sound.clip);
        EXPECT_EQ(players[i]->volume, sound.volume);
        EXPECT_EQ(players[i]->pitch, sound.pitch);
        EXPECT_FALSE(players[i]->isPlaying());
    }

    // Re-enabling the object does not sound every player at once.
    manager.gameObject().SetActive(false);
    manager.gameObject().SetActive(true);
    EXPECT_EQ(Playing(manager), (std::vector<bool>{false, false, false}));
}

// The custom groups are searched in list order and the first one for the kind wins, so chatLater
// receives nothing. A kind that is not listed takes audioMixerGroup.
TEST_F(AudioManagerTest, EachKindGoesToItsFirstCustomGroupElseToTheDefaultGroup) {
    const auto chat = mixer->AddGroup("Chat");
    const auto chatLater = mixer->AddGroup("ChatLater");
    const auto store = mixer->AddGroup("Store");
    AudioManager& manager =
        MakeManager({Entry(SoundType::ChatMessage), Entry(SoundType::PointerClick),
                     Entry(SoundType::ScreenOpen_Store), Entry(SoundType::ResultShown),
                     Entry(SoundType::ChatMessage)});
    manager.audioMixerGroup = mixer->master();
    manager.customAudioMixerGroups = {{chat, SoundType::ChatMessage},
                                      {chatLater, SoundType::ChatMessage},
                                      {store, SoundType::ScreenOpen_Store}};
    Frame();

    // In entry order: both ChatMessage entries, 0 and 4, go to chat, ScreenOpen_Store goes to
    // store, and PointerClick and ResultShown, which have no custom group, go to the master.
    const std::vector<std::shared_ptr<const AudioMixerGroup>> expected{chat, mixer->master(), store,
                                                                       mixer->master(), chat};
    ASSERT_EQ(manager.sounds.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(manager.sounds[i].audioSource->outputAudioMixerGroup, expected[i]);
    }
}

TEST_F(AudioManagerTest, WithoutCustomGroupsEverySoundGoesToTheDefaultGroup) {
    std::vector<AudioManager::Sound> sounds;
    sounds.reserve(SOUND_TYPE_COUNT);
    for (int kind = 0; kind < SOUND_TYPE_COUNT; ++kind) {
        sounds.push_back(Entry(static_cast<SoundType>(kind)));
    }
    AudioManager& manager = MakeManager(std::move(sounds));
    manager.audioMixerGroup = mixer->AddGroup("Interface");
    Frame();

    for (const AudioManager::Sound& sound : manager.sounds) {
        EXPECT_EQ(sound.audioSource->outputAudioMixerGroup, manager.audioMixerGroup);
    }
    // So one level mutes them all.
    manager.audioMixerGroup->SetVolume(AudioMixer::SILENCE_DB);
    // The players refer to the group itself, so a level changed after Start reaches them without
    // routing anything again. SILENCE_DB has to give a gain of exactly 0, not merely a small one.
    for (const AudioManager::Sound& sound : manager.sounds) {
        EXPECT_EQ(sound.audioSource->EffectiveGain(), 0.0F);
    }
}

TEST_F(AudioManagerTest, OnlyTheFirstEntryOfAKindEverPlays) {
    AudioManager& manager = MakeManager(
        {Entry(SoundType::NearMiss), Entry(SoundType::PointerDown), Entry(SoundType::NearMiss)});
    Frame();
    // Shows that the second NearMiss entry did get a player, so its silence below comes from the
    // lookup stopping at entry 0.
    ASSERT_TRUE(manager.sounds[2].audioSource);

    manager.PlaySound(SoundType::NearMiss);
    EXPECT_EQ(Playing(manager), (std::vector<bool>{true, false, false}));
    manager.PlaySound(SoundType::PointerDown);
    Frame();
    // The first NearMiss is still playing when it is asked for again. The call goes back to that
    // same entry and does not move on to the idle one at index 2.
    manager.PlaySound(SoundType::NearMiss);
    EXPECT_EQ(Playing(manager), (std::vector<bool>{true, true, false}));
}

TEST_F(AudioManagerTest, AKindWithoutAnEntryIsSilentAndRaisesNoError) {
    AudioManager& manager = MakeManager({Entry(SoundType::PointerClick)});
    AudioManager& empty = MakeManager({});
    Frame();
    // Drops what was logged while starting up, so that the empty log at the end speaks only for
    // the PlaySound calls and the frame after them.
    log.Clear();

    // Begins at 1 to leave out kind 0, PointerClick, which is the one entry that manager has. The
    // manager with no entries at all must cope with the same calls.
    for (int kind = 1; kind < SOUND_TYPE_COUNT; ++kind) {
        manager.PlaySound(static_cast<SoundType>(kind));
        empty.PlaySound(static_cast<SoundType>(kind));
    }
    // A number cast to the enum is looked up like any other kind and, with no entry for it, ends
    // in silence too.
    manager.PlaySound(static_cast<SoundType>(42));
    Frame();

    EXPECT_EQ(Playing(manager), (std::vector<bool>{false}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AudioManagerTest, PlayingWhilePlayingRestartsTheClip) {
    AudioManager& manager = MakeManager({Entry(SoundType::CashConfirmed)});
    Frame();
    const AudioSource& player = *manager.sounds[0].audioSource;

    manager.PlaySound(SoundType::CashConfirmed);
    Frame(3);
    ASSERT_TRUE(player.isPlaying());
    // Three frames of 0.1 s at pitch 1 put the position at 0.3 s; the tolerance absorbs float
    // rounding.
    EXPECT_NEAR(player.time(), 0.3F, 1e-4F);

    manager.PlaySound(SoundType::CashConfirmed);
    EXPECT_TRUE(player.isPlaying());
    // Read before the next tick, so the position has gone back to 0 within the call. The frame
    // after it gives 0.1 s, where a clip that had simply run on would stand at 0.4 s.
    EXPECT_NEAR(player.time(), 0.0F, 1e-4F);
    Frame();
    EXPECT_NEAR(player.time(), 0.1F, 1e-4F);
}

// An entry can lack its player in two ways, both tried here: Start has not run yet, or the player
// was destroyed later. Each request then costs one warning and no error.
TEST_F(AudioManagerTest, AnEntryWithoutAPlayerIsLoggedAndSkipped) {
    constexpr const char* NO_PLAYER = "AudioManager | PlaySound | ButtonClickBack has no player";
    AudioManager& manager = MakeManager({Entry(SoundType::ButtonClickBack)});
    log.Clear();
    // Asked for in the frame the manager was made, before its Start.
    manager.PlaySound(SoundType::ButtonClickBack);
    EXPECT_EQ(log.Count(LogLevel::Warning, NO_PLAYER), 1U);

    Frame();
    // Destroys only the AudioSource component, so the entry stays in the list with a reference
    // that reads empty after the tick. The log is not cleared in between, which makes the 2 below
    // a running total.
    GameObject::Destroy(*manager.sounds[0].audioSource);
    Frame();
    manager.PlaySound(SoundType::ButtonClickBack);
    EXPECT_EQ(log.Count(LogLevel::Warning, NO_PLAYER), 2U);
    EXPECT_EQ(log.Count(LogLevel::Error), 0U);
}

TEST_F(AudioManagerTest, TheStandardSetHasEverySynthesisedSoundOnTheInterfaceMixer) {
    // Both registrations have to come before BuildAudioManager, which looks up the mixer and the
    // clips while it builds. The next test shows the result without them.
    SoundSynth::RegisterAll();
    AudioMixer::RegisterStandardMixers();
    const auto interface = Resources::Load<AudioMixer>(AudioManager::INTERFACE_MIXER_PATH);
    ASSERT_NE(interface, nullptr);
    GameObject& scene = GameObject::Create("Scene");

    AudioManager& manager = BuildAudioManager(scene);
    EXPECT_EQ(AudioManager::Instance(), &manager);
    EXPECT_EQ(manager.transform().parent(), &scene.transform());
    EXPECT_EQ(manager.audioMixerGroup, interface->master());
    EXPECT_TRUE(manager.customAudioMixerGroups.empty());
    ASSERT_EQ(manager.sounds.size(), static_cast<std::size_t>(SOUND_TYPE_COUNT));
    // A set drops duplicates, so its size equals the number of entries only if no two kinds share
    // a clip.
    std::set<std::uint64_t> clips;
    for (int kind = 0; kind < SOUND_TYPE_COUNT; ++kind) {
        const AudioManager::Sound& sound = manager.sounds[static_cast<std::size_t>(kind)];
        EXPECT_EQ(sound.soundType, static_cast<SoundType>(kind));
        ASSERT_NE(sound.clip, nullptr);
        clips.insert(sound.clip->id());
    }
    EXPECT_EQ(clips.size(), manager.sounds.size());
    EXPECT_EQ(manager.sounds.back().clip, Resources::Load<AudioClip>(SoundSynth::CHAT_BLIP));

    Frame();
    for (int kind = 0; kind < SOUND_TYPE_COUNT; ++kind) {
        SCOPED_TRACE(kind);
        const AudioSource& player = *manager.sounds[static_cast<std::size_t>(kind)].audioSource;
        EXPECT_EQ(player.outputAudioMixerGroup, interface->master());
        manager.PlaySound(static_cast<SoundType>(kind));
        EXPECT_TRUE(player.isPlaying());
    }
    // The settings reach them all through the mixer's exposed level.
    ASSERT_TRUE(interface->SetFloat(AudioMixer::VOLUME_PARAMETER, AudioMixer::SILENCE_DB));
    EXPECT_EQ(manager.sounds.front().audioSource->EffectiveGain(), 0.0F);
}

// Missing resources do not stop the build: every kind still has its entry, and only the group and
// the clip are null. The test needs resources registered by other tests to be gone by now.
TEST_F(AudioManagerTest, TheStandardSetWithoutItsResourcesNamesThemAndStaysSilent) {
    GameObject& scene = GameObject::Create("Scene");
    AudioManager& manager = BuildAudioManager(scene);
    EXPECT_TRUE(log.Contains("no resource at \"Audio/Mixers/Interface\""));
    EXPECT_TRUE(log.Contains("no resource at \"Audio/UI/ChatBlip\""));
    EXPECT_EQ(manager.audioMixerGroup, nullptr);
    ASSERT_EQ(manager.sounds.size(), static_cast<std::size_t>(SOUND_TYPE_COUNT));

    Frame();
    manager.PlaySound(SoundType::ChatMessage);
    // The entry has a player from Start even without a clip, so it can be dereferenced; with
    // nothing to play, the request leaves it stopped.
    EXPECT_FALSE(manager.sounds.back().audioSource->isPlaying());
    EXPECT_EQ(log.Count(LogLevel::Error), 0U);
}

}  // namespace
