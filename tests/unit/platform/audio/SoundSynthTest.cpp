// The synthesised sounds: every clip of the catalogue is a real sound (audible, not clipped, of a
// sensible length), loops join their start without a step, the engine layers sit at their
// firing frequency, and the engine's layer mix follows revolutions and load.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "AudioTestSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/EngineSound.h"
#include "platform/audio/SoundSynth.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"

namespace velmora {
namespace {

// Checks the synthesised sounds as plain numbers, without recording anything. The first test
// fetches clips through Resources, so it needs a live Runtime and RegisterAll before the first
// Load. The second skips that path and builds engine loops directly. The third makes no sound at
// all and does arithmetic on the gains and pitches that MixAt returns. ENGINE_LAYERS links the
// last two: its revolutions set the pitch of the loops, and its order must match the order of the
// mixes.
TEST(SoundSynthTest, EveryClipIsARealSoundAndLoopsJoinTheirStart) {
    Runtime runtime;
    SoundSynth::RegisterAll();
    for (const SoundSynth::Entry& entry : SoundSynth::Catalogue()) {
        const std::string path(entry.path);
        const auto clip = Resources::Load<AudioClip>(path);
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_EQ(clip->channels(), 1) << path;
        EXPECT_EQ(clip->frequency(), SoundSynth::SAMPLE_RATE) << path;
        EXPECT_GE(clip->length(), 0.03F) << path;
        EXPECT_LE(clip->length(), 1.6F) << path;

        const testing::Signal signal = testing::ToSignal(*clip);
        EXPECT_GT(testing::Rms(signal.samples), 0.02F) << path;
        EXPECT_LT(testing::Peak(signal.samples), 0.99F) << path << " clips";

        const std::vector<float>& s = signal.samples;
        // The clip's own steepest step is the yardstick for the loop join, so the limit adapts to
        // loud or noisy clips. With steps of up to 0.08 inside the clip, a wrap of 0.05 passes and
        // one of 0.10 fails.
        float largestStep = 0.0F;
        for (std::size_t i = 1; i < s.size(); ++i) {
            largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        }
        const float wrapStep = std::abs(s.front() - s.back());
        if (entry.loop) {
            EXPECT_LE(wrapStep, largestStep) << path << " jumps where it loops";
        } else {
            // One-shots start and end quietly, so they never click.
            EXPECT_LT(std::abs(s.front()), 0.05F) << path;
            EXPECT_LT(std::abs(s.back()), 0.05F) << path;
        }
    }
}

TEST(SoundSynthTest, EngineLayersSoundAtTheirFiringFrequency) {
    for (const SoundSynth::EngineLayer& layer : SoundSynth::ENGINE_LAYERS) {
        for (const float load : {0.0F, 1.0F}) {
            const testing::Signal signal =
                testing::ToSignal(*SoundSynth::EngineLoop(layer.revolutions, load));
            const float firing =
                layer.revolutions / 60.0F * SoundSynth::ENGINE_FIRINGS_PER_REVOLUTION;
            // A 0.25 s window separates frequencies about 1 / 0.25 = 4 Hz apart, which is also the
            // tolerance.
            EXPECT_NEAR(testing::DominantFrequency(signal.Window(0.0F, 0.25F), signal.frequency,
                                                   15.0F, 1500.0F),
                        firing, 4.0F)
                << layer.revolutions << " rpm, load " << load;
        }
    }
    EXPECT_EQ(SoundSynth::Make("Audio/UI/NoSuchSound"), nullptr);
}

TEST(SoundSynthTest, TheEngineMixFollowsRevolutionsAndLoad) {
    const auto& layers = SoundSynth::ENGINE_LAYERS;
    for (const float rpm :
         {600.0F, 1200.0F, 1500.0F, 2400.0F, 3000.0F, 4500.0F, 6000.0F, 8000.0F}) {
        for (const float load : {0.0F, 0.3F, 1.0F}) {
            const auto mixes = EngineSound::MixAt(rpm, load);
            // The expected loudness grows from 0.6 at no load to 1.0 at full load; load 0.3 gives
            // 0.72, so a power of 0.5184.
            const float level = 0.6F + 0.4F * load;
            float power = 0.0F;
            int heard = 0;
            for (std::size_t i = 0; i < mixes.size(); ++i) {
                // Powers add up, not gains: two layers at 0.707 sum to 1, while two at 0.5 would
                // give 0.5 and an audible dip halfway through the crossfade.
                const float gain2 = mixes[i].onLoadGain * mixes[i].onLoadGain +
                                    mixes[i].offLoadGain * mixes[i].offLoadGain;
                power += gain2;
                if (gain2 > 1e-6F) {
                    ++heard;
                    // Every layer heard is pitched to the engine's speed (within the pitch range).
                    EXPECT_NEAR(mixes[i].pitch * layers[i].revolutions, rpm, 0.5F) << rpm << " rpm";
                    // The on-load loop takes the square root of the load as its share, which
                    // leaves the off-load loop the square root of the rest. At load 0.3 these are
                    // about 0.548 and 0.837 of the layer's gain.
                    EXPECT_NEAR(mixes[i].onLoadGain / level,
                                std::sqrt(load) * std::sqrt(gain2) / level, 1e-4F);
                }
            }
            EXPECT_NEAR(power, level * level, 1e-4F)
                << rpm << " rpm, load " << load << ": loudness dips";
            EXPECT_LE(heard, 2) << rpm << " rpm";
            EXPECT_GE(heard, 1) << rpm << " rpm";
        }
    }
}

}  // namespace
}  // namespace velmora
