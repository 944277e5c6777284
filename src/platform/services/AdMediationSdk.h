// The rewarded-advertisement mediation service: initialisation with the application key,
// regulation flags and meta-data, and rewarded-ad objects that load, show and report their
// outcome. Callbacks arrive on the main thread in the frame loop; the reward and the close of
// one shown ad may come in either order.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Event.h"

namespace velmora {

struct AdInfo {
    std::string adUnitIdentifier;
    std::string networkName;
};

struct AdError {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

struct SdkConfiguration {
    bool isSuccessfullyInitialized = false;
    std::string countryCode;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;

    virtual bool IsReady() const = 0;
    virtual void Load() = 0;
    virtual void Show() = 0;
    const std::string& AdUnitId() const { return adUnitId_; }

    Event<const AdInfo&> OnAdLoaded;
    Event<const AdError&> OnAdLoadFailed;
    Event<const AdInfo&, const AdError&> OnAdDisplayFailed;
    Event<const AdInfo&> OnAdHidden;
    Event<const AdInfo&, const AdReward&> OnAdReceivedReward;

protected:
    explicit RewardedAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

private:
    std::string adUnitId_;
};

class AdMediationSdk {
public:
    virtual ~AdMediationSdk() = default;

    virtual void SetIsAgeRestrictedUser(bool childDirected) = 0;
    virtual void SetMetaData(std::string_view key, std::string_view value) = 0;
    virtual void ValidateIntegration() = 0;
    virtual void Initialize(std::string_view appKey, std::optional<std::string> userId) = 0;
    virtual bool IsInitialized() const = 0;
    // Destroying the returned object destroys the ad.
    virtual std::unique_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) = 0;

    Event<const SdkConfiguration&> OnSdkInitialized;
    Event<const AdError&> OnSdkInitializationFailed;

    // The installed service, or a fallback that never fills an ad.
    static AdMediationSdk& Current();
};

}  // namespace velmora
