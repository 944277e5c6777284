// Mixer groups: decibels to gain, chains of groups, exposed parameters, paths, and the gain a
// source is heard at (group chain, mute, distance).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"

namespace velmora {
namespace {

// Covers the arithmetic that decides how loud a source is: decibels to linear gain, the product
// along a chain of groups, then volume, mute and distance. Most tests build a mixer in code and
// read `EffectiveGain` right after a setter, with no frame in between. The level -6.0206 dB recurs
// because it halves the gain, which keeps the expected products easy to follow. Tests that use
// objects or resources create a Runtime first.
TEST(AudioMixerTest, AGroupsLevelInDecibelsGivesItsGain) {
    struct Case {
        float decibels;
        float gain;
    };
    // The gain is 10^(dB / 20), so -20 dB gives 0.1. Levels above 20 dB are held there, which is
    // why 45 dB also gives 10. At -80 dB and below the gain is zero rather than the 0.0001 the
    // formula would give, while -79.9 dB still follows it.
    const Case cases[] = {
        {0.0F, 1.0F},   {-6.0206F, 0.5F},     {6.0206F, 2.0F}, {-20.0F, 0.1F},  {20.0F, 10.0F},
        {45.0F, 10.0F}, {-79.9F, 1.0115e-4F}, {-80.0F, 0.0F},  {-120.0F, 0.0F},
    };
    const std::shared_ptr<AudioMixer> mixer = AudioMixer::Create("Test");
    for (const Case& c : cases) {
        mixer->master()->SetVolume(c.decibels);
        // The tolerance is a thousandth of the expected gain. For silence it is therefore zero,
        // and the gain must be exactly 0.
        EXPECT_NEAR(mixer->master()->EffectiveGain(), c.gain, c.gain * 1e-3F)
            << c.decibels << " dB";
    }
}

TEST(AudioMixerTest, NestedGroupsMultiplyTheirGains) {
    const std::shared_ptr<AudioMixer> mixer = AudioMixer::Create("Cars");
    const auto cars = mixer->AddGroup("Cars");
    const auto engine = mixer->AddGroup("Engine", cars.get());
    const auto horn = mixer->AddGroup("Horn", cars.get());
    mixer->master()->SetVolume(-6.0206F);
    cars->SetVolume(-6.0206F);
    horn->SetVolume(-80.0F);

    // The engine group keeps its initial 0 dB, so its gain is 0.5 * 0.5 * 1 = 0.25 from master,
    // cars and itself.
    EXPECT_NEAR(engine->EffectiveGain(), 0.25F, 1e-4F);
    EXPECT_EQ(horn->EffectiveGain(), 0.0F);

    // Silencing an ancestor silences every group under it.
    mixer->master()->SetVolume(-80.0F);
    EXPECT_EQ(engine->EffectiveGain(), 0.0F);
    EXPECT_EQ(cars->EffectiveGain(), 0.0F);
}

TEST(AudioMixerTest, ExposedParametersReachTheirGroupsByName) {
    const std::shared_ptr<AudioMixer> mixer = AudioMixer::Create("Cars");
    const auto engine = mixer->AddGroup("Engine");
    ASSERT_TRUE(mixer->ExposeParameter("engineVolume", *engine));

    // The interior view compares the level it reads back exactly.
    EXPECT_TRUE(mixer->SetFloat("volume", -15.0F));
    float level = 1.0F;
    EXPECT_TRUE(mixer->GetFloat("volume", level));
    EXPECT_EQ(level, -15.0F);
    EXPECT_EQ(mixer->master()->volume(), -15.0F);

    // Levels below the floor are stored as the floor, so reading back gives `SILENCE_DB` and not
    // -200.
    EXPECT_TRUE(mixer->SetFloat("engineVolume", -200.0F));
    EXPECT_TRUE(mixer->GetFloat("engineVolume", level));
    EXPECT_EQ(level, AudioMixer::SILENCE_DB);
    EXPECT_EQ(engine->EffectiveGain(), 0.0F);

    // A marker value: a failed read must leave the caller's variable as it was.
    level = 3.0F;
    // Names are case-sensitive, so "Volume" is unknown although "volume" exists.
    EXPECT_FALSE(mixer->SetFloat("Volume", 0.0F));
    EXPECT_FALSE(mixer->GetFloat("pitch", level));
    EXPECT_EQ(level, 3.0F);
    // NaN is refused before it is stored, and the earlier -15 stays in place.
    EXPECT_FALSE(mixer->SetFloat("volume", NAN));
    EXPECT_TRUE(mixer->GetFloat("volume", level));
    EXPECT_EQ(level, -15.0F);
}

TEST(AudioMixerTest, GroupsAreFoundByPathAndKnowTheirMixer) {
    const std::shared_ptr<AudioMixer> mixer = AudioMixer::Create("Cars");
    const auto cars = mixer->AddGroup("Cars");
    const auto engine = mixer->AddGroup("Engine", cars.get());

    EXPECT_EQ(mixer->FindGroup("Master"), mixer->master());
    // A path may start at the master group or just below it. A bare "Engine" is not searched for
    // deeper down, since that group sits under "Cars".
    EXPECT_EQ(mixer->FindGroup("Master/Cars/Engine"), engine);
    EXPECT_EQ(mixer->FindGroup("Cars/Engine"), engine);
    EXPECT_EQ(mixer->FindGroup("Engine"), nullptr);
    EXPECT_EQ(mixer->FindGroup("Cars/Horn"), nullptr);
    EXPECT_EQ(engine->audioMixer(), mixer);

    const std::shared_ptr<AudioMixer> other = AudioMixer::Create("Other");
    // A group of another mixer is accepted neither as a parent nor as the target of a parameter,
    // which keeps each chain within one mixer.
    EXPECT_EQ(other->AddGroup("Stray", cars.get()), nullptr);
    EXPECT_FALSE(other->ExposeParameter("stray", *cars));
}

TEST(AudioMixerTest, StandardMixersAreResources) {
    Runtime runtime;
    // Registration comes first, since the loads below look the mixers up by these paths.
    AudioMixer::RegisterStandardMixers();
    const auto cars = Resources::Load<AudioMixer>("Audio/Mixers/Cars");
    const auto interface = Resources::Load<AudioMixer>("Audio/Mixers/Interface");
    ASSERT_NE(cars, nullptr);
    ASSERT_NE(interface, nullptr);
    ASSERT_NE(cars->FindGroup("Engine"), nullptr);

    // A loaded mixer is shared: what one holder sets, the next load reads.
    EXPECT_TRUE(cars->SetFloat("volume", -80.0F));
    float level = 0.0F;
    EXPECT_TRUE(Resources::Load<AudioMixer>("Audio/Mixers/Cars")->GetFloat("volume", level));
    EXPECT_EQ(level, -80.0F);
    EXPECT_EQ(cars->FindGroup("Engine")->EffectiveGain(), 0.0F);
}

TEST(AudioMixerTest, ASourceIsHeardAtItsVolumeTimesItsGroupChain) {
    Runtime runtime;
    AudioSource& source = GameObject::Create("Speaker").AddComponent<AudioSource>();
    const std::shared_ptr<AudioMixer> mixer = AudioMixer::Create("Cars");
    const auto engine = mixer->AddGroup("Engine");
    source.volume = 0.5F;
    // Without a group the gain is the source's own volume alone.
    EXPECT_EQ(source.EffectiveGain(), 0.5F);

    source.outputAudioMixerGroup = engine;
    mixer->master()->SetVolume(-6.0206F);
    // Half from the source times half from the master, with the engine group still at 0 dB.
    EXPECT_NEAR(source.EffectiveGain(), 0.25F, 1e-4F);
    engine->SetVolume(-80.0F);
    EXPECT_EQ(source.EffectiveGain(), 0.0F);
    // The group is brought back to full level first, so that the zero that follows can come from
    // `mute` alone.
    engine->SetVolume(0.0F);
    source.mute = true;
    EXPECT_EQ(source.EffectiveGain(), 0.0F);
    source.mute = false;
    source.volume = 7.0F;
    // The 7 counts as 1, times 0.5 from the master and 1 from the engine group.
    EXPECT_NEAR(source.EffectiveGain(), 0.5F, 1e-4F) << "volume is at most 1";
}

TEST(AudioMixerTest, DistanceAttenuationFallsWithDistanceAndEndsAtMaxDistance) {
    Runtime runtime;
    AudioSource& source = GameObject::Create("Speaker").AddComponent<AudioSource>();
    source.minDistance = 2.0F;
    source.maxDistance = 100.0F;
    struct Case {
        float distance;
        float gain;
    };
    // Up to `minDistance` the gain is full, then it is minDistance / distance: 2 / 4 = 0.5 and 2 /
    // 80 = 0.025. At 100 that rule would still give 0.02, but the gain must have reached zero by
    // then. A NaN distance counts as silent.
    const Case cases[] = {{0.0F, 1.0F},    {2.0F, 1.0F},   {4.0F, 0.5F},    {20.0F, 0.1F},
                          {80.0F, 0.025F}, {100.0F, 0.0F}, {1000.0F, 0.0F}, {NAN, 0.0F}};
    for (const Case& c : cases) {
        EXPECT_NEAR(source.DistanceGain(c.distance), c.gain, 1e-4F) << c.distance << " m";
    }
    // The fade towards maxDistance goes down without a step.
    float previous = 1.0F;
    // Steps of 0.5 are exact in a float, so the loop does reach 100. The steepest fall comes
    // first, from 1 at 2 m to 2 / 2.5 = 0.8, a drop of 0.2 that fits the 0.26 allowed.
    for (float d = 2.0F; d <= 100.0F; d += 0.5F) {
        const float gain = source.DistanceGain(d);
        EXPECT_LE(gain, previous) << d << " m";
        EXPECT_GT(gain, previous - 0.26F) << d << " m";
        previous = gain;
    }
}

}  // namespace
}  // namespace velmora
