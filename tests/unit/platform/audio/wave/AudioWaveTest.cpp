// What the game plays, recorded by OpenAL Soft's wave writer and measured: the horn is loud at
// its tone, silenced groups write silence, the engine's pitch follows its revolutions, and a
// reverb zone leaves a tail after a sound has ended.
#include <gtest/gtest.h>

#include <memory>

#include "AudioTestSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioReverbZone.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/EngineSound.h"
#include "platform/audio/SoundSynth.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"

namespace velmora {
namespace {

// Louder than this counts as sound; OpenAL's output of a silent mix is exactly 0.
constexpr float SOUND_THRESHOLD = 1e-3F;

// Gives each test a fresh runtime, car and horn, while the WAV path is shared by the suite because
// the backend can be chosen just once per process.
class AudioWaveTest : public ::testing::Test {
protected:
    // Runs before the first fixture object exists, and so before its Runtime member is built.
    // SetUp would be too late to promise that order.
    static void SetUpTestSuite() { wavPath = testing::UseWaveAudioBackend(); }

    void SetUp() override {
        SoundSynth::RegisterAll();
        horn = Resources::Load<AudioClip>(SoundSynth::HORN);
        ASSERT_NE(horn, nullptr);
    }

    // The recording from the first sound on, or an empty signal when nothing sounded.
    static std::span<const float> FromOnset(const testing::Signal& signal) {
        const std::span<const float> all(signal.samples);
        // Onset returns the size when nothing sounded, which makes this an empty span and not an
        // error; the callers' length checks then fail with a message. The span views the signal's
        // samples, so the signal must outlive it.
        return all.subspan(testing::Onset(all, SOUND_THRESHOLD));
    }

    static std::string wavPath;
    Runtime runtime;
    // Members are built in declaration order, so this has to stay below runtime for the car to be
    // created while that runtime exists.
    GameObject& car = GameObject::Create("Car");
    std::shared_ptr<const AudioClip> horn;
};

std::string AudioWaveTest::wavPath;

TEST_F(AudioWaveTest, AHornPlayedForHalfASecondIsLoudAtItsTone) {
    const testing::Signal recorded = testing::Record(runtime, wavPath, 0.5F, [&] {
        AudioSource& source = car.AddComponent<AudioSource>();
        source.clip = horn;
        // Looping keeps the horn sounding for the whole recording, however short its clip is.
        source.loop = true;
        source.Play();
    });
    const std::span<const float> played = FromOnset(recorded);
    // Of the 0.5 s recorded, up to 0.2 s may pass before the first sound. The check also keeps the
    // subspan below within range.
    ASSERT_GT(played.size(), recorded.Frames(0.3F)) << "the horn was not heard";
    const std::span<const float> window = played.subspan(0, recorded.Frames(0.3F));
    EXPECT_GT(testing::Rms(window), 0.1F);
    const float tone = testing::DominantFrequency(window, recorded.frequency, 100.0F, 2000.0F);
    // The horn has two tones and either may be the strongest in the spectrum, so a match with one
    // of them is enough. The 2 % margin would be 8 Hz for a tone at 400 Hz.
    const bool nearLow =
        std::abs(tone - SoundSynth::HORN_LOW_HZ) <= 0.02F * SoundSynth::HORN_LOW_HZ;
    const bool nearHigh =
        std::abs(tone - SoundSynth::HORN_HIGH_HZ) <= 0.02F * SoundSynth::HORN_HIGH_HZ;
    EXPECT_TRUE(nearLow || nearHigh) << "the loudest tone is at " << tone << " Hz";
}

TEST_F(AudioWaveTest, ASilencedGroupOrAMutedSourceWritesSilence) {
    enum class Silencing { GroupAtSilence, MixerVolumeParameter, MutedSource };
    for (const Silencing silencing :
         {Silencing::GroupAtSilence, Silencing::MixerVolumeParameter, Silencing::MutedSource}) {
        const std::shared_ptr<AudioMixer> mixer = AudioMixer::Create("Cars");
        const auto horns = mixer->AddGroup("Horns");
        const testing::Signal recorded = testing::Record(runtime, wavPath, 0.3F, [&] {
            AudioSource& source = car.AddComponent<AudioSource>();
            source.clip = horn;
            source.loop = true;
            source.outputAudioMixerGroup = horns;
            switch (silencing) {
                case Silencing::GroupAtSilence:
                    horns->SetVolume(AudioMixer::SILENCE_DB);
                    break;
                case Silencing::MixerVolumeParameter:
                    // By arithmetic -80 dB is a factor of 10^(-80/20) = 0.0001, which is faint but
                    // not zero. The exact 0 expected below therefore asks for a full cut at this
                    // value.
                    mixer->SetFloat("volume", -80.0F);
                    break;
                case Silencing::MutedSource:
                    source.mute = true;
                    break;
            }
            // Play comes after the silencing, so that not even the first samples of the horn may
            // reach the file.
            source.Play();
        });
        // A recording that is empty or cut short could pass as silent, so its length is checked
        // first.
        ASSERT_GT(recorded.samples.size(), recorded.Frames(0.25F));
        EXPECT_EQ(testing::Peak(recorded.samples), 0.0F) << static_cast<int>(silencing);
        EXPECT_EQ(testing::Rms(recorded.samples), 0.0F) << static_cast<int>(silencing);
    }
}

TEST_F(AudioWaveTest, TheEnginesPitchRisesWithItsRevolutions) {
    float tones[2] = {};
    const float revolutions[2] = {1500.0F, 4500.0F};
    for (int i = 0; i < 2; ++i) {
        const testing::Signal recorded = testing::Record(runtime, wavPath, 0.5F, [&] {
            EngineSound& engine = car.AddComponent<EngineSound>();
            // Not positional, so the level does not depend on where the car stands; this test
            // creates no listener.
            engine.spatialBlend = 0.0F;
            engine.revolutions = revolutions[i];
            engine.load = 0.5F;
        });
        const std::span<const float> played = FromOnset(recorded);
        ASSERT_GT(played.size(), recorded.Frames(0.3F)) << revolutions[i];
        tones[i] = testing::DominantFrequency(played.subspan(0, recorded.Frames(0.3F)),
                                              recorded.frequency, 20.0F, 1000.0F);
        // 1500 rpm is 25 revolutions per second and 4500 rpm is 75, each multiplied by the firings
        // per revolution.
        const float firing = revolutions[i] / 60.0F * SoundSynth::ENGINE_FIRINGS_PER_REVOLUTION;
        EXPECT_NEAR(tones[i], firing, 0.05F * firing) << revolutions[i] << " rpm";
        // The engine must be gone before the next pass adds another to the same car, or both would
        // be in the recording. Destruction takes effect in a tick, and a tick of 0 s carries it
        // out without advancing time.
        Object::Destroy(car.GetComponent<EngineSound>());
        runtime.Tick(0.0);
        EXPECT_EQ(car.componentCount(), 0U) << "the layer sources go with the engine sound";
    }
    // The revolutions triple. With both tones at the far ends of their 5 % margins the ratio is
    // still 3 * 0.95 / 1.05 = 2.71, so 2.5 leaves some room.
    EXPECT_GT(tones[1], 2.5F * tones[0]);
}

TEST_F(AudioWaveTest, InsideAReverbZoneASoundLeavesATail) {
    float tails[2] = {};
    // The pass outside the zone comes first and is the control: same click, same distances, with
    // the zone moved 500 m away.
    for (const bool inside : {false, true}) {
        GameObject& tunnel = GameObject::Create("Tunnel");
        tunnel.transform().SetPosition(Vector3(inside ? 0.0F : 500.0F, 0.0F, 0.0F));
        tunnel.AddComponent<AudioReverbZone>();
        GameObject::Create("Camera").AddComponent<AudioListener>();
        // 3 m from the origin, which is nearer than the minDistance of 5 set below, so distance
        // should not weaken the click.
        car.transform().SetPosition(Vector3(0.0F, 0.0F, 3.0F));
        const testing::Signal recorded = testing::Record(runtime, wavPath, 0.8F, [&] {
            AudioSource& source = car.AddComponent<AudioSource>();
            source.spatialBlend = 1.0F;
            source.minDistance = 5.0F;
            source.PlayOneShot(Resources::Load<AudioClip>(SoundSynth::CLICK));
        });
        const std::span<const float> played = FromOnset(recorded);
        // The tail is measured from 0.2 s to 0.5 s after the onset, so that much must have been
        // recorded.
        ASSERT_GT(played.size(), recorded.Frames(0.5F)) << inside;
        // The click itself lasts 45 ms; what sounds from 0.2 s on is reverb.
        const auto from = recorded.Frames(0.2F);
        tails[inside ? 1 : 0] = testing::Rms(played.subspan(from, recorded.Frames(0.3F)));
        // Zone and camera are created anew in each pass. Left in place, the old ones would give
        // the second pass two zones and two listeners.
        Object::Destroy(tunnel);
        Object::Destroy(GameObject::Find("Camera"));
        runtime.Tick(0.0);
    }
    // Without reverb the end must be exactly silent, which ties the tail of the other pass to the
    // zone.
    EXPECT_EQ(tails[0], 0.0F);
    EXPECT_GT(tails[1], 1e-3F);
}

}  // namespace
}  // namespace velmora
