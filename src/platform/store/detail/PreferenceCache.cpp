// The shared read rules of the preference stores and their once-per-value warnings.
#include "platform/store/detail/PreferenceCache.h"

#include <cstdio>       // std::snprintf
#include <type_traits>  // std::decay_t
#include <utility>      // std::move

#include "platform/runtime/Log.h"

namespace velmora::detail {

namespace {

// Each key has one entry holding either a usable value or a problem text, plus a flag telling
// whether a warning was given. Put and PutUnreadable overwrite the entry and reset the flag; Find
// returns a pointer into the entry, or warns once and returns nullptr. That pointer must be used
// before the key is written again or the cache cleared.
constexpr std::size_t MAX_LOGGED_KEY_BYTES = 96;

template <typename T>
constexpr std::string_view KIND_NAME = "";
template <>
constexpr std::string_view KIND_NAME<std::int32_t> = "an int";
template <>
constexpr std::string_view KIND_NAME<float> = "a float";
template <>
constexpr std::string_view KIND_NAME<std::string> = "a string";

}  // namespace

std::string_view KindName(const PreferenceValue& value) {
    // Without decay_t the const reference type would select the unspecialised KIND_NAME.
    return std::visit([](const auto& held) { return KIND_NAME<std::decay_t<decltype(held)>>; },
                      value);
}

std::string QuotedKey(std::string_view key) {
    std::string quoted = "\"";
    // The limit counts bytes before escaping: a 200-byte key shows its first 96, then " (200
    // bytes)".
    const std::string_view shown = key.substr(0, MAX_LOGGED_KEY_BYTES);
    for (const char c : shown) {
        // Where char is signed, bytes from 0x80 up would compare below 0x20 and UTF-8 text would
        // be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\') {
            // Room for four characters and the terminator: a newline becomes \x0A.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    if (shown.size() < key.size()) {
        quoted += " (" + std::to_string(key.size()) + " bytes)";
    }
    return quoted;
}

template <typename T>
const T* PreferenceCache::Find(std::string_view key) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        return nullptr;
    }
    Entry& entry = it->second;
    // Checked before the kind, because an unreadable entry holds a default int that GetInt would
    // otherwise return as 0.
    if (entry.problem.empty()) {
        if (const T* value = std::get_if<T>(&entry.value)) {
            return value;
        }
    }
    if (!entry.reported) {
        entry.reported = true;
        Report(key, entry, KIND_NAME<T>);
    }
    return nullptr;
}

// The template body is visible only here, so each kind that callers read needs its own
// instantiation.
template const std::int32_t* PreferenceCache::Find<std::int32_t>(std::string_view key);
template const float* PreferenceCache::Find<float>(std::string_view key);
template const std::string* PreferenceCache::Find<std::string>(std::string_view key);

void PreferenceCache::Put(std::string_view key, PreferenceValue value) {
    Entry& entry = Slot(key);
    entry.value = std::move(value);
    entry.problem.clear();
    entry.reported = false;
}

void PreferenceCache::PutUnreadable(std::string_view key, std::string problem) {
    Entry& entry = Slot(key);
    entry.value = PreferenceValue{};
    // An empty problem marks an entry as usable, so a missing reason gets a placeholder.
    entry.problem = problem.empty() ? std::string("unreadable") : std::move(problem);
    entry.reported = false;
}

void PreferenceCache::Clear() {
    entries_.clear();
}

PreferenceCache::Entry& PreferenceCache::Slot(std::string_view key) {
    const auto it = entries_.find(key);
    if (it != entries_.end()) {
        return it->second;
    }
    // The std::string key is built only for a new entry.
    return entries_.emplace(std::string(key), Entry{}).first->second;
}

void PreferenceCache::Report(std::string_view key, const Entry& entry, std::string_view wanted) {
    if (!entry.problem.empty()) {
        Log::Warning("PreferenceStore | Get | the stored value of " + QuotedKey(key) +
                     " cannot be opened (" + entry.problem + "); reading the default");
        return;
    }
    Log::Warning("PreferenceStore | Get | " + QuotedKey(key) + " holds " +
                 std::string(KindName(entry.value)) + ", read as " + std::string(wanted) +
                 "; reading the default");
}

}  // namespace velmora::detail
