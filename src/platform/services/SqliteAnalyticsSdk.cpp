// The on-device analytics queue: the memory queue LogEvent feeds, the writer thread that empties
// it into SQLite one transaction per batch, and the readers behind the command line's print.
//
// Sections: the schema, SQLite handles, writing, reading and printing, the service.
#include "platform/services/SqliteAnalyticsSdk.h"

#include <sqlite3.h>

#include <algorithm>  // std::replace
#include <array>
#include <charconv>  // std::to_chars
#include <chrono>    // std::chrono::system_clock
#include <cstdio>    // std::snprintf
#include <ctime>     // gmtime_r, std::strftime
#include <memory>    // std::make_unique
#include <ostream>
#include <system_error>  // std::error_code
#include <type_traits>   // std::is_same_v, std::decay_t
#include <utility>       // std::move, std::swap
#include <variant>       // std::visit

#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/store/MoveAside.h"

namespace velmora {

namespace {

// --- The schema ---

// The parameters' value column has no declared type, so each value keeps the storage class it
// was written with: integer, real or text. The tables come in one transaction, so a reader sees
// both or neither.
constexpr const char* SCHEMA = R"sql(
PRAGMA journal_mode=WAL;
PRAGMA synchronous=NORMAL;
BEGIN;
CREATE TABLE IF NOT EXISTS event_queue (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    time_ms INTEGER NOT NULL,
    name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS event_parameters (
    event_id INTEGER NOT NULL,
    position INTEGER NOT NULL,
    name TEXT NOT NULL,
    value,
    PRIMARY KEY (event_id, position));
COMMIT;
)sql";

// --- SQLite handles ---

class Database {
public:
    Database() = default;
    // Each object owns one connection and closes it once, so copying is ruled out.
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database() {
        // SQLite refuses to close a connection that still has unfinalized statements. Declare each
        // Statement after its Database, so that it is destroyed first.
        if (db_ != nullptr) {
            sqlite3_close(db_);
        }
    }

    enum class Mode { Create, ReadWrite, ReadOnly };

    // Create makes a missing file, while the other two modes fail on one. On failure the error
    // holds the reason.
    bool Open(const std::filesystem::path& file, Mode mode, std::string& error) {
        const int flags = mode == Mode::ReadOnly    ? SQLITE_OPEN_READONLY
                          : mode == Mode::ReadWrite ? SQLITE_OPEN_READWRITE
                                                    : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // A failed open usually still leaves a handle behind. ReadQueue tries a second mode on the
        // same object, so the first handle is closed here.
        if (db_ != nullptr) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
        if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            // SQLite hands back a handle carrying the message even when opening fails, unless it
            // could not allocate one.
            error = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
            return false;
        }
        // The writer and a reader may use the file at the same time; a locked database is retried
        // for up to two seconds before the call fails.
        sqlite3_busy_timeout(db_, 2000);
        return true;
    }

    bool Exec(const char* sql, std::string& error) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            // The message belongs to SQLite and is copied before being freed. Freeing a null
            // pointer is harmless.
            error = message != nullptr ? message : sqlite3_errmsg(db_);
            sqlite3_free(message);
            return false;
        }
        return true;
    }

    sqlite3* get() const { return db_; }
    std::string lastError() const { return sqlite3_errmsg(db_); }
    // Whether the last failure was SQLite finding the file damaged or not a database at all (as
    // against a full disk, a lock or a permission, which leave the file as it is).
    bool lastFailureIsDamage() const {
        const int code = db_ != nullptr ? sqlite3_errcode(db_) & 0xff : SQLITE_OK;
        return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
    }

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }

    // Call it once per object: the handle is simply overwritten, and the destructor finalizes just
    // the one it holds.
    bool Prepare(const Database& db, const char* sql) {
        return sqlite3_prepare_v2(db.get(), sql, -1, &stmt_, nullptr) == SQLITE_OK;
    }
    sqlite3_stmt* get() const { return stmt_; }
    // Makes the statement ready to run again. A reset alone keeps the old bindings, so they are
    // cleared separately.
    void Reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    // The text is fetched before its byte count, since the fetch may convert the value and so
    // change its length. A NULL column becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text != nullptr
               ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
               : std::string();
}

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // The length is passed because a view need not end in a zero byte, and SQLite makes its own
    // copy, so the text may go away right after the call.
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// --- Writing ---

// The writer's connection and its two prepared inserts.
struct QueueWriter {
    Database db;
    Statement insertEvent;
    Statement insertParameter;
    bool damagedByCheck = false;

    bool Open(const std::filesystem::path& file, std::string& error) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (!db.Open(file, Database::Mode::Create, error) || !db.Exec(SCHEMA, error)) {
            return false;
        }
        // A damaged page shows only when it is read: look at every page once, at the start.
        if (!CheckIntact(error)) {
            return false;
        }
        if (!insertEvent.Prepare(db, "INSERT INTO event_queue (time_ms, name) VALUES (?1, ?2)") ||
            !insertParameter.Prepare(db,
                                     "INSERT INTO event_parameters (event_id, position, name, "
                                     "value) VALUES (?1, ?2, ?3, ?4)")) {
            error = db.lastError();
            return false;
        }
        return true;
    }

    bool CheckIntact(std::string& error) {
        Statement check;
        if (!check.Prepare(db, "PRAGMA quick_check") || sqlite3_step(check.get()) != SQLITE_ROW) {
            error = db.lastError();
            return !db.lastFailureIsDamage();
        }
        std::string verdict = ColumnText(check.get(), 0);
        if (verdict != "ok") {
            // One log line: SQLite lists every damaged cell, line by line.
            std::replace(verdict.begin(), verdict.end(), '\n', ' ');
            error = "damaged: " + verdict.substr(0, 160);
            damagedByCheck = true;
            return false;
        }
        return true;
    }

    // After a failed Open or Write: SQLite found the file damaged, so a fresh queue may replace it.
    bool damaged() const { return damagedByCheck || db.lastFailureIsDamage(); }

    // All of the batch or none of it.
    bool Write(const std::vector<StoredAnalyticsEvent>& batch, std::string& error) {
        // Takes the write lock at the start, so any wait for another writer happens here and not
        // halfway through the batch.
        if (!db.Exec("BEGIN IMMEDIATE", error)) {
            return false;
        }
        for (const StoredAnalyticsEvent& event : batch) {
            if (!WriteOne(event)) {
                // Read before the rollback, which would replace the message; the rollback's own
                // error goes into a separate string for the same reason.
                error = db.lastError();
                std::string ignored;
                db.Exec("ROLLBACK", ignored);
                return false;
            }
        }
        if (!db.Exec("COMMIT", error)) {
            std::string ignored;
            // A failed commit can leave the transaction open, and the next batch could then not
            // begin its own.
            db.Exec("ROLLBACK", ignored);
            return false;
        }
        return true;
    }

    // Expects the transaction opened by Write. On false, rows may already have been inserted, and
    // the caller has to roll them back.
    bool WriteOne(const StoredAnalyticsEvent& event) {
        sqlite3_stmt* stmt = insertEvent.get();
        sqlite3_bind_int64(stmt, 1, event.timeMs);
        BindText(stmt, 2, event.name);
        // An insert returns no rows, so a successful step goes straight to done.
        const bool inserted = sqlite3_step(stmt) == SQLITE_DONE;
        insertEvent.Reset();
        if (!inserted) {
            return false;
        }
        // Read before the parameters are inserted, because those inserts change the connection's
        // last row id.
        const sqlite3_int64 eventId = sqlite3_last_insert_rowid(db.get());
        int position = 0;
        for (const AnalyticsParameter& parameter : event.parameters) {
            sqlite3_stmt* row = insertParameter.get();
            sqlite3_bind_int64(row, 1, eventId);
            // Numbered from 0 in the order given, which ReadQueue sorts by to return the
            // parameters in that order.
            sqlite3_bind_int(row, 2, position++);
            BindText(row, 3, parameter.name);
            std::visit(
                [row](const auto& value) {
                    using T = std::decay_t<decltype(value)>;
                    // The branch is chosen at compile time for each type the variant holds, so a
                    // whole number is stored as an integer, a double as a real and the rest as
                    // text. ReadQueue relies on this to rebuild the same type.
                    if constexpr (std::is_same_v<T, std::int64_t>) {
                        sqlite3_bind_int64(row, 4, value);
                    } else if constexpr (std::is_same_v<T, double>) {
                        sqlite3_bind_double(row, 4, value);
                    } else {
                        BindText(row, 4, value);
                    }
                },
                parameter.value);
            const bool done = sqlite3_step(row) == SQLITE_DONE;
            insertParameter.Reset();
            if (!done) {
                return false;
            }
        }
        return true;
    }
};

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Keeps a damaged queue file and its journal files aside ("<name>.corrupt-<date>-<time>", never
// deleted) and opens a fresh queue in its place with `fresh`, a new writer (the damaged file's
// writer is closed before).
bool ReplaceDamagedQueue(const std::filesystem::path& file, std::string& error,
                         QueueWriter& fresh) {
    constexpr std::array<std::string_view, 2> JOURNALS = {"-wal", "-shm"};
    const std::string damage = error;
    std::string problem;
    const auto aside = MoveAside(file, JOURNALS, problem);
    if (!aside) {
        error = damage + "; it cannot be kept aside: " + problem;
        return false;
    }
    Log::Error("SqliteAnalyticsSdk | Open | " + file.string() + " is damaged (" + damage +
               "); kept aside as " + aside->string() + " and a fresh queue started");
    return fresh.Open(file, error);
}

// --- Printing ---

std::string Quote(std::string_view text) {
    std::string quoted = "\"";
    for (const char ch : text) {
        // Quotes and backslashes get a backslash in front, and a line break is written as two
        // characters, so an event with such a value still prints on one line.
        if (ch == '"' || ch == '\\') {
            quoted += '\\';
        }
        if (ch == '\n') {
            quoted += "\\n";
            continue;
        }
        quoted += ch;
    }
    return quoted + "\"";
}

// The shortest text that reads back as the same double, always with a decimal point or an
// exponent, so a real never prints like an integer.
std::string FormatReal(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // The value 3 comes out as "3" and becomes "3.0", while 1e+30 is left alone. The n in the
    // search set keeps "inf" and "nan" from getting a decimal part.
    if (text.find_first_of(".eEn") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string FormatTime(std::int64_t timeMs) {
    // Splits the value into whole seconds and a rest: 5250 ms is 5 s, and the printed time ends in
    // 05.250Z.
    const std::time_t seconds = static_cast<std::time_t>(timeMs / 1000);
    std::tm utc{};
    // This variant fills the caller's struct and not a shared static one, so other threads cannot
    // disturb the result.
    gmtime_r(&seconds, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03dZ", static_cast<int>(timeMs % 1000));
    return std::string(buffer) + millis;
}

}  // namespace

// --- Reading and printing ---

bool SqliteAnalyticsSdk::ReadQueue(const std::filesystem::path& folder,
                                   std::vector<StoredAnalyticsEvent>& events, std::string& error) {
    events.clear();
    const std::filesystem::path file = folder / FILE_NAME;
    std::error_code ec;
    // No file means that nothing was logged yet, which counts as success with an empty list.
    if (!std::filesystem::exists(file, ec)) {
        return true;
    }
    // Opened for writing when it may be (and never created), so that closing the last connection
    // also removes the journal files; read-only on media that allow nothing else.
    Database db;
    // These follow the database in declaration order so that they are finalized before it closes.
    Statement eventRows;
    Statement parameterRows;
    if (!db.Open(file, Database::Mode::ReadWrite, error) &&
        !db.Open(file, Database::Mode::ReadOnly, error)) {
        return false;
    }
    // A file that the writer has just created has no tables yet: an empty queue.
    Statement tables;
    // SQLite reads the file lazily, so this first query is also where a file that is no database
    // shows up as an error.
    if (!tables.Prepare(db, "SELECT count(*) FROM sqlite_master") ||
        sqlite3_step(tables.get()) != SQLITE_ROW) {
        error = db.lastError();
        return false;
    }
    if (sqlite3_column_int(tables.get(), 0) == 0) {
        return true;
    }
    // Ids grow with each insert, so sorting by them gives the order of writing even if the system
    // clock was set back. Both queries share this order, which allows the single-pass merge below.
    if (!eventRows.Prepare(db, "SELECT id, time_ms, name FROM event_queue ORDER BY id") ||
        !parameterRows.Prepare(
            db, "SELECT event_id, name, value FROM event_parameters ORDER BY event_id, position")) {
        error = db.lastError();
        return false;
    }
    std::vector<sqlite3_int64> ids;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(eventRows.get())) == SQLITE_ROW) {
        // Runs parallel to the events: the id at an index belongs to the event at the same index.
        ids.push_back(sqlite3_column_int64(eventRows.get(), 0));
        events.push_back(
            {sqlite3_column_int64(eventRows.get(), 1), ColumnText(eventRows.get(), 2), {}});
    }
    // The loop ends on an error as well as at the last row. On failure the list may hold the
    // events read so far.
    if (step != SQLITE_DONE) {
        error = db.lastError();
        return false;
    }
    std::size_t at = 0;
    while ((step = sqlite3_step(parameterRows.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = parameterRows.get();
        const sqlite3_int64 eventId = sqlite3_column_int64(row, 0);
        // Both lists ascend, so the index just moves forward. With ids 3, 5 and 8, a parameter of
        // event 5 moves it from 0 to 1.
        while (at < ids.size() && ids[at] < eventId) {
            ++at;
        }
        // The two queries run one after the other, so the writer may have added events in between;
        // their parameters have no entry in the list and are passed over.
        if (at == ids.size() || ids[at] != eventId) {
            continue;
        }
        // The zero is a placeholder that the switch replaces according to the stored type.
        AnalyticsParameter parameter{ColumnText(row, 1), std::int64_t{0}};
        switch (sqlite3_column_type(row, 2)) {
            case SQLITE_INTEGER:
                parameter.value = static_cast<std::int64_t>(sqlite3_column_int64(row, 2));
                break;
            case SQLITE_FLOAT:
                parameter.value = sqlite3_column_double(row, 2);
                break;
            default:
                parameter.value = ColumnText(row, 2);
                break;
        }
        events[at].parameters.push_back(std::move(parameter));
    }
    if (step != SQLITE_DONE) {
        error = db.lastError();
        return false;
    }
    return true;
}

// Gives one line: the time, the name, then name=value pairs. Text is quoted and reals keep a
// decimal point or exponent, so the value's type can be told from the output.
std::string SqliteAnalyticsSdk::FormatEvent(const StoredAnalyticsEvent& event) {
    std::string line = FormatTime(event.timeMs) + " " + event.name;
    for (const AnalyticsParameter& parameter : event.parameters) {
        line += " " + parameter.name + "=";
        std::visit(
            [&line](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::int64_t>) {
                    line += std::to_string(value);
                } else if constexpr (std::is_same_v<T, double>) {
                    line += FormatReal(value);
                } else {
                    line += Quote(value);
                }
            },
            parameter.value);
    }
    return line;
}

int SqliteAnalyticsSdk::PrintQueue(const std::filesystem::path& folder, std::ostream& out,
                                   std::ostream& errors) {
    std::vector<StoredAnalyticsEvent> events;
    std::string error;
    // The queue is read completely before anything is printed, so a failed read leaves the output
    // empty and reports on the error stream alone.
    if (!ReadQueue(folder, events, error)) {
        errors << "velmora: cannot read the analytics queue " << (folder / FILE_NAME).string()
               << ": " << error << "\n";
        return 1;
    }
    for (const StoredAnalyticsEvent& event : events) {
        out << FormatEvent(event) << "\n";
    }
    return 0;
}

// --- The service ---

SqliteAnalyticsSdk::SqliteAnalyticsSdk(const std::filesystem::path& folder)
    : filePath_((folder.empty() ? Application::persistentDataPath() : folder) / FILE_NAME) {
    // Started in the body, once the path and the other members are initialised, as the thread uses
    // them at once. The database is opened over there, so construction does not wait for the disk.
    writer_ = std::thread([this] { RunWriter(); });
}

SqliteAnalyticsSdk::~SqliteAnalyticsSdk() {
    {
        std::lock_guard lock(mutex_);
        // Changed under the mutex, so the writer cannot miss it between testing its condition and
        // going to sleep.
        stopping_ = true;
        paused_ = false;
    }
    wake_.notify_all();
    // The writer leaves its loop when the queue is empty, so this waits until the remaining events
    // were written or counted as dropped. Afterwards the counters can be read without the lock.
    writer_.join();
    if (dropped_ > 0) {
        Log::Warning("SqliteAnalyticsSdk | Shutdown | " + std::to_string(dropped_) + " of " +
                     std::to_string(logged_) + " events were dropped this run");
    }
}

void SqliteAnalyticsSdk::LogEvent(std::string_view name,
                                  std::vector<AnalyticsParameter> parameters) {
    // Taken before the lock, so that waiting for it does not shift the event's time.
    const std::int64_t now = NowMs();
    std::unique_lock lock(mutex_);
    // Counts dropped events too, so that written plus dropped catches up with it once the queue is
    // empty; Flush depends on that.
    ++logged_;
    if (queue_.size() >= MAX_QUEUED_EVENTS) {
        ++dropped_;
        // One warning per full spell: the flag stays set until the writer takes the queue, so a
        // burst does not flood the log.
        const bool first = !overflowing_;
        overflowing_ = true;
        // Released before logging so that other callers and the writer are not held up by it.
        lock.unlock();
        if (first) {
            Log::Warning(
                "SqliteAnalyticsSdk | LogEvent | the queue is full; dropping events until the "
                "writer catches up");
        }
        return;
    }
    // The writer only sleeps on an empty queue, so only the first event of a batch wakes it.
    const bool wasEmpty = queue_.empty();
    queue_.push_back({now, std::string(name), std::move(parameters)});
    lock.unlock();
    if (wasEmpty) {
        wake_.notify_one();
    }
}

void SqliteAnalyticsSdk::Flush() {
    std::unique_lock lock(mutex_);
    // The target is fixed at the call, so steady logging from other threads cannot keep Flush
    // waiting. Failed batches count as dropped, which lets it return even when the database cannot
    // be used.
    const std::uint64_t target = logged_;
    progress_.wait(lock, [&] { return written_ + dropped_ >= target; });
}

// A batch that the writer has already taken is still finished; pausing holds back the next one.
// Waking the writer makes it test its condition again.
void SqliteAnalyticsSdk::PauseWriterForTest(bool paused) {
    {
        std::lock_guard lock(mutex_);
        paused_ = paused;
    }
    wake_.notify_all();
}

// Counts what still waits in memory. A batch being written has left the queue and is in neither
// this count nor the written one yet.
std::size_t SqliteAnalyticsSdk::queuedCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::uint64_t SqliteAnalyticsSdk::writtenCount() const {
    std::lock_guard lock(mutex_);
    return written_;
}

// Includes events refused by a full queue as well as those of batches that could not be stored.
std::uint64_t SqliteAnalyticsSdk::droppedCount() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

void SqliteAnalyticsSdk::RunWriter() {
    auto writer = std::make_unique<QueueWriter>();
    std::string error;
    bool usable = writer->Open(filePath_, error);
    if (!usable && writer->damaged()) {
        writer = std::make_unique<QueueWriter>();
        usable = ReplaceDamagedQueue(filePath_, error, *writer);
    }
    if (!usable) {
        Log::Error("SqliteAnalyticsSdk | Open | cannot use " + filePath_.string() + ": " + error +
                   "; analytics events are dropped this run");
    }
    std::vector<StoredAnalyticsEvent> batch;
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || (!paused_ && !queue_.empty()); });
        if (queue_.empty()) {
            break;
        }
        batch.swap(queue_);
        overflowing_ = false;
        lock.unlock();
        bool stored = false;
        if (usable) {
            stored = writer->Write(batch, error);
            if (!stored && writer->damaged()) {
                writer = std::make_unique<QueueWriter>();
                usable = ReplaceDamagedQueue(filePath_, error, *writer);
                stored = usable && writer->Write(batch, error);
            }
            if (!stored) {
                Log::Error("SqliteAnalyticsSdk | Write | " + std::to_string(batch.size()) +
                           " events dropped: " + error);
            }
        }
        const std::size_t count = batch.size();
        batch.clear();
        lock.lock();
        (stored ? written_ : dropped_) += count;
        progress_.notify_all();
    }
}

}  // namespace velmora
