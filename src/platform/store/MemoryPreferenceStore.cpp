// The in-memory preference store: the shared cache and nothing behind it.
#include "platform/store/MemoryPreferenceStore.h"

#include <utility>  // std::move

namespace velmora {

// Reads accept a cached value only when it has exactly the requested kind and otherwise yield the
// caller's default. Writes replace whatever the key held, so SetInt over a stored string makes a
// later GetString return its default.
std::int32_t MemoryPreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) {
    const std::int32_t* value = cache_.Find<std::int32_t>(key);
    return value != nullptr ? *value : defaultValue;
}

bool MemoryPreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    return Put(key, value);
}

float MemoryPreferenceStore::GetFloat(std::string_view key, float defaultValue) {
    const float* value = cache_.Find<float>(key);
    return value != nullptr ? *value : defaultValue;
}

bool MemoryPreferenceStore::SetFloat(std::string_view key, float value) {
    return Put(key, value);
}

std::optional<std::string> MemoryPreferenceStore::GetString(
    std::string_view key, std::optional<std::string> defaultValue) {
    const std::string* value = cache_.Find<std::string>(key);
    return value != nullptr ? std::optional<std::string>(*value) : defaultValue;
}

bool MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Put(key, std::string(value));
}

void MemoryPreferenceStore::Degrade(std::string reason) {
    health_ = {true, std::move(reason)};
}

bool MemoryPreferenceStore::Put(std::string_view key, detail::PreferenceValue value) {
    cache_.Put(key, std::move(value));
    return !health_.degraded;
}

}  // namespace velmora
