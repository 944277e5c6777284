// The scene singleton base: found or made on demand, one per scene, a copy removing itself, and
// a fresh one made once the scene's instance is gone.
#include <gtest/gtest.h>

#include "openworld/SceneSingleton.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Runtime.h"

namespace {

namespace probes {
class StandProbe final : public SceneSingleton<StandProbe> {};
}  // namespace probes
using probes::StandProbe;

class SceneSingletonTest : public ::testing::Test {
protected:
    void Frame() { runtime.Tick(1.0 / 60.0); }
    velmora::Runtime runtime;
};

TEST_F(SceneSingletonTest, InstanceMakesOneNamedAfterTheTypeOnlyWhenTheSceneHasNone) {
    StandProbe& made = StandProbe::Instance();
    EXPECT_EQ(made.gameObject().name, "StandProbe");
    EXPECT_EQ(&StandProbe::Instance(), &made);
    EXPECT_EQ(velmora::Object::FindObjectsOfType<StandProbe>().size(), 1U);
}

TEST_F(SceneSingletonTest, TheSceneOwnInstanceIsFoundInsteadOfMakingAnother) {
    velmora::GameObject& stand = velmora::GameObject::Create("Garage Stand");
    StandProbe& placed = stand.AddComponent<StandProbe>();
    EXPECT_EQ(&StandProbe::Instance(), &placed);
    EXPECT_EQ(velmora::Object::FindObjectsOfType<StandProbe>().size(), 1U);
}

TEST_F(SceneSingletonTest, ASecondCopyRemovesItsOwnObjectAndTheFirstStays) {
    StandProbe& first = velmora::GameObject::Create("First").AddComponent<StandProbe>();
    velmora::GameObject& secondObject = velmora::GameObject::Create("Second");
    secondObject.AddComponent<StandProbe>();
    const velmora::Ref<velmora::GameObject> second(secondObject);
    Frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(&StandProbe::Instance(), &first);
}

TEST_F(SceneSingletonTest, AfterTheInstanceIsDestroyedANewOneIsMade) {
    const velmora::Ref<StandProbe> first(StandProbe::Instance());
    velmora::Object::Destroy(first->gameObject());
    Frame();
    ASSERT_FALSE(first);
    StandProbe& next = StandProbe::Instance();
    EXPECT_EQ(next.gameObject().name, "StandProbe");
    // A copy made now is refused in favour of the new instance, not of the destroyed one.
    velmora::GameObject& extra = velmora::GameObject::Create("Extra");
    extra.AddComponent<StandProbe>();
    const velmora::Ref<velmora::GameObject> extraRef(extra);
    Frame();
    EXPECT_FALSE(extraRef);
    EXPECT_EQ(&StandProbe::Instance(), &next);
}

}  // namespace
