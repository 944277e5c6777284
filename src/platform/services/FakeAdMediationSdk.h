// An ad mediation service that tests drive: it records the regulation flags, meta-data and
// initialisations, and lets the test report every callback of the SDK and of its ads.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/AdMediationSdk.h"

namespace velmora {

class FakeRewardedAd final : public RewardedAd {
public:
    explicit FakeRewardedAd(std::string adUnitId, std::shared_ptr<FakeRewardedAd*> slot = {})
        : RewardedAd(std::move(adUnitId)), slot_(std::move(slot)) {}
    ~FakeRewardedAd() override;

    bool IsReady() const override { return ready; }
    void Load() override { ++loadRequests; }
    void Show() override {
        ++showRequests;
        ready = false;
    }

    // The SDK's reports, raised as the SDK would raise them.
    void ReportLoaded();
    void ReportLoadFailed(const std::string& message = "no fill");
    void ReportDisplayFailed(const std::string& message = "display failed");
    void ReportRewarded();
    void ReportClosed();

    bool ready = false;
    int loadRequests = 0;
    int showRequests = 0;

private:
    std::shared_ptr<FakeRewardedAd*> slot_;  // the service's pointer to its latest ad
};

class FakeAdMediationSdk final : public AdMediationSdk {
public:
    void SetIsAgeRestrictedUser(bool childDirected) override {
        this->childDirected = childDirected;
    }
    void SetMetaData(std::string_view key, std::string_view value) override {
        metaData[std::string(key)] = std::string(value);
    }
    void ValidateIntegration() override { ++validations; }
    void Initialize(std::string_view appKey, std::optional<std::string> userId) override;
    bool IsInitialized() const override { return initialized_; }
    std::unique_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) override;

    void ReportInitialized();
    void ReportInitializationFailed(const std::string& message = "network error");

    // The ad most recently created and still alive, or null.
    FakeRewardedAd* LastAd() const;

    std::optional<bool> childDirected;
    std::map<std::string, std::string> metaData;
    std::vector<std::string> initializations;  // the application keys, in call order
    int validations = 0;
    int adsCreated = 0;

private:
    bool initialized_ = false;
    std::shared_ptr<FakeRewardedAd*> lastAd_ = std::make_shared<FakeRewardedAd*>(nullptr);
};

}  // namespace velmora
