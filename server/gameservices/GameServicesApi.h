// The game-services API: device sign-in, the player's display name, saved-game slots with
// revisions, the version document and a health check, as requests in and responses out (the HTTP
// server is only its transport, so tests and the fuzzer call it directly). Every request is
// validated, rate-limited per token and answered; a refusal is an error body with its code and
// stores nothing. Any thread.
//
//   POST /v1/sign-in               {"token"?} → the account (a new one, with its token, when none);
//                                  {"recoveryCode"} → the code's account, with a token for this
//                                  device
//   GET  /v1/player                → {"playerId", "displayName"}
//   PUT  /v1/player/name           {"displayName"}
//   POST /v1/player/recovery-code  → {"recoveryCode"}: a new code that moves the account to
//                                  another device (POST /v1/sign-in {"recoveryCode"}); the server
//                                  keeps its hash, takes it once, and locks it after a few wrong
//                                  tries
//   POST /v1/player/recovery-code/check {"recoveryCode"} → {"usable"}: whether that code is the
//                                  player's latest and can still be used (asking counts no try)
//   GET  /v1/slots                 → {"slots": [slot...]}
//   POST /v1/slots/NAME/open       → {"slot", "created"}: the slot, created empty at revision 0
//   GET  /v1/slots/NAME            → {"slot", "data"}
//   PUT  /v1/slots/NAME            {"baseRevision", "data", "description", "playedTimeSeconds",
//                                  "progress"?} → {"slot"}; 409 "revision_conflict" with
//                                  {"current"} when the slot has moved past baseRevision
//   GET  /v1/slots/NAME/history    → {"revisions": [revision...]}, the latest first: the slot's
//                                  last few revisions and the one with the most "progress" (the
//                                  game's own measure; a write that gives none counts 0, and then
//                                  only the last few are kept)
//   GET  /v1/slots/NAME/history/R  → {"revision", "data"}
//   POST /v1/slots/NAME/restore    {"revision", "baseRevision"} → {"slot"}: the kept revision's
//                                  content written again as a new revision (409 as for PUT)
//   GET  /v1/version               → the version document, as its file holds it
//   GET  /v1/health                → {"status": "ok"}
// A slot: {"name", "revision", "description", "playedTimeSeconds", "size"}; a revision:
// {"revision", "description", "playedTimeSeconds", "progress", "size", "savedAt"}; data is base64.
#pragma once

#include <filesystem>
#include <functional>  // std::function
#include <memory>      // std::unique_ptr
#include <string>

#include "gameservices/ApiTypes.h"
#include "gameservices/GameServicesStore.h"
#include "gameservices/RateLimiter.h"

namespace velmora::server {

class GameServicesApi {
public:
    struct Definition {
        ApiLimits limits;
        // The version document's file; empty: none is served.
        std::filesystem::path versionDocument;
        // Sign-ins without a token (each makes an account) per caller address.
        double signInsPerSecond = 2.0;
        double signInBurst = 10.0;
        // Wrong recovery codes tried against one account before its code is locked.
        int recoveryTries = 5;
        // The rate limiters' clock; empty: the steady clock.
        RateLimiter::Clock clock;
        // Told of every answered request: its route ("PUT /v1/slots/*") and status.
        std::function<void(const std::string& route, int status)> onAnswered;
    };

    GameServicesApi(GameServicesStore& store, Definition definition);
    ~GameServicesApi();
    GameServicesApi(const GameServicesApi&) = delete;
    GameServicesApi& operator=(const GameServicesApi&) = delete;

    ApiResponse Handle(const ApiRequest& request);

    const ApiLimits& limits() const { return definition_.limits; }

private:
    struct Caller;
    struct Route;

    ApiResponse Dispatch(const ApiRequest& request, std::string& route);
    ApiResponse SignIn(const ApiRequest& request);
    ApiResponse Player(const Caller& caller);
    ApiResponse SetName(const Caller& caller, const ApiRequest& request);
    ApiResponse NewRecoveryCode(const Caller& caller);
    ApiResponse SignInWithRecoveryCode(const ApiRequest& request, const std::string& text);
    ApiResponse ListSlots(const Caller& caller);
    ApiResponse OpenSlot(const Caller& caller, const std::string& name);
    ApiResponse ReadSlot(const Caller& caller, const std::string& name);
    ApiResponse WriteSlot(const Caller& caller, const std::string& name, const ApiRequest& request);
    ApiResponse CheckRecoveryCode(const Caller& caller, const ApiRequest& request);
    ApiResponse ListRevisions(const Caller& caller, const std::string& name);
    ApiResponse ReadRevision(const Caller& caller, const std::string& name, std::int64_t revision);
    ApiResponse RestoreRevision(const Caller& caller, const std::string& name,
                                const ApiRequest& request);
    // The answer to a write or a restore.
    static ApiResponse Written(const GameServicesStore::WriteOutcome& outcome,
                               const std::string& name, std::int64_t baseRevision);
    ApiResponse VersionDocument();

    GameServicesStore& store_;
    Definition definition_;
    RateLimiter perToken_;
    RateLimiter signIns_;
};

// The stored form of a token: its BLAKE2b hash, so the database alone lets no one in.
std::string HashToken(const std::string& token);

}  // namespace velmora::server
