// The log and its captures: levels, taking lines, several captures, and writers on many threads.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/Log.h"

namespace velmora {
namespace {

TEST(LogTest, CaptureRecordsLinesWithTheirLevels) {
    // A capture records from its construction on, so it has to exist before the lines it should
    // see.
    LogCapture capture;
    Log::Info("GameLoader | LoadGameScene | Start loading scene 1");
    Log::Warning("[AdManager] not ready");
    Log::Error("GAMESERVICES: sign-in failed");

    const std::vector<LogLine> lines = capture.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[1].text, "[AdManager] not ready");
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    // Count with a text counts the lines of that level that contain it anywhere. Level and text
    // must both match, so the same text under Error gives 0.
    EXPECT_EQ(capture.Count(LogLevel::Warning, "AdManager"), 1u);
    EXPECT_EQ(capture.Count(LogLevel::Error, "AdManager"), 0u);
    EXPECT_TRUE(capture.Contains("Start loading scene"));
    EXPECT_EQ(ToString(LogLevel::Warning), "warning");
}

TEST(LogTest, TakeLinesForgetsWhatItReturned) {
    LogCapture capture;
    Log::Info("first");
    EXPECT_EQ(capture.TakeLines().size(), 1u);
    EXPECT_TRUE(capture.TakeLines().empty());
    Log::Info("second");
    // Clear drops the stored lines without returning them, while TakeLines returns them and then
    // forgets them.
    capture.Clear();
    EXPECT_FALSE(capture.Contains("second"));
}

TEST(LogTest, EveryLiveCaptureSeesALineAndAnEndedOneStops) {
    LogCapture outer;
    {
        LogCapture inner;
        Log::Info("both");
        EXPECT_TRUE(inner.Contains("both"));
    }
    // The inner capture has ended by now, and logging must go on without it. The outer one holds
    // both lines.
    Log::Info("outer only");
    EXPECT_EQ(outer.Lines().size(), 2u);
}

TEST(LogTest, LinesFromManyThreadsAreAllKept) {
    // This keeps 2000 lines off the console. The switch is global, so it is turned back on once
    // the writers are done.
    Log::SetConsoleEnabled(false);
    LogCapture capture;
    constexpr int Threads = 4;
    constexpr int LinesEach = 500;
    std::vector<std::thread> writers;
    for (int t = 0; t < Threads; ++t) {
        // t is captured by value because the loop changes it while the threads run.
        writers.emplace_back([t] {
            for (int i = 0; i < LinesEach; ++i) {
                Log::Warning("[Writer" + std::to_string(t) + "] line " + std::to_string(i));
            }
        });
    }
    for (std::thread& writer : writers) {
        // Joining first makes the counts below final.
        writer.join();
    }
    Log::SetConsoleEnabled(true);
    EXPECT_EQ(capture.Count(LogLevel::Warning, "[Writer"),
              static_cast<std::size_t>(Threads * LinesEach));
    // Finding one writer's last line exactly once shows that lines were neither lost nor mixed.
    EXPECT_EQ(capture.Count(LogLevel::Warning, "[Writer2] line 499"), 1u);
}

}  // namespace
}  // namespace velmora
