// The analytics service the game ships with: every event and its named, typed parameters are
// appended to a queue table of its own SQLite file in the data folder ("analytics.db"). LogEvent
// only puts the event on a lock-protected memory queue; a writer thread takes what has gathered
// and writes it in one transaction, so the frame never waits for the disk. A file SQLite finds
// damaged (or not a database) is kept aside as "analytics.db.corrupt-<date>-<time>" and a fresh
// queue started; one that cannot be opened or written for any other reason (a full disk, a lock, a
// permission) is left as it is, logged, and its events are dropped this run; the game goes on.
#pragma once

#include <condition_variable>  // std::condition_variable
#include <cstddef>             // std::size_t
#include <cstdint>             // std::int64_t, std::uint64_t
#include <filesystem>
#include <iosfwd>  // std::ostream
#include <mutex>   // std::mutex
#include <string>
#include <string_view>
#include <thread>  // std::thread
#include <vector>

#include "platform/services/AnalyticsSdk.h"

namespace velmora {

struct StoredAnalyticsEvent {
    // Milliseconds since the Unix epoch, when LogEvent was called.
    std::int64_t timeMs = 0;
    std::string name;
    std::vector<AnalyticsParameter> parameters;
};

class SqliteAnalyticsSdk final : public AnalyticsSdk {
public:
    static constexpr const char* FILE_NAME = "analytics.db";
    // Events waiting in memory beyond this are dropped (a writer that cannot keep up, or a
    // stalled disk, must not eat the game's memory).
    static constexpr std::size_t MAX_QUEUED_EVENTS = 10000;

    // `folder` empty: Application::persistentDataPath().
    explicit SqliteAnalyticsSdk(const std::filesystem::path& folder = {});
    // Writes every event still queued, then stops the writer.
    ~SqliteAnalyticsSdk() override;
    SqliteAnalyticsSdk(const SqliteAnalyticsSdk&) = delete;
    SqliteAnalyticsSdk& operator=(const SqliteAnalyticsSdk&) = delete;

    // Any thread; never blocks on the disk.
    void LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) override;

    // Blocks until every event logged before the call is written or dropped. Not while paused.
    void Flush();
    // Test hook: while paused the writer takes nothing from the memory queue.
    void PauseWriterForTest(bool paused);

    std::size_t queuedCount() const;
    std::uint64_t writtenCount() const;
    std::uint64_t droppedCount() const;
    const std::filesystem::path& filePath() const { return filePath_; }

    // The queue in the file of `folder`, oldest first. False (and `error` says why) when the file
    // exists but cannot be read; a missing file is an empty queue.
    static bool ReadQueue(const std::filesystem::path& folder,
                          std::vector<StoredAnalyticsEvent>& events, std::string& error);
    // One line per queued event: UTC time, name, then name=value for each parameter (texts in
    // quotes). Returns the exit status for the command line: 0, or 1 when the file is unreadable.
    static int PrintQueue(const std::filesystem::path& folder, std::ostream& out,
                          std::ostream& errors);
    // One event as PrintQueue writes it.
    static std::string FormatEvent(const StoredAnalyticsEvent& event);

private:
    void RunWriter();

    std::filesystem::path filePath_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    mutable std::condition_variable progress_;
    std::vector<StoredAnalyticsEvent> queue_;
    std::uint64_t logged_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t dropped_ = 0;
    bool overflowing_ = false;
    bool paused_ = false;
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace velmora
