// Payload encoding and the AEAD seal of stored preference values.
#include "platform/store/detail/PreferenceSeal.h"

#include <bit>      // std::bit_cast
#include <cstdint>  // std::uint32_t
#include <utility>  // std::move, std::in_place_type

#include <sodium.h>

namespace velmora::detail {

namespace {

// A stored blob is the nonce, the encrypted payload and the tag, in that order. With 24 bytes of
// nonce and 16 of tag, an int (5 payload bytes) takes 45 bytes.
constexpr std::size_t NONCE_BYTES = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t TAG_BYTES = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// The header spells the key size as a plain number; this ties it to the size libsodium reads
// through the bare pointer.
static_assert(PreferenceSeal::KEY_BYTES == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

// Kind bytes; zero is left unused so that a zeroed payload never decodes.
enum : unsigned char { KIND_INT = 1, KIND_FLOAT = 2, KIND_STRING = 3 };

// Shifting fixes the byte order whatever the machine's own: 0x01020304 is appended as 04 03 02 01.
void AppendWord(std::vector<unsigned char>& out, std::uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<unsigned char>(word >> shift));
    }
}

// Needs at least four bytes, which DecodePreference checks first. The cast comes before the shift
// because a byte would otherwise be promoted to a signed int, and the top one could be shifted
// into its sign bit.
std::uint32_t ReadWord(std::span<const unsigned char> bytes) {
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        word |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    }
    return word;
}

const unsigned char* AdditionalData(std::string_view keyName) {
    return reinterpret_cast<const unsigned char*>(keyName.data());
}

}  // namespace

std::vector<unsigned char> EncodePreference(const PreferenceValue& value) {
    std::vector<unsigned char> payload;
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        payload.push_back(KIND_INT);
        // Going through unsigned keeps the two's complement bits, so -2 becomes 01 FE FF FF FF
        // with its kind byte.
        AppendWord(payload, static_cast<std::uint32_t>(*number));
    } else if (const auto* real = std::get_if<float>(&value)) {
        payload.push_back(KIND_FLOAT);
        // The bits are copied, not the number converted, so negative zero comes back exactly; 1.0
        // is stored as 02 00 00 80 3F.
        AppendWord(payload, std::bit_cast<std::uint32_t>(*real));
    } else {
        const auto& text = std::get<std::string>(value);
        // No length is stored, as the end of the payload ends the text. An empty string is
        // therefore the kind byte alone.
        payload.reserve(1 + text.size());
        payload.push_back(KIND_STRING);
        payload.insert(payload.end(), text.begin(), text.end());
    }
    return payload;
}

std::optional<PreferenceValue> DecodePreference(std::span<const unsigned char> payload) {
    if (payload.empty()) {
        return std::nullopt;
    }
    const std::span<const unsigned char> body = payload.subspan(1);
    switch (payload[0]) {
        case KIND_INT:
            // The size must match exactly; trailing bytes are refused as well as missing ones.
            if (body.size() != 4) {
                return std::nullopt;
            }
            return std::make_optional<PreferenceValue>(std::in_place_type<std::int32_t>,
                                                       static_cast<std::int32_t>(ReadWord(body)));
        case KIND_FLOAT:
            if (body.size() != 4) {
                return std::nullopt;
            }
            return std::make_optional<PreferenceValue>(std::in_place_type<float>,
                                                       std::bit_cast<float>(ReadWord(body)));
        case KIND_STRING:
            return std::make_optional<PreferenceValue>(std::in_place_type<std::string>,
                                                       body.begin(), body.end());
        default:
            return std::nullopt;
    }
}

std::string_view Describe(SealFailure failure) {
    switch (failure) {
        case SealFailure::Truncated:
            return "too short to be a sealed value";
        case SealFailure::NotAuthentic:
            return "it fails authentication: edited, moved or sealed under another key";
        case SealFailure::Malformed:
            return "its payload is not a value of a known kind";
    }
    // Reached only by a value outside the enumerators.
    return "unreadable";
}

PreferenceSeal::PreferenceSeal(const Key& key) : key_(key) {}

PreferenceSeal::~PreferenceSeal() {
    // Unlike a plain memset, this call is not optimised away just before the object dies. It wipes
    // this object's copy only, not the array the caller passed in.
    sodium_memzero(key_.data(), key_.size());
}

std::vector<unsigned char> PreferenceSeal::Seal(std::string_view keyName,
                                                const PreferenceValue& value) const {
    const std::vector<unsigned char> payload = EncodePreference(value);
    std::vector<unsigned char> blob(NONCE_BYTES + payload.size() + TAG_BYTES);
    // Must run before the encryption, which reads the nonce from the front of `blob`. It is drawn
    // anew for each call, so sealing the same value twice gives different bytes, and at 24 bytes a
    // random nonce is long enough not to repeat in practice.
    randombytes_buf(blob.data(), NONCE_BYTES);
    unsigned long long sealedBytes = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        blob.data() + NONCE_BYTES, &sealedBytes, payload.data(), payload.size(),
        AdditionalData(keyName), keyName.size(), nullptr, blob.data(), key_.data());
    return blob;
}

std::variant<PreferenceValue, SealFailure> PreferenceSeal::Open(
    std::string_view keyName, std::span<const unsigned char> blob) const {
    // The smallest sealed value has one payload byte, the kind: 24 + 16 + 1 = 41. The check also
    // keeps the subtractions below from wrapping around.
    if (blob.size() < NONCE_BYTES + TAG_BYTES + 1) {
        return SealFailure::Truncated;
    }
    const std::span<const unsigned char> sealed = blob.subspan(NONCE_BYTES);
    std::vector<unsigned char> payload(sealed.size() - TAG_BYTES);
    unsigned long long payloadBytes = 0;
    // The name must be the one given to Seal, byte for byte, or the tag does not match. Nothing is
    // decoded until it does.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            payload.data(), &payloadBytes, nullptr, sealed.data(), sealed.size(),
            AdditionalData(keyName), keyName.size(), blob.data(), key_.data()) != 0) {
        return SealFailure::NotAuthentic;
    }
    std::optional<PreferenceValue> value = DecodePreference(payload);
    // The bytes are authentic here, so this means a payload sealed under the same key and name but
    // with a kind or size this code does not know.
    if (!value) {
        return SealFailure::Malformed;
    }
    return std::move(*value);
}

PreferenceSeal::Key PreferenceSeal::NewKey() {
    Key key;
    crypto_aead_xchacha20poly1305_ietf_keygen(key.data());
    return key;
}

}  // namespace velmora::detail
