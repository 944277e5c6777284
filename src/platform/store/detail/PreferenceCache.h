// The decoded values of a preference store, keyed by name, with the read rules every store shares:
// an absent key, an unreadable value or a value of another kind yields nothing, and the last two
// are reported once per stored value.
#pragma once

#include <cstddef>     // std::size_t
#include <cstdint>     // std::int32_t
#include <functional>  // std::hash, std::equal_to
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>  // std::variant

namespace velmora::detail {

// The three kinds of value the game stores; the index is the kind.
using PreferenceValue = std::variant<std::int32_t, float, std::string>;

// "an int", "a float" or "a string", for log lines.
std::string_view KindName(const PreferenceValue& value);

// A key as it appears in log lines: quoted, control bytes escaped, very long keys shortened.
std::string QuotedKey(std::string_view key);

class PreferenceCache {
public:
    // The value of `key` when it holds a T; nullptr otherwise. An unreadable value or one of
    // another kind logs one warning naming the key, the first time it is read.
    template <typename T>
    const T* Find(std::string_view key);

    void Put(std::string_view key, PreferenceValue value);
    // Records a stored value that cannot be used; `problem` says why, for the warning.
    void PutUnreadable(std::string_view key, std::string problem);
    void Clear();
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        PreferenceValue value;
        // Empty while the value is usable.
        std::string problem;
        bool reported = false;
    };

    // Lets lookups take a std::string_view without building a std::string.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };

    Entry& Slot(std::string_view key);
    static void Report(std::string_view key, const Entry& entry, std::string_view wanted);

    std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> entries_;
};

}  // namespace velmora::detail
