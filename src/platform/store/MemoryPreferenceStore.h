// An in-memory preference store: what serves before the host installs the real store, and the
// fake that tests drive. It reads by the same rules as the real store, and forgets everything
// when it goes away.
#pragma once

#include <cstddef>  // std::size_t

#include "platform/store/PreferenceStore.h"
#include "platform/store/detail/PreferenceCache.h"

namespace velmora {

class MemoryPreferenceStore final : public PreferenceStore {
public:
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) override;
    bool SetInt(std::string_view key, std::int32_t value) override;
    float GetFloat(std::string_view key, float defaultValue) override;
    bool SetFloat(std::string_view key, float value) override;
    std::optional<std::string> GetString(std::string_view key,
                                         std::optional<std::string> defaultValue) override;
    bool SetString(std::string_view key, std::string_view value) override;
    PreferenceStoreHealth Health() const override { return health_; }

    // From now on the store behaves as a real one whose disk is gone: writes still hold for the
    // run but report that they did not last, and the health says `reason`.
    void Degrade(std::string reason);

    // How many keys hold a value.
    std::size_t Size() const { return cache_.Size(); }

private:
    bool Put(std::string_view key, detail::PreferenceValue value);

    detail::PreferenceCache cache_;
    PreferenceStoreHealth health_;
};

}  // namespace velmora
