// What the cloud synchronisation's tests share: a game-services client that passes every call on
// to another one (a test overrides the calls it holds back or watches), a small catalogue of cars
// bought with cash, and the world a synchronisation runs in.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>  // std::move
#include <vector>

#include "garage/AllVehicles.h"
#include "persistence/GameServicesManager.h"
#include "platform/localization/LocalizationService.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Resources.h"
#include "platform/services/GameServicesClient.h"
#include "services/AnalyticsManager.h"

namespace velmora::testing {

class ForwardingGameServicesClient : public GameServicesClient {
public:
    explicit ForwardingGameServicesClient(GameServicesClient& inner) : inner_(inner) {
        forwardSucceeded_ =
            inner.OnUserLoginSucceeded.Subscribe([this] { OnUserLoginSucceeded.Raise(); });
        forwardFailed_ = inner.OnUserLoginFailed.Subscribe([this] { OnUserLoginFailed.Raise(); });
    }

    bool IsInitialized() const override { return inner_.IsInitialized(); }
    void Initialize() override { inner_.Initialize(); }
    std::string LocalUserName() const override { return inner_.LocalUserName(); }
    void SetLocalUserName(const std::string& name, DoneCallback onDone) override {
        inner_.SetLocalUserName(name, std::move(onDone));
    }
    void FetchAllSavedGames(FetchCallback onFetched) override {
        inner_.FetchAllSavedGames(std::move(onFetched));
    }
    void OpenWithManualConflictResolution(const std::string& name, OpenCallback onOpened) override {
        inner_.OpenWithManualConflictResolution(name, std::move(onOpened));
    }
    void ReadSavedGameData(const SavedGame& game, ReadCallback onRead) override {
        inner_.ReadSavedGameData(game, std::move(onRead));
    }
    void WriteSavedGameData(const SavedGame& game, const std::string& data,
                            const SavedGameMetadataUpdate& metadata,
                            WriteCallback onWritten) override {
        inner_.WriteSavedGameData(game, data, metadata, std::move(onWritten));
    }
    void CreateRecoveryCode(RecoveryCodeCallback onCreated) override {
        inner_.CreateRecoveryCode(std::move(onCreated));
    }
    void SignInWithRecoveryCode(const std::string& code) override {
        inner_.SignInWithRecoveryCode(code);
    }
    void IsRecoveryCodeUsable(const std::string& code,
                              RecoveryCodeStateCallback onAnswered) override {
        inner_.IsRecoveryCodeUsable(code, std::move(onAnswered));
    }

protected:
    GameServicesClient& inner_;

private:
    Event<>::Subscription forwardSucceeded_;
    Event<>::Subscription forwardFailed_;
};

// The vehicle catalogue of these ids, each bought with cash.
inline void RegisterCashCars(std::initializer_list<int> ids) {
    auto catalogue = std::make_shared<AllVehicles>();
    for (const int id : ids) {
        AllVehicles::AllVehiclesDatas car;
        car.vehicleID = id;
        car.priceType = AllVehicles::VehiclePriceType::MainCurrency;
        catalogue->Data.push_back(car);
    }
    Resources::Register<AllVehicles>(AllVehicles::RESOURCE_PATH, catalogue);
}

// The built content and the catalogues, no synchronisation finished yet, fresh analytics totals
// with their manager, and the cars 19, 3 and 7; `completions` records every end of a
// synchronisation or upload. Made in the current runtime.
class SyncWorld {
public:
    SyncWorld(const std::filesystem::path& builtContent,
              const std::filesystem::path& localisation) {
        Application::SetContentPath(builtContent);
        LocalizationService::Instance().Initialize(localisation);
        GameServicesManager::hasCompletedTasks = false;
        AnalyticsManager::drivenDistanceInMeters = 0.0F;
        AnalyticsManager::timeSpentOnGame = 0.0F;
        RegisterCashCars({19, 3, 7});
        GameObject::Create("AnalyticsManager").AddComponent<AnalyticsManager>();
        completions_ = GameServicesManager::OnGameServicesCompletedTasks.Subscribe(
            [this](bool successful) { completions.push_back(successful); });
    }
    ~SyncWorld() { GameServicesManager::hasCompletedTasks = false; }
    SyncWorld(const SyncWorld&) = delete;
    SyncWorld& operator=(const SyncWorld&) = delete;

    std::vector<bool> completions;

private:
    Event<bool>::Subscription completions_;
};

}  // namespace velmora::testing
