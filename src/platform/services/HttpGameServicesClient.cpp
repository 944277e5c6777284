// The HTTP client of the game-services API: sign-in, the display name and the slots, each answer
// checked before it is believed (a broken or hostile answer is a failure, never a crash).
//
// Sections: reading answers, sign-in, the display name, slots.
#include "platform/services/HttpGameServicesClient.h"

#include <utility>  // std::move

#include <sodium.h>  // sodium_bin2base64, sodium_base642bin
#include <nlohmann/json.hpp>

#include "platform/runtime/Log.h"
#include "platform/services/detail/HttpRequestQueue.h"
#include "platform/store/PreferenceStore.h"

namespace velmora {

namespace {

using detail::HttpCall;
using detail::HttpReply;
using nlohmann::json;

constexpr const char* SLOTS_PATH = "/v1/slots/";

// --- Reading answers ---

bool Succeeded(const HttpReply& reply) {
    return reply.status >= 200 && reply.status < 300;
}

json Body(const HttpReply& reply) {
    return json::parse(reply.body, nullptr, false);
}

std::optional<std::string> StringMember(const json& object, const char* name) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto member = object.find(name);
    if (member == object.end() || !member->is_string()) {
        return std::nullopt;
    }
    return member->get<std::string>();
}

std::optional<std::int64_t> IntegerMember(const json& object, const char* name) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto member = object.find(name);
    if (member == object.end() || !member->is_number_integer() ||
        (member->is_number_unsigned() &&
         member->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))) {
        return std::nullopt;
    }
    return member->get<std::int64_t>();
}

// What went wrong, as one line: the transport's reason or the server's error.
std::string ErrorText(const HttpReply& reply) {
    if (reply.status == 0) {
        return reply.transportError;
    }
    const json body = Body(reply);
    const json error = body.is_object() && body.contains("error") ? body["error"] : json();
    const auto code = StringMember(error, "code");
    const auto message = StringMember(error, "message");
    if (code && message) {
        return *code + ": " + *message;
    }
    return "the game services answered " + std::to_string(reply.status);
}

std::optional<SavedGame> SlotFrom(const json& slot) {
    const auto name = StringMember(slot, "name");
    const auto revision = IntegerMember(slot, "revision");
    const auto description = StringMember(slot, "description");
    const auto played = IntegerMember(slot, "playedTimeSeconds");
    if (!name || !revision || !description || !played || *revision < 0) {
        return std::nullopt;
    }
    return SavedGame{*name, *revision, *description, *played, false};
}

std::optional<std::string> DecodeData(const json& object) {
    const auto text = StringMember(object, "data");
    if (!text || text->size() % 4 != 0) {
        return std::nullopt;
    }
    std::string bytes(text->size() / 4 * 3, '\0');
    std::size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(),
                          text->data(), text->size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

std::string EncodeData(const std::string& bytes) {
    constexpr int VARIANT = sodium_base64_VARIANT_ORIGINAL;
    std::string text(sodium_base64_encoded_len(bytes.size(), VARIANT), '\0');
    sodium_bin2base64(text.data(), text.size(),
                      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), VARIANT);
    text.resize(text.size() - 1);
    return text;
}

const char* UNREADABLE = "the game services sent an answer that cannot be read";

}  // namespace

HttpGameServicesClient::HttpGameServicesClient(HttpGameServicesSettings settings)
    : serverUrl_(NormaliseUrl(settings.serverUrl)), recoveryCode_(settings.recoveryCode) {
    if (sodium_init() < 0) {
        Log::Error("HttpGameServicesClient | Start | libsodium cannot be initialised");
    }
    detail::HttpQueueSettings queue;
    queue.serverUrl = serverUrl_;
    queue.connectTimeoutSeconds = settings.connectTimeoutSeconds;
    queue.readTimeoutSeconds = settings.readTimeoutSeconds;
    queue.maxAttempts = settings.maxAttempts;
    queue.firstRetryDelaySeconds = settings.firstRetryDelaySeconds;
    queue.retryDelayFactor = settings.retryDelayFactor;
    queue.lockstep = settings.lockstep;
    queue_ = std::make_unique<detail::HttpRequestQueue>(std::move(queue));
    Log::Info("[HttpGameServicesClient] Game services at " + serverUrl_);
}

HttpGameServicesClient::~HttpGameServicesClient() = default;

std::string HttpGameServicesClient::NormaliseUrl(const std::string& address) {
    if (address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0) {
        return address;
    }
    return "http://" + address;
}

void HttpGameServicesClient::WaitUntilIdle() const {
    queue_->WaitUntilIdle();
}

void HttpGameServicesClient::DeliverCompleted() {
    queue_->DeliverCompleted();
}

// --- Sign-in ---

void HttpGameServicesClient::Initialize() {
    if (state_ == State::SigningIn) {
        return;
    }
    if (state_ == State::SignedIn) {
        queue_->Defer([this] { OnUserLoginSucceeded.Raise(); });
        return;
    }
    if (recoveryCode_) {
        SignInWithRecoveryCode(*std::exchange(recoveryCode_, std::nullopt));
        return;
    }
    state_ = State::SigningIn;
    std::optional<std::string> token =
        PreferenceStore::Current().GetString(TOKEN_KEY, std::nullopt);
    if (token && token->empty()) {
        token.reset();
    }
    SendSignIn(token);
}

void HttpGameServicesClient::SendSignIn(const std::optional<std::string>& token) {
    const json body = token ? json{{"token", *token}} : json::object();
    queue_->Send(HttpCall{"POST", "/v1/sign-in", body.dump(), false},
                 [this, token](const HttpReply& reply) { OnSignedIn(reply, token); });
}

void HttpGameServicesClient::OnSignedIn(const HttpReply& reply,
                                        const std::optional<std::string>& sentToken) {
    const json body = Body(reply);
    if (reply.status == 401 && sentToken) {
        // Another server, or its database started again: this device is a new player there.
        Log::Warning(
            "HttpGameServicesClient | SignIn | the server does not know this device's token; "
            "signing in as a new player");
        PreferenceStore::Current().SetString(TOKEN_KEY, "");
        SendSignIn(std::nullopt);
        return;
    }
    const auto playerId = StringMember(body, "playerId");
    const auto displayName = StringMember(body, "displayName");
    std::optional<std::string> token;
    if (reply.status == 201) {
        token = StringMember(body, "token");
    }
    const bool valid = Succeeded(reply) && playerId && displayName &&
                       (reply.status != 201 || (token && !token->empty()));
    if (!valid) {
        state_ = State::SignedOut;
        Log::Warning("HttpGameServicesClient | SignIn | " +
                     (Succeeded(reply) ? std::string(UNREADABLE) : ErrorText(reply)));
        OnUserLoginFailed.Raise();
        return;
    }
    if (token) {
        if (!PreferenceStore::Current().SetString(TOKEN_KEY, *token)) {
            Log::Warning(
                "HttpGameServicesClient | SignIn | the device's token holds for this run only; "
                "the next start signs in as a new player");
        }
    }
    queue_->SetToken(token ? *token : sentToken.value_or(""));
    state_ = State::SignedIn;
    playerId_ = *playerId;
    userName_ = *displayName;
    Log::Info("[HttpGameServicesClient] Signed in as player " + playerId_ +
              (reply.status == 201 ? " (a new account)" : ""));
    OnUserLoginSucceeded.Raise();
}

void HttpGameServicesClient::SignInWithRecoveryCode(const std::string& code) {
    state_ = State::SigningIn;
    queue_->Send(HttpCall{"POST", "/v1/sign-in", json{{"recoveryCode", code}}.dump(), false},
                 [this](const HttpReply& reply) { OnRecovered(reply); });
}

void HttpGameServicesClient::OnRecovered(const HttpReply& reply) {
    const json body = Body(reply);
    const auto playerId = StringMember(body, "playerId");
    const auto displayName = StringMember(body, "displayName");
    const auto token = StringMember(body, "token");
    if (!Succeeded(reply) || !playerId || !displayName || !token || token->empty()) {
        // The device stays on the account it had, if any.
        state_ = playerId_.empty() ? State::SignedOut : State::SignedIn;
        Log::Warning("HttpGameServicesClient | Recovery | " +
                     (Succeeded(reply) ? std::string(UNREADABLE) : ErrorText(reply)));
        OnUserLoginFailed.Raise();
        return;
    }
    if (!PreferenceStore::Current().SetString(TOKEN_KEY, *token)) {
        Log::Warning(
            "HttpGameServicesClient | Recovery | the device's token holds for this run only");
    }
    queue_->SetToken(*token);
    state_ = State::SignedIn;
    playerId_ = *playerId;
    userName_ = *displayName;
    Log::Info("[HttpGameServicesClient] Signed in with a recovery code as player " + playerId_);
    OnUserLoginSucceeded.Raise();
}

void HttpGameServicesClient::CreateRecoveryCode(RecoveryCodeCallback onCreated) {
    if (!IsInitialized()) {
        queue_->Defer([onCreated = std::move(onCreated)] { onCreated({}, NOT_SIGNED_IN); });
        return;
    }
    queue_->Send(HttpCall{"POST", "/v1/player/recovery-code", "{}", true},
                 [onCreated = std::move(onCreated)](const HttpReply& reply) {
                     const auto code = StringMember(Body(reply), "recoveryCode");
                     if (!Succeeded(reply) || !code) {
                         onCreated({}, Succeeded(reply) ? UNREADABLE : ErrorText(reply));
                         return;
                     }
                     onCreated(*code, {});
                 });
}

void HttpGameServicesClient::IsRecoveryCodeUsable(const std::string& code,
                                                  RecoveryCodeStateCallback onAnswered) {
    if (!IsInitialized()) {
        queue_->Defer([onAnswered = std::move(onAnswered)] { onAnswered(false, NOT_SIGNED_IN); });
        return;
    }
    queue_->Send(HttpCall{"POST", "/v1/player/recovery-code/check",
                          json{{"recoveryCode", code}}.dump(), true},
                 [onAnswered = std::move(onAnswered)](const HttpReply& reply) {
                     const json body = Body(reply);
                     if (!Succeeded(reply) || !body.is_object() || !body.contains("usable") ||
                         !body["usable"].is_boolean()) {
                         onAnswered(false, Succeeded(reply) ? UNREADABLE : ErrorText(reply));
                         return;
                     }
                     onAnswered(body["usable"].get<bool>(), {});
                 });
}

// --- The display name ---

std::string HttpGameServicesClient::LocalUserName() const {
    return IsInitialized() ? userName_ : std::string();
}

void HttpGameServicesClient::SetLocalUserName(const std::string& name, DoneCallback onDone) {
    if (!IsInitialized()) {
        queue_->Defer([onDone = std::move(onDone)] { onDone(NOT_SIGNED_IN); });
        return;
    }
    queue_->Send(HttpCall{"PUT", "/v1/player/name", json{{"displayName", name}}.dump(), true},
                 [this, onDone = std::move(onDone)](const HttpReply& reply) {
                     const auto stored = StringMember(Body(reply), "displayName");
                     if (!Succeeded(reply) || !stored) {
                         onDone(Succeeded(reply) ? UNREADABLE : ErrorText(reply));
                         return;
                     }
                     userName_ = *stored;
                     onDone({});
                 });
}

// --- Slots ---

void HttpGameServicesClient::FetchAllSavedGames(FetchCallback onFetched) {
    if (!IsInitialized()) {
        queue_->Defer([onFetched = std::move(onFetched)] { onFetched({}, NOT_SIGNED_IN); });
        return;
    }
    queue_->Send(HttpCall{"GET", "/v1/slots", "", true},
                 [onFetched = std::move(onFetched)](const HttpReply& reply) {
                     if (!Succeeded(reply)) {
                         onFetched({}, ErrorText(reply));
                         return;
                     }
                     const json body = Body(reply);
                     const json list = body.is_object() ? body.value("slots", json()) : json();
                     std::vector<SavedGame> games;
                     bool readable = list.is_array();
                     for (const json& slot : readable ? list : json::array()) {
                         const auto game = SlotFrom(slot);
                         readable = readable && game.has_value();
                         if (game) {
                             games.push_back(*game);
                         }
                     }
                     if (!readable) {
                         onFetched({}, UNREADABLE);
                         return;
                     }
                     onFetched(std::move(games), {});
                 });
}

void HttpGameServicesClient::OpenWithManualConflictResolution(const std::string& name,
                                                              OpenCallback onOpened) {
    if (!IsInitialized()) {
        queue_->Defer([name, onOpened = std::move(onOpened)] {
            onOpened(SavedGame::Named(name), NOT_SIGNED_IN);
        });
        return;
    }
    queue_->Send(HttpCall{"POST", SLOTS_PATH + name + "/open", "{}", true},
                 [name, onOpened = std::move(onOpened)](const HttpReply& reply) {
                     if (!Succeeded(reply)) {
                         onOpened(SavedGame::Named(name), ErrorText(reply));
                         return;
                     }
                     const json body = Body(reply);
                     auto game = SlotFrom(body.is_object() ? body.value("slot", json()) : json());
                     if (!game || game->name != name) {
                         onOpened(SavedGame::Named(name), UNREADABLE);
                         return;
                     }
                     game->isOpen = true;
                     onOpened(*game, {});
                 });
}

void HttpGameServicesClient::ReadSavedGameData(const SavedGame& game, ReadCallback onRead) {
    if (!IsInitialized()) {
        queue_->Defer([game, onRead = std::move(onRead)] { onRead(game, {}, NOT_SIGNED_IN); });
        return;
    }
    queue_->Send(HttpCall{"GET", SLOTS_PATH + game.name, "", true},
                 [game, onRead = std::move(onRead)](const HttpReply& reply) {
                     if (!Succeeded(reply)) {
                         onRead(game, {}, ErrorText(reply));
                         return;
                     }
                     const json body = Body(reply);
                     auto read = SlotFrom(body.is_object() ? body.value("slot", json()) : json());
                     auto data = DecodeData(body);
                     // A read that cannot be believed is a failure, never an empty slot.
                     if (!read || !data || read->name != game.name) {
                         onRead(game, {}, UNREADABLE);
                         return;
                     }
                     read->isOpen = game.isOpen;
                     onRead(*read, std::move(*data), {});
                 });
}

void HttpGameServicesClient::WriteSavedGameData(const SavedGame& game, const std::string& data,
                                                const SavedGameMetadataUpdate& metadata,
                                                WriteCallback onWritten) {
    if (!IsInitialized()) {
        queue_->Defer([game, onWritten = std::move(onWritten)] {
            onWritten(game, NOT_SIGNED_IN, std::nullopt);
        });
        return;
    }
    const json body = {{"baseRevision", game.revision},
                       {"data", EncodeData(data)},
                       {"description", metadata.description},
                       {"playedTimeSeconds", metadata.playedTimeSeconds},
                       {"progress", metadata.progress}};
    queue_->Send(
        HttpCall{"PUT", SLOTS_PATH + game.name, body.dump(), true},
        [game, data, metadata, onWritten = std::move(onWritten)](const HttpReply& reply) {
            const json answer = Body(reply);
            if (Succeeded(reply)) {
                auto written = SlotFrom(answer.is_object() ? answer.value("slot", json()) : json());
                if (!written || written->name != game.name) {
                    onWritten(game, UNREADABLE, std::nullopt);
                    return;
                }
                written->isOpen = game.isOpen;
                onWritten(*written, {}, std::nullopt);
                return;
            }
            if (reply.status != 409) {
                onWritten(game, ErrorText(reply), std::nullopt);
                return;
            }
            const json current = answer.is_object() ? answer.value("current", json()) : json();
            auto currentGame =
                SlotFrom(current.is_object() ? current.value("slot", json()) : json());
            auto currentData = DecodeData(current);
            if (!currentGame || !currentData) {
                onWritten(game, UNREADABLE, std::nullopt);
                return;
            }
            currentGame->isOpen = game.isOpen;
            // This very write, stored before its first answer was lost and then sent again.
            if (currentGame->revision == game.revision + 1 && *currentData == data &&
                currentGame->description == metadata.description &&
                currentGame->playedTimeSeconds == metadata.playedTimeSeconds &&
                reply.attempts > 1) {
                onWritten(*currentGame, {}, std::nullopt);
                return;
            }
            onWritten(*currentGame, ErrorText(reply),
                      SavedGameVersion{*currentGame, std::move(*currentData)});
        });
}

}  // namespace velmora
