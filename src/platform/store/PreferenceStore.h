// The persistent key-value store of the game: 32-bit integers, 32-bit floats and strings under
// string keys. Every operation is synchronous; a value written survives the end of the process
// without any further call. A read of an absent key, or of a key holding another kind of value,
// yields the caller's default. A write that cannot reach the store's backing still holds for
// the run; it says so in its result and in the store's health.
#pragma once

#include <cstdint>  // std::int32_t
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Whether the values written last beyond this run.
struct PreferenceStoreHealth {
    bool degraded = false;
    // Why values may not last, for the log and for the player; empty while healthy.
    std::string reason;
};

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    // Each write returns false when the value holds for this run only.
    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) = 0;
    virtual bool SetInt(std::string_view key, std::int32_t value) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) = 0;
    virtual bool SetFloat(std::string_view key, float value) = 0;
    // The default may be absent: then an absent key reads as no string.
    virtual std::optional<std::string> GetString(std::string_view key,
                                                 std::optional<std::string> defaultValue) = 0;
    virtual bool SetString(std::string_view key, std::string_view value) = 0;

    // Degraded from an open that could not use the files, or from the first write that did not
    // reach them, until the end of the run.
    virtual PreferenceStoreHealth Health() const = 0;
    bool IsDegraded() const { return Health().degraded; }

    // The store the game reads and writes. The host installs one before the first frame;
    // until then (and in code that runs without a host) an in-memory store serves.
    static PreferenceStore& Current();
};

// Installs a store as the current one for its lifetime and restores the previous one after.
class ScopedPreferenceStore {
public:
    explicit ScopedPreferenceStore(PreferenceStore& store);
    ~ScopedPreferenceStore();
    ScopedPreferenceStore(const ScopedPreferenceStore&) = delete;
    ScopedPreferenceStore& operator=(const ScopedPreferenceStore&) = delete;

private:
    PreferenceStore* previous_;
};

}  // namespace velmora
