// The order of one frame, frame hooks and their tokens, and functions posted from other threads.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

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

// Drives whole frames with Runtime::Tick and checks what runs in them, in which order and on which
// thread. Components, routines, phase hooks and posted functions all write to a journal or a
// counter, which is read once Tick returns. A hook lives as long as its token, so tests keep the
// tokens in variables. The static calls act on the newest live runtime, which therefore has to
// exist before hooks or objects are added.
Routine EveryFrame(Journal& journal) {
    while (true) {
        // Waits before writing, so starting the routine leaves no entry of its own.
        co_await NextFrame{};
        journal.Add("routine");
    }
}

TEST(FrameTest, PhasesRunInTheDocumentedOrder) {
    // Declared first so that it outlives the runtime's teardown callbacks.
    Journal journal;
    Runtime runtime;
    std::vector<FrameHookToken> tokens;
    const std::pair<FramePhase, const char*> phases[] = {
        {FramePhase::Input, "Input"},   {FramePhase::PhysicsStep, "PhysicsStep"},
        {FramePhase::Tweens, "Tweens"}, {FramePhase::Layout, "Layout"},
        {FramePhase::Render, "Render"}, {FramePhase::EndOfFrame, "EndOfFrame"}};
    for (const auto& [phase, name] : phases) {
        // Stored because a discarded token would take its hook away at once.
        tokens.push_back(
            Runtime::AddFrameHook(phase, [&journal, label = name] { journal.Add(label); }));
    }
    Recorder& recorder = GameObject::Create("A").AddComponent<Recorder>(journal, "A");
    recorder.StartRoutine(EveryFrame(journal));
    // Destroyed in the middle of the frame, yet the object's last callbacks come after the
    // EndOfFrame hooks.
    recorder.Once("LateUpdate", [&recorder] { Object::Destroy(recorder.gameObject()); });
    Runtime::Post([&journal] { journal.Add("posted"); });
    // Drops the entries made while setting up, so the list below starts with the tick.
    journal.Take();

    runtime.Tick(0.04);
    // 0.04 holds two fixed steps, so FixedUpdate and the PhysicsStep hook run as a pair twice.
    // Posted functions come before everything else, Start comes before the first fixed step, and
    // the routine resumes between Update and Tweens.
    EXPECT_EQ(journal.Take(), (Entries{"posted", "Input", "A.Start", "A.FixedUpdate", "PhysicsStep",
                                       "A.FixedUpdate", "PhysicsStep", "A.Update", "routine",
                                       "Tweens", "A.LateUpdate", "Layout", "Render", "EndOfFrame",
                                       "A.OnDisable", "A.OnDestroy"}));
}

TEST(FrameTest, HookTokensRemoveTheirHooks) {
    Runtime runtime;
    int early = 0;
    int late = 0;
    FrameHookToken removed;
    FrameHookToken added;
    FrameHookToken first = Runtime::AddFrameHook(FramePhase::Render, [&] {
        ++early;
        // Added and removed while the phase runs: neither change affects this run.
        if (!added.active()) {
            added = Runtime::AddFrameHook(FramePhase::Render, [&late] { ++late; });
        }
        removed.Remove();
    });
    // Registered after the first hook and so due after it, but that hook removes it before its
    // turn comes.
    removed = Runtime::AddFrameHook(FramePhase::Render, [] { FAIL() << "removed before it ran"; });
    runtime.Tick(OneStep);
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 0);
    // The hook added in the last frame now runs for the first time. The first hook sees its token
    // active and adds no other.
    runtime.Tick(OneStep);
    EXPECT_EQ(late, 1);
    { const FrameHookToken scoped = std::move(added); }
    // Needed before the next frame: with the token moved away, this hook would find it inactive
    // and register another one.
    first.Remove();
    EXPECT_FALSE(first.active());
    runtime.Tick(OneStep);
    EXPECT_EQ(early, 2);
    EXPECT_EQ(late, 1);
}

TEST(FrameTest, ThrowingHookIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    Runtime runtime;
    int after = 0;
    const FrameHookToken failing =
        Runtime::AddFrameHook(FramePhase::Layout, [] { throw std::runtime_error("bad layout"); });
    // In a later phase than the failing hook, so it shows that the rest of the frame still runs.
    const FrameHookToken later = Runtime::AddFrameHook(FramePhase::Render, [&after] { ++after; });
    runtime.Tick(OneStep);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Runtime | Layout | a frame hook threw: bad layout"), 1u);
}

TEST(FrameTest, TokenOutlivingItsRuntimeIsHarmless) {
    FrameHookToken token;
    {
        Runtime runtime;
        token = Runtime::AddFrameHook(FramePhase::Input, [] {});
        EXPECT_TRUE(token.active());
    }
    EXPECT_FALSE(token.active());
    // Removing through a token whose runtime is gone does nothing.
    token.Remove();
}

TEST(FrameTest, FunctionsPostedFromThreadsRunOnTheMainThreadNextFrame) {
    Runtime runtime;
    constexpr int Threads = 4;
    constexpr int PostsEach = 250;
    const std::thread::id mainThread = std::this_thread::get_id();
    // Plain variables are enough for this and the flag below, because the posted functions touch
    // them inside Tick on the main thread.
    int ran = 0;
    bool allOnMain = true;
    std::atomic<bool> go{false};
    std::vector<std::thread> posters;
    for (int t = 0; t < Threads; ++t) {
        posters.emplace_back([&] {
            // Holds the threads back until all are created, so that they post at the same time as
            // each other and the frames.
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int i = 0; i < PostsEach; ++i) {
                Runtime::Post([&] {
                    ++ran;
                    allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                });
            }
        });
    }
    go = true;
    // Frames run while the threads post; nothing may be lost or run twice.
    while (ran < Threads * PostsEach) {
        runtime.Tick(OneStep);
        // A limit, so that a lost function fails the test instead of hanging it.
        if (Time::frameCount() > 100000) {
            break;
        }
    }
    for (std::thread& poster : posters) {
        poster.join();
    }
    // With all the threads joined, one more frame runs whatever is still queued. A function run
    // twice would push the count past 4 * 250 = 1000.
    runtime.Tick(OneStep);
    EXPECT_EQ(ran, Threads * PostsEach);
    EXPECT_TRUE(allOnMain);
}

TEST(FrameTest, PostWithoutARuntimeIsDroppedWithAWarning) {
    LogCapture log;
    bool ran = false;
    // Dropped and not kept for later: the runtime created next must not run it.
    Runtime::Post([&ran] { ran = true; });
    {
        Runtime runtime;
        runtime.Tick(OneStep);
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Runtime | Post | no runtime is alive"), 1u);
}

TEST(FrameTest, NewestLiveRuntimeIsCurrent) {
    auto first = std::make_unique<Runtime>();
    auto second = std::make_unique<Runtime>();
    EXPECT_EQ(Runtime::Current(), second.get());
    // Goes to the second runtime, so the count of one below shows that ending the older runtime
    // left its objects alone.
    GameObject::Create("InSecond");
    first.reset();
    EXPECT_EQ(Runtime::Current(), second.get());
    EXPECT_EQ(Runtime::ObjectCount(), 1u);
    second.reset();
    EXPECT_EQ(Runtime::Current(), nullptr);
    EXPECT_EQ(Runtime::ObjectCount(), 0u);
}

TEST(FrameTest, TickInsideAFrameIsRefused) {
    LogCapture log;
    Runtime runtime;
    int frames = 0;
    const FrameHookToken nested = Runtime::AddFrameHook(FramePhase::Render, [&] {
        ++frames;
        // Refused with an error and without running anything. If it did run, this hook would be
        // called again and would nest frames without end.
        runtime.Tick(OneStep);
    });
    runtime.Tick(OneStep);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(
        log.Count(LogLevel::Error, "Runtime | Tick | a frame cannot be run from inside a frame"),
        1u);
}

}  // namespace
}  // namespace velmora
