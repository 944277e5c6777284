// The per-pass lists: each pass calls only the components whose class overrides its method, and
// every pass keeps the one order in which components became active and enabled, through drops,
// toggles and destruction.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/runtime/Runtime.h"
#include "unit/platform/runtime/Journal.h"

namespace velmora {
namespace {

using testing::Entries;
using testing::Journal;
using testing::OneStep;
using testing::Recorder;

// Like the renderers and colliders of a level: nothing to do in any pass.
class Idle final : public Component {};

// Writes "label.Callback" from the one pass method its subclass overrides.
class OnePass : public Component {
public:
    OnePass(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}

protected:
    void Record(const char* callback) { journal_.Add(label_ + "." + callback); }

private:
    Journal& journal_;
    std::string label_;
};

class LateOnly final : public OnePass {
public:
    using OnePass::OnePass;
    void LateUpdate() override { Record("LateUpdate"); }
};

class UpdateOnly final : public OnePass {
public:
    using OnePass::OnePass;
    void Update() override { Record("Update"); }
};

class PassListTest : public ::testing::Test {
protected:
    template <typename T>
    T& Add(const std::string& label) {
        return GameObject::Create(label).AddComponent<T>(journal, label);
    }
    void AddIdle() { GameObject::Create("Idle").AddComponent<Idle>(); }

    // Declared first so that it outlives the runtime's teardown callbacks.
    Journal journal;
    Runtime runtime;
};

TEST_F(PassListTest, PassesCallOnlyOverridesAndSurviveTheDropOfIdleEntries) {
    AddIdle();
    Recorder& a = Add<Recorder>("A");
    AddIdle();
    LateOnly& l = Add<LateOnly>("L");
    Add<UpdateOnly>("U");
    Add<Recorder>("B");
    Add<Recorder>("C");
    Add<Recorder>("D");
    journal.Take();

    const Entries steady{"A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "D.FixedUpdate",
                         "A.Update",      "U.Update",      "B.Update",      "C.Update",
                         "D.Update",      "A.LateUpdate",  "L.LateUpdate",  "B.LateUpdate",
                         "C.LateUpdate",  "D.LateUpdate"};
    runtime.Tick(OneStep);
    Entries first{"A.Start", "B.Start", "C.Start", "D.Start"};
    first.insert(first.end(), steady.begin(), steady.end());
    EXPECT_EQ(journal.Take(), first);
    // The idle entries are gone from every list now.
    runtime.Tick(OneStep);
    EXPECT_EQ(journal.Take(), steady);

    // Freeing A and L empties their own entries only, wherever the drops moved the others.
    Object::Destroy(a.gameObject());
    Object::Destroy(l.gameObject());
    runtime.Tick(OneStep);
    journal.Take();
    runtime.Tick(OneStep);
    EXPECT_EQ(journal.Take(),
              (Entries{"B.FixedUpdate", "C.FixedUpdate", "D.FixedUpdate", "U.Update", "B.Update",
                       "C.Update", "D.Update", "B.LateUpdate", "C.LateUpdate", "D.LateUpdate"}));
}

TEST_F(PassListTest, ToggledComponentsKeepOneOrderInEveryPass) {
    Recorder& a = Add<Recorder>("A");
    Recorder& c = Add<Recorder>("C");
    LateOnly& l = Add<LateOnly>("L");
    Recorder& b = Add<Recorder>("B");
    runtime.Tick(OneStep);
    journal.Take();

    // L, off and on within the Update pass, keeps its place; C, off in Update and on again in
    // LateUpdate, was dropped at the LateUpdate start and goes to the end of every pass.
    a.Once("Update", [&] {
        l.SetEnabled(false);
        l.SetEnabled(true);
        c.SetEnabled(false);
    });
    a.Once("LateUpdate", [&c] { c.SetEnabled(true); });
    runtime.Tick(OneStep);
    EXPECT_EQ(journal.Take(),
              (Entries{"A.FixedUpdate", "C.FixedUpdate", "B.FixedUpdate", "A.Update", "C.OnDisable",
                       "B.Update", "A.LateUpdate", "C.OnEnable", "L.LateUpdate", "B.LateUpdate"}));

    // L, dropped from LateUpdate the same way, comes back there only after B and C.
    a.Once("Update", [&l] { l.SetEnabled(false); });
    b.Once("LateUpdate", [&l] { l.SetEnabled(true); });
    runtime.Tick(OneStep);
    EXPECT_EQ(journal.Take(),
              (Entries{"A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "A.Update", "B.Update",
                       "C.Update", "A.LateUpdate", "B.LateUpdate", "C.LateUpdate"}));
    runtime.Tick(OneStep);
    EXPECT_EQ(journal.Take(), (Entries{"A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate",
                                       "A.Update", "B.Update", "C.Update", "A.LateUpdate",
                                       "B.LateUpdate", "C.LateUpdate", "L.LateUpdate"}));
}

}  // namespace
}  // namespace velmora
