// A game-services client that tests drive: sign-in succeeds when `signInSucceeds` is set, slots
// live in memory with revisions checked as the server checks them, and any step fails on demand
// (put it in `failing`). Everything completes at once, on the caller's thread, so a test sees the
// outcome as soon as it asks.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/services/GameServicesClient.h"

namespace velmora {

class FakeGameServicesClient final : public GameServicesClient {
public:
    enum class Step { SignIn, SetName, Fetch, Open, Read, Write, RecoveryCode };

    bool IsInitialized() const override { return initialized; }
    // Counted; raises the login event of the outcome.
    void Initialize() override;

    std::string LocalUserName() const override { return initialized ? userName : std::string(); }
    void SetLocalUserName(const std::string& name, DoneCallback onDone) override;
    void FetchAllSavedGames(FetchCallback onFetched) override;
    void OpenWithManualConflictResolution(const std::string& name, OpenCallback onOpened) override;
    void ReadSavedGameData(const SavedGame& game, ReadCallback onRead) override;
    void WriteSavedGameData(const SavedGame& game, const std::string& data,
                            const SavedGameMetadataUpdate& metadata,
                            WriteCallback onWritten) override;
    // Hands out `recoveryCode`, usable until a sign-in with it, which succeeds (with anything
    // else sign-in fails).
    void CreateRecoveryCode(RecoveryCodeCallback onCreated) override;
    void SignInWithRecoveryCode(const std::string& code) override;
    void IsRecoveryCodeUsable(const std::string& code,
                              RecoveryCodeStateCallback onAnswered) override;

    // The error text of a step in `failing`.
    static std::string InjectedError(Step step);

    bool signInSucceeds = true;
    bool initialized = false;
    int initializeCalls = 0;
    std::string userName = "Driver 1";
    std::set<Step> failing;
    // The slots, by name, as the services hold them (a test may put one there, or change one as
    // another device would).
    std::map<std::string, SavedGameVersion> slots;
    int writeCalls = 0;
    std::string recoveryCode = "1-ABCD-EFGH-JKMN-PQRS";
    bool recoveryCodeUsable = false;
    // The metadata of the last write.
    SavedGameMetadataUpdate lastMetadata;

private:
    // The error that refuses a slot step now: injected, or signed out; empty when none.
    std::string Refusal(Step step) const;
};

}  // namespace velmora
