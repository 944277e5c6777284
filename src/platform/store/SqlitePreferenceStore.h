// The preference store the game ships with: one SQLite file in the data folder ("preferences.db"),
// each value sealed under the install's key ("preferences.key"), read from an in-memory copy of
// the decrypted values and written through to disk, one synced transaction per write.
// Opening never fails. Only a database that is damaged or not ours is kept aside for a fresh one
// (and the key file only when missing or malformed); files the system will not let it use (no
// space, no permission, read-only, locked) stay as they are: the store then runs degraded, from
// the values it could read and with changes kept in memory for the run, and tries again on the
// next open.
#pragma once

#include <chrono>  // std::chrono::milliseconds
#include <filesystem>
#include <memory>  // std::unique_ptr
#include <optional>

#include "platform/store/PreferenceStore.h"
#include "platform/store/detail/PreferenceCache.h"
#include "platform/store/detail/PreferenceDatabase.h"
#include "platform/store/detail/PreferenceSeal.h"

namespace velmora {

class SqlitePreferenceStore final : public PreferenceStore {
public:
    static constexpr std::string_view DATABASE_FILE_NAME = "preferences.db";
    static constexpr std::string_view KEY_FILE_NAME = "preferences.key";

    struct Options {
        // How long a read or write waits for another process holding the database's lock.
        std::chrono::milliseconds busyTimeout{2000};
    };

    static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& dataDir);
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& dataDir,
                                                       const Options& options);

    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) override;
    bool SetInt(std::string_view key, std::int32_t value) override;
    float GetFloat(std::string_view key, float defaultValue) override;
    bool SetFloat(std::string_view key, float value) override;
    std::optional<std::string> GetString(std::string_view key,
                                         std::optional<std::string> defaultValue) override;
    bool SetString(std::string_view key, std::string_view value) override;
    PreferenceStoreHealth Health() const override { return health_; }

    // False when the database could not be opened for writing: values then last for this run
    // only.
    bool IsPersistent() const { return database_.IsOpen(); }

private:
    SqlitePreferenceStore() = default;

    void Start(const std::filesystem::path& dataDir, const Options& options);
    bool ObtainKey(const std::filesystem::path& dataDir);
    bool OpenDatabase(const std::filesystem::path& file, const Options& options);
    detail::PreferenceDatabase::Result ReadDatabase(const std::filesystem::path& file,
                                                    detail::PreferenceDatabase::Access access,
                                                    const Options& options);
    void ReadWithoutWriting(const std::filesystem::path& file, const Options& options,
                            const std::string& problem);
    // Logs the open's one error line and keeps it as the reason of the degraded health.
    void Degrade(std::string text);
    bool Set(std::string_view key, detail::PreferenceValue value);

    detail::PreferenceCache cache_;
    std::optional<detail::PreferenceSeal> seal_;
    detail::PreferenceDatabase database_;
    PreferenceStoreHealth health_;
};

}  // namespace velmora
