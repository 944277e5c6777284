// The car's own sounds beyond the engine: tyres screech while a wheel slides and not while it
// grips, and a contact plays the collision thump only when it is hard enough.
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundSynth.h"
#include "platform/runtime/Resources.h"
#include "unit/platform/audio/AudioTestSupport.h"
#include "unit/platform/vehicle/VehicleScene.h"

namespace velmora {
namespace {

using testing::VehicleScene;

class VehicleSoundsTest : public ::testing::Test, public VehicleScene {
protected:
    static void SetUpTestSuite() { testing::UseNullAudioBackend(); }

    void SetUp() override {
        SoundSynth::RegisterAll();
        Ground();
    }

    // The car's source that plays `clipPath`.
    static AudioSource* SourceOf(VehicleController& car, std::string_view clipPath) {
        const auto clip = Resources::Load<AudioClip>(clipPath);
        for (AudioSource* source : car.GetComponents<AudioSource>()) {
            if (source->clip == clip) {
                return source;
            }
        }
        return nullptr;
    }

    AudioDevice device;
};

TEST_F(VehicleSoundsTest, TyresScreechWhileSlidingAndNotWhileGripping) {
    VehicleController& car = Car();
    Seconds(1.0F);
    AudioSource* screech = SourceOf(car, SoundSynth::TYRE_SCREECH);
    ASSERT_NE(screech, nullptr);

    ASSERT_LT(DriveTo(car, 50.0F, 20.0F), 20.0F);
    car.throttleInput = 0.3F;
    Seconds(1.0F);
    EXPECT_EQ(car.TyreScreech(), 0.0F);
    EXPECT_FALSE(screech->isPlaying());

    // Full lock with the handbrake at speed: the rear wheels let go.
    car.throttleInput = 0.0F;
    car.steerInput = 1.0F;
    car.handbrakeInput = 1.0F;
    float loudest = 0.0F;
    bool played = false;
    for (int step = 0; step < 60; ++step) {
        Steps(1);
        loudest = std::max(loudest, car.TyreScreech());
        played = played || screech->isPlaying();
    }
    EXPECT_GT(loudest, 0.3F);
    EXPECT_TRUE(played);

    car.steerInput = car.handbrakeInput = 0.0F;
    car.brakeInput = 10.0F;
    Seconds(4.0F);
    EXPECT_EQ(car.TyreScreech(), 0.0F);
    EXPECT_FALSE(screech->isPlaying());
}

TEST_F(VehicleSoundsTest, AHardContactThumpsAndATouchDoesNot) {
    struct Case {
        float kmh;
        bool thumps;
    };
    for (const Case& c : {Case{2.0F, false}, Case{25.0F, true}}) {
        SCOPED_TRACE(c.kmh);
        VehicleController& car = Car({0.0F, 0.3F, 0.0F});
        StaticBox("Wall", {0.0F, 1.0F, 10.0F}, {8.0F, 2.0F, 0.5F});
        Seconds(1.0F);
        AudioSource* thump = SourceOf(car, SoundSynth::COLLISION_THUMP);
        ASSERT_NE(thump, nullptr);
        // Approach at a steady speed so the contact happens at about `kmh`, and stay against the
        // wall.
        bool played = false;
        for (int step = 0; step < 1000; ++step) {
            car.throttleInput = car.speed < c.kmh ? 1.0F : 0.0F;
            Steps(1);
            played = played || thump->isPlaying();
        }
        EXPECT_GT(car.transform().position().z, 6.0F) << "the car never reached the wall";
        EXPECT_LT(car.transform().position().z, 9.0F);
        EXPECT_EQ(played, c.thumps);
        GameObject::Destroy(car.gameObject());
        GameObject::Destroy(*GameObject::Find("Wall"));
        Steps(1);
    }
}

}  // namespace
}  // namespace velmora
