// The preference store's SQLite connection: opening with its pragmas, the schema check that tells
// our file from any other, the load of every row and the single prepared write.
#include "platform/store/detail/PreferenceDatabase.h"

#include <array>
#include <cerrno>   // errno
#include <cstdint>  // std::int64_t, std::uintmax_t
#include <cstdio>   // std::snprintf
#include <cstring>  // std::strerror
#include <fstream>  // std::ifstream
#include <utility>  // std::move

#include <sqlite3.h>

#include "platform/runtime/Log.h"

namespace velmora::detail {

namespace {

// "VLMR": marks the file as ours, so that a foreign SQLite file is never taken for a store.
constexpr std::int64_t APPLICATION_ID = 0x564C4D52;
constexpr std::int64_t SCHEMA_VERSION = 1;
constexpr std::string_view CREATE_TABLE =
    "CREATE TABLE preferences (key BLOB PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID";
// Keys are bound as blobs: arbitrary bytes, NUL included, compared exactly.
constexpr const char* UPSERT = "INSERT OR REPLACE INTO preferences (key, value) VALUES (?1, ?2)";
constexpr const char* SELECT_ALL = "SELECT key, value FROM preferences";

// sqlite3_bind_blob binds NULL for a null pointer; an empty key or value is bound from here.
constexpr unsigned char EMPTY[1] = {0};

// SQLite's file header starts with these 16 bytes and is 100 bytes long.
constexpr std::string_view HEADER_MAGIC{"SQLite format 3\0", 16};
constexpr std::size_t HEADER_BYTES = 100;

// Looks at the file before SQLite does: SQLite would reset a write-ahead log beside a file it
// cannot read, and that log is kept aside with the file. Missing or empty is a new database; a
// file that cannot be looked at may be fine and stays where it is.
PreferenceDatabase::Result Problem(PreferenceDatabase::Status status, std::string text) {
    PreferenceDatabase::Result result;
    result.status = status;
    result.problem = std::move(text);
    return result;
}

std::optional<PreferenceDatabase::Result> HeaderProblem(const std::filesystem::path& file) {
    using Status = PreferenceDatabase::Status;
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        return std::nullopt;
    }
    if (ec) {
        return Problem(Status::Unavailable, "cannot look at it: " + ec.message());
    }
    if (status.type() != std::filesystem::file_type::regular) {
        return Problem(Status::Broken, "it is not a regular file");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        return Problem(Status::Unavailable, "cannot open: " + std::string(std::strerror(errno)));
    }
    std::array<char, HEADER_BYTES> header{};
    in.read(header.data(), header.size());
    const auto got = static_cast<std::size_t>(in.gcount());
    if (!in && !in.eof()) {
        return Problem(Status::Unavailable, "it cannot be read");
    }
    if (got == 0) {
        return std::nullopt;
    }
    if (got < HEADER_BYTES ||
        std::string_view(header.data(), HEADER_MAGIC.size()) != HEADER_MAGIC) {
        return Problem(Status::Broken, "it does not start with a database header");
    }
    return std::nullopt;
}

// A "file:" name for SQLite with `query` appended; the path's own '?', '#' and '%' escaped.
std::string FileUri(const std::filesystem::path& file, std::string_view query) {
    std::string uri = "file:";
    for (const char c : file.string()) {
        if (c == '?' || c == '#' || c == '%') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    if (!query.empty()) {
        uri += "?";
        uri += query;
    }
    return uri;
}

// Whether a write-ahead log beside `file` holds anything: committed changes not yet in the file.
bool LogHoldsChanges(const std::filesystem::path& file) {
    std::filesystem::path log = file;
    log += "-wal";
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(log, ec);
    return !ec && size > 0;
}

// Only what SQLite itself calls damage moves a file aside; everything else may pass.
bool IsDamage(int code) {
    switch (code & 0xFF) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return true;
        default:
            return false;
    }
}

// Closes a statement on every path out of a function.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        code_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int code() const { return code_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int code_ = SQLITE_OK;
};

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Runs `sql` and reads the first column of its first row; an empty result leaves `out` as it is.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    const Statement statement(db, sql);
    if (statement.code() != SQLITE_OK) {
        return statement.code();
    }
    const int code = sqlite3_step(statement.get());
    if (code == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement.get(), 0);
        out = text == nullptr
                  ? std::string()
                  : std::string(reinterpret_cast<const char*>(text),
                                static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), 0)));
        return SQLITE_OK;
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

int QueryInt(sqlite3* db, const char* sql, std::int64_t& out) {
    const Statement statement(db, sql);
    if (statement.code() != SQLITE_OK) {
        return statement.code();
    }
    const int code = sqlite3_step(statement.get());
    if (code == SQLITE_ROW) {
        out = sqlite3_column_int64(statement.get(), 0);
        return SQLITE_OK;
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

int IsEmpty(sqlite3* db, bool& empty) {
    std::int64_t objects = 0;
    std::int64_t applicationId = 0;
    std::int64_t version = 0;
    int code = QueryInt(db, "SELECT count(*) FROM sqlite_schema", objects);
    if (code == SQLITE_OK) {
        code = QueryInt(db, "PRAGMA application_id", applicationId);
    }
    if (code == SQLITE_OK) {
        code = QueryInt(db, "PRAGMA user_version", version);
    }
    empty = objects == 0 && applicationId == 0 && version == 0;
    return code;
}

std::span<const unsigned char> ColumnBlob(sqlite3_stmt* statement, int column) {
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    if (data == nullptr || size <= 0) {
        return {};
    }
    return {data, static_cast<std::size_t>(size)};
}

const void* BindableBytes(const void* data, std::size_t size) {
    return size == 0 || data == nullptr ? static_cast<const void*>(EMPTY) : data;
}

}  // namespace

PreferenceDatabase::~PreferenceDatabase() {
    Close();
}

PreferenceDatabase::Result PreferenceDatabase::Open(const std::filesystem::path& file,
                                                    Access access,
                                                    std::chrono::milliseconds busyTimeout,
                                                    const RowVisitor& visit) {
    Close();
    if (auto problem = HeaderProblem(file)) {
        return std::move(*problem);
    }
    if (access == Access::ReadOnce) {
        return ReadOnce(file, busyTimeout, visit);
    }
    Result result =
        Connect(FileUri(file, {}), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, busyTimeout);
    if (result.status == Status::Ready) {
        result = PrepareForWrites();
    }
    if (result.status == Status::Ready) {
        result = CheckShapeAndIntegrity();
    }
    if (result.status == Status::Ready) {
        result = Load(visit);
    }
    if (result.status != Status::Ready) {
        return result;
    }
    const int code =
        sqlite3_prepare_v3(db_, UPSERT, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (code != SQLITE_OK) {
        return Fail(code, "cannot prepare the write");
    }
    return {};
}

std::optional<std::string> PreferenceDatabase::Write(std::string_view key,
                                                     std::span<const unsigned char> blob) {
    if (upsert_ == nullptr) {
        return std::string("the database is not open");
    }
    int code = sqlite3_bind_blob64(upsert_, 1, BindableBytes(key.data(), key.size()), key.size(),
                                   SQLITE_STATIC);
    if (code == SQLITE_OK) {
        code = sqlite3_bind_blob64(upsert_, 2, BindableBytes(blob.data(), blob.size()), blob.size(),
                                   SQLITE_STATIC);
    }
    if (code == SQLITE_OK) {
        code = sqlite3_step(upsert_);
    }
    std::optional<std::string> error;
    if (code != SQLITE_DONE) {
        error = std::string(sqlite3_errmsg(db_)) + " (" + sqlite3_errstr(code) + ")";
    }
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return error;
}

void PreferenceDatabase::Close() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

PreferenceDatabase::Result PreferenceDatabase::Fail(int code, std::string_view step) {
    Result result;
    result.status = IsDamage(code) ? Status::Broken : Status::Unavailable;
    result.problem =
        std::string(step) + ": " + (db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
    // "disk I/O error" alone does not tell a full disk from a failing one.
    const int systemError = db_ != nullptr ? sqlite3_system_errno(db_) : 0;
    if (systemError != 0) {
        result.problem += " (" + std::string(std::strerror(systemError)) + ")";
    }
    Close();
    return result;
}

PreferenceDatabase::Result PreferenceDatabase::ReadOnce(const std::filesystem::path& file,
                                                        std::chrono::milliseconds busyTimeout,
                                                        const RowVisitor& visit) {
    const auto readWith = [&](std::string_view query) {
        Result result = Connect(FileUri(file, query), SQLITE_OPEN_READONLY, busyTimeout);
        bool empty = false;
        if (result.status == Status::Ready) {
            const int code = IsEmpty(db_, empty);
            if (code != SQLITE_OK) {
                result = Fail(code, "cannot read the schema");
            }
        }
        if (result.status == Status::Ready && !empty) {
            result = CheckShapeAndIntegrity();
        }
        if (result.status == Status::Ready && !empty) {
            result = Load(visit);
        }
        Close();
        return result;
    };
    std::string note;
    // Committed changes still in the log need SQLite's own read-only access, which needs the
    // log's shared index beside the file (in a folder it may write, it creates one).
    if (LogHoldsChanges(file)) {
        Result result = readWith("mode=ro");
        if (result.status == Status::Ready) {
            return result;
        }
        note = "the changes in its write-ahead log cannot be read (" + result.problem + ")";
    }
    // The file alone, taken as unchanging: no lock, no file created beside it.
    Result result = readWith("immutable=1");
    result.note = std::move(note);
    return result;
}

PreferenceDatabase::Result PreferenceDatabase::Connect(const std::string& uri, int flags,
                                                       std::chrono::milliseconds busyTimeout) {
    const int code = sqlite3_open_v2(uri.c_str(), &db_, flags | SQLITE_OPEN_URI, nullptr);
    if (code != SQLITE_OK) {
        return Fail(code, "cannot open");
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, static_cast<int>(busyTimeout.count()));
    return {};
}

PreferenceDatabase::Result PreferenceDatabase::PrepareForWrites() {
    // SQLite opens a file it may not write read-only without a word; its writes would all fail.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        Result result = Problem(Status::Unavailable, "cannot open: the file is read-only");
        Close();
        return result;
    }
    std::string journal;
    int code = QueryText(db_, "PRAGMA journal_mode=WAL", journal);
    if (code != SQLITE_OK) {
        return Fail(code, "cannot choose the journal");
    }
    if (journal != "wal") {
        Log::Warning("PreferenceStore | Open | the file system offers no WAL journal (\"" +
                     journal + "\"); every write is still synced");
    }
    // With WAL and NORMAL a commit is written but not synced: it survives a killed process, not a
    // power cut or a crash of the device. Writes are rare (settings, purchases, progress), so each
    // one pays for its sync and nothing written is lost.
    code = Exec(db_, "PRAGMA synchronous=FULL");
    if (code != SQLITE_OK) {
        return Fail(code, "cannot set the sync level");
    }
    code = CreateSchemaIfEmpty();
    if (code != SQLITE_OK) {
        return Fail(code, "cannot create the table");
    }
    return {};
}

int PreferenceDatabase::CreateSchemaIfEmpty() {
    bool empty = false;
    int code = IsEmpty(db_, empty);
    if (code != SQLITE_OK || !empty) {
        return code;
    }
    // Checked again under the write lock: another process may have created it meanwhile.
    code = Exec(db_, "BEGIN IMMEDIATE");
    if (code == SQLITE_OK) {
        code = IsEmpty(db_, empty);
    }
    if (code == SQLITE_OK && empty) {
        const std::string create = "PRAGMA application_id=" + std::to_string(APPLICATION_ID) +
                                   "; PRAGMA user_version=" + std::to_string(SCHEMA_VERSION) +
                                   "; " + std::string(CREATE_TABLE);
        code = Exec(db_, create.c_str());
    }
    if (code == SQLITE_OK) {
        code = Exec(db_, "COMMIT");
    }
    if (code != SQLITE_OK && sqlite3_get_autocommit(db_) == 0) {
        Exec(db_, "ROLLBACK");
    }
    return code;
}

PreferenceDatabase::Result PreferenceDatabase::CheckShapeAndIntegrity() {
    std::int64_t applicationId = 0;
    std::int64_t version = 0;
    std::string schema;
    int code = QueryInt(db_, "PRAGMA application_id", applicationId);
    if (code == SQLITE_OK) {
        code = QueryInt(db_, "PRAGMA user_version", version);
    }
    if (code == SQLITE_OK) {
        code = QueryText(
            db_, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'preferences'",
            schema);
    }
    if (code != SQLITE_OK) {
        return Fail(code, "cannot read the schema");
    }
    if (applicationId != APPLICATION_ID || version != SCHEMA_VERSION || schema != CREATE_TABLE) {
        Result result = Problem(Status::Broken, "holds a schema of another shape (application id " +
                                                    std::to_string(applicationId) + ", version " +
                                                    std::to_string(version) + ")");
        Close();
        return result;
    }
    std::string verdict;
    code = QueryText(db_, "PRAGMA quick_check", verdict);
    if (code != SQLITE_OK) {
        return Fail(code, "cannot check integrity");
    }
    if (verdict != "ok") {
        Result result = Problem(Status::Broken, "fails its integrity check: " + verdict);
        Close();
        return result;
    }
    return {};
}

PreferenceDatabase::Result PreferenceDatabase::Load(const RowVisitor& visit) {
    const Statement rows(db_, SELECT_ALL);
    if (rows.code() != SQLITE_OK) {
        return Fail(rows.code(), "cannot read the values");
    }
    int code = SQLITE_OK;
    while ((code = sqlite3_step(rows.get())) == SQLITE_ROW) {
        const std::span<const unsigned char> key = ColumnBlob(rows.get(), 0);
        visit(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()),
              ColumnBlob(rows.get(), 1));
    }
    if (code != SQLITE_DONE) {
        return Fail(code, "cannot read the values");
    }
    return {};
}

}  // namespace velmora::detail
