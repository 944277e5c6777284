// The in-memory game services of the tests.
#include "platform/services/FakeGameServicesClient.h"

#include <vector>

namespace velmora {

std::string FakeGameServicesClient::InjectedError(Step step) {
    static constexpr const char* NAMES[] = {"sign-in", "set name", "fetch",        "open",
                                            "read",    "write",    "recovery code"};
    return std::string("injected failure: ") + NAMES[static_cast<int>(step)];
}

std::string FakeGameServicesClient::Refusal(Step step) const {
    if (failing.count(step) != 0) {
        return InjectedError(step);
    }
    return initialized ? std::string() : std::string(NOT_SIGNED_IN);
}

void FakeGameServicesClient::Initialize() {
    ++initializeCalls;
    initialized = signInSucceeds && failing.count(Step::SignIn) == 0;
    (initialized ? OnUserLoginSucceeded : OnUserLoginFailed).Raise();
}

void FakeGameServicesClient::SetLocalUserName(const std::string& name, DoneCallback onDone) {
    std::string error = Refusal(Step::SetName);
    if (error.empty()) {
        userName = name;
    }
    onDone(std::move(error));
}

void FakeGameServicesClient::FetchAllSavedGames(FetchCallback onFetched) {
    std::string error = Refusal(Step::Fetch);
    std::vector<SavedGame> games;
    if (error.empty()) {
        for (const auto& [name, version] : slots) {
            games.push_back(version.game);
        }
    }
    onFetched(std::move(games), std::move(error));
}

void FakeGameServicesClient::OpenWithManualConflictResolution(const std::string& name,
                                                              OpenCallback onOpened) {
    std::string error = Refusal(Step::Open);
    if (!error.empty()) {
        onOpened(SavedGame::Named(name), std::move(error));
        return;
    }
    SavedGameVersion& slot = slots[name];
    slot.game.name = name;
    SavedGame opened = slot.game;
    opened.isOpen = true;
    onOpened(opened, {});
}

void FakeGameServicesClient::ReadSavedGameData(const SavedGame& game, ReadCallback onRead) {
    std::string error = Refusal(Step::Read);
    const auto slot = slots.find(game.name);
    if (error.empty() && slot == slots.end()) {
        error = "no slot \"" + game.name + "\"";
    }
    if (!error.empty()) {
        onRead(game, {}, std::move(error));
        return;
    }
    SavedGame read = slot->second.game;
    read.isOpen = game.isOpen;
    onRead(read, slot->second.data, {});
}

void FakeGameServicesClient::WriteSavedGameData(const SavedGame& game, const std::string& data,
                                                const SavedGameMetadataUpdate& metadata,
                                                WriteCallback onWritten) {
    ++writeCalls;
    std::string error = Refusal(Step::Write);
    const auto slot = slots.find(game.name);
    if (error.empty() && slot == slots.end()) {
        error = "no slot \"" + game.name + "\"";
    }
    if (!error.empty()) {
        onWritten(game, std::move(error), std::nullopt);
        return;
    }
    SavedGameVersion& stored = slot->second;
    if (stored.game.revision != game.revision) {
        SavedGameVersion current = stored;
        current.game.isOpen = game.isOpen;
        onWritten(
            current.game,
            "revision conflict: the slot is at revision " + std::to_string(stored.game.revision),
            current);
        return;
    }
    stored.game.revision += 1;
    stored.game.description = metadata.description;
    stored.game.playedTimeSeconds = metadata.playedTimeSeconds;
    lastMetadata = metadata;
    stored.data = data;
    SavedGame written = stored.game;
    written.isOpen = game.isOpen;
    onWritten(written, {}, std::nullopt);
}

void FakeGameServicesClient::CreateRecoveryCode(RecoveryCodeCallback onCreated) {
    std::string error = Refusal(Step::RecoveryCode);
    recoveryCodeUsable = recoveryCodeUsable || error.empty();
    onCreated(error.empty() ? recoveryCode : std::string(), std::move(error));
}

void FakeGameServicesClient::IsRecoveryCodeUsable(const std::string& code,
                                                  RecoveryCodeStateCallback onAnswered) {
    std::string error = Refusal(Step::RecoveryCode);
    onAnswered(error.empty() && recoveryCodeUsable && code == recoveryCode, std::move(error));
}

void FakeGameServicesClient::SignInWithRecoveryCode(const std::string& code) {
    ++initializeCalls;
    initialized = code == recoveryCode && failing.count(Step::RecoveryCode) == 0;
    recoveryCodeUsable = recoveryCodeUsable && !initialized;
    (initialized ? OnUserLoginSucceeded : OnUserLoginFailed).Raise();
}

}  // namespace velmora
