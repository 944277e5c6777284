// Without any output device (the open is forced to fail): the log says so once, and sources,
// mixers, listeners and reverb zones keep working, their time following the frame clock.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioReverbZone.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/EngineSound.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"

namespace velmora {
namespace {

// Runs the audio components on a device that could not open and checks that their state still
// behaves as if sound were playing. `Advance` feeds the runtime made-up frame times, so playback
// positions follow from simple sums and no test has to wait. The log is captured from before the
// device exists, because the warning about the missing output is expected to be there when the
// first test counts it.
class AudioSilentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::UseNullAudioBackend(); }

    void Advance(int frames, double seconds = 0.1) {
        for (int i = 0; i < frames; ++i) {
            runtime.Tick(seconds);
        }
    }

    // Declared ahead of the device on purpose: members are built in order, and a later capture
    // would miss what the device logs while opening.
    LogCapture log;
    Runtime runtime;
    AudioDevice device{AudioDevice::Settings{"Velmora test: no such output", 0}};
    GameObject& object = GameObject::Create("Speaker");
};

TEST_F(AudioSilentTest, TheGameRunsSilentAndSaysSoOnce) {
    EXPECT_FALSE(device.hasSound());
    EXPECT_FALSE(device.hasEffects());
    EXPECT_EQ(AudioDevice::Current(), &device);
    EXPECT_EQ(device.PlayingVoiceCount(), 0);

    AudioSource& source = object.AddComponent<AudioSource>();
    source.clip = testing::SineClip(440.0F, 1.0F);
    source.spatialBlend = 1.0F;
    source.outputAudioMixerGroup = AudioMixer::Create("Cars")->master();
    source.Play();
    source.PlayOneShot(testing::SineClip(880.0F, 0.2F));
    object.AddComponent<AudioListener>();
    object.AddComponent<AudioReverbZone>();
    object.AddComponent<EngineSound>();
    Advance(3);
    source.Stop();
    Advance(1);

    // The device's own warning is counted by its prefix, then all warnings and errors together.
    // Equal counts of one show that no component added a complaint of its own.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Audio | Open | "), 1U);
    EXPECT_TRUE(
        log.Contains("no output device \"Velmora test: no such output\": the game runs silent"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0U);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1U);
}

// An engine made and given its group in one frame starts its loops through that group only.
TEST_F(AudioSilentTest, AnEngineStartsAtTheEndOfItsFirstFrameThroughTheGroupItWasGiven) {
    const auto cars = AudioMixer::Create("Cars");
    EngineSound& engine = object.AddComponent<EngineSound>();
    engine.outputAudioMixerGroup = cars->master();
    const auto sources = object.GetComponents<AudioSource>();
    ASSERT_FALSE(sources.empty());
    for (const AudioSource* source : sources) {
        EXPECT_FALSE(source->isPlaying());
    }
    Advance(1);
    for (const AudioSource* source : sources) {
        EXPECT_TRUE(source->isPlaying());
        EXPECT_EQ(source->outputAudioMixerGroup, cars->master());
    }
    object.SetActive(false);
    object.SetActive(true);
    for (const AudioSource* source : sources) {
        EXPECT_FALSE(source->isPlaying());
    }
    Advance(1);
    for (const AudioSource* source : sources) {
        EXPECT_TRUE(source->isPlaying());
    }
}

TEST_F(AudioSilentTest, SourcesKeepTheirStateAndTimeOnTheFrameClock) {
    AudioSource& source = object.AddComponent<AudioSource>();
    source.clip = testing::SineClip(440.0F, 1.0F);
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    // Three frames of 0.1 s at normal pitch: 0.3 s.
    Advance(3);
    EXPECT_NEAR(source.time(), 0.3F, 1e-4F);

    source.Pause();
    Advance(2);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.3F, 1e-4F);

    // Playing at twice the rate, the clip's last 0.7 s pass in 0.35 s.
    source.Play();
    source.pitch = 2.0F;
    // Three more frames at double pitch add 3 * 0.1 * 2 = 0.6 s to the 0.3 s kept through the
    // pause.
    Advance(3);
    EXPECT_NEAR(source.time(), 0.9F, 1e-4F);
    // This frame would carry the time to 1.1 s, past the end of the one-second clip, so the source
    // stops and rewinds to 0.
    Advance(1);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0F);

    source.loop = true;
    source.pitch = 1.0F;
    source.Play();
    // Five frames of 0.25 s make 1.25 s. The looping clip wraps at 1 s and keeps the remainder of
    // 0.25 s instead of restarting at zero.
    Advance(5, 0.25);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.25F, 1e-4F);

    source.SetTime(0.5F);
    EXPECT_NEAR(source.time(), 0.5F, 1e-6F);
    source.Stop();
    EXPECT_EQ(source.time(), 0.0F);
}

TEST_F(AudioSilentTest, AudioTimeIsRealTimeAndGoesOnWhileTheGameIsPaused) {
    AudioSource& source = object.AddComponent<AudioSource>();
    source.clip = testing::SineClip(440.0F, 1.0F);
    source.Play();
    // A time scale of zero stops game time, yet two frames of 0.1 s must still move the source by
    // 0.2 s.
    Time::SetTimeScale(0.0F);
    Advance(2);
    EXPECT_NEAR(source.time(), 0.2F, 1e-4F);
}

}  // namespace
}  // namespace velmora
