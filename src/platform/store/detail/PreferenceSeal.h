// How a preference value is kept on disk: its kind and bytes in a small payload, sealed with
// XChaCha20-Poly1305 (IETF) under the install's key, the key name bound as additional data so that
// a value edited, cut short or moved to another key's row fails to open.
#pragma once

#include <array>
#include <cstddef>  // std::size_t
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/store/detail/PreferenceCache.h"

namespace velmora::detail {

// The payload inside the seal: one kind byte, then a little-endian int, the bits of a float, or
// the bytes of a string.
std::vector<unsigned char> EncodePreference(const PreferenceValue& value);
// Nothing when the kind byte is unknown or the body does not fit the kind.
std::optional<PreferenceValue> DecodePreference(std::span<const unsigned char> payload);

enum class SealFailure { Truncated, NotAuthentic, Malformed };

std::string_view Describe(SealFailure failure);

class PreferenceSeal {
public:
    static constexpr std::size_t KEY_BYTES = 32;
    using Key = std::array<unsigned char, KEY_BYTES>;

    explicit PreferenceSeal(const Key& key);
    ~PreferenceSeal();
    PreferenceSeal(const PreferenceSeal&) = delete;
    PreferenceSeal& operator=(const PreferenceSeal&) = delete;

    // A fresh random nonce followed by the sealed payload.
    std::vector<unsigned char> Seal(std::string_view keyName, const PreferenceValue& value) const;
    std::variant<PreferenceValue, SealFailure> Open(std::string_view keyName,
                                                    std::span<const unsigned char> blob) const;

    // A random key for a new install.
    static Key NewKey();

private:
    Key key_;
};

}  // namespace velmora::detail
