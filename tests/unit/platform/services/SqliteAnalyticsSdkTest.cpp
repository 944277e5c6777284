// The on-device analytics queue: events and their typed parameters survive in the file across
// runs and print as they were logged; LogEvent hands the event to the writer and never waits for
// it (the writer is held in the test hook while the calls return), from any thread; a full
// memory queue drops; a damaged file is kept aside for a fresh queue; and a file that cannot be
// used is logged while the game goes on.
#include <gtest/gtest.h>

#include <unistd.h>  // getpid

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/services/SqliteAnalyticsSdk.h"

namespace velmora {

// Printed by gtest when a comparison of events fails.
void PrintTo(const AnalyticsParameter& parameter, std::ostream* out) {
    *out << SqliteAnalyticsSdk::FormatEvent({0, "", {parameter}}).substr(25);
}

// It stands in the named namespace because comparing two vectors finds it by argument-dependent
// lookup, which does not look into the unnamed namespace below. Reals compare exactly, so 0.1 has
// to come back as the same double, not merely a close one.
bool operator==(const AnalyticsParameter& a, const AnalyticsParameter& b) {
    // The variant compares the kind too: an integer 3 is not the real 3.0.
    return a.name == b.name && a.value == b.value;
}

namespace {

using Parameters = std::vector<AnalyticsParameter>;

// Wall-clock time, so it can be set against the times stored with the events. If the system clock
// is set back during a test, those comparisons fail.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Gives a test a folder path of its own and removes whatever is there afterwards. The folder is
// not created here: the service or the test's own damage step has to do that.
class SqliteAnalyticsSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart, and the counter keeps
        // the tests of one process apart: process 4321 gets "velmora-analytics-4321-0", then "-1".
        // Leftovers under a reused id are removed before the test starts.
        static std::atomic<int> counter{0};
        folder =
            std::filesystem::temp_directory_path() /
            ("velmora-analytics-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Reads through the static function, so it works with the service open or closed. A failed
    // read is recorded without stopping the test, because ASSERT cannot be used in a function that
    // returns a value; callers check the size before they index.
    std::vector<StoredAnalyticsEvent> Stored() const {
        std::vector<StoredAnalyticsEvent> events;
        std::string error;
        EXPECT_TRUE(SqliteAnalyticsSdk::ReadQueue(folder, events, error)) << error;
        return events;
    }

    std::filesystem::path folder;
};

TEST_F(SqliteAnalyticsSdkTest, EventsAndTypedParametersRoundTripThroughTheFileAcrossTwoRuns) {
    const Parameters levelStart{{"level_name", std::string("Mode: 2, Level: 7")},
                                {"level", std::string("7")}};
    const Parameters spend{{"item_name", std::string("Vehicle 31")},
                           {"value", std::int64_t{120}},
                           {"virtual_currency_name", std::string("Virtual Premium Cash")}};
    // Values that a careless format would change: 3 beside 3.0 shows that the kind is kept, the
    // largest integer would be rounded if it passed through a double, and the text needs its
    // quotes and newline escaped when printed.
    const Parameters kinds{{"whole", std::int64_t{3}},
                           {"real", 3.0},
                           {"negative", std::int64_t{-5}},
                           {"largest", std::numeric_limits<std::int64_t>::max()},
                           {"fraction", 0.1},
                           {"text", std::string("a \"quote\", ünïcode and a\nnewline")},
                           {"empty", std::string()}};
    const Parameters second{{"ratio", 2.5}};
    // Taken before the first service exists, as `after` is taken once the second has closed, so
    // the two enclose the time of all five events.
    const std::int64_t before = NowMs();
    {
        SqliteAnalyticsSdk first(folder);
        first.LogEvent("level_start", levelStart);
        first.LogEvent("spend_virtual_currency", spend);
        first.LogEvent("kinds", kinds);
        first.LogEvent("no_parameters", {});
        // No Flush: closing the service writes what is still queued.
    }
    {
        SqliteAnalyticsSdk again(folder);
        again.LogEvent("second_run", second);
    }
    const std::int64_t after = NowMs();

    const std::vector<StoredAnalyticsEvent> events = Stored();
    // Stops here on a wrong count, since the loop below indexes one event for each expected entry.
    ASSERT_EQ(events.size(), 5U) << "the second run lost or replaced the first one's events";
    const std::vector<std::pair<std::string, Parameters>> expected{
        {"level_start", levelStart},
        {"spend_virtual_currency", spend},
        {"kinds", kinds},
        {"no_parameters", {}},
        {"second_run", second}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(events[i].name, expected[i].first);
        EXPECT_EQ(events[i].parameters, expected[i].second);
        // The first event is held against the start of the test and later ones against their
        // predecessor. Equal times pass, because several calls can fall in the same millisecond.
        EXPECT_GE(events[i].timeMs, i == 0 ? before : events[i - 1].timeMs);
        EXPECT_LE(events[i].timeMs, after);
    }

    std::ostringstream out;
    std::ostringstream errors;
    EXPECT_EQ(SqliteAnalyticsSdk::PrintQueue(folder, out, errors), 0) << errors.str();
    std::vector<std::string> lines;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    // Five lines for five events also shows that the newline inside the "kinds" text did not split
    // its line.
    ASSERT_EQ(lines.size(), 5U) << out.str();
    // Only the end of the line is compared, because it begins with a time that differs from run to
    // run.
    EXPECT_TRUE(lines[0].ends_with(" level_start level_name=\"Mode: 2, Level: 7\" level=\"7\""))
        << lines[0];
    EXPECT_TRUE(lines[2].ends_with(
        " kinds whole=3 real=3.0 negative=-5 largest=9223372036854775807 fraction=0.1 "
        "text=\"a \\\"quote\\\", ünïcode and a\\nnewline\" empty=\"\""))
        << lines[2];
    EXPECT_TRUE(lines[3].ends_with(" no_parameters")) << lines[3];
    // Each line starts with the UTC time of the call.
    EXPECT_TRUE(std::regex_match(
        lines[4], std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z second_run ratio=2\.5)")))
        << lines[4];
}

TEST_F(SqliteAnalyticsSdkTest, LogEventReturnsWithoutTheWriterFromAnyThread) {
    SqliteAnalyticsSdk analytics(folder);
    // Paused before the first call, so the writer cannot take an event and the count below is
    // exactly 50. A LogEvent that waited for the writer would hang in this loop.
    analytics.PauseWriterForTest(true);
    for (int i = 0; i < 50; ++i) {
        analytics.LogEvent("held", {{"index", std::int64_t{i}}});
    }
    // Every call has returned while the writer took nothing: none of them touched the file.
    EXPECT_EQ(analytics.queuedCount(), 50U);
    EXPECT_EQ(analytics.writtenCount(), 0U);
    EXPECT_TRUE(Stored().empty());

    // The writer runs again before the threads start, so the held events are drained while new
    // ones arrive.
    analytics.PauseWriterForTest(false);
    constexpr int THREADS = 4;
    constexpr int PER_THREAD = 250;
    std::vector<std::thread> loggers;
    loggers.reserve(THREADS);
    for (int t = 0; t < THREADS; ++t) {
        // The thread number is captured by value because the loop goes on changing it; the service
        // can be captured by reference because the threads are joined before it is destroyed.
        loggers.emplace_back([&analytics, t] {
            for (int i = 0; i < PER_THREAD; ++i) {
                analytics.LogEvent("thread",
                                   {{"thread", std::int64_t{t}}, {"index", std::int64_t{i}}});
            }
        });
    }
    for (std::thread& logger : loggers) {
        logger.join();
    }
    // Waits for the writer to catch up. Without it the read below could come before the last
    // events are in the file.
    analytics.Flush();
    EXPECT_EQ(analytics.queuedCount(), 0U);
    EXPECT_EQ(analytics.droppedCount(), 0U);

    const std::vector<StoredAnalyticsEvent> events = Stored();
    // 50 held events and 4 x 250 from the threads make 1050, so none was lost or written twice.
    ASSERT_EQ(events.size(), 50U + THREADS * PER_THREAD);
    // The held events were queued before any thread started, so they must take the first 50
    // places.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(events[i].parameters.at(0).value, AnalyticsValue{std::int64_t{i}})
            << "the held events lost their order";
    }
    // Each thread's events arrive in the order it logged them.
    std::vector<std::int64_t> next(THREADS, 0);
    // Threads may interleave freely, so order is checked per thread: `next` holds the index due
    // from each one. With next = {2, 0, 0, 0}, an event of thread 0 must carry index 2, and then 3
    // is due.
    for (std::size_t i = 50; i < events.size(); ++i) {
        const auto t = std::get<std::int64_t>(events[i].parameters.at(0).value);
        ASSERT_EQ(std::get<std::int64_t>(events[i].parameters.at(1).value), next.at(t)++);
    }
}

TEST_F(SqliteAnalyticsSdkTest, AFullMemoryQueueDropsTheNewestEventsAndSaysSoOnce) {
    // Declared outside the block so that it is still capturing while the service closes.
    LogCapture log;
    {
        SqliteAnalyticsSdk analytics(folder);
        analytics.PauseWriterForTest(true);
        // With the writer paused nothing leaves the queue, so exactly the last five calls find it
        // full. Those five drops must give a single warning.
        for (std::size_t i = 0; i < SqliteAnalyticsSdk::MAX_QUEUED_EVENTS + 5; ++i) {
            analytics.LogEvent("burst", {{"index", static_cast<std::int64_t>(i)}});
        }
        EXPECT_EQ(analytics.queuedCount(), SqliteAnalyticsSdk::MAX_QUEUED_EVENTS);
        EXPECT_EQ(analytics.droppedCount(), 5U);
        EXPECT_EQ(log.Count(LogLevel::Warning, "SqliteAnalyticsSdk | LogEvent | the queue is full"),
                  1U);
        analytics.PauseWriterForTest(false);
        // Empties the queue first, so that "after" finds room. That event is not flushed: closing
        // the service writes it.
        analytics.Flush();
        analytics.LogEvent("after", {});
    }
    const std::vector<StoredAnalyticsEvent> events = Stored();
    ASSERT_EQ(events.size(), SqliteAnalyticsSdk::MAX_QUEUED_EVENTS + 1);
    // The last event of the burst in the file has index MAX_QUEUED_EVENTS - 1, which shows that
    // the early events were kept and the late ones refused.
    EXPECT_EQ(events[SqliteAnalyticsSdk::MAX_QUEUED_EVENTS - 1].parameters.at(0).value,
              AnalyticsValue{static_cast<std::int64_t>(SqliteAnalyticsSdk::MAX_QUEUED_EVENTS - 1)});
    EXPECT_EQ(events.back().name, "after")
        << "the queue did not take events again once the writer caught up";
}

TEST_F(SqliteAnalyticsSdkTest, AFileThatCannotBeUsedIsLoggedAndItsEventsDropped) {
    struct Case {
        const char* name;
        // Makes the damage; returns the folder the service is given.
        std::filesystem::path (*damage)(const std::filesystem::path& folder);
        int printStatus;
    };
    const Case cases[] = {
        {"the file is a folder",
         [](const std::filesystem::path& folder) {
             std::filesystem::create_directories(folder / SqliteAnalyticsSdk::FILE_NAME);
             return folder;
         },
         1},
        {"the folder is a file",
         [](const std::filesystem::path& folder) {
             std::filesystem::create_directories(folder);
             std::ofstream(folder / "plain") << "not a folder";
             return folder / "plain";
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        const std::filesystem::path given = c.damage(folder);
        LogCapture log;
        {
            SqliteAnalyticsSdk analytics(given);
            analytics.LogEvent("level_start", {{"level", std::string("1")}});
            analytics.LogEvent("level_end", {{"level", std::string("1")}});
            analytics.Flush();
            EXPECT_EQ(analytics.droppedCount(), 2U);
            EXPECT_EQ(analytics.writtenCount(), 0U);
            analytics.LogEvent("after", {});
        }
        EXPECT_EQ(log.Count(LogLevel::Error, "SqliteAnalyticsSdk | Open | cannot use"), 1U);
        EXPECT_EQ(log.Count(LogLevel::Warning, "3 of 3 events were dropped"), 1U);

        std::ostringstream out;
        std::ostringstream errors;
        EXPECT_EQ(SqliteAnalyticsSdk::PrintQueue(given, out, errors), c.printStatus);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(errors.str().empty(), c.printStatus == 0) << errors.str();
    }
}

TEST_F(SqliteAnalyticsSdkTest, ADamagedQueueIsKeptAsideAndAFreshOneTakesTheEvents) {
    struct Case {
        const char* name;
        // Damages the queue file in `folder`.
        void (*damage)(const std::filesystem::path& folder);
    };
    const Case cases[] = {
        {
            "not a database",
            [](const std::filesystem::path& folder) {
                std::filesystem::create_directories(folder);
                std::ofstream(folder / SqliteAnalyticsSdk::FILE_NAME) << std::string(4096, 'x');
            },
        },
        {"a damaged page in a queue of earlier runs",
         [](const std::filesystem::path& folder) {
             {
                 SqliteAnalyticsSdk earlier(folder);
                 for (int event = 0; event < 300; ++event) {
                     earlier.LogEvent("earlier", {{"padding", std::string(64, 'p')}});
                 }
             }
             std::fstream file(folder / SqliteAnalyticsSdk::FILE_NAME,
                               std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(3 * 4096 + 16);
             file << std::string(512, '\xff');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        c.damage(folder);
        const std::filesystem::path queue = folder / SqliteAnalyticsSdk::FILE_NAME;
        const auto damagedSize = std::filesystem::file_size(queue);
        LogCapture log;
        {
            SqliteAnalyticsSdk analytics(folder);
            analytics.LogEvent("level_start", {{"level", std::string("1")}});
            analytics.Flush();
            EXPECT_EQ(analytics.writtenCount(), 1U);
            EXPECT_EQ(analytics.droppedCount(), 0U);
        }
        EXPECT_EQ(log.Count(LogLevel::Error, "is damaged"), 1U);
        EXPECT_EQ(log.Count(LogLevel::Error, "cannot use"), 0U);

        const std::vector<StoredAnalyticsEvent> stored = Stored();
        ASSERT_EQ(stored.size(), 1U);
        EXPECT_EQ(stored[0].name, "level_start");
        std::vector<std::filesystem::path> aside;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename().string().starts_with("analytics.db.corrupt-") &&
                entry.path().extension() != ".db-wal") {
                aside.push_back(entry.path());
            }
        }
        ASSERT_EQ(aside.size(), 1U) << "the damaged file was not kept aside once";
        EXPECT_EQ(std::filesystem::file_size(aside[0]), damagedSize);

        // The next run finds the fresh queue intact and adds to it.
        {
            SqliteAnalyticsSdk next(folder);
            next.LogEvent("level_end", {});
            next.Flush();
            EXPECT_EQ(next.writtenCount(), 1U);
        }
        EXPECT_EQ(Stored().size(), 2U);
    }
}

}  // namespace
}  // namespace velmora
