// The static multicast event: listeners added or removed while it is raised, failing listeners,
// subscription tokens, and adding and removing from several threads at once.
#include <gtest/gtest.h>

#include <memory>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/runtime/Event.h"
#include "platform/runtime/Log.h"

namespace velmora {
namespace {

// Raises events whose listeners change, fail or go away at awkward moments, and checks who gets
// called. Add returns an id that Remove takes back, while Subscribe returns a token that removes
// its listener when it is destroyed. A Raise works through the listeners present when it began, in
// the order they were added, and leaves out those removed before their turn.
TEST(EventTest, ListenerAddedDuringARaiseWaitsForTheNextOne) {
    Event<int> event;
    std::vector<int> calls;
    ListenerId added = 0;
    event.Add([&](int value) {
        calls.push_back(value);
        // Zero stands for "not added yet", so the first raise adds the second listener and later
        // raises do not add more.
        if (added == 0) {
            added = event.Add([&calls](int later) { calls.push_back(100 + later); });
        }
    });
    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<int>{1}));
    event.Raise(2);
    // No 101 appears, since the new listener missed the first raise. In the second it follows the
    // older one: 2, then 100 + 2.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 102}));
}

TEST(EventTest, ListenerRemovedDuringARaiseIsNotCalledLaterInIt) {
    Event<> event;
    int first = 0;
    int second = 0;
    // Captured by reference, because the first listener is built before this id is known.
    ListenerId secondId = 0;
    const ListenerId firstId = event.Add([&] {
        ++first;
        event.Remove(secondId);
    });
    secondId = event.Add([&] { ++second; });
    event.Raise();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(event.Remove(firstId));
    EXPECT_FALSE(event.Remove(firstId));
    // The second listener was already removed during the raise, so nothing is left.
    EXPECT_TRUE(event.Empty());
}

TEST(EventTest, ListenerRemovingItselfFinishesItsCall) {
    Event<> event;
    int calls = 0;
    ListenerId self = 0;
    self = event.Add([&] {
        event.Remove(self);
        // Uses a capture after the removal, so the event has to keep the function alive until the
        // call returns.
        ++calls;
    });
    event.Raise();
    event.Raise();
    EXPECT_EQ(calls, 1);
}

TEST(EventTest, FailingListenerIsLoggedAndTheOthersStillRun) {
    LogCapture log;
    Event<> event;
    int after = 0;
    // Added first, so that the other listener runs only if the raise carries on after the
    // exception.
    event.Add([] { throw std::runtime_error("listener broke"); });
    event.Add([&after] { ++after; });
    event.Raise();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Event | Raise | a listener failed: listener broke"), 1u);
}

TEST(EventTest, SubscriptionUnsubscribesWhenItGoesOutOfScope) {
    Event<> event;
    int calls = 0;
    {
        const Event<>::Subscription subscription = event.Subscribe([&calls] { ++calls; });
        Event<>::Subscription moved = event.Subscribe([&calls] { ++calls; });
        // Moving hands the listener over without removing it: the source turns inactive, and the
        // raise below still reaches both listeners.
        Event<>::Subscription target = std::move(moved);
        EXPECT_FALSE(moved.Active());
        event.Raise();
        EXPECT_EQ(calls, 2);
    }
    event.Raise();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(event.Count(), 0u);
}

TEST(EventTest, SubscriptionOutlivingItsEventIsHarmless) {
    Event<>::Subscription subscription;
    {
        auto event = std::make_unique<Event<int>>();
        Event<int>::Subscription inner = event->Subscribe([](int) {});
        EXPECT_TRUE(inner.Active());
        event.reset();
        EXPECT_FALSE(inner.Active());
    }
    {
        auto event = std::make_unique<Event<>>();
        // The event dies at the end of this block while the token lives on outside it. Reset, and
        // later the destructor, must then do nothing.
        subscription = event->Subscribe([] {});
    }
    EXPECT_FALSE(subscription.Active());
    subscription.Reset();
}

TEST(EventTest, ConcurrentAddAndRemoveLoseNothing) {
    Event<> event;
    constexpr int Threads = 4;
    constexpr int KeptEach = 200;
    constexpr int ChurnEach = 500;
    std::atomic<int> keptCalls{0};
    std::atomic<bool> stop{false};
    std::atomic<int> ready{0};
    // Raises all the while, so that snapshots are taken during every kind of change.
    std::thread raiser([&] {
        while (!stop.load()) {
            event.Raise();
        }
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&] {
            ++ready;
            // Holds every worker until all four have started, so that their changes really
            // overlap.
            while (ready.load() < Threads) {
                std::this_thread::yield();
            }
            for (int i = 0; i < ChurnEach; ++i) {
                const ListenerId churn = event.Add([] {});
                if (i < KeptEach) {
                    event.Add([&keptCalls] { ++keptCalls; });
                }
                // Each temporary listener must still be found by its own id, whatever the other
                // threads did meanwhile.
                EXPECT_TRUE(event.Remove(churn));
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    // Set after the workers have finished, so raises go on during all of their changes.
    stop = true;
    raiser.join();

    EXPECT_EQ(event.Count(), static_cast<std::size_t>(Threads * KeptEach));
    // The raiser called the kept listeners an unknown number of times. From zero, one raise must
    // give 4 * 200 = 800.
    keptCalls = 0;
    event.Raise();
    EXPECT_EQ(keptCalls.load(), Threads * KeptEach);
}

}  // namespace
}  // namespace velmora
