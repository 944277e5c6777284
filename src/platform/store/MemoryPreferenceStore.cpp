// The in-memory preference store: the shared cache and nothing behind it.
#include "platform/store/MemoryPreferenceStore.h"

namespace velmora {

// Reads accept a cached value only when it has exactly the requested kind and otherwise yield the
// caller's default. Writes replace whatever the key held, so SetInt over a stored string makes a
// later GetString return its default.
std::int32_t MemoryPreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) {
    const std::int32_t* value = cache_.Find<std::int32_t>(key);
    return value != nullptr ? *value : defaultValue;
}

void MemoryPreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    cache_.Put(key, value);
}

float MemoryPreferenceStore::GetFloat(std::string_view key, float defaultValue) {
    const float* value = cache_.Find<float>(key);
    return value != nullptr ? *value : defaultValue;
}

void MemoryPreferenceStore::SetFloat(std::string_view key, float value) {
    cache_.Put(key, value);
}

std::optional<std::string> MemoryPreferenceStore::GetString(
    std::string_view key, std::optional<std::string> defaultValue) {
    const std::string* value = cache_.Find<std::string>(key);
    return value != nullptr ? std::optional<std::string>(*value) : defaultValue;
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
    // A view does not convert implicitly to the cache's string kind, and the copy keeps the text
    // after the caller's buffer is gone.
    cache_.Put(key, std::string(value));
}

}  // namespace velmora
