// The SQLite and libsodium preference store: the order in which it finds its key and database,
// the recovery from files it cannot use, and the write-through of every value.
#include "platform/store/SqlitePreferenceStore.h"

#include <array>
#include <exception>  // std::exception
#include <utility>    // std::move

#include <sodium.h>

#include "platform/runtime/Log.h"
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
        // Start may have thrown halfway. Closing makes Set skip the disk and the seal, which may
        // not exist yet, and clearing drops values from a partial load.
        store->database_.Close();
        store->cache_.Clear();
        OpenError(std::string("cannot start: ") + error.what() + std::string(IN_MEMORY));
    }
    return store;
}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

std::int32_t SqlitePreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) {
    const std::int32_t* value = cache_.Find<std::int32_t>(key);
    return value != nullptr ? *value : defaultValue;
}

void SqlitePreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    Set(key, value);
}

float SqlitePreferenceStore::GetFloat(std::string_view key, float defaultValue) {
    const float* value = cache_.Find<float>(key);
    return value != nullptr ? *value : defaultValue;
}

void SqlitePreferenceStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

// A default of nullopt passes through unchanged, so a caller can tell an absent key from a stored
// empty text.
std::optional<std::string> SqlitePreferenceStore::GetString(
    std::string_view key, std::optional<std::string> defaultValue) {
    const std::string* value = cache_.Find<std::string>(key);
    return value != nullptr ? std::optional<std::string>(*value) : defaultValue;
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void SqlitePreferenceStore::Start(const fs::path& dataDir, const Options& options) {
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure and a second store in the process still starts.
    if (sodium_init() < 0) {
        OpenError("libsodium cannot start" + std::string(IN_MEMORY));
        return;
    }
    std::error_code ec;
    // An existing folder also makes this return false, so the error code is what tells success
    // from failure.
    fs::create_directories(dataDir, ec);
    if (ec) {
        OpenError("cannot create the data folder " + dataDir.string() + ": " + ec.message() +
                  std::string(IN_MEMORY));
        return;
    }
    if (ObtainKey(dataDir)) {
        OpenDatabase(dataDir / DATABASE_FILE_NAME, options);
    }
}

// Returns true only with seal_ filled, from the loaded key or a new one. For example, with the key
// file missing but a database present, the database is moved aside, a key is created, and
// OpenDatabase then finds no old file under the name.
bool SqlitePreferenceStore::ObtainKey(const fs::path& dataDir) {
    const fs::path keyFile = dataDir / KEY_FILE_NAME;
    const fs::path database = dataDir / DATABASE_FILE_NAME;
    detail::PreferenceSeal::Key key{};
    std::string problem;
    const detail::KeyFileState state = detail::LoadKeyFile(keyFile, key, problem);
    if (state != detail::KeyFileState::Ready) {
        std::string story = "the key file is missing";
        std::string moveProblem;
        // Only an unusable file has to be moved; a missing one already leaves the name free for
        // CreateKeyFile.
        if (state == detail::KeyFileState::Unusable) {
            const auto aside = detail::MoveAside(keyFile, {}, moveProblem);
            if (!aside) {
                OpenError("the key file is unusable (" + problem + ") and cannot be kept aside (" +
                          moveProblem + ")" + std::string(IN_MEMORY));
                return false;
            }
            story = "the key file is unusable (" + problem + "), kept aside as " + aside->string();
        }
        // Without its key no stored value can be opened; the database is kept, never overwritten.
        if (detail::DatabaseFilesExist(database)) {
            // This comes before the new key is created: if the move failed afterwards, the next
            // start would load a valid key beside a database sealed under another one. The
            // companions move too, since the -wal file can hold committed data not yet in the main
            // file.
            const auto aside = detail::MoveAside(database, DATABASE_COMPANIONS, moveProblem);
            if (!aside) {
                OpenError(story +
                          "; the stored values cannot be opened without their key and the "
                          "database cannot be kept aside (" +
                          moveProblem + ")" + std::string(IN_MEMORY));
                return false;
            }
            OpenError(story +
                      "; the stored values cannot be opened without their key: the database "
                      "is kept aside as " +
                      aside->string() + " and a fresh store started");
        } else if (state == detail::KeyFileState::Unusable) {
            OpenError(story + "; a new key is made");
        }
        if (!detail::CreateKeyFile(keyFile, key, problem)) {
            OpenError(problem + std::string(IN_MEMORY));
            return false;
        }
    }
    seal_.emplace(key);
    // The wipe must follow the emplace, which reads these bytes. Unlike a plain memset,
    // sodium_memzero is not optimised away for a local about to go out of scope.
    sodium_memzero(key.data(), key.size());
    return true;
}

bool SqlitePreferenceStore::OpenDatabase(const fs::path& file, const Options& options) {
    // A value that fails to unseal is recorded under its own key and does not fail the load, so
    // the other values stay readable.
    const auto visit = [this](std::string_view key, std::span<const unsigned char> blob) {
        auto opened = seal_->Open(key, blob);
        if (auto* value = std::get_if<detail::PreferenceValue>(&opened)) {
            cache_.Put(key, std::move(*value));
        } else {
            cache_.PutUnreadable(
                key, std::string(detail::Describe(std::get<detail::SealFailure>(opened))));
        }
    };
    detail::PreferenceDatabase::Result result = database_.Open(file, options.busyTimeout, visit);
    if (result.status == detail::PreferenceDatabase::Status::Ready) {
        return true;
    }
    // The failed attempt may already have cached some rows; without this they would show up in the
    // fresh or memory-only store.
    cache_.Clear();
    // An unavailable database is left where it is, and with no files on disk there is nothing to
    // move. Any other failure goes on to the move and a fresh start.
    if (result.status == detail::PreferenceDatabase::Status::Unavailable ||
        !detail::DatabaseFilesExist(file)) {
        OpenError("the database " + file.string() + " cannot be used (" + result.problem + ")" +
                  std::string(IN_MEMORY));
        return false;
    }
    std::string moveProblem;
    const auto aside = detail::MoveAside(file, DATABASE_COMPANIONS, moveProblem);
    if (!aside) {
        OpenError("the database " + file.string() + " is unusable (" + result.problem +
                  ") and cannot be kept aside (" + moveProblem + ")" + std::string(IN_MEMORY));
        return false;
    }
    OpenError("the database " + file.string() + " is unusable (" + result.problem +
              "); kept aside as " + aside->string() + " and a fresh store started");
    // The second attempt is the last: if a fresh file fails too, the store falls back to memory
    // instead of moving files again.
    result = database_.Open(file, options.busyTimeout, visit);
    if (result.status == detail::PreferenceDatabase::Status::Ready) {
        return true;
    }
    cache_.Clear();
    OpenError("cannot start a fresh database (" + result.problem + ")" + std::string(IN_MEMORY));
    return false;
}

// An error returned by Write is logged and the value is still cached, so it reads back during this
// run. An exception from Seal or Write skips the Put, and the key keeps what it had before.
void SqlitePreferenceStore::Set(std::string_view key, detail::PreferenceValue value) {
    try {
        // An open database implies a filled seal_, because Start calls OpenDatabase only after
        // ObtainKey succeeds.
        if (database_.IsOpen()) {
            const std::vector<unsigned char> blob = seal_->Seal(key, value);
            if (const auto error = database_.Write(key, blob)) {
                Log::Error("PreferenceStore | Set | cannot store " + detail::QuotedKey(key) + ": " +
                           *error + "; the value holds for this run only");
            }
        }
        // The value is moved only here, after Seal has read it.
        cache_.Put(key, std::move(value));
    } catch (const std::exception& error) {
        Log::Error("PreferenceStore | Set | cannot store " + detail::QuotedKey(key) + ": " +
                   error.what());
    }
}

}  // namespace velmora
