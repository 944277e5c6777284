// The cloud save slot's conversation: fetch, open, read, merge, upload, apply.
//
// Sections: starting, the synchronisation's steps, writing, endings.
#include "persistence/CloudSync.h"

#include <algorithm>  // std::min
#include <cmath>      // std::pow
#include <cstdint>    // std::uint64_t
#include <utility>    // std::move

#include "core/StaticVariables.h"
#include "persistence/SavedGameData.h"
#include "persistence/SavedGameDataManager.h"
#include "platform/localization/LocalizationService.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/services/GameServicesClient.h"
#include "platform/store/PreferenceStore.h"

using velmora::Log;
using Message = GameServicesScreen::Message;

namespace {

const char* TrueOrFalse(bool value) {
    return value ? "True" : "False";
}

}  // namespace

template <typename Callback>
auto CloudSync::Guarded(Callback callback) {
    return [alive = std::weak_ptr<bool>(alive_), callback = std::move(callback)](auto&&... args) {
        if (alive.lock()) {
            callback(std::forward<decltype(args)>(args)...);
        }
    };
}

CloudSync::CloudSync(velmora::GameServicesClient& client, Hooks hooks)
    : client_(client), hooks_(std::move(hooks)), alive_(std::make_shared<bool>(true)) {}

CloudSync::~CloudSync() = default;

std::string CloudSync::Digest(const std::string& content) {
    // FNV-1a: a change of the slot is all this has to notice.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : content) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return std::to_string(hash);
}

double CloudSync::RetryDelaySeconds(int failures) {
    return std::min(120.0, 2.0 * std::pow(2.0, std::max(0, failures - 1)));
}

// --- Starting ---

void CloudSync::Synchronize() {
    if (state_ != State::Idle) {
        pendingSynchronisation_ = true;
        return;
    }
    state_ = State::Fetching;
    hooks_.showMessage(Message::FetchingGameData, std::nullopt);
    client_.FetchAllSavedGames(
        Guarded([this](std::vector<velmora::SavedGame> games, std::string error) {
            OnFetched(games.size(), error);
        }));
}

void CloudSync::Upload() {
    if (state_ != State::Idle) {
        pendingUpload_ = true;
        return;
    }
    hooks_.showMessage(Message::UploadingGameData, std::nullopt);
    // The progress as it is now, before any slot operation.
    SavedGameData snapshot = SavedGameDataManager::GetLocalDatas();
    if (!slotOpen_) {
        OpenSlot(Job::Upload, std::move(snapshot));
        return;
    }
    Write(Job::Upload, std::move(snapshot), knownRevision_, 0);
}

void CloudSync::RetryUpload() {
    if (uploadOwed_) {
        Upload();
    }
}

// --- The synchronisation's steps ---

void CloudSync::OnFetched(std::size_t slotCount, const std::string& error) {
    if (!error.empty()) {
        // The platform's own text would mean nothing to a player there.
        const bool iPhone = velmora::Application::platform() == velmora::RuntimePlatform::IPhone;
        SynchronisationFailed(iPhone ? velmora::LocalizationService::Instance().GetTranslation(
                                           "Data fetching failed alert")
                                     : error);
        return;
    }
    Log::Info("GAMESERVICES: Fetched saved games successfully! Got " + std::to_string(slotCount) +
              " saved games.");
    hooks_.showMessage(Message::Success, std::nullopt);
    OpenSlot(Job::Synchronisation, SavedGameData{});
}

void CloudSync::OpenSlot(Job job, SavedGameData snapshot) {
    state_ = State::Opening;
    Log::Info(std::string("GAMESERVICES: Opening saved game with name: ") + SLOT_NAME + ".");
    client_.OpenWithManualConflictResolution(
        SLOT_NAME, Guarded([this, job, snapshot = std::move(snapshot)](velmora::SavedGame game,
                                                                       std::string error) {
            Log::Info(std::string("GAMESERVICES: Saved game with the name: ") + SLOT_NAME +
                      " opened with error: " + error);
            Log::Info(std::string("GAMESERVICES: Saved game opened, is null: ") +
                      TrueOrFalse(!error.empty()) + ", Error: " + error);
            if (!error.empty()) {
                if (job == Job::Synchronisation) {
                    SynchronisationFailed(std::nullopt);
                } else {
                    UploadFailed(job, snapshot, error);
                }
                return;
            }
            slotOpen_ = velmora::GameServicesClient::IsOpen(game);
            if (job == Job::Upload) {
                Write(job, snapshot, knownRevision_, 0);
                return;
            }
            state_ = State::Reading;
            client_.ReadSavedGameData(
                game, Guarded([this](velmora::SavedGame read, std::string data, std::string error) {
                    OnRead(read, data, error);
                }));
        }));
}

void CloudSync::OnRead(const velmora::SavedGame& game, const std::string& data,
                       const std::string& error) {
    // A read that failed says nothing of the slot: taking it for an empty one would upload this
    // device's progress over a richer cloud copy.
    if (!error.empty()) {
        Log::Warning("CloudSync | Read | the saved game could not be read: " + error);
        SynchronisationFailed(error);
        return;
    }
    if (data.empty()) {
        Log::Info(
            "GAMESERVICES: Saved Game is new (or has no data), updating... SavedGameDataManager "
            "is null: False");
        velmora::PreferenceStore& store = velmora::PreferenceStore::Current();
        if (store.GetString(StaticVariables::USER_NICKNAME, std::string()).value_or("").empty()) {
            store.SetString(StaticVariables::USER_NICKNAME, client_.LocalUserName());
        }
        knownRevision_ = game.revision;
        hooks_.showMessage(Message::UploadingGameData, std::nullopt);
        Write(Job::Upload, SavedGameDataManager::GetLocalDatas(), game.revision, 0);
        return;
    }
    Log::Info("GAMESERVICES: Saved Game has some data, deciding, applying, updating...");
    SavedGameDataParse cloud = SavedGameData::FromJson(data);
    if (!cloud.data) {
        // Neither side is written: the cloud copy stays for a version that can read it.
        Log::Warning("CloudSync | Read | the cloud copy cannot be decoded: " + cloud.error);
        SynchronisationFailed(cloud.error);
        return;
    }
    knownRevision_ = game.revision;
    hooks_.showMessage(Message::UploadingGameData, std::nullopt);
    SavedGameData local = SavedGameDataManager::GetLocalDatas();
    const bool ownUpload = velmora::PreferenceStore::Current().GetString(
                               LAST_UPLOAD_DIGEST_KEY, std::string()) == Digest(data);
    if (ownUpload) {
        Log::Info(
            "GAMESERVICES: The cloud copy is this device's last upload; uploading the local "
            "progress as it is.");
        local.saveCounter = std::max(local.saveCounter, cloud.data->saveCounter);
    }
    Write(Job::Synchronisation,
          ownUpload ? std::move(local) : SavedGameDataManager::MergeDatas(local, *cloud.data),
          game.revision, 0);
}

// --- Writing ---

void CloudSync::Write(Job job, SavedGameData snapshot, std::int64_t baseRevision, int round) {
    state_ = State::Uploading;
    Log::Info("GAMESERVICES: Uploading (writing) datas...");
    SavedGameData written = snapshot;
    written.saveCounter += 1;
    velmora::SavedGame game = velmora::SavedGame::Named(SLOT_NAME);
    game.revision = baseRevision;
    game.isOpen = slotOpen_;
    const velmora::SavedGameMetadataUpdate metadata{
        SLOT_DESCRIPTION, written.analyticsData.playTime, written.Progress()};
    std::string content = written.ToJson();
    client_.WriteSavedGameData(game, content, metadata,
                               Guarded([this, job, written, round, digest = Digest(content)](
                                           velmora::SavedGame game, std::string error,
                                           std::optional<velmora::SavedGameVersion> conflict) {
                                   if (error.empty() && !conflict) {
                                       velmora::PreferenceStore::Current().SetString(
                                           LAST_UPLOAD_DIGEST_KEY, digest);
                                   }
                                   OnWritten(job, written, round, game, error, conflict);
                               }));
}

void CloudSync::OnWritten(Job job, SavedGameData snapshot, int round,
                          const velmora::SavedGame& game, const std::string& error,
                          const std::optional<velmora::SavedGameVersion>& conflict) {
    // The slot moved on since the revision this write was based on: merge what it holds now and
    // write again on its revision, so neither device's progress is dropped.
    if (conflict) {
        Log::Info("GAMESERVICES: Resolving conflict. Base Game is null: False, Base data length " +
                  std::to_string(snapshot.ToJson().size()) +
                  "Remote Game is null: False, Remote data length " +
                  std::to_string(conflict->data.size()));
        snapshot.saveCounter -= 1;
        if (!conflict->data.empty()) {
            SavedGameDataParse remote = SavedGameData::FromJson(conflict->data);
            if (!remote.data) {
                UploadFailed(job, snapshot, "the cloud copy cannot be decoded: " + remote.error);
                return;
            }
            snapshot = SavedGameDataManager::MergeDatas(snapshot, *remote.data);
        }
        if (round + 1 >= MAX_CONFLICT_ROUNDS) {
            UploadFailed(job, snapshot, error);
            return;
        }
        knownRevision_ = conflict->game.revision;
        Write(job, std::move(snapshot), conflict->game.revision, round + 1);
        return;
    }
    if (!error.empty()) {
        snapshot.saveCounter -= 1;
        UploadFailed(job, snapshot, error);
        return;
    }
    knownRevision_ = game.revision;
    uploadOwed_ = false;
    failedUploads_ = 0;
    if (job == Job::Synchronisation) {
        hooks_.showMessage(Message::ApplyingData, std::nullopt);
    }
    // Only raises: a plain upload's own capture changes nothing, a merged one brings the other
    // device's progress and the save counter here.
    SavedGameDataManager::WriteLocalData(snapshot);
    if (job == Job::Upload) {
        Log::Info("GAMESERVICES: Saved game uploaded successfully.");
        hooks_.showMessage(Message::Success, std::nullopt);
    }
    hooks_.closeOverlay();
    hooks_.completed(true);
    Continue();
}

// --- Endings ---

void CloudSync::SynchronisationFailed(const std::optional<std::string>& error) {
    hooks_.completed(false);
    hooks_.showMessage(Message::Fail, error);
    hooks_.closeOverlay();
    Continue();
}

void CloudSync::UploadFailed(Job job, const SavedGameData& snapshot, const std::string& error) {
    Log::Info("GAMESERVICES: Saved game uploaded failed.");
    // The merged progress stays here even though the cloud did not take it.
    if (job == Job::Synchronisation) {
        hooks_.showMessage(Message::ApplyingData, std::nullopt);
        SavedGameDataManager::WriteLocalData(snapshot);
    }
    uploadOwed_ = true;
    ++failedUploads_;
    hooks_.showMessage(Message::Fail, error);
    hooks_.closeOverlay();
    hooks_.completed(false);
    hooks_.uploadFailed(failedUploads_);
    Continue();
}

void CloudSync::Continue() {
    state_ = State::Idle;
    if (pendingSynchronisation_) {
        pendingSynchronisation_ = false;
        pendingUpload_ = false;
        Synchronize();
    } else if (pendingUpload_) {
        pendingUpload_ = false;
        Upload();
    }
}
