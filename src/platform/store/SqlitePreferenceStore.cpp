// The SQLite and libsodium preference store: the order in which it finds its key and database,
// the recovery from files it cannot use, and the write-through of every value.
#include "platform/store/SqlitePreferenceStore.h"

#include <array>
#include <exception>  // std::exception
#include <utility>    // std::move

#include <sodium.h>

#include "platform/runtime/Log.h"
#include "platform/store/MoveAside.h"
#include "platform/store/detail/PreferenceFiles.h"

namespace velmora {

namespace {

namespace fs = std::filesystem;

// Opening runs in a fixed order: libsodium, the data folder, the key, then the database, whose
// values are unsealed into the cache as they load. From then on reads touch only the cache, while
// a write is sealed and stored first and then cached. The key has to come before the database
// because both loading and writing dereference the seal. A step that fails logs its reason and
// ends the start early, leaving a store that works from the cache alone.
constexpr std::array<std::string_view, 2> DATABASE_COMPANIONS = {"-wal", "-shm"};
constexpr std::string_view IN_MEMORY = "; values are kept in memory for this run";

void OpenError(const std::string& text) {
    Log::Error("PreferenceStore | Open | " + text);
}

}  // namespace

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const fs::path& dataDir) {
    return Open(dataDir, Options{});
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const fs::path& dataDir,
                                                                   const Options& options) {
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore());
    try {
        store->Start(dataDir, options);
    } catch (const std::exception& error) {
        store->database_.Close();
        store->cache_.Clear();
        store->Degrade(std::string("cannot start: ") + error.what() + std::string(IN_MEMORY));
    }
    return store;
}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

std::int32_t SqlitePreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) {
    const std::int32_t* value = cache_.Find<std::int32_t>(key);
    return value != nullptr ? *value : defaultValue;
}

bool SqlitePreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    return Set(key, value);
}

float SqlitePreferenceStore::GetFloat(std::string_view key, float defaultValue) {
    const float* value = cache_.Find<float>(key);
    return value != nullptr ? *value : defaultValue;
}

bool SqlitePreferenceStore::SetFloat(std::string_view key, float value) {
    return Set(key, value);
}

// A default of nullopt passes through unchanged, so a caller can tell an absent key from a stored
// empty text.
std::optional<std::string> SqlitePreferenceStore::GetString(
    std::string_view key, std::optional<std::string> defaultValue) {
    const std::string* value = cache_.Find<std::string>(key);
    return value != nullptr ? std::optional<std::string>(*value) : defaultValue;
}

bool SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Set(key, std::string(value));
}

void SqlitePreferenceStore::Start(const fs::path& dataDir, const Options& options) {
    if (sodium_init() < 0) {
        Degrade("libsodium cannot start" + std::string(IN_MEMORY));
        return;
    }
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        Degrade("cannot create the data folder " + dataDir.string() + ": " + ec.message() +
                std::string(IN_MEMORY));
        return;
    }
    if (ObtainKey(dataDir)) {
        OpenDatabase(dataDir / DATABASE_FILE_NAME, options);
    }
}

bool SqlitePreferenceStore::ObtainKey(const fs::path& dataDir) {
    const fs::path keyFile = dataDir / KEY_FILE_NAME;
    const fs::path database = dataDir / DATABASE_FILE_NAME;
    detail::PreferenceSeal::Key key{};
    std::string problem;
    const detail::KeyFileState state = detail::LoadKeyFile(keyFile, key, problem);
    if (state == detail::KeyFileState::Unreadable) {
        // The key may well be fine: replacing it would lose every stored value for good.
        Degrade("the key file " + keyFile.string() + " cannot be read (" + problem +
                "); it and the database stay as they are, unread" + std::string(IN_MEMORY));
        return false;
    }
    if (state != detail::KeyFileState::Ready) {
        std::string story = "the key file is missing";
        std::string moveProblem;
        if (state == detail::KeyFileState::Malformed) {
            const auto aside = MoveAside(keyFile, {}, moveProblem);
            if (!aside) {
                Degrade("the key file is unusable (" + problem + ") and cannot be kept aside (" +
                        moveProblem + ")" + std::string(IN_MEMORY));
                return false;
            }
            story = "the key file is unusable (" + problem + "), kept aside as " + aside->string();
        }
        // Without its key no stored value can be opened; the database is kept, never overwritten.
        if (detail::DatabaseFilesExist(database)) {
            const auto aside = MoveAside(database, DATABASE_COMPANIONS, moveProblem);
            if (!aside) {
                Degrade(story +
                        "; the stored values cannot be opened without their key and the "
                        "database cannot be kept aside (" +
                        moveProblem + ")" + std::string(IN_MEMORY));
                return false;
            }
            OpenError(story +
                      "; the stored values cannot be opened without their key: the database "
                      "is kept aside as " +
                      aside->string() + " and a fresh store started");
        } else if (state == detail::KeyFileState::Malformed) {
            OpenError(story + "; a new key is made");
        }
        if (!detail::CreateKeyFile(keyFile, key, problem)) {
            Degrade(problem + std::string(IN_MEMORY));
            return false;
        }
    }
    seal_.emplace(key);
    sodium_memzero(key.data(), key.size());
    return true;
}

detail::PreferenceDatabase::Result SqlitePreferenceStore::ReadDatabase(
    const fs::path& file, detail::PreferenceDatabase::Access access, const Options& options) {
    const auto visit = [this](std::string_view key, std::span<const unsigned char> blob) {
        auto opened = seal_->Open(key, blob);
        if (auto* value = std::get_if<detail::PreferenceValue>(&opened)) {
            cache_.Put(key, std::move(*value));
        } else {
            cache_.PutUnreadable(
                key, std::string(detail::Describe(std::get<detail::SealFailure>(opened))));
        }
    };
    detail::PreferenceDatabase::Result result =
        database_.Open(file, access, options.busyTimeout, visit);
    if (result.status != detail::PreferenceDatabase::Status::Ready) {
        cache_.Clear();
    }
    return result;
}

bool SqlitePreferenceStore::OpenDatabase(const fs::path& file, const Options& options) {
    using detail::PreferenceDatabase;
    PreferenceDatabase::Result result =
        ReadDatabase(file, PreferenceDatabase::Access::ReadWrite, options);
    if (result.status == PreferenceDatabase::Status::Ready) {
        return true;
    }
    if (result.status == PreferenceDatabase::Status::Unavailable) {
        ReadWithoutWriting(file, options, result.problem);
        return false;
    }
    if (!detail::DatabaseFilesExist(file)) {
        Degrade("the database " + file.string() + " cannot be used (" + result.problem + ")" +
                std::string(IN_MEMORY));
        return false;
    }
    std::string moveProblem;
    const auto aside = MoveAside(file, DATABASE_COMPANIONS, moveProblem);
    if (!aside) {
        Degrade("the database " + file.string() + " is unusable (" + result.problem +
                ") and cannot be kept aside (" + moveProblem + ")" + std::string(IN_MEMORY));
        return false;
    }
    OpenError("the database " + file.string() + " is unusable (" + result.problem +
              "); kept aside as " + aside->string() + " and a fresh store started");
    result = ReadDatabase(file, PreferenceDatabase::Access::ReadWrite, options);
    if (result.status == PreferenceDatabase::Status::Ready) {
        return true;
    }
    Degrade("cannot start a fresh database (" + result.problem + ")" + std::string(IN_MEMORY));
    return false;
}

void SqlitePreferenceStore::ReadWithoutWriting(const fs::path& file, const Options& options,
                                               const std::string& problem) {
    const std::string cannotWrite =
        "the database " + file.string() + " cannot be written (" + problem + ")";
    if (!detail::DatabaseFilesExist(file)) {
        Degrade(cannotWrite + std::string(IN_MEMORY));
        return;
    }
    // Damage found now is left for an open that can write: nothing moves while the disk says no.
    const detail::PreferenceDatabase::Result read =
        ReadDatabase(file, detail::PreferenceDatabase::Access::ReadOnce, options);
    if (read.status == detail::PreferenceDatabase::Status::Ready) {
        Degrade(cannotWrite + "; it stays as it is and its values are read from it" +
                (read.note.empty() ? std::string() : " but " + read.note) +
                "; changes are kept in memory for this run");
        return;
    }
    Degrade(cannotWrite + " nor read (" + read.problem + "); it stays as it is" +
            std::string(IN_MEMORY));
}

void SqlitePreferenceStore::Degrade(std::string text) {
    OpenError(text);
    health_ = {true, std::move(text)};
}

bool SqlitePreferenceStore::Set(std::string_view key, detail::PreferenceValue value) {
    bool lasting = false;
    std::string problem;
    try {
        if (database_.IsOpen()) {
            const std::vector<unsigned char> blob = seal_->Seal(key, value);
            if (const auto error = database_.Write(key, blob)) {
                problem = *error;
                Log::Error("PreferenceStore | Set | cannot store " + detail::QuotedKey(key) + ": " +
                           problem + "; the value holds for this run only");
            } else {
                lasting = true;
            }
        }
        cache_.Put(key, std::move(value));
    } catch (const std::exception& error) {
        lasting = false;
        problem = error.what();
        Log::Error("PreferenceStore | Set | cannot store " + detail::QuotedKey(key) + ": " +
                   problem);
    }
    if (!problem.empty()) {
        // Later writes may reach the disk again, but this value will be missing from the next
        // start: the store stays degraded for the run.
        health_ = {true, "a value written in this run did not reach the disk: " + problem};
    }
    return lasting;
}

}  // namespace velmora
