// Audio sources on OpenAL Soft's null output (a real mixing context without a sound card):
// playback state and time, pause and restart, ends of clips, one-shots, and sources that stop
// with their component.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Runtime.h"

namespace velmora {
namespace {

// Plays sources through a real mixing context and checks them from two sides: what the source
// reports, and how many voices the device has playing. Since the mixer runs in real time, tests
// wait with `WaitUntil` for a position to be passed and compare against bounds, not exact times.
// Exact comparison is kept for times that must stand still, such as a paused or rewound source.
// The fixture's source has a two-second clip, long enough to be still playing while the short
// waits run.
class AudioSourceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::UseNullAudioBackend(); }

    AudioSource& AddSource(std::shared_ptr<const AudioClip> clip, bool looping = false) {
        AudioSource& added = object.AddComponent<AudioSource>();
        // The clip is set after the component was added, so the new source stays silent until a
        // test calls `Play`.
        added.clip = std::move(clip);
        added.loop = looping;
        return added;
    }
    // Waits (in real time, ticking the runtime) until `done` holds or two seconds have passed.
    bool WaitUntil(const std::function<bool()>& done) {
        // Up to 200 rounds of at least 10 ms each. The condition is asked once more at the end, so
        // a timeout returns its latest answer.
        for (int i = 0; i < 200 && !done(); ++i) {
            testing::RunRealTime(runtime, 0.01F);
        }
        return done();
    }

    Runtime runtime;
    AudioDevice device;
    // Must come before `source`, whose initializer calls `AddSource` and so needs this object.
    GameObject& object = GameObject::Create("Speaker");
    AudioSource& source = AddSource(testing::SineClip(440.0F, 2.0F));
};

TEST_F(AudioSourceTest, PlaysOnTheDeviceAndItsTimeAdvances) {
    ASSERT_TRUE(device.hasSound());
    EXPECT_TRUE(device.hasEffects());
    EXPECT_FALSE(source.isPlaying());

    source.Play();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(device.PlayingVoiceCount(), 1);
    ASSERT_TRUE(WaitUntil([&] { return source.time() > 0.05F; }));
    EXPECT_TRUE(source.isPlaying());
    EXPECT_LT(source.time(), 2.0F);
}

TEST_F(AudioSourceTest, PauseHoldsTheTimeAndPlayGoesOnFromThere) {
    source.Play();
    ASSERT_TRUE(WaitUntil([&] { return source.time() > 0.05F; }));

    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    const float pausedAt = source.time();
    testing::RunRealTime(runtime, 0.1F);
    EXPECT_EQ(source.time(), pausedAt);
    // A paused voice does not count as playing, even though its position is kept.
    EXPECT_EQ(device.PlayingVoiceCount(), 0);

    source.Play();
    EXPECT_TRUE(source.isPlaying());
    // A restart would put the time near zero, so this bound tells resuming from starting over.
    EXPECT_GE(source.time(), pausedAt);
    ASSERT_TRUE(WaitUntil([&] { return source.time() > pausedAt + 0.03F; }));
}

TEST_F(AudioSourceTest, PlayRestartsAPlayingClipAndStopRewinds) {
    source.Play();
    ASSERT_TRUE(WaitUntil([&] { return source.time() > 0.2F; }));
    const float before = source.time();

    source.Play();
    EXPECT_TRUE(source.isPlaying());
    // The time was past 0.2 s, and a fresh start has to be well below half of that. One voice
    // afterwards means the restart did not leave the old one sounding.
    EXPECT_LT(source.time(), before / 2.0F);
    EXPECT_EQ(device.PlayingVoiceCount(), 1);

    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0F);
    EXPECT_EQ(device.PlayingVoiceCount(), 0);
}

TEST_F(AudioSourceTest, AShortClipEndsAndALoopedOneGoesOn) {
    AudioSource& once = AddSource(testing::SineClip(440.0F, 0.05F));
    AudioSource& looped = AddSource(testing::SineClip(440.0F, 0.05F), true);
    once.Play();
    looped.Play();

    ASSERT_TRUE(WaitUntil([&] { return !once.isPlaying(); }));
    // The extra 0.1 s is twice the clip's length, so the looped source has to wrap while the other
    // stays ended.
    testing::RunRealTime(runtime, 0.1F);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_EQ(once.time(), 0.0F);
    EXPECT_TRUE(looped.isPlaying());
    EXPECT_LT(looped.time(), 0.05F);
    // Just the looped voice is left: the fixture's own source was never started in this test.
    EXPECT_EQ(device.PlayingVoiceCount(), 1);
}

TEST_F(AudioSourceTest, AOneShotPlaysOverTheClipAndStopEndsBoth) {
    source.Play();
    source.PlayOneShot(testing::SineClip(880.0F, 1.0F), 0.5F);
    EXPECT_EQ(device.PlayingVoiceCount(), 2);
    // A frame's update must not drop the one-shot while the main clip is also playing.
    runtime.Tick(0.01);
    EXPECT_EQ(device.PlayingVoiceCount(), 2);

    source.Stop();
    EXPECT_EQ(device.PlayingVoiceCount(), 0);

    // A one-shot alone leaves the source's own clip stopped, and ends by itself.
    source.PlayOneShot(testing::SineClip(880.0F, 0.03F));
    // `isPlaying` speaks for the source's own clip, so the one-shot has to be watched through the
    // device's voice count.
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(WaitUntil([&] { return device.PlayingVoiceCount() == 0; }));
}

TEST_F(AudioSourceTest, ASourceStopsWithItsComponentOrObject) {
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(device.PlayingVoiceCount(), 0);
    {
        // The capture lives in its own block, so it covers just the refused call.
        LogCapture log;
        source.Play();
        EXPECT_FALSE(source.isPlaying());
        EXPECT_TRUE(
            log.Contains("[AudioSource] Play: cannot play a disabled audio source on \"Speaker\""));
    }

    source.SetEnabled(true);
    source.Play();
    source.PlayOneShot(testing::SineClip(880.0F, 1.0F));
    // Taken before the destruction, this handle can be asked afterwards whether the component is
    // gone. The plain references `source` and `object` must not be used after the tick below.
    const Ref<AudioSource> reference = source;
    Object::Destroy(object);
    EXPECT_EQ(device.PlayingVoiceCount(), 2) << "destruction waits for the end of the frame";
    runtime.Tick(0.01);
    EXPECT_FALSE(reference);
    EXPECT_EQ(device.PlayingVoiceCount(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsTheClipWhenTheSourceIsEnabled) {
    GameObject& inactive = GameObject::Create("Jingle");
    // Deactivated before the component is added, so the clip can be put in place before the source
    // first becomes enabled.
    inactive.SetActive(false);
    AudioSource& jingle = inactive.AddComponent<AudioSource>();
    jingle.clip = testing::SineClip(660.0F, 1.0F);
    EXPECT_FALSE(jingle.isPlaying());

    // Activation is the moment at which the source looks for a clip to start; no call to `Play` is
    // needed.
    inactive.SetActive(true);
    EXPECT_TRUE(jingle.isPlaying());

    // Without a clip at enabling time nothing plays, as for a source set up after AddComponent.
    EXPECT_FALSE(object.AddComponent<AudioSource>().isPlaying());
}

}  // namespace
}  // namespace velmora
