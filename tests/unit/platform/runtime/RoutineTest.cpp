// Routines: when they run, what they can wait for, and every way they are stopped.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/runtime/Log.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"
#include "unit/platform/runtime/Journal.h"

namespace velmora {
namespace {

using testing::Entries;
using testing::Journal;
using testing::OneStep;
using testing::Recorder;

// Sets a flag when the coroutine frame holding it is destroyed.
struct LocalGuard {
    // The flag belongs to the test and must outlive the coroutine frame, since the destructor
    // writes through this pointer.
    bool* destroyed;
    ~LocalGuard() { *destroyed = true; }
};

// There is no suspension after the last step, so the routine ends in the same frame as that step.
// A count of 3 means three entries and two waits.
Routine Steps(Journal& journal, int count) {
    for (int step = 1; step <= count; ++step) {
        journal.Add("R." + std::to_string(step));
        if (step < count) {
            co_await NextFrame{};
        }
    }
}

// This never ends by itself, so the guard's flag can be set only by something that destroys the
// frame. The count goes up once at the start and once per resumption.
Routine CountFrames(int& count, bool& localsDestroyed) {
    LocalGuard guard{&localsDestroyed};
    while (true) {
        ++count;
        co_await NextFrame{};
    }
}

class RoutineTest : public ::testing::Test {
protected:
    Recorder& Add(const std::string& label, Transform* parent = nullptr) {
        return GameObject::Create(label, parent).AddComponent<Recorder>(journal, label);
    }
    void Ticks(int frames, double seconds = OneStep) {
        for (int i = 0; i < frames; ++i) {
            runtime.Tick(seconds);
        }
    }

    // Declared first so that it outlives the runtime's teardown callbacks.
    Journal journal;
    Runtime runtime;
};

TEST_F(RoutineTest, RunsAtOnceThenResumesBetweenUpdateAndLateUpdate) {
    Recorder& owner = Add("A");
    runtime.Tick(OneStep);
    journal.Take();

    // StartRoutine runs the body up to its first co_await before it returns, so R.1 appears
    // without a tick.
    owner.StartRoutine(Steps(journal, 3));
    EXPECT_EQ(journal.Take(), (Entries{"R.1"}));
    runtime.Tick(OneStep);
    EXPECT_EQ(journal.Take(), (Entries{"A.FixedUpdate", "A.Update", "R.2", "A.LateUpdate"}));
    // The first of these two ticks runs the last step, and the second shows that a finished
    // routine leaves nothing behind.
    runtime.Tick(OneStep);
    runtime.Tick(OneStep);
    EXPECT_EQ(journal.Take(), (Entries{"A.FixedUpdate", "A.Update", "R.3", "A.LateUpdate",
                                       "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(RoutineTest, StartedDuringUpdateWaitsForTheNextFrame) {
    Recorder& owner = Add("A");
    runtime.Tick(OneStep);
    // The start falls in Update, before the point of the same frame where routines are resumed.
    // R.2 must not follow at once: NextFrame means a later frame, even though this frame's
    // resumption is still ahead.
    owner.Once("Update", [&] { owner.StartRoutine(Steps(journal, 2)); });
    journal.Take();
    runtime.Tick(OneStep);
    EXPECT_EQ(journal.Take(), (Entries{"A.FixedUpdate", "A.Update", "R.1", "A.LateUpdate"}));
    runtime.Tick(OneStep);
    EXPECT_EQ(journal.Take(), (Entries{"A.FixedUpdate", "A.Update", "R.2", "A.LateUpdate"}));
}

struct StopCase {
    const char* name;
    // All cases share this signature, though only the stop by handle uses the handle.
    std::function<void(Recorder& owner, RoutineHandle handle)> stop;
    // Frames the routine still runs after the stop: destruction waits for the end of the frame.
    int stepsAfter;
};

class RoutineStopTest : public RoutineTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RoutineStopTest, StopsTheRoutineAndDestroysItsLocals) {
    GameObject& parent = GameObject::Create("Parent");
    // The owner sits below a parent so that one case can stop the routine by deactivating only the
    // parent.
    Recorder& owner = Add("Owner", &parent.transform());
    int count = 0;
    bool localsDestroyed = false;
    const RoutineHandle handle = owner.StartRoutine(CountFrames(count, localsDestroyed));
    ASSERT_TRUE(handle);
    Ticks(2);
    // One count comes from the start and two from the ticks. This is an ASSERT because the
    // expectation after the stop builds on 3.
    ASSERT_EQ(count, 3);

    GetParam().stop(owner, handle);
    Ticks(3);
    // Stopping, disabling and deactivating act at once and add 0. Destroy waits for the end of the
    // next frame, and routines are resumed before that, so one more step runs and the count is 4.
    EXPECT_EQ(count, 3 + GetParam().stepsAfter);
    EXPECT_TRUE(localsDestroyed);
}

// The function at the end names each test after its case, so the names must be unique and valid in
// a test name.
INSTANTIATE_TEST_SUITE_P(
    EveryWay, RoutineStopTest,
    ::testing::Values(
        StopCase{"ByHandle",
                 [](Recorder& owner, RoutineHandle handle) { owner.StopRoutine(handle); }, 0},
        StopCase{"StopAll", [](Recorder& owner, RoutineHandle) { owner.StopAllRoutines(); }, 0},
        StopCase{"ComponentDisabled",
                 [](Recorder& owner, RoutineHandle) { owner.SetEnabled(false); }, 0},
        StopCase{"ObjectDeactivated",
                 [](Recorder& owner, RoutineHandle) { owner.gameObject().SetActive(false); }, 0},
        StopCase{"ParentDeactivated",
                 [](Recorder& owner, RoutineHandle) {
                     // Nothing is called on the owner here; the stop has to travel down the
                     // hierarchy.
                     owner.transform().parent()->gameObject().SetActive(false);
                 },
                 0},
        StopCase{"ComponentDestroyed",
                 [](Recorder& owner, RoutineHandle) { Object::Destroy(owner); }, 1},
        StopCase{"ObjectDestroyed",
                 [](Recorder& owner, RoutineHandle) { Object::Destroy(owner.gameObject()); }, 1}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, DisabledComponentCannotStartOne) {
    LogCapture log;
    Recorder& owner = Add("A");
    owner.SetEnabled(false);
    bool ran = false;
    // The flag is a parameter and not a capture, because parameters are copied into the coroutine
    // frame while captures stay in the lambda object.
    auto body = [](bool& flag) -> Routine {
        flag = true;
        co_return;
    };
    // Calling body creates the routine without running any of it. StartRoutine refuses it with an
    // empty handle and a warning, so the flag stays false.
    EXPECT_FALSE(owner.StartRoutine(body(ran)));
    EXPECT_FALSE(ran);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Component | StartRoutine"), 1u);
}

Routine SelfStopping(Component& owner, Journal& journal, bool& localsDestroyed) {
    LocalGuard guard{&localsDestroyed};
    journal.Add("before");
    // The routine is executing, so its frame can't be destroyed under it. The stop takes effect at
    // the next co_await, and the code up to there still runs.
    owner.StopAllRoutines();
    journal.Add("after the stop");
    co_await NextFrame{};
    journal.Add("never");
}

TEST_F(RoutineTest, StoppedFromInsideEndsAtItsNextSuspension) {
    Recorder& owner = Add("A");
    bool localsDestroyed = false;
    owner.StartRoutine(SelfStopping(owner, journal, localsDestroyed));
    // No tick has happened yet: the frame is already gone when StartRoutine returns.
    EXPECT_TRUE(localsDestroyed);
    Ticks(2);
    const Entries entries = journal.Take();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "after the stop"), 1);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "never"), 0);
}

Routine Inner(Journal& journal, int frames, bool fail, bool& localsDestroyed) {
    LocalGuard guard{&localsDestroyed};
    journal.Add("inner.begin");
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame{};
    }
    // The throw comes after the waits, so it happens during a later resumption and not inside the
    // caller's first call.
    if (fail) {
        throw std::runtime_error("inner failed");
    }
    journal.Add("inner.end");
}

Routine Outer(Journal& journal, bool fail, bool& innerDestroyed) {
    try {
        // The exception of the awaited routine is thrown again at this co_await, so an ordinary
        // try block can catch it many frames later.
        co_await Inner(journal, 2, fail, innerDestroyed);
    } catch (const std::exception& error) {
        journal.Add(std::string("caught ") + error.what());
    }
    journal.Add("outer.after");
    co_await NextFrame{};
    journal.Add("outer.end");
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheCallerGoesOn) {
    Recorder& owner = GameObject::Create("A").AddComponent<Recorder>(journal, "A");
    // A separate journal keeps the owner's own callbacks out of the routine's entries.
    Journal routine;
    bool innerDestroyed = false;
    owner.StartRoutine(Outer(routine, false, innerDestroyed));
    EXPECT_EQ(routine.Take(), (Entries{"inner.begin"}));
    runtime.Tick(OneStep);
    EXPECT_TRUE(routine.Take().empty());
    // This is the second of Inner's two waits. Inner ends and Outer goes on within the same frame,
    // so nesting costs no extra frame.
    runtime.Tick(OneStep);
    EXPECT_EQ(routine.Take(), (Entries{"inner.end", "outer.after"}));
    EXPECT_TRUE(innerDestroyed);
    runtime.Tick(OneStep);
    EXPECT_EQ(routine.Take(), (Entries{"outer.end"}));
}

TEST_F(RoutineTest, NestedRoutineExceptionReachesTheCaller) {
    LogCapture log;
    Recorder& owner = Add("A");
    Journal routine;
    bool innerDestroyed = false;
    owner.StartRoutine(Outer(routine, true, innerDestroyed));
    // Two ticks serve Inner's waits and the third serves Outer's own.
    Ticks(3);
    EXPECT_EQ(routine.Take(),
              (Entries{"inner.begin", "caught inner failed", "outer.after", "outer.end"}));
    // An exception the caller caught isn't an error of the runtime, so nothing is logged.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(RoutineTest, StoppingTheCallerDestroysTheNestedRoutine) {
    Recorder& owner = Add("A");
    Journal routine;
    bool innerDestroyed = false;
    owner.StartRoutine(Outer(routine, false, innerDestroyed));
    runtime.Tick(OneStep);
    // Inner is suspended in the middle of its waits here. Destroying the caller's frame must
    // destroy the nested one at once, without running the rest of either.
    owner.StopAllRoutines();
    EXPECT_TRUE(innerDestroyed);
    Ticks(3);
    EXPECT_EQ(routine.Take(), (Entries{"inner.begin"}));
}

Routine Failing(Journal& journal) {
    journal.Add("failing.begin");
    co_await NextFrame{};
    throw std::runtime_error("broken");
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutine) {
    LogCapture log;
    Recorder& owner = Add("A");
    Journal routine;
    owner.StartRoutine(Failing(routine));
    int count = 0;
    bool localsDestroyed = false;
    owner.StartRoutine(CountFrames(count, localsDestroyed));
    Ticks(3);
    // One count at the start and three from the ticks make 4, so the other routine's exception in
    // the first tick cost this one nothing, although both belong to the same component.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(routine.Take(), (Entries{"failing.begin"}));
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "a routine of velmora::testing::Recorder on \"A\" threw: broken"),
              1u);
    EXPECT_TRUE(owner.isActiveAndEnabled());
    owner.StopAllRoutines();  // it refers to this test's locals
}

Routine Waiting(Journal& journal, WaitUntil wait) {
    // The wait is moved into the await, and as a parameter it belongs to the frame, so the
    // predicate lives through the suspension.
    co_await std::move(wait);
    journal.Add("resumed");
}

TEST_F(RoutineTest, WaitUntilResumesInTheFrameThePredicateHolds) {
    Recorder& owner = Add("A");
    bool ready = false;
    owner.StartRoutine(Waiting(journal, WaitUntil{[&ready] { return ready; }}));
    Ticks(3);
    // The predicate is checked after Update, so a change made in Update is seen in the same frame.
    owner.Once("Update", [&ready] { ready = true; });
    journal.Take();
    runtime.Tick(OneStep);
    EXPECT_EQ(journal.Take(), (Entries{"A.FixedUpdate", "A.Update", "resumed", "A.LateUpdate"}));
}

TEST_F(RoutineTest, WaitUntilAlreadyTrueDoesNotSuspend) {
    Recorder& owner = Add("A");
    journal.Take();
    // The predicate is tested before suspending, so no tick is needed.
    owner.StartRoutine(Waiting(journal, WaitUntil{[] { return true; }}));
    EXPECT_EQ(journal.Take(), (Entries{"resumed"}));
}

TEST_F(RoutineTest, PredicateThatThrowsEndsTheRoutineWithALog) {
    LogCapture log;
    Recorder& owner = Add("A");
    // The first check, at the co_await, returns false and suspends the routine. The second, in the
    // first tick, throws. The second tick adds no further error, which shows that the routine has
    // ended.
    owner.StartRoutine(Waiting(journal, WaitUntil{[calls = 0]() mutable {
                                   if (++calls > 1) {
                                       throw std::runtime_error("bad predicate");
                                   }
                                   return false;
                               }}));
    Ticks(2);
    const Entries entries = journal.Take();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "resumed"), 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "bad predicate"), 1u);
}

Routine Timed(Journal& journal, double gameSeconds, double realSeconds) {
    // A game time above 0 selects the scaled wait; otherwise the real-time one is used.
    if (gameSeconds > 0) {
        co_await WaitForSeconds{gameSeconds};
        journal.Add("game");
    } else {
        co_await WaitForSecondsRealtime{realSeconds};
        journal.Add("real");
    }
}

TEST_F(RoutineTest, GameTimeWaitsFreezeAtTimeScaleZeroAndRealTimeWaitsDoNot) {
    Recorder& owner = GameObject::Create("A").AddComponent<Recorder>(journal, "A");
    Journal routines;
    Time::SetTimeScale(0.0F);
    owner.StartRoutine(Timed(routines, 0.1, 0));
    owner.StartRoutine(Timed(routines, 0, 0.1));
    // Four ticks of OneStep fall short of 0.1 s and the fifth reaches it. Real time here is the
    // unscaled time given to Tick, not the time the test takes.
    Ticks(4);
    EXPECT_TRUE(routines.Take().empty());
    runtime.Tick(OneStep);
    EXPECT_EQ(routines.Take(), (Entries{"real"}));
    Ticks(100);
    EXPECT_TRUE(routines.Take().empty());

    // The wait for game time needs its full five ticks from here, so none of the frozen frames
    // counted towards it.
    Time::SetTimeScale(1.0F);
    Ticks(4);
    EXPECT_TRUE(routines.Take().empty());
    runtime.Tick(OneStep);
    EXPECT_EQ(routines.Take(), (Entries{"game"}));
}

TEST_F(RoutineTest, WaitForSecondsEndsInTheFrameItsTimeIsReached) {
    Recorder& owner = Add("A");
    Journal routine;
    owner.StartRoutine(Timed(routine, 1.0, 0));
    // 59 frames of 1/60 s fall short of one second. The sixtieth must end the wait, even though
    // sixty rounded steps needn't add up to exactly 1.
    Ticks(59, 1.0 / 60.0);
    EXPECT_TRUE(routine.Take().empty());
    runtime.Tick(1.0 / 60.0);
    EXPECT_EQ(routine.Take(), (Entries{"game"}));
}

// It has no base class: an isDone method behind a shared pointer is all that co_await asks for.
struct FakeOperation {
    bool done = false;
    bool isDone() const { return done; }
};

Routine AwaitOperation(Journal& journal, std::shared_ptr<FakeOperation> operation) {
    co_await operation;
    journal.Add("done");
}

TEST_F(RoutineTest, AwaitsAnythingWithIsDone) {
    Recorder& owner = Add("A");
    Journal routine;
    auto operation = std::make_shared<FakeOperation>();
    owner.StartRoutine(AwaitOperation(routine, operation));
    // A null operation counts as done, so this routine doesn't suspend, and the single "done"
    // checked next is its own. The first routine is still waiting.
    owner.StartRoutine(AwaitOperation(routine, nullptr));
    EXPECT_EQ(routine.Take(), (Entries{"done"}));
    Ticks(2);
    EXPECT_TRUE(routine.Take().empty());
    // The operation doesn't notify anyone; the next tick finds the change by asking isDone again.
    operation->done = true;
    runtime.Tick(OneStep);
    EXPECT_EQ(routine.Take(), (Entries{"done"}));
}

}  // namespace
}  // namespace velmora
