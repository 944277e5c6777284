// The active listener and the reverb level it hears from reverb zones.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioReverbZone.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"

namespace velmora {
namespace {

// Checks which listener counts as active and how strongly it hears the reverb zones around it. The
// fixture keeps one listener on a camera object, and `LevelAt` moves it, ticks the runtime and
// reads the level, since the tests read it after a frame has run. Zones come from `AddZone`, each
// on an object of its own. Active listener and reverb level are read through static functions of
// AudioListener, not through the component.
class AudioListenerTest : public ::testing::Test {
protected:
    // The backend has to be chosen before the fixture constructs its AudioDevice, so this runs
    // once ahead of the first test.
    static void SetUpTestSuite() { testing::UseNullAudioBackend(); }

    AudioReverbZone& AddZone(const Vector3& at, float minDistance, float maxDistance) {
        GameObject& holder = GameObject::Create("Tunnel");
        holder.transform().SetPosition(at);
        AudioReverbZone& zone = holder.AddComponent<AudioReverbZone>();
        zone.minDistance = minDistance;
        zone.maxDistance = maxDistance;
        return zone;
    }
    // The level heard after a frame with the listener at `position`.
    float LevelAt(const Vector3& position) {
        ears.transform().SetPosition(position);
        runtime.Tick(0.02);
        return AudioListener::reverbLevel();
    }

    // Members are built in this order: runtime and device exist before the camera object and its
    // listener are created.
    Runtime runtime;
    AudioDevice device;
    GameObject& ears = GameObject::Create("Camera");
    AudioListener& listener = ears.AddComponent<AudioListener>();
};

TEST_F(AudioListenerTest, AReverbZoneIsFullInsideFadesBetweenItsDistancesAndIsNoneOutside) {
    ASSERT_TRUE(device.hasEffects());
    AudioReverbZone& zone = AddZone(Vector3(100.0F, 0.0F, 0.0F), 10.0F, 20.0F);
    struct Case {
        Vector3 position;
        float level;
    };
    // The distances are 0, 10, 15, 18, 20 and 100. Between the two radii the level falls in a
    // straight line: at 15 it is (20 - 15) / (20 - 10) = 0.5, at 18 it is 0.2. Moving along
    // different axes shows that the full 3D distance counts.
    const Case cases[] = {
        {{100.0F, 0.0F, 0.0F}, 1.0F},   {{110.0F, 0.0F, 0.0F}, 1.0F}, {{100.0F, 15.0F, 0.0F}, 0.5F},
        {{100.0F, 0.0F, -18.0F}, 0.2F}, {{120.0F, 0.0F, 0.0F}, 0.0F}, {{0.0F, 0.0F, 0.0F}, 0.0F},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(LevelAt(c.position), c.level, 1e-5F)
            << c.position.x << ", " << c.position.y << ", " << c.position.z;
    }

    // A disabled zone gives no reverb; overlapping zones give the strongest level.
    EXPECT_EQ(LevelAt({100.0F, 0.0F, 0.0F}), 1.0F);
    zone.SetEnabled(false);
    EXPECT_EQ(LevelAt({100.0F, 0.0F, 0.0F}), 0.0F);
    zone.SetEnabled(true);
    AddZone(Vector3(130.0F, 0.0F, 0.0F), 5.0F, 15.0F);
    // At 118 the first zone gives 0.2 and the second, 12 away, gives (15 - 12) / 10 = 0.3: the
    // result is the larger, not the sum of 0.5. At 122 the first zone is out of range and the
    // second gives 0.7.
    EXPECT_NEAR(LevelAt({118.0F, 0.0F, 0.0F}), 0.3F, 1e-5F);
    EXPECT_NEAR(LevelAt({122.0F, 0.0F, 0.0F}), 0.7F, 1e-5F);
}

TEST_F(AudioListenerTest, TheLatestEnabledListenerIsHeard) {
    EXPECT_EQ(AudioListener::active(), &listener);
    LogCapture log;
    AudioListener& second = GameObject::Create("Second camera").AddComponent<AudioListener>();
    EXPECT_EQ(AudioListener::active(), &second);
    EXPECT_TRUE(log.Contains("[AudioListener] 2 audio listeners are enabled"));

    // The zone surrounds the first camera, which was never moved, while the second listener stands
    // 50 away. The level therefore tells which of the two is heard.
    AddZone(Vector3::Zero, 1.0F, 2.0F);
    second.transform().SetPosition(Vector3(50.0F, 0.0F, 0.0F));
    runtime.Tick(0.02);
    EXPECT_EQ(AudioListener::reverbLevel(), 0.0F);

    // Deactivating the object hands the role back to the earlier listener; disabling the
    // component, further down, leaves none.
    second.gameObject().SetActive(false);
    EXPECT_EQ(AudioListener::active(), &listener);
    runtime.Tick(0.02);
    EXPECT_EQ(AudioListener::reverbLevel(), 1.0F);

    listener.SetEnabled(false);
    EXPECT_EQ(AudioListener::active(), nullptr);
}

}  // namespace
}  // namespace velmora
