// The game-services API's routes and handlers.
//
// Sections: helpers, routing, sign-in and the player, slots, the version document.
#include "gameservices/GameServicesApi.h"

#include <algorithm>  // std::all_of
#include <cmath>      // std::ceil
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>  // std::error_code
#include <utility>       // std::move
#include <variant>

#include <sodium.h>  // crypto_generichash, randombytes_buf, sodium_bin2hex
#include <nlohmann/json.hpp>

#include "gameservices/ApiResponse.h"
#include "gameservices/GameServicesStore.h"
#include "gameservices/RequestParsing.h"
#include "gameservices/ServerLog.h"

namespace velmora::server {

// --- Helpers ---

struct GameServicesApi::Caller {
    Account account;
};

namespace {

using nlohmann::json;

constexpr std::string_view SLOTS_PREFIX = "/v1/slots/";

json SlotJson(const SlotInfo& slot) {
    return {{"name", slot.name},
            {"revision", slot.revision},
            {"description", slot.description},
            {"playedTimeSeconds", slot.playedTimeSeconds},
            {"size", slot.size}};
}

ApiResponse Refused(const RequestError& error) {
    return ErrorResponse(error.status, error.code, error.message);
}

ApiResponse StorageFailed() {
    return ErrorResponse(503, "storage_unavailable", "the server could not reach its storage");
}

ApiResponse SlotNotFound(const std::string& name) {
    return ErrorResponse(404, "slot_not_found", "no slot \"" + name + "\"; open it first");
}

ApiResponse RevisionNotFound(const std::string& name, std::int64_t revision) {
    return ErrorResponse(404, "revision_not_found",
                         "slot \"" + name + "\" keeps no revision " + std::to_string(revision));
}

json RevisionJson(const RevisionInfo& revision) {
    return {{"revision", revision.revision},
            {"description", revision.description},
            {"playedTimeSeconds", revision.playedTimeSeconds},
            {"progress", revision.progress},
            {"size", revision.size},
            {"savedAt", revision.savedAt}};
}

// A revision in a path: 1 to 18 digits, from 1.
std::optional<std::int64_t> ParseRevision(std::string_view text) {
    if (text.empty() || text.size() > 18 || text.front() == '0' ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::stoll(std::string(text));
}

ApiResponse RateLimited(double retryAfterSeconds) {
    ApiResponse response =
        ErrorResponse(429, "rate_limited", "too many requests; wait before the next one");
    response.headers.emplace_back(
        "Retry-After",
        std::to_string(static_cast<long>(std::ceil(std::max(retryAfterSeconds, 1.0)))));
    return response;
}

// Random letters and digits that cannot be misread for one another.
std::string NewRecoverySecret() {
    std::string secret;
    while (secret.size() < RECOVERY_SECRET_LENGTH) {
        secret.push_back(RECOVERY_ALPHABET[randombytes_uniform(
            static_cast<std::uint32_t>(RECOVERY_ALPHABET.size()))]);
    }
    return secret;
}

std::string NewToken() {
    unsigned char bytes[TOKEN_HEX_LENGTH / 2];
    randombytes_buf(bytes, sizeof bytes);
    char hex[TOKEN_HEX_LENGTH + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return std::string(hex, TOKEN_HEX_LENGTH);
}

// The account of the request's token, or the refusal.
std::variant<Account, ApiResponse> Authenticate(const ApiRequest& request, GameServicesStore& store,
                                                RateLimiter& limiter) {
    auto token = ParseAuthorization(request.authorization);
    if (auto* error = std::get_if<RequestError>(&token)) {
        return Refused(*error);
    }
    const std::string hash = HashToken(std::get<std::string>(token));
    if (!limiter.Allow(hash)) {
        return RateLimited(limiter.RetryAfterSeconds(hash));
    }
    auto account = store.FindAccount(hash);
    if (!account) {
        return ErrorResponse(401, "invalid_token", "the token is not one this server issues");
    }
    return *account;
}

}  // namespace

std::string HashToken(const std::string& token) {
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(token.data()),
                       token.size(), nullptr, 0);
    return std::string(reinterpret_cast<const char*>(hash), sizeof hash);
}

GameServicesApi::GameServicesApi(GameServicesStore& store, Definition definition)
    : store_(store),
      definition_(std::move(definition)),
      perToken_({definition_.limits.requestsPerSecond, definition_.limits.requestBurst, 100000,
                 definition_.clock}),
      signIns_({definition_.signInsPerSecond, definition_.signInBurst, 100000, definition_.clock}) {
    if (sodium_init() < 0) {
        ServerLog::Error("GameServicesApi | Start | libsodium cannot be initialised");
    }
}

GameServicesApi::~GameServicesApi() = default;

// --- Routing ---

ApiResponse GameServicesApi::Handle(const ApiRequest& request) {
    std::string route = "unknown";
    ApiResponse response;
    try {
        response = Dispatch(request, route);
    } catch (const std::exception& error) {
        // Nothing a client sends may take the server down; a fault here is ours, and logged.
        ServerLog::Error("GameServicesApi | " + route + " | " + error.what());
        response = ErrorResponse(500, "internal_error", "the server failed on this request");
    }
    if (response.status >= 500) {
        ServerLog::Warning("GameServicesApi | " + route + " | answered " +
                           std::to_string(response.status));
    }
    if (definition_.onAnswered) {
        definition_.onAnswered(route, response.status);
    }
    return response;
}

ApiResponse GameServicesApi::Dispatch(const ApiRequest& request, std::string& route) {
    const std::string& path = request.path;
    const std::string& method = request.method;
    const auto only = [&](std::string_view allowed) -> std::optional<ApiResponse> {
        route = std::string(allowed) + " " + path;
        if (method != allowed) {
            return ErrorResponse(405, "method_not_allowed", method + " is not served at " + path);
        }
        return std::nullopt;
    };

    if (path == "/v1/health") {
        if (auto refused = only("GET")) {
            return *refused;
        }
        return JsonResponse(200, {{"status", "ok"}});
    }
    if (path == "/v1/version") {
        if (auto refused = only("GET")) {
            return *refused;
        }
        return VersionDocument();
    }
    if (path == "/v1/sign-in") {
        if (auto refused = only("POST")) {
            return *refused;
        }
        return SignIn(request);
    }

    const bool player = path == "/v1/player";
    const bool name = path == "/v1/player/name";
    const bool recovery = path == "/v1/player/recovery-code";
    const bool recoveryCheck = path == "/v1/player/recovery-code/check";
    const bool slots = path == "/v1/slots";
    const bool slot = path.compare(0, SLOTS_PREFIX.size(), SLOTS_PREFIX) == 0;
    if (!player && !name && !recovery && !recoveryCheck && !slots && !slot) {
        route = "unknown";
        return ErrorResponse(404, "not_found", "nothing is served at " + path);
    }

    // A slot path: NAME, NAME/open, NAME/history, NAME/history/REVISION or NAME/restore.
    std::string slotName;
    std::string_view action;
    std::optional<std::int64_t> revision;
    if (slot) {
        const std::string rest = path.substr(SLOTS_PREFIX.size());
        const std::size_t slash = rest.find('/');
        slotName = rest.substr(0, slash);
        const std::string tail = slash == std::string::npos ? "" : rest.substr(slash + 1);
        if (tail == "open" || tail == "history" || tail == "restore") {
            action = tail == "open" ? "open" : tail == "history" ? "history" : "restore";
        } else if (tail.rfind("history/", 0) == 0) {
            action = "revision";
            revision = ParseRevision(std::string_view(tail).substr(8));
        } else if (!tail.empty()) {
            // Not a path of a slot: the whole of it is the name, which no slot can have.
            slotName = rest;
        }
        route = method + " /v1/slots/*" +
                (action.empty()         ? ""
                 : action == "revision" ? "/history/*"
                                        : "/" + std::string(action));
        if (!IsValidSlotName(slotName)) {
            return ErrorResponse(400, "invalid_slot_name",
                                 "a slot name is 1 to 64 of A-Z, a-z, 0-9, _ and -");
        }
        if (action == "revision" && !revision) {
            return ErrorResponse(400, "invalid_revision", "a revision is a whole number from 1");
        }
    } else {
        route = method + " " + path;
    }
    const bool get = method == "GET";
    const bool post = method == "POST";
    const bool allowed = (player && get) || (name && method == "PUT") ||
                         ((recovery || recoveryCheck) && post) || (slots && get) ||
                         (action == "open" && post) || (action == "history" && get) ||
                         (action == "revision" && get) || (action == "restore" && post) ||
                         (slot && action.empty() && (get || method == "PUT"));
    if (!allowed) {
        return ErrorResponse(405, "method_not_allowed", method + " is not served at " + path);
    }

    auto authenticated = Authenticate(request, store_, perToken_);
    if (auto* refusal = std::get_if<ApiResponse>(&authenticated)) {
        return std::move(*refusal);
    }
    const Caller caller{std::get<Account>(std::move(authenticated))};
    if (player) {
        return Player(caller);
    }
    if (name) {
        return SetName(caller, request);
    }
    if (recovery) {
        return NewRecoveryCode(caller);
    }
    if (recoveryCheck) {
        return CheckRecoveryCode(caller, request);
    }
    if (slots) {
        return ListSlots(caller);
    }
    if (action == "open") {
        return OpenSlot(caller, slotName);
    }
    if (action == "history") {
        return ListRevisions(caller, slotName);
    }
    if (action == "revision") {
        return ReadRevision(caller, slotName, *revision);
    }
    if (action == "restore") {
        return RestoreRevision(caller, slotName, request);
    }
    return get ? ReadSlot(caller, slotName) : WriteSlot(caller, slotName, request);
}

// --- Sign-in and the player ---

ApiResponse GameServicesApi::SignIn(const ApiRequest& request) {
    auto parsed = ParseSignIn(request.body);
    if (auto* error = std::get_if<RequestError>(&parsed)) {
        return Refused(*error);
    }
    const SignInRequest& signIn = std::get<SignInRequest>(parsed);
    if (signIn.recoveryCode) {
        return SignInWithRecoveryCode(request, *signIn.recoveryCode);
    }
    if (signIn.token) {
        const std::string hash = HashToken(*signIn.token);
        if (!perToken_.Allow(hash)) {
            return RateLimited(perToken_.RetryAfterSeconds(hash));
        }
        const auto account = store_.FindAccount(hash);
        if (!account) {
            return ErrorResponse(401, "invalid_token", "the token is not one this server issues");
        }
        return JsonResponse(200, {{"playerId", std::to_string(account->playerId)},
                                  {"displayName", account->displayName},
                                  {"created", false}});
    }
    const std::string key = "address " + request.remoteAddress;
    if (!signIns_.Allow(key)) {
        return RateLimited(signIns_.RetryAfterSeconds(key));
    }
    const std::string token = NewToken();
    const auto account = store_.CreateAccount(HashToken(token));
    if (!account) {
        return StorageFailed();
    }
    ServerLog::Info("[GameServicesApi] New account " + std::to_string(account->playerId));
    return JsonResponse(201, {{"playerId", std::to_string(account->playerId)},
                              {"displayName", account->displayName},
                              {"token", token},
                              {"created", true}});
}

ApiResponse GameServicesApi::SignInWithRecoveryCode(const ApiRequest& request,
                                                    const std::string& text) {
    // Guesses are limited twice: per address, as new accounts are, and per account by the store.
    const std::string key = "address " + request.remoteAddress;
    if (!signIns_.Allow(key)) {
        return RateLimited(signIns_.RetryAfterSeconds(key));
    }
    const auto refusedCode = [] {
        return ErrorResponse(401, "invalid_recovery_code", "the recovery code is not right");
    };
    const auto code = ParseRecoveryCode(text);
    if (!code) {
        return refusedCode();
    }
    const std::string token = NewToken();
    const auto outcome = store_.UseRecoveryCode(code->playerId, HashToken(code->secret),
                                                HashToken(token), definition_.recoveryTries);
    switch (outcome.result) {
        case GameServicesStore::Recovery::Accepted:
            break;
        case GameServicesStore::Recovery::Wrong:
            ServerLog::Warning("GameServicesApi | Recovery | a wrong code for account " +
                               std::to_string(code->playerId));
            return refusedCode();
        case GameServicesStore::Recovery::Locked:
            return ErrorResponse(403, "recovery_locked",
                                 "too many wrong codes; make a new one on the other device");
        case GameServicesStore::Recovery::Storage:
            return StorageFailed();
    }
    ServerLog::Info("[GameServicesApi] Account " + std::to_string(outcome.account.playerId) +
                    " joined by another device");
    return JsonResponse(200, {{"playerId", std::to_string(outcome.account.playerId)},
                              {"displayName", outcome.account.displayName},
                              {"token", token},
                              {"created", false}});
}

ApiResponse GameServicesApi::NewRecoveryCode(const Caller& caller) {
    const std::string secret = NewRecoverySecret();
    if (!store_.SetRecoveryCode(caller.account.playerId, HashToken(secret))) {
        return StorageFailed();
    }
    std::string code = std::to_string(caller.account.playerId);
    for (std::size_t i = 0; i < secret.size(); i += 4) {
        code += "-" + secret.substr(i, 4);
    }
    return JsonResponse(201, {{"recoveryCode", code}});
}

ApiResponse GameServicesApi::CheckRecoveryCode(const Caller& caller, const ApiRequest& request) {
    auto parsed = ParseSignIn(request.body);
    if (auto* error = std::get_if<RequestError>(&parsed)) {
        return Refused(*error);
    }
    const auto& text = std::get<SignInRequest>(parsed).recoveryCode;
    if (!text) {
        return ErrorResponse(400, "invalid_request", "the check needs a \"recoveryCode\"");
    }
    // Someone else's code, or no code at all, is simply not this player's usable one.
    const auto code = ParseRecoveryCode(*text);
    if (!code || code->playerId != caller.account.playerId) {
        return JsonResponse(200, {{"usable", false}});
    }
    const auto usable = store_.IsUsableRecoveryCode(
        caller.account.playerId, HashToken(code->secret), definition_.recoveryTries);
    if (!usable) {
        return StorageFailed();
    }
    return JsonResponse(200, {{"usable", *usable}});
}

ApiResponse GameServicesApi::Player(const Caller& caller) {
    return JsonResponse(200, {{"playerId", std::to_string(caller.account.playerId)},
                              {"displayName", caller.account.displayName}});
}

ApiResponse GameServicesApi::SetName(const Caller& caller, const ApiRequest& request) {
    auto parsed = ParseDisplayName(request.body, definition_.limits);
    if (auto* error = std::get_if<RequestError>(&parsed)) {
        return Refused(*error);
    }
    const std::string& displayName = std::get<DisplayNameRequest>(parsed).displayName;
    if (!store_.SetDisplayName(caller.account.playerId, displayName)) {
        return StorageFailed();
    }
    return JsonResponse(
        200, {{"playerId", std::to_string(caller.account.playerId)}, {"displayName", displayName}});
}

// --- Slots ---

ApiResponse GameServicesApi::ListSlots(const Caller& caller) {
    const auto slots = store_.ListSlots(caller.account.playerId);
    if (!slots) {
        return StorageFailed();
    }
    json list = json::array();
    for (const SlotInfo& slot : *slots) {
        list.push_back(SlotJson(slot));
    }
    return JsonResponse(200, {{"slots", std::move(list)}});
}

ApiResponse GameServicesApi::OpenSlot(const Caller& caller, const std::string& name) {
    auto opened = store_.OpenSlot(caller.account.playerId, name, definition_.limits.slotsPerPlayer);
    if (const auto* failure = std::get_if<GameServicesStore::Failure>(&opened)) {
        if (*failure == GameServicesStore::Failure::SlotLimit) {
            return ErrorResponse(403, "slot_limit",
                                 "a player keeps at most " +
                                     std::to_string(definition_.limits.slotsPerPlayer) + " slots");
        }
        return StorageFailed();
    }
    const auto& slot = std::get<GameServicesStore::OpenedSlot>(opened);
    return JsonResponse(slot.created ? 201 : 200,
                        {{"slot", SlotJson(slot.info)}, {"created", slot.created}});
}

ApiResponse GameServicesApi::ReadSlot(const Caller& caller, const std::string& name) {
    auto read = store_.ReadSlot(caller.account.playerId, name);
    if (const auto* failure = std::get_if<GameServicesStore::Failure>(&read)) {
        return *failure == GameServicesStore::Failure::NotFound ? SlotNotFound(name)
                                                                : StorageFailed();
    }
    const SlotContent& slot = std::get<SlotContent>(read);
    return JsonResponse(200, {{"slot", SlotJson(slot.info)}, {"data", EncodeBase64(slot.data)}});
}

ApiResponse GameServicesApi::WriteSlot(const Caller& caller, const std::string& name,
                                       const ApiRequest& request) {
    auto parsed = ParseSlotWrite(request.body, definition_.limits);
    if (auto* error = std::get_if<RequestError>(&parsed)) {
        return Refused(*error);
    }
    const SlotWriteRequest& write = std::get<SlotWriteRequest>(parsed);
    return Written(
        store_.WriteSlot(caller.account.playerId, name,
                         {write.baseRevision, write.data, write.description,
                          write.playedTimeSeconds, write.progress, definition_.limits.slotHistory}),
        name, write.baseRevision);
}

ApiResponse GameServicesApi::Written(const GameServicesStore::WriteOutcome& outcome,
                                     const std::string& name, std::int64_t baseRevision) {
    switch (outcome.failure) {
        case GameServicesStore::Failure::None:
            return JsonResponse(200, {{"slot", SlotJson(outcome.slot.info)}});
        case GameServicesStore::Failure::Conflict:
            return ErrorResponse(409, "revision_conflict",
                                 "the slot is at revision " +
                                     std::to_string(outcome.slot.info.revision) + ", not " +
                                     std::to_string(baseRevision) + "; merge and write again",
                                 {{"current",
                                   {{"slot", SlotJson(outcome.slot.info)},
                                    {"data", EncodeBase64(outcome.slot.data)}}}});
        case GameServicesStore::Failure::NotFound:
            return SlotNotFound(name);
        case GameServicesStore::Failure::SlotLimit:
        case GameServicesStore::Failure::Storage:
            break;
    }
    return StorageFailed();
}

ApiResponse GameServicesApi::ListRevisions(const Caller& caller, const std::string& name) {
    auto listed = store_.ListRevisions(caller.account.playerId, name);
    if (const auto* failure = std::get_if<GameServicesStore::Failure>(&listed)) {
        return *failure == GameServicesStore::Failure::NotFound ? SlotNotFound(name)
                                                                : StorageFailed();
    }
    json list = json::array();
    for (const RevisionInfo& revision : std::get<std::vector<RevisionInfo>>(listed)) {
        list.push_back(RevisionJson(revision));
    }
    return JsonResponse(200, {{"revisions", std::move(list)}});
}

ApiResponse GameServicesApi::ReadRevision(const Caller& caller, const std::string& name,
                                          std::int64_t revision) {
    auto read = store_.ReadRevision(caller.account.playerId, name, revision);
    if (const auto* failure = std::get_if<GameServicesStore::Failure>(&read)) {
        return *failure == GameServicesStore::Failure::NotFound ? RevisionNotFound(name, revision)
                                                                : StorageFailed();
    }
    const RevisionContent& kept = std::get<RevisionContent>(read);
    return JsonResponse(200,
                        {{"revision", RevisionJson(kept.info)}, {"data", EncodeBase64(kept.data)}});
}

ApiResponse GameServicesApi::RestoreRevision(const Caller& caller, const std::string& name,
                                             const ApiRequest& request) {
    auto parsed = ParseSlotRestore(request.body);
    if (auto* error = std::get_if<RequestError>(&parsed)) {
        return Refused(*error);
    }
    const SlotRestoreRequest& restore = std::get<SlotRestoreRequest>(parsed);
    const auto outcome =
        store_.RestoreRevision(caller.account.playerId, name, restore.revision,
                               restore.baseRevision, definition_.limits.slotHistory);
    if (outcome.failure == GameServicesStore::Failure::NotFound) {
        return RevisionNotFound(name, restore.revision);
    }
    ServerLog::Info("[GameServicesApi] Player " + std::to_string(caller.account.playerId) +
                    " restored revision " + std::to_string(restore.revision) + " of " + name);
    return Written(outcome, name, restore.baseRevision);
}

// --- The version document ---

ApiResponse GameServicesApi::VersionDocument() {
    const auto unavailable = [] {
        return ErrorResponse(503, "version_unavailable", "no version document is published");
    };
    if (definition_.versionDocument.empty()) {
        return unavailable();
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(definition_.versionDocument, ec);
    if (ec || size > definition_.limits.maxVersionDocumentBytes) {
        ServerLog::Warning("GameServicesApi | Version | " + definition_.versionDocument.string() +
                           (ec ? " cannot be read" : " is too large"));
        return unavailable();
    }
    std::ifstream in(definition_.versionDocument, std::ios::binary);
    std::string text(size, '\0');
    if (!in.read(text.data(), static_cast<std::streamsize>(size))) {
        return unavailable();
    }
    // Published as written, but never a broken document.
    if (!json::accept(text)) {
        ServerLog::Warning("GameServicesApi | Version | " + definition_.versionDocument.string() +
                           " is not valid JSON");
        return unavailable();
    }
    ApiResponse response;
    response.body = std::move(text);
    return response;
}

}  // namespace velmora::server
