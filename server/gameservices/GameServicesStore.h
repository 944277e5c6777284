// The server's storage: accounts (a display name and the hash of the one token a device holds)
// and each player's saved-game slots with their revision and the history of their latest
// revisions (always with the one with the most progress), in one SQLite file (WAL, synchronous
// FULL: a write that was answered survives a killed process and a lost power supply). Every write
// is one transaction. Any thread: calls are serialised on one connection.
#pragma once

#include <cstdint>  // std::int64_t
#include <filesystem>
#include <memory>  // std::unique_ptr
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gameservices/ApiTypes.h"

struct sqlite3;

namespace velmora::server {

struct Account {
    std::int64_t playerId = 0;
    std::string displayName;
};

struct SlotContent {
    SlotInfo info;
    std::string data;
};

struct RevisionContent {
    RevisionInfo info;
    std::string data;
};

class GameServicesStore {
public:
    // What a store call that may fail returns beside its value.
    enum class Failure { None, NotFound, SlotLimit, Conflict, Storage };

    struct OpenedSlot {
        SlotInfo info;
        bool created = false;
    };

    struct WriteOutcome {
        Failure failure = Failure::None;
        // The slot after the write; on a conflict the slot as it is, with its content.
        SlotContent slot;
    };

    // Opens (creating when missing) the database at `path`; ":memory:" for a private one.
    // Nothing when it cannot be opened or set up, with the reason logged.
    static std::unique_ptr<GameServicesStore> Open(const std::filesystem::path& path);
    ~GameServicesStore();
    GameServicesStore(const GameServicesStore&) = delete;
    GameServicesStore& operator=(const GameServicesStore&) = delete;

    // A new account for `tokenHash`; nothing on a storage failure.
    std::optional<Account> CreateAccount(std::string_view tokenHash);
    std::optional<Account> FindAccount(std::string_view tokenHash);
    bool SetDisplayName(std::int64_t playerId, std::string_view displayName);

    // Moving an account to another device: the player's one recovery code, kept as a hash, and
    // the tokens of the devices that joined the account with it.
    enum class Recovery { Accepted, Wrong, Locked, Storage };
    struct RecoveryOutcome {
        Recovery result = Recovery::Storage;
        Account account;
    };
    // Replaces the player's code (and forgets the wrong tries against the old one).
    bool SetRecoveryCode(std::int64_t playerId, std::string_view codeHash);
    // The code is used once: when it matches, `newTokenHash` signs the account in from then on
    // and the code is gone. A wrong code counts a try; at `maxTries` the code is locked until the
    // player makes a new one. No code for the player reads as wrong.
    RecoveryOutcome UseRecoveryCode(std::int64_t playerId, std::string_view codeHash,
                                    std::string_view newTokenHash, int maxTries);
    // Whether `codeHash` is the player's code and can still be used (not used, not replaced, not
    // locked); nothing on a storage failure. Asking counts no try.
    std::optional<bool> IsUsableRecoveryCode(std::int64_t playerId, std::string_view codeHash,
                                             int maxTries);

    std::optional<std::vector<SlotInfo>> ListSlots(std::int64_t playerId);
    // The slot, created empty at revision 0 when the player has fewer than `slotLimit`.
    std::variant<OpenedSlot, Failure> OpenSlot(std::int64_t playerId, std::string_view name,
                                               std::size_t slotLimit);
    std::variant<SlotContent, Failure> ReadSlot(std::int64_t playerId, std::string_view name);
    // Stores the content as the next revision when the slot is still at `baseRevision`;
    // otherwise stores nothing and returns the slot as it is (Conflict). The new revision joins
    // the slot's history, which then keeps the `keptRevisions` latest and the one with the most
    // progress (the latest of those with the most).
    struct SlotWrite {
        std::int64_t baseRevision = 0;
        std::string_view data;
        std::string_view description;
        std::int64_t playedTimeSeconds = 0;
        std::int64_t progress = 0;
        std::size_t keptRevisions = ApiLimits{}.slotHistory;
    };
    WriteOutcome WriteSlot(std::int64_t playerId, std::string_view name, const SlotWrite& write);

    // The kept revisions of the player's slot, the latest first (NotFound: no such slot).
    std::variant<std::vector<RevisionInfo>, Failure> ListRevisions(std::int64_t playerId,
                                                                   std::string_view name);
    std::variant<RevisionContent, Failure> ReadRevision(std::int64_t playerId,
                                                        std::string_view name,
                                                        std::int64_t revision);
    // Writes a kept revision's content, description, played time and progress again, as a
    // write based on `baseRevision` (so a slot that moved on is a Conflict; NotFound: no such
    // slot or revision kept).
    WriteOutcome RestoreRevision(std::int64_t playerId, std::string_view name,
                                 std::int64_t revision, std::int64_t baseRevision,
                                 std::size_t keptRevisions);

    std::int64_t AccountCount();

private:
    explicit GameServicesStore(sqlite3* db);

    WriteOutcome WriteSlotLocked(std::int64_t playerId, std::string_view name,
                                 const SlotWrite& write);
    std::variant<RevisionContent, Failure> ReadRevisionLocked(std::int64_t playerId,
                                                              std::string_view name,
                                                              std::int64_t revision);

    sqlite3* db_;
    std::mutex mutex_;
};

}  // namespace velmora::server
