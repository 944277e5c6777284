// The SQLite file of the preference store: one table of sealed values by key, in WAL mode with
// every commit synced, each write a transaction of its own through a statement prepared once.
#pragma once

#include <chrono>  // std::chrono::milliseconds
#include <filesystem>
#include <functional>  // std::function
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace velmora::detail {

class PreferenceDatabase {
public:
    enum class Status {
        Ready,
        // Damaged or not a database of ours, as SQLite or the schema check says: to be moved
        // aside for a fresh one.
        Broken,
        // Any other failure (no space, no permission, read-only, locked past the timeout, too
        // many open files, an I/O error): the file may be fine, so it stays where it is.
        Unavailable,
    };
    enum class Access {
        ReadWrite,
        // Reads every row and closes again, writing nothing to the database or its log, so that
        // it works on a full disk or in a read-only folder.
        ReadOnce,
    };
    struct Result {
        Status status = Status::Ready;
        std::string problem;
        // Ready but not complete: what could not be read.
        std::string note;
    };
    using RowVisitor =
        std::function<void(std::string_view key, std::span<const unsigned char> blob)>;

    PreferenceDatabase() = default;
    ~PreferenceDatabase();
    PreferenceDatabase(const PreferenceDatabase&) = delete;
    PreferenceDatabase& operator=(const PreferenceDatabase&) = delete;

    // Opens (for ReadWrite, creates) the database at `file`, checks its shape and integrity and
    // hands every stored row to `visit`. Unless Ready and ReadWrite, the database is closed again.
    Result Open(const std::filesystem::path& file, Access access,
                std::chrono::milliseconds busyTimeout, const RowVisitor& visit);
    // Stores the sealed value of `key` in a transaction of its own; the error text on failure.
    std::optional<std::string> Write(std::string_view key, std::span<const unsigned char> blob);
    bool IsOpen() const { return db_ != nullptr; }
    void Close();

private:
    Result Fail(int code, std::string_view step);
    Result ReadOnce(const std::filesystem::path& file, std::chrono::milliseconds busyTimeout,
                    const RowVisitor& visit);
    Result Connect(const std::string& uri, int flags, std::chrono::milliseconds busyTimeout);
    Result PrepareForWrites();
    int CreateSchemaIfEmpty();
    Result CheckShapeAndIntegrity();
    Result Load(const RowVisitor& visit);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

}  // namespace velmora::detail
