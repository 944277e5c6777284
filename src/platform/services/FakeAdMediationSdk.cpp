// The test-driven ad mediation service.
#include "platform/services/FakeAdMediationSdk.h"

namespace velmora {

FakeRewardedAd::~FakeRewardedAd() {
    // Cleared only while it still names this ad: if A and then B were created, destroying A leaves
    // B as the last ad.
    if (slot_ && *slot_ == this) {
        *slot_ = nullptr;
    }
}

void FakeRewardedAd::ReportLoaded() {
    // Set before the event, so handlers already see the new value.
    ready = true;
    OnAdLoaded.Raise(AdInfo{AdUnitId(), "fake"});
}

void FakeRewardedAd::ReportLoadFailed(const std::string& message) {
    ready = false;
    OnAdLoadFailed.Raise(AdError{204, message});
}

void FakeRewardedAd::ReportDisplayFailed(const std::string& message) {
    OnAdDisplayFailed.Raise(AdInfo{AdUnitId(), "fake"}, AdError{-1, message});
}

void FakeRewardedAd::ReportRewarded() {
    OnAdReceivedReward.Raise(AdInfo{AdUnitId(), "fake"}, AdReward{"reward", 1});
}

void FakeRewardedAd::ReportClosed() {
    OnAdHidden.Raise(AdInfo{AdUnitId(), "fake"});
}

// Only records the key; the user id is dropped. No event is raised until ReportInitialized or
// ReportInitializationFailed is called.
void FakeAdMediationSdk::Initialize(std::string_view appKey, std::optional<std::string>) {
    initializations.emplace_back(appKey);
}

void FakeAdMediationSdk::ReportInitialized() {
    initialized_ = true;
    OnSdkInitialized.Raise(SdkConfiguration{true, "ZZ"});
}

void FakeAdMediationSdk::ReportInitializationFailed(const std::string& message) {
    OnSdkInitializationFailed.Raise(AdError{-1009, message});
}

std::unique_ptr<RewardedAd> FakeAdMediationSdk::CreateRewardedAd(std::string_view adUnitId) {
    ++adsCreated;
    // The caller owns the ad; the service keeps a plain pointer in the slot it shares with it.
    auto ad = std::make_unique<FakeRewardedAd>(std::string(adUnitId), lastAd_);
    *lastAd_ = ad.get();
    return ad;
}

FakeRewardedAd* FakeAdMediationSdk::LastAd() const {
    // Null once the newest ad is destroyed, even if older ones remain.
    return *lastAd_;
}

}  // namespace velmora
