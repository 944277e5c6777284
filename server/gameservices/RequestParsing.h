// Reading what a client sent: the bearer token, slot names, display names and the JSON bodies of
// the requests that carry one. Each reader checks everything (types, ranges, sizes, syntax) and
// says exactly what is wrong; nothing here trusts its input or throws.
#pragma once

#include <cstdint>  // std::int64_t
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "gameservices/ApiTypes.h"

namespace velmora::server {

// Why a request is refused: its HTTP status and the error's code and message.
struct RequestError {
    int status = 400;
    std::string code;
    std::string message;
};

template <typename Value>
using Parsed = std::variant<Value, RequestError>;

struct SignInRequest {
    // The token this device was given before; none on its first sign-in.
    std::optional<std::string> token;
    // A recovery code shown on another device of the account: this device joins that account.
    std::optional<std::string> recoveryCode;
};

// A recovery code as the player reads it: the player's id, then the secret in groups of four,
// "12-ABCD-EFGH-JKMN-PQRS". Letters may be typed in either case; the secret keeps only its
// letters and digits.
struct RecoveryCode {
    std::int64_t playerId = 0;
    std::string secret;
};
constexpr std::size_t RECOVERY_SECRET_LENGTH = 16;
constexpr std::string_view RECOVERY_ALPHABET = "ABCDEFGHJKMNPQRSTVWXYZ23456789";
std::optional<RecoveryCode> ParseRecoveryCode(std::string_view text);

struct DisplayNameRequest {
    std::string displayName;
};

struct SlotWriteRequest {
    std::int64_t baseRevision = 0;
    std::string data;
    std::string description;
    std::int64_t playedTimeSeconds = 0;
    // How far the player has come, as the game measures it; the slot's history always keeps
    // the revision with the most. 0 when the game does not say.
    std::int64_t progress = 0;
};

// Writes a kept revision's content again as the revision after `baseRevision`.
struct SlotRestoreRequest {
    std::int64_t revision = 0;
    std::int64_t baseRevision = 0;
};

// Tokens are 64 lowercase hexadecimal digits (32 random bytes).
constexpr std::size_t TOKEN_HEX_LENGTH = 64;
bool IsWellFormedToken(std::string_view token);

// "Bearer <token>" → the token; a missing header and a malformed one are told apart.
Parsed<std::string> ParseAuthorization(std::string_view header);

// 1 to 64 of A-Z a-z 0-9 _ -: a name is a key, never a path.
constexpr std::size_t MAX_SLOT_NAME_LENGTH = 64;
bool IsValidSlotName(std::string_view name);

// Valid UTF-8 of 1 to `maxBytes` bytes, no control characters, not blank.
bool IsValidDisplayName(std::string_view name, std::size_t maxBytes);

Parsed<SignInRequest> ParseSignIn(std::string_view body);
Parsed<DisplayNameRequest> ParseDisplayName(std::string_view body, const ApiLimits& limits);
// "data" is standard base64 of at most `limits.maxSlotBytes` decoded bytes.
Parsed<SlotWriteRequest> ParseSlotWrite(std::string_view body, const ApiLimits& limits);
Parsed<SlotRestoreRequest> ParseSlotRestore(std::string_view body);

std::string EncodeBase64(std::string_view bytes);
// Standard base64 with padding; nothing when the text is not exactly that.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace velmora::server
