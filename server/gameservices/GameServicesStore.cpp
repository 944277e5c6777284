// The SQLite storage of the game-services API.
//
// Sections: statements, opening, accounts, slots, the slots' history.
#include "gameservices/GameServicesStore.h"

#include <sqlite3.h>

#include <algorithm>  // std::max
#include <utility>    // std::move

#include "gameservices/ServerLog.h"

namespace velmora::server {

namespace {

constexpr const char* SCHEMA = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    token_hash BLOB NOT NULL UNIQUE,
    display_name TEXT NOT NULL,
    created_at INTEGER NOT NULL DEFAULT (strftime('%s', 'now'))
);
CREATE TABLE IF NOT EXISTS slots (
    player_id INTEGER NOT NULL REFERENCES accounts(id),
    name TEXT NOT NULL,
    revision INTEGER NOT NULL,
    description TEXT NOT NULL,
    played_time_seconds INTEGER NOT NULL,
    data BLOB NOT NULL,
    updated_at INTEGER NOT NULL DEFAULT (strftime('%s', 'now')),
    PRIMARY KEY (player_id, name)
);
CREATE TABLE IF NOT EXISTS slot_revisions (
    player_id INTEGER NOT NULL REFERENCES accounts(id),
    name TEXT NOT NULL,
    revision INTEGER NOT NULL,
    description TEXT NOT NULL,
    played_time_seconds INTEGER NOT NULL,
    progress INTEGER NOT NULL,
    data BLOB NOT NULL,
    saved_at INTEGER NOT NULL DEFAULT (strftime('%s', 'now')),
    PRIMARY KEY (player_id, name, revision)
);
CREATE TABLE IF NOT EXISTS device_tokens (
    token_hash BLOB PRIMARY KEY,
    player_id INTEGER NOT NULL REFERENCES accounts(id)
);
CREATE TABLE IF NOT EXISTS recovery_codes (
    player_id INTEGER PRIMARY KEY REFERENCES accounts(id),
    code_hash BLOB NOT NULL,
    failed_tries INTEGER NOT NULL DEFAULT 0
);
)sql";

// --- Statements ---

// One prepared statement, finalised when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
            ServerLog::Error(std::string("GameServicesStore | Prepare | ") + sqlite3_errmsg(db));
            statement_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return statement_ != nullptr; }

    Statement& Bind(int index, std::int64_t value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    Statement& BindText(int index, std::string_view text) {
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindBlob(int index, std::string_view bytes) {
        // A zero-length blob, never NULL, for an empty slot.
        sqlite3_bind_blob(statement_, index, bytes.empty() ? "" : bytes.data(),
                          static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }

    // SQLITE_ROW, SQLITE_DONE or an error code (logged).
    int Step(const char* operation) {
        if (statement_ == nullptr) {
            return SQLITE_ERROR;
        }
        const int result = sqlite3_step(statement_);
        if (result != SQLITE_ROW && result != SQLITE_DONE) {
            ServerLog::Error(std::string("GameServicesStore | ") + operation + " | " +
                             sqlite3_errmsg(db_));
        }
        return result;
    }

    std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string Text(int column) const {
        const auto* text = sqlite3_column_text(statement_, column);
        return text == nullptr ? std::string()
                               : std::string(reinterpret_cast<const char*>(text),
                                             sqlite3_column_bytes(statement_, column));
    }
    std::string Blob(int column) const {
        const void* blob = sqlite3_column_blob(statement_, column);
        return blob == nullptr ? std::string()
                               : std::string(static_cast<const char*>(blob),
                                             sqlite3_column_bytes(statement_, column));
    }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

bool Execute(sqlite3* db, const char* sql, const char* operation) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        ServerLog::Error(std::string("GameServicesStore | ") + operation + " | " +
                         (message != nullptr ? message : sqlite3_errmsg(db)));
        sqlite3_free(message);
        return false;
    }
    return true;
}

// A write transaction, rolled back unless committed. BEGIN IMMEDIATE takes the write lock at
// once, so the check of a revision and the write after it see the same slot.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) {
        began_ = Execute(db, "BEGIN IMMEDIATE", "Begin");
    }
    ~Transaction() {
        if (began_ && !committed_) {
            Execute(db_, "ROLLBACK", "Rollback");
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    explicit operator bool() const { return began_; }
    bool Commit() {
        committed_ = Execute(db_, "COMMIT", "Commit");
        return committed_;
    }

private:
    sqlite3* db_;
    bool began_ = false;
    bool committed_ = false;
};

SlotInfo SlotInfoFrom(const Statement& row, std::string_view name) {
    SlotInfo info;
    info.name = std::string(name);
    info.revision = row.Int(0);
    info.description = row.Text(1);
    info.playedTimeSeconds = row.Int(2);
    info.size = static_cast<std::size_t>(row.Int(3));
    return info;
}

}  // namespace

// --- Opening ---

std::unique_ptr<GameServicesStore> GameServicesStore::Open(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        ServerLog::Error("GameServicesStore | Open | " + path.string() + ": " +
                         (db != nullptr ? sqlite3_errmsg(db) : "out of memory"));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    if (!Execute(db, "PRAGMA journal_mode=WAL", "Open") ||
        !Execute(db, "PRAGMA synchronous=FULL", "Open") ||
        !Execute(db, "PRAGMA foreign_keys=ON", "Open") || !Execute(db, SCHEMA, "Open")) {
        ServerLog::Error("GameServicesStore | Open | " + path.string() + " cannot be set up");
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<GameServicesStore>(new GameServicesStore(db));
}

GameServicesStore::GameServicesStore(sqlite3* db) : db_(db) {}

GameServicesStore::~GameServicesStore() {
    sqlite3_close(db_);
}

// --- Accounts ---

std::optional<Account> GameServicesStore::CreateAccount(std::string_view tokenHash) {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    if (!transaction) {
        return std::nullopt;
    }
    Statement insert(db_, "INSERT INTO accounts (token_hash, display_name) VALUES (?1, '')");
    if (insert.BindBlob(1, tokenHash).Step("CreateAccount") != SQLITE_DONE) {
        return std::nullopt;
    }
    Account account;
    account.playerId = sqlite3_last_insert_rowid(db_);
    account.displayName = "Driver " + std::to_string(account.playerId);
    Statement name(db_, "UPDATE accounts SET display_name = ?1 WHERE id = ?2");
    if (name.BindText(1, account.displayName).Bind(2, account.playerId).Step("CreateAccount") !=
            SQLITE_DONE ||
        !transaction.Commit()) {
        return std::nullopt;
    }
    return account;
}

std::optional<Account> GameServicesStore::FindAccount(std::string_view tokenHash) {
    std::lock_guard lock(mutex_);
    Statement find(db_,
                   "SELECT id, display_name FROM accounts WHERE token_hash = ?1 UNION ALL "
                   "SELECT a.id, a.display_name FROM device_tokens d JOIN accounts a "
                   "ON a.id = d.player_id WHERE d.token_hash = ?1 LIMIT 1");
    if (find.BindBlob(1, tokenHash).Step("FindAccount") != SQLITE_ROW) {
        return std::nullopt;
    }
    return Account{find.Int(0), find.Text(1)};
}

bool GameServicesStore::SetDisplayName(std::int64_t playerId, std::string_view displayName) {
    std::lock_guard lock(mutex_);
    Statement update(db_, "UPDATE accounts SET display_name = ?1 WHERE id = ?2");
    return update.BindText(1, displayName).Bind(2, playerId).Step("SetDisplayName") ==
               SQLITE_DONE &&
           sqlite3_changes(db_) == 1;
}

bool GameServicesStore::SetRecoveryCode(std::int64_t playerId, std::string_view codeHash) {
    std::lock_guard lock(mutex_);
    Statement upsert(db_,
                     "INSERT INTO recovery_codes (player_id, code_hash, failed_tries) "
                     "VALUES (?1, ?2, 0) ON CONFLICT(player_id) DO UPDATE SET "
                     "code_hash = excluded.code_hash, failed_tries = 0");
    return upsert.Bind(1, playerId).BindBlob(2, codeHash).Step("SetRecoveryCode") == SQLITE_DONE;
}

GameServicesStore::RecoveryOutcome GameServicesStore::UseRecoveryCode(std::int64_t playerId,
                                                                      std::string_view codeHash,
                                                                      std::string_view newTokenHash,
                                                                      int maxTries) {
    std::lock_guard lock(mutex_);
    RecoveryOutcome outcome;
    Transaction transaction(db_);
    if (!transaction) {
        return outcome;
    }
    Statement find(db_,
                   "SELECT r.code_hash, r.failed_tries, a.display_name FROM recovery_codes r "
                   "JOIN accounts a ON a.id = r.player_id WHERE r.player_id = ?1");
    const int step = find.Bind(1, playerId).Step("UseRecoveryCode");
    if (step == SQLITE_DONE) {
        outcome.result = Recovery::Wrong;
        return outcome;
    }
    if (step != SQLITE_ROW) {
        return outcome;
    }
    if (find.Int(1) >= maxTries) {
        outcome.result = Recovery::Locked;
        return outcome;
    }
    if (find.Blob(0) != codeHash) {
        Statement count(db_,
                        "UPDATE recovery_codes SET failed_tries = failed_tries + 1 "
                        "WHERE player_id = ?1");
        if (count.Bind(1, playerId).Step("UseRecoveryCode") != SQLITE_DONE ||
            !transaction.Commit()) {
            return outcome;
        }
        outcome.result = Recovery::Wrong;
        return outcome;
    }
    outcome.account = Account{playerId, find.Text(2)};
    Statement join(db_, "INSERT INTO device_tokens (token_hash, player_id) VALUES (?1, ?2)");
    Statement used(db_, "DELETE FROM recovery_codes WHERE player_id = ?1");
    if (join.BindBlob(1, newTokenHash).Bind(2, playerId).Step("UseRecoveryCode") != SQLITE_DONE ||
        used.Bind(1, playerId).Step("UseRecoveryCode") != SQLITE_DONE || !transaction.Commit()) {
        return outcome;
    }
    outcome.result = Recovery::Accepted;
    return outcome;
}

std::optional<bool> GameServicesStore::IsUsableRecoveryCode(std::int64_t playerId,
                                                            std::string_view codeHash,
                                                            int maxTries) {
    std::lock_guard lock(mutex_);
    Statement find(db_, "SELECT code_hash, failed_tries FROM recovery_codes WHERE player_id = ?1");
    const int step = find.Bind(1, playerId).Step("IsUsableRecoveryCode");
    if (step == SQLITE_DONE) {
        return false;
    }
    if (step != SQLITE_ROW) {
        return std::nullopt;
    }
    return find.Blob(0) == codeHash && find.Int(1) < maxTries;
}

std::int64_t GameServicesStore::AccountCount() {
    std::lock_guard lock(mutex_);
    Statement count(db_, "SELECT COUNT(*) FROM accounts");
    return count.Step("AccountCount") == SQLITE_ROW ? count.Int(0) : 0;
}

// --- Slots ---

std::optional<std::vector<SlotInfo>> GameServicesStore::ListSlots(std::int64_t playerId) {
    std::lock_guard lock(mutex_);
    Statement list(db_,
                   "SELECT revision, description, played_time_seconds, length(data), name "
                   "FROM slots WHERE player_id = ?1 ORDER BY name");
    list.Bind(1, playerId);
    std::vector<SlotInfo> slots;
    int step = SQLITE_ROW;
    while ((step = list.Step("ListSlots")) == SQLITE_ROW) {
        slots.push_back(SlotInfoFrom(list, list.Text(4)));
    }
    if (step != SQLITE_DONE) {
        return std::nullopt;
    }
    return slots;
}

std::variant<GameServicesStore::OpenedSlot, GameServicesStore::Failure> GameServicesStore::OpenSlot(
    std::int64_t playerId, std::string_view name, std::size_t slotLimit) {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    if (!transaction) {
        return Failure::Storage;
    }
    Statement find(db_,
                   "SELECT revision, description, played_time_seconds, length(data) FROM slots "
                   "WHERE player_id = ?1 AND name = ?2");
    const int found = find.Bind(1, playerId).BindText(2, name).Step("OpenSlot");
    if (found == SQLITE_ROW) {
        return OpenedSlot{SlotInfoFrom(find, name), false};
    }
    if (found != SQLITE_DONE) {
        return Failure::Storage;
    }
    Statement count(db_, "SELECT COUNT(*) FROM slots WHERE player_id = ?1");
    if (count.Bind(1, playerId).Step("OpenSlot") != SQLITE_ROW) {
        return Failure::Storage;
    }
    if (static_cast<std::size_t>(count.Int(0)) >= slotLimit) {
        return Failure::SlotLimit;
    }
    Statement insert(db_,
                     "INSERT INTO slots (player_id, name, revision, description, "
                     "played_time_seconds, data) VALUES (?1, ?2, 0, '', 0, zeroblob(0))");
    if (insert.Bind(1, playerId).BindText(2, name).Step("OpenSlot") != SQLITE_DONE ||
        !transaction.Commit()) {
        return Failure::Storage;
    }
    SlotInfo info;
    info.name = std::string(name);
    return OpenedSlot{info, true};
}

std::variant<SlotContent, GameServicesStore::Failure> GameServicesStore::ReadSlot(
    std::int64_t playerId, std::string_view name) {
    std::lock_guard lock(mutex_);
    Statement read(db_,
                   "SELECT revision, description, played_time_seconds, length(data), data "
                   "FROM slots WHERE player_id = ?1 AND name = ?2");
    const int step = read.Bind(1, playerId).BindText(2, name).Step("ReadSlot");
    if (step == SQLITE_DONE) {
        return Failure::NotFound;
    }
    if (step != SQLITE_ROW) {
        return Failure::Storage;
    }
    return SlotContent{SlotInfoFrom(read, name), read.Blob(4)};
}

GameServicesStore::WriteOutcome GameServicesStore::WriteSlot(std::int64_t playerId,
                                                             std::string_view name,
                                                             const SlotWrite& write) {
    std::lock_guard lock(mutex_);
    return WriteSlotLocked(playerId, name, write);
}

GameServicesStore::WriteOutcome GameServicesStore::WriteSlotLocked(std::int64_t playerId,
                                                                   std::string_view name,
                                                                   const SlotWrite& write) {
    WriteOutcome outcome;
    Transaction transaction(db_);
    if (!transaction) {
        outcome.failure = Failure::Storage;
        return outcome;
    }
    Statement read(db_,
                   "SELECT revision, description, played_time_seconds, length(data), data "
                   "FROM slots WHERE player_id = ?1 AND name = ?2");
    const int step = read.Bind(1, playerId).BindText(2, name).Step("WriteSlot");
    if (step != SQLITE_ROW) {
        outcome.failure = step == SQLITE_DONE ? Failure::NotFound : Failure::Storage;
        return outcome;
    }
    const SlotInfo current = SlotInfoFrom(read, name);
    if (current.revision != write.baseRevision) {
        outcome.failure = Failure::Conflict;
        outcome.slot = SlotContent{current, read.Blob(4)};
        return outcome;
    }
    Statement update(db_,
                     "UPDATE slots SET revision = ?3, description = ?4, played_time_seconds = ?5, "
                     "data = ?6, updated_at = strftime('%s', 'now') "
                     "WHERE player_id = ?1 AND name = ?2");
    update.Bind(1, playerId)
        .BindText(2, name)
        .Bind(3, current.revision + 1)
        .BindText(4, write.description)
        .Bind(5, write.playedTimeSeconds)
        .BindBlob(6, write.data);
    // A revision written before the slot had a history joins it first; how far it had come is
    // not known.
    Statement keepOlder(db_,
                        "INSERT OR IGNORE INTO slot_revisions (player_id, name, revision, "
                        "description, played_time_seconds, progress, data, saved_at) "
                        "SELECT player_id, name, revision, description, played_time_seconds, 0, "
                        "data, updated_at FROM slots "
                        "WHERE player_id = ?1 AND name = ?2 AND revision > 0");
    Statement keep(db_,
                   "INSERT INTO slot_revisions (player_id, name, revision, description, "
                   "played_time_seconds, progress, data) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    keep.Bind(1, playerId)
        .BindText(2, name)
        .Bind(3, current.revision + 1)
        .BindText(4, write.description)
        .Bind(5, write.playedTimeSeconds)
        .Bind(6, write.progress)
        .BindBlob(7, write.data);
    Statement prune(db_,
                    "DELETE FROM slot_revisions WHERE player_id = ?1 AND name = ?2 "
                    "AND revision NOT IN (SELECT revision FROM slot_revisions "
                    "WHERE player_id = ?1 AND name = ?2 ORDER BY revision DESC LIMIT ?3) "
                    "AND revision <> (SELECT revision FROM slot_revisions "
                    "WHERE player_id = ?1 AND name = ?2 ORDER BY progress DESC, revision DESC "
                    "LIMIT 1)");
    prune.Bind(1, playerId)
        .BindText(2, name)
        .Bind(3, static_cast<std::int64_t>(std::max<std::size_t>(write.keptRevisions, 1)));
    if (keepOlder.Bind(1, playerId).BindText(2, name).Step("WriteSlot") != SQLITE_DONE ||
        update.Step("WriteSlot") != SQLITE_DONE || keep.Step("WriteSlot") != SQLITE_DONE ||
        prune.Step("WriteSlot") != SQLITE_DONE || !transaction.Commit()) {
        outcome.failure = Failure::Storage;
        return outcome;
    }
    outcome.slot.info =
        SlotInfo{std::string(name), current.revision + 1, std::string(write.description),
                 write.playedTimeSeconds, write.data.size()};
    outcome.slot.data = std::string(write.data);
    return outcome;
}

// --- The slots' history ---

namespace {

RevisionInfo RevisionInfoFrom(const Statement& row) {
    RevisionInfo info;
    info.revision = row.Int(0);
    info.description = row.Text(1);
    info.playedTimeSeconds = row.Int(2);
    info.progress = row.Int(3);
    info.size = static_cast<std::size_t>(row.Int(4));
    info.savedAt = row.Int(5);
    return info;
}

}  // namespace

std::variant<std::vector<RevisionInfo>, GameServicesStore::Failure>
GameServicesStore::ListRevisions(std::int64_t playerId, std::string_view name) {
    std::lock_guard lock(mutex_);
    Statement slot(db_, "SELECT 1 FROM slots WHERE player_id = ?1 AND name = ?2");
    const int found = slot.Bind(1, playerId).BindText(2, name).Step("ListRevisions");
    if (found != SQLITE_ROW) {
        return found == SQLITE_DONE ? Failure::NotFound : Failure::Storage;
    }
    Statement list(db_,
                   "SELECT revision, description, played_time_seconds, progress, length(data), "
                   "saved_at FROM slot_revisions WHERE player_id = ?1 AND name = ?2 "
                   "ORDER BY revision DESC");
    list.Bind(1, playerId).BindText(2, name);
    std::vector<RevisionInfo> revisions;
    int step = SQLITE_ROW;
    while ((step = list.Step("ListRevisions")) == SQLITE_ROW) {
        revisions.push_back(RevisionInfoFrom(list));
    }
    if (step != SQLITE_DONE) {
        return Failure::Storage;
    }
    return revisions;
}

std::variant<RevisionContent, GameServicesStore::Failure> GameServicesStore::ReadRevision(
    std::int64_t playerId, std::string_view name, std::int64_t revision) {
    std::lock_guard lock(mutex_);
    return ReadRevisionLocked(playerId, name, revision);
}

std::variant<RevisionContent, GameServicesStore::Failure> GameServicesStore::ReadRevisionLocked(
    std::int64_t playerId, std::string_view name, std::int64_t revision) {
    Statement read(db_,
                   "SELECT revision, description, played_time_seconds, progress, length(data), "
                   "saved_at, data FROM slot_revisions "
                   "WHERE player_id = ?1 AND name = ?2 AND revision = ?3");
    const int step =
        read.Bind(1, playerId).BindText(2, name).Bind(3, revision).Step("ReadRevision");
    if (step != SQLITE_ROW) {
        return step == SQLITE_DONE ? Failure::NotFound : Failure::Storage;
    }
    return RevisionContent{RevisionInfoFrom(read), read.Blob(6)};
}

GameServicesStore::WriteOutcome GameServicesStore::RestoreRevision(std::int64_t playerId,
                                                                   std::string_view name,
                                                                   std::int64_t revision,
                                                                   std::int64_t baseRevision,
                                                                   std::size_t keptRevisions) {
    std::lock_guard lock(mutex_);
    const auto kept = ReadRevisionLocked(playerId, name, revision);
    if (const auto* failure = std::get_if<Failure>(&kept)) {
        WriteOutcome outcome;
        outcome.failure = *failure;
        return outcome;
    }
    const RevisionContent& content = std::get<RevisionContent>(kept);
    return WriteSlotLocked(playerId, name,
                           {baseRevision, content.data, content.info.description,
                            content.info.playedTimeSeconds, content.info.progress, keptRevisions});
}

}  // namespace velmora::server
