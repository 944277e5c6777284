// The platform's game services as the game sees them: sign-in (and whether the player is signed
// in), the player's display name, and the player's saved-game slots. Every slot carries a
// revision: a write names the revision it was based on, and a write based on an older revision
// than the slot's is refused as a conflict that brings back the slot as it is now, so that the
// caller can merge both and write again; nothing is ever overwritten silently.
//
// Callbacks and events arrive on the main thread. An error text that is empty means success.
// Asking for slot operations while signed out fails at once ("not signed in").
#pragma once

#include <cstdint>  // std::int64_t
#include <functional>
#include <optional>
#include <string>
#include <utility>  // std::move
#include <vector>

#include "platform/runtime/Event.h"

namespace velmora {

// One slot as the services know it. `isOpen` once it was opened in this run: it can be written
// without opening it again.
struct SavedGame {
    std::string name;
    std::int64_t revision = 0;
    std::string description;
    std::int64_t playedTimeSeconds = 0;
    bool isOpen = false;

    // A slot known only by its name (revision 0).
    static SavedGame Named(std::string slotName) {
        SavedGame game;
        game.name = std::move(slotName);
        return game;
    }
};

struct SavedGameMetadataUpdate {
    std::string description;
    std::int64_t playedTimeSeconds = 0;
    // How far the player has come, as the game measures it: the services keep the slot's
    // revision with the most beside the latest ones.
    std::int64_t progress = 0;
};

// A slot with its content.
struct SavedGameVersion {
    SavedGame game;
    std::string data;
};

class GameServicesClient {
public:
    using FetchCallback = std::function<void(std::vector<SavedGame> games, std::string error)>;
    using OpenCallback = std::function<void(SavedGame game, std::string error)>;
    using ReadCallback = std::function<void(SavedGame game, std::string data, std::string error)>;
    // On a conflict: `error` says so, `conflict` holds the slot's current version and `game` is
    // that version's slot (its revision is the one to base the next write on).
    using WriteCallback = std::function<void(SavedGame game, std::string error,
                                             std::optional<SavedGameVersion> conflict)>;
    using DoneCallback = std::function<void(std::string error)>;
    using RecoveryCodeCallback = std::function<void(std::string code, std::string error)>;
    using RecoveryCodeStateCallback = std::function<void(bool usable, std::string error)>;

    virtual ~GameServicesClient() = default;

    // True once signed in, the services ready.
    virtual bool IsInitialized() const = 0;
    // Starts sign-in; the outcome arrives as one of the two events.
    virtual void Initialize() = 0;

    Event<> OnUserLoginSucceeded;
    Event<> OnUserLoginFailed;

    // The operations below fail at once with "no game services in this build" unless a client
    // serves them.

    // The signed-in player's display name; empty when signed out.
    virtual std::string LocalUserName() const { return {}; }
    virtual void SetLocalUserName(const std::string& name, DoneCallback onDone);
    virtual void FetchAllSavedGames(FetchCallback onFetched);
    // Opens the slot, creating it empty (revision 0) when the player has none of that name.
    virtual void OpenWithManualConflictResolution(const std::string& name, OpenCallback onOpened);
    // The slot's content; empty for a new slot.
    virtual void ReadSavedGameData(const SavedGame& game, ReadCallback onRead);
    // Stores `data` and the metadata as the revision after `game.revision`.
    virtual void WriteSavedGameData(const SavedGame& game, const std::string& data,
                                    const SavedGameMetadataUpdate& metadata,
                                    WriteCallback onWritten);
    static bool IsOpen(const SavedGame& game) { return game.isOpen; }

    // Moving the account to another device: a new recovery code for the signed-in player (any
    // older one stops working), to be typed on the other device, where SignInWithRecoveryCode
    // signs that device in to this account (the outcome arrives as one of the login events).
    virtual void CreateRecoveryCode(RecoveryCodeCallback onCreated);
    virtual void SignInWithRecoveryCode(const std::string& code);
    // Whether `code` is the signed-in player's latest code and can still be used: false once a
    // device signed in with it, a newer one replaced it, or wrong tries locked it.
    virtual void IsRecoveryCodeUsable(const std::string& code,
                                      RecoveryCodeStateCallback onAnswered);

    // The error text of the operations no client serves.
    static constexpr const char* NOT_AVAILABLE = "no game services in this build";
    static constexpr const char* NOT_SIGNED_IN = "not signed in";

    // The installed client, or a fallback for builds without game services: it never signs in.
    static GameServicesClient& Current();
};

}  // namespace velmora
