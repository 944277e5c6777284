// The request readers, over nlohmann's non-throwing parse and libsodium's base64.
#include "gameservices/RequestParsing.h"

#include <algorithm>  // std::all_of
#include <limits>     // std::numeric_limits

#include <sodium.h>  // sodium_bin2base64, sodium_base642bin
#include <nlohmann/json.hpp>

namespace velmora::server {

namespace {

using nlohmann::json;

constexpr std::int64_t MAX_PLAYED_TIME_SECONDS = std::int64_t{1} << 40;
constexpr std::int64_t MAX_WHOLE_NUMBER = std::numeric_limits<std::int64_t>::max();

// The member `key` of `object` when it is a whole number from 0 to `max`.
std::optional<std::int64_t> WholeNumber(const nlohmann::json& object, const char* key,
                                        std::int64_t max) {
    const auto value = object.find(key);
    if (value == object.end() || !value->is_number_integer()) {
        return std::nullopt;
    }
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        return number > static_cast<std::uint64_t>(max)
                   ? std::nullopt
                   : std::optional<std::int64_t>(static_cast<std::int64_t>(number));
    }
    const auto number = value->get<std::int64_t>();
    return number < 0 || number > max ? std::nullopt : std::optional<std::int64_t>(number);
}

RequestError Invalid(std::string message) {
    return RequestError{400, "invalid_request", std::move(message)};
}

// A JSON object, or why the body is not one.
Parsed<json> ParseObject(std::string_view body) {
    json parsed = json::parse(body.begin(), body.end(), nullptr, false);
    if (parsed.is_discarded()) {
        return RequestError{400, "malformed_json", "the body is not valid JSON"};
    }
    if (!parsed.is_object()) {
        return Invalid("the body must be a JSON object");
    }
    return parsed;
}

// Decodes one UTF-8 sequence at `at`; nothing for an invalid or overlong one.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (at + length > text.size()) {
        return std::nullopt;
    }
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        value = (value << 6) | (next & 0x3F);
    }
    static constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < SMALLEST[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    at += length;
    return value;
}

}  // namespace

bool IsWellFormedToken(std::string_view token) {
    return token.size() == TOKEN_HEX_LENGTH && std::all_of(token.begin(), token.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

Parsed<std::string> ParseAuthorization(std::string_view header) {
    if (header.empty()) {
        return RequestError{401, "missing_token", "this request needs \"Authorization: Bearer\""};
    }
    constexpr std::string_view PREFIX = "Bearer ";
    if (header.substr(0, PREFIX.size()) != PREFIX ||
        !IsWellFormedToken(header.substr(PREFIX.size()))) {
        return RequestError{401, "invalid_token", "the token is not one this server issues"};
    }
    return std::string(header.substr(PREFIX.size()));
}

bool IsValidSlotName(std::string_view name) {
    if (name.empty() || name.size() > MAX_SLOT_NAME_LENGTH) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

bool IsValidDisplayName(std::string_view name, std::size_t maxBytes) {
    if (name.empty() || name.size() > maxBytes) {
        return false;
    }
    bool visible = false;
    std::size_t at = 0;
    while (at < name.size()) {
        const auto codePoint = NextCodePoint(name, at);
        if (!codePoint || *codePoint < 0x20 || (*codePoint >= 0x7F && *codePoint < 0xA0)) {
            return false;
        }
        visible = visible || *codePoint != ' ';
    }
    return visible;
}

Parsed<SignInRequest> ParseSignIn(std::string_view body) {
    // A first sign-in may send no body at all.
    if (body.empty()) {
        return SignInRequest{};
    }
    auto object = ParseObject(body);
    if (auto* error = std::get_if<RequestError>(&object)) {
        return *error;
    }
    const json& request = std::get<json>(object);
    SignInRequest parsed;
    if (const auto token = request.find("token"); token != request.end() && !token->is_null()) {
        if (!token->is_string() || !IsWellFormedToken(token->get_ref<const std::string&>())) {
            return RequestError{401, "invalid_token", "the token is not one this server issues"};
        }
        parsed.token = token->get<std::string>();
    }
    if (const auto code = request.find("recoveryCode"); code != request.end() && !code->is_null()) {
        if (!code->is_string() || code->get_ref<const std::string&>().size() > 64) {
            return Invalid("\"recoveryCode\" must be a string of at most 64 bytes");
        }
        parsed.recoveryCode = code->get<std::string>();
    }
    if (parsed.token && parsed.recoveryCode) {
        return Invalid("a sign-in sends a token or a recovery code, not both");
    }
    return parsed;
}

std::optional<RecoveryCode> ParseRecoveryCode(std::string_view text) {
    const std::size_t dash = text.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 18) {
        return std::nullopt;
    }
    RecoveryCode code;
    for (const char digit : text.substr(0, dash)) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        code.playerId = code.playerId * 10 + (digit - '0');
    }
    for (char c : text.substr(dash + 1)) {
        if (c == '-' || c == ' ') {
            continue;
        }
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (RECOVERY_ALPHABET.find(c) == std::string_view::npos ||
            code.secret.size() == RECOVERY_SECRET_LENGTH) {
            return std::nullopt;
        }
        code.secret.push_back(c);
    }
    if (code.secret.size() != RECOVERY_SECRET_LENGTH || code.playerId <= 0) {
        return std::nullopt;
    }
    return code;
}

Parsed<DisplayNameRequest> ParseDisplayName(std::string_view body, const ApiLimits& limits) {
    auto object = ParseObject(body);
    if (auto* error = std::get_if<RequestError>(&object)) {
        return *error;
    }
    const json& request = std::get<json>(object);
    const auto name = request.find("displayName");
    if (name == request.end() || !name->is_string()) {
        return Invalid("\"displayName\" must be a string");
    }
    const std::string& text = name->get_ref<const std::string&>();
    if (!IsValidDisplayName(text, limits.maxDisplayNameBytes)) {
        return RequestError{400, "invalid_display_name",
                            "a display name is 1 to " + std::to_string(limits.maxDisplayNameBytes) +
                                " bytes of UTF-8 without control characters"};
    }
    return DisplayNameRequest{text};
}

Parsed<SlotWriteRequest> ParseSlotWrite(std::string_view body, const ApiLimits& limits) {
    auto object = ParseObject(body);
    if (auto* error = std::get_if<RequestError>(&object)) {
        return *error;
    }
    const json& request = std::get<json>(object);
    SlotWriteRequest parsed;

    const auto base = WholeNumber(request, "baseRevision", MAX_WHOLE_NUMBER);
    if (!base) {
        return Invalid("\"baseRevision\" must be a whole number from 0");
    }
    parsed.baseRevision = *base;

    const auto data = request.find("data");
    if (data == request.end() || !data->is_string()) {
        return Invalid("\"data\" must be a base64 string");
    }
    const std::string& encoded = data->get_ref<const std::string&>();
    if (encoded.size() / 4 * 3 > limits.maxSlotBytes + 2) {
        return RequestError{
            413, "slot_too_large",
            "a slot holds at most " + std::to_string(limits.maxSlotBytes) + " bytes"};
    }
    auto decoded = DecodeBase64(encoded);
    if (!decoded) {
        return Invalid("\"data\" must be a base64 string");
    }
    if (decoded->size() > limits.maxSlotBytes) {
        return RequestError{
            413, "slot_too_large",
            "a slot holds at most " + std::to_string(limits.maxSlotBytes) + " bytes"};
    }
    parsed.data = std::move(*decoded);

    if (const auto description = request.find("description"); description != request.end()) {
        if (!description->is_string() ||
            description->get_ref<const std::string&>().size() > limits.maxDescriptionBytes ||
            (!description->get_ref<const std::string&>().empty() &&
             !IsValidDisplayName(description->get_ref<const std::string&>(),
                                 limits.maxDescriptionBytes))) {
            return Invalid("\"description\" must be text of at most " +
                           std::to_string(limits.maxDescriptionBytes) + " bytes");
        }
        parsed.description = description->get<std::string>();
    }

    if (request.contains("playedTimeSeconds")) {
        const auto played = WholeNumber(request, "playedTimeSeconds", MAX_PLAYED_TIME_SECONDS);
        if (!played) {
            return Invalid("\"playedTimeSeconds\" must be a whole number from 0");
        }
        parsed.playedTimeSeconds = *played;
    }
    if (request.contains("progress")) {
        const auto progress = WholeNumber(request, "progress", MAX_WHOLE_NUMBER);
        if (!progress) {
            return Invalid("\"progress\" must be a whole number from 0");
        }
        parsed.progress = *progress;
    }
    return parsed;
}

Parsed<SlotRestoreRequest> ParseSlotRestore(std::string_view body) {
    auto object = ParseObject(body);
    if (auto* error = std::get_if<RequestError>(&object)) {
        return *error;
    }
    const json& request = std::get<json>(object);
    const auto revision = WholeNumber(request, "revision", MAX_WHOLE_NUMBER);
    const auto base = WholeNumber(request, "baseRevision", MAX_WHOLE_NUMBER);
    if (!revision || *revision == 0 || !base) {
        return Invalid("\"revision\" (from 1) and \"baseRevision\" (from 0) must be whole numbers");
    }
    return SlotRestoreRequest{*revision, *base};
}

std::string EncodeBase64(std::string_view bytes) {
    constexpr int VARIANT = sodium_base64_VARIANT_ORIGINAL;
    std::string text(sodium_base64_encoded_len(bytes.size(), VARIANT), '\0');
    sodium_bin2base64(text.data(), text.size(),
                      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), VARIANT);
    // The encoded length counts the terminating zero.
    text.resize(text.size() - 1);
    return text;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string bytes(text.size() / 4 * 3, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                          text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace velmora::server
