// CloudSync: one device's conversation with its cloud save slot "Velmora_Main". A synchronisation
// fetches the slot list, opens the slot (creating it empty), reads it, merges the cloud copy with
// the local progress, uploads the merge and applies it here; an upload writes a fresh capture.
//
// Nothing is lost on the way: a slot that cannot be read, or holds a copy that cannot be decoded,
// ends the synchronisation as a failure and nothing is written on either side; every write names
// the revision whose content it already holds, so a slot that moved on meanwhile (another device)
// answers with a conflict whose copy is merged in before writing again; one conversation runs at
// a time, and a change asked for meanwhile makes one more upload after it; a failed upload is a
// failure, keeps the merged progress here and is owed until one succeeds (the owner retries it
// after RetryDelaySeconds).
#pragma once

#include <cstdint>  // std::int64_t
#include <functional>
#include <memory>  // std::shared_ptr
#include <optional>
#include <string>

#include "persistence/GameServicesScreen.h"

namespace velmora {
class GameServicesClient;
struct SavedGame;
struct SavedGameVersion;
}  // namespace velmora

struct SavedGameData;

class CloudSync {
public:
    enum class State { Idle, Fetching, Opening, Reading, Uploading };

    static constexpr const char* SLOT_NAME = "Velmora_Main";
    static constexpr const char* SLOT_DESCRIPTION = "Default saved game data";
    // The digest of the last content this device wrote to the slot: a cloud copy that is still
    // exactly that holds nothing this device lacks, so the local progress goes up as it is and
    // what was spent here since is not merged back.
    static constexpr const char* LAST_UPLOAD_DIGEST_KEY = "SAVED_GAME_LAST_UPLOAD_DIGEST";
    static std::string Digest(const std::string& content);
    // Conflicts resolved in a row before the upload counts as failed (another device writing
    // without pause).
    static constexpr int MAX_CONFLICT_ROUNDS = 5;

    // What the conversation tells its owner.
    struct Hooks {
        std::function<void(GameServicesScreen::Message, std::optional<std::string>)> showMessage;
        std::function<void()> closeOverlay;
        // A synchronisation or upload has ended, with its success.
        std::function<void(bool)> completed;
        // An upload failed for the `failures`-th time in a row; RetryUpload is due later.
        std::function<void(int failures)> uploadFailed;
    };

    CloudSync(velmora::GameServicesClient& client, Hooks hooks);
    ~CloudSync();
    CloudSync(const CloudSync&) = delete;
    CloudSync& operator=(const CloudSync&) = delete;

    void Synchronize();
    void Upload();
    // Uploads when an upload is owed; nothing otherwise.
    void RetryUpload();

    State state() const { return state_; }
    bool uploadOwed() const { return uploadOwed_; }
    // The revision whose content this device holds merged; 0 before it has seen the slot.
    std::int64_t knownRevision() const { return knownRevision_; }

    // The wait before the retry after `failures` failed uploads in a row: 2 s, doubling, at most
    // two minutes.
    static double RetryDelaySeconds(int failures);

private:
    enum class Job { Upload, Synchronisation };

    void OnFetched(std::size_t slotCount, const std::string& error);
    void OpenSlot(Job job, SavedGameData snapshot);
    void OnRead(const velmora::SavedGame& game, const std::string& data, const std::string& error);
    void Write(Job job, SavedGameData snapshot, std::int64_t baseRevision, int round);
    void OnWritten(Job job, SavedGameData snapshot, int round, const velmora::SavedGame& game,
                   const std::string& error,
                   const std::optional<velmora::SavedGameVersion>& conflict);
    // A step of the synchronisation failed before anything was written.
    void SynchronisationFailed(const std::optional<std::string>& error);
    void UploadFailed(Job job, const SavedGameData& snapshot, const std::string& error);
    // Back to idle, then the synchronisation or upload asked for meanwhile.
    void Continue();
    // Wraps a client callback so that it does nothing once this conversation is gone.
    template <typename Callback>
    auto Guarded(Callback callback);

    velmora::GameServicesClient& client_;
    Hooks hooks_;
    State state_ = State::Idle;
    bool slotOpen_ = false;
    std::int64_t knownRevision_ = 0;
    bool uploadOwed_ = false;
    int failedUploads_ = 0;
    bool pendingSynchronisation_ = false;
    bool pendingUpload_ = false;
    std::shared_ptr<bool> alive_;
};
