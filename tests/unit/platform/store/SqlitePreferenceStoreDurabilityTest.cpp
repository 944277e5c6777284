// Durability of the real store against a killed process: a child writes numbered values of every
// kind and reports each write once the call has returned; it is killed with SIGKILL at a random
// moment, possibly while it is still opening the store. Each time, the store must open cleanly
// and give back every reported write.
#include <signal.h>    // kill, SIGKILL
#include <sys/wait.h>  // waitpid
#include <unistd.h>    // fork, pipe, read, write, _exit, pause

#include <bit>  // std::bit_cast
#include <chrono>
#include <cstdint>  // std::int32_t, std::uint32_t
#include <random>
#include <string>
#include <thread>  // std::this_thread::sleep_for
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/Log.h"
#include "platform/store/SqlitePreferenceStore.h"
#include "unit/platform/store/StoreTestFolder.h"

namespace velmora {
namespace {

constexpr int ROUNDS = 200;
// A child that gets this far waits to be killed, which keeps the database small.
constexpr int MAX_WRITES_PER_CHILD = 40;
constexpr const char* LATEST_KEY = "durability/latest";

struct Write {
    int round;
    int index;
};

std::string KeyOf(const Write& write) {
    return "durability/" + std::to_string(write.round) + "/" + std::to_string(write.index);
}

// The kinds alternate from one write to the next, and strings vary in length.
void Store(PreferenceStore& store, const std::string& key, const Write& write) {
    switch ((write.round + write.index) % 3) {
        case 0:
            store.SetInt(key, write.round * 1000 + write.index);
            break;
        case 1:
            store.SetFloat(
                key, static_cast<float>(write.round) + static_cast<float>(write.index) / 64.0F);
            break;
        default:
            store.SetString(
                key,
                KeyOf(write) + std::string(static_cast<std::size_t>(write.index * 37 % 300), '*'));
            break;
    }
}

bool ReadsBack(PreferenceStore& store, const std::string& key, const Write& write) {
    switch ((write.round + write.index) % 3) {
        case 0:
            return store.GetInt(key, -1) == write.round * 1000 + write.index;
        case 1: {
            const float expected =
                static_cast<float>(write.round) + static_cast<float>(write.index) / 64.0F;
            return std::bit_cast<std::uint32_t>(store.GetFloat(key, -1.0F)) ==
                   std::bit_cast<std::uint32_t>(expected);
        }
        default:
            return store.GetString(key, std::nullopt) ==
                   KeyOf(write) +
                       std::string(static_cast<std::size_t>(write.index * 37 % 300), '*');
    }
}

[[noreturn]] void RunChild(const std::filesystem::path& folder, int round, int reportFd) {
    auto store = SqlitePreferenceStore::Open(folder);
    for (int index = 0; index < MAX_WRITES_PER_CHILD; ++index) {
        const Write write{round, index};
        Store(*store, KeyOf(write), write);
        Store(*store, LATEST_KEY, write);
        if (::write(reportFd, &index, sizeof index) != static_cast<ssize_t>(sizeof index)) {
            ::_exit(2);
        }
    }
    for (;;) {
        ::pause();
    }
}

TEST(SqlitePreferenceStoreDurabilityTest, EveryReportedWriteSurvivesAKill) {
    testing::StoreTestFolder folder;
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> delayMicroseconds(0, 12000);
    std::bernoulli_distribution waitForFirstWrite(0.5);

    std::vector<Write> reported;
    // What the shared key may hold: the last reported write or, killed before reporting it, the
    // write after.
    std::vector<Write> latestCandidates;

    for (int round = 0; round < ROUNDS; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            RunChild(folder.path(), round, fds[1]);
        }
        ::close(fds[1]);

        int index = -1;
        int lastReported = -1;
        // Half the rounds kill at any moment, open included; the others once a write is done.
        if (waitForFirstWrite(random) && ::read(fds[0], &index, sizeof index) == sizeof index) {
            reported.push_back({round, index});
            lastReported = index;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child failed on its own";
        while (::read(fds[0], &index, sizeof index) == sizeof index) {
            reported.push_back({round, index});
            lastReported = index;
        }
        ::close(fds[0]);
        if (lastReported >= 0) {
            latestCandidates = {{round, lastReported}};
        }
        latestCandidates.push_back({round, lastReported + 1});

        LogCapture log;
        auto store = SqlitePreferenceStore::Open(folder.path());
        ASSERT_TRUE(store->IsPersistent());
        for (const Write& write : reported) {
            ASSERT_TRUE(ReadsBack(*store, KeyOf(write), write))
                << "round " << round << ": write " << write.index << " of round " << write.round
                << " is lost";
        }
        // Opened cleanly: nothing moved aside, no value unreadable.
        ASSERT_EQ(log.Count(LogLevel::Error), 0U) << "round " << round;
        ASSERT_EQ(log.Count(LogLevel::Warning), 0U) << "round " << round;
        if (!reported.empty()) {
            // Probing candidates of other kinds warns; only the outcome matters here.
            bool latestMatches = false;
            for (const Write& candidate : latestCandidates) {
                latestMatches = latestMatches || ReadsBack(*store, LATEST_KEY, candidate);
            }
            ASSERT_TRUE(latestMatches)
                << "round " << round << ": the shared key holds a lost or unknown value";
        }
    }
    EXPECT_GT(reported.size(), 0U);
}

}  // namespace
}  // namespace velmora
