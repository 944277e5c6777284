// The local ad network: the rewarded-advertisement service the game ships with. It initialises
// with the application key, records the regulation flags and meta-data, and makes rewarded ads
// that load after a short delay (filled at the configured rate), show the full-screen house ad of
// RewardedAdView and report loaded, load failed, display failed, rewarded and closed in the
// configured order. Every callback is delivered in the frame loop, never inside the call that
// caused it; delays run on unscaled time, so a paused game still gets its ads.
#pragma once

#include <cstddef>  // std::size_t
#include <map>
#include <memory>  // std::shared_ptr, std::unique_ptr
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Math.h"  // Color
#include "platform/services/AdMediationSdk.h"

namespace velmora {

namespace detail {
struct LocalAdNetworkState;
}  // namespace detail

struct LocalAdNetworkSettingsResult;

struct LocalAdNetworkSettings {
    // What a shown ad reports when the player closes it after the countdown.
    enum class EndOrder { RewardThenClose, CloseThenReward, CloseOnly };

    // Share of loads that get an ad, 0..1 (drawn from velmora::Random).
    float fillRate = 1.0F;
    double loadDelaySeconds = 1.5;
    double initDelaySeconds = 0.5;
    bool failInitialization = false;
    bool failDisplay = false;
    EndOrder endOrder = EndOrder::RewardThenClose;
    // With CloseThenReward: how long after the close the reward arrives.
    double lateRewardSeconds = 0.0;
    // How long the house ad runs before closing it earns the reward.
    double countdownSeconds = 5.0;
    // From when the player may close the ad early, without a reward.
    double skipAfterSeconds = 2.0;
    // The catalogue car the house ad shows, and its paint.
    std::string featuredCarName = "Zenith";
    Color featuredCarPaint{0.8F, 0.8F, 0.82F, 1.0F};

    // Reads a command-line value: comma-separated entries over the defaults, each "name=value"
    // or a bare flag: fill=0..1, load=s, init=s, init-fail, display-fail,
    // order=reward-first|close-first|close-only, late=s (implies close-first), countdown=s, skip=s.
    // For example "fill=0.5,order=close-first,late=4". An empty text gives the defaults.
    static LocalAdNetworkSettingsResult Parse(std::string_view text);
    // The settings as Parse reads them back, for the log.
    std::string Describe() const;
};

struct LocalAdNetworkSettingsResult {
    std::optional<LocalAdNetworkSettings> settings;
    // Empty on success; otherwise names the entry that failed and why.
    std::string error;
    explicit operator bool() const { return settings.has_value(); }
};

class LocalAdNetwork final : public AdMediationSdk {
public:
    // Application keys are this many lowercase letters and digits.
    static constexpr std::size_t APP_KEY_LENGTH = 9;
    // Ad unit ids are this many lowercase letters and digits.
    static constexpr std::size_t AD_UNIT_ID_LENGTH = 16;
    // Error codes as a mediation service reports them.
    static constexpr int ERROR_NO_FILL = 204;
    static constexpr int ERROR_INVALID_CONFIGURATION = -5;
    static constexpr int ERROR_NOT_INITIALIZED = -4;
    static constexpr int ERROR_INITIALIZATION = -1;
    static constexpr int ERROR_AD_NOT_READY = -24;
    static constexpr int ERROR_DISPLAY = -23;
    static constexpr const char* NETWORK_NAME = "Velmora house ads";

    explicit LocalAdNetwork(LocalAdNetworkSettings settings = {});
    ~LocalAdNetwork() override;
    LocalAdNetwork(const LocalAdNetwork&) = delete;
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

    void SetIsAgeRestrictedUser(bool childDirected) override;
    void SetMetaData(std::string_view key, std::string_view value) override;
    void ValidateIntegration() override;
    // Checks the key and calls back after the init delay: OnSdkInitialized, or
    // OnSdkInitializationFailed for a malformed key or the configured failure. A call while one
    // is pending is ignored (the pending callback answers every listener).
    void Initialize(std::string_view appKey, std::optional<std::string> userId) override;
    bool IsInitialized() const override;
    std::unique_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) override;

    const LocalAdNetworkSettings& settings() const;
    // Applies to loads and shows requested from now on.
    void SetSettings(LocalAdNetworkSettings settings);

    // What the game passed in, as recorded.
    const std::string& appKey() const { return appKey_; }
    const std::optional<std::string>& userId() const { return userId_; }
    std::optional<bool> isAgeRestrictedUser() const { return ageRestricted_; }
    const std::map<std::string, std::string, std::less<>>& metaData() const { return metaData_; }
    std::optional<std::string> MetaData(std::string_view key) const;
    bool integrationValidated() const { return validated_; }
    // One line: key, child-directed flag and meta-data, as the initialisation logs it.
    std::string DescribeRegulations() const;

    // A valid application key or ad unit id: `length` lowercase ASCII letters and digits.
    static bool IsWellFormedId(std::string_view id, std::size_t length);

private:
    void FinishInitialization();

    // Shared with the ads, which may outlive the network.
    std::shared_ptr<detail::LocalAdNetworkState> state_;
    // What the network's own queued callbacks check before they run.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::string appKey_;
    std::optional<std::string> userId_;
    std::optional<bool> ageRestricted_;
    std::map<std::string, std::string, std::less<>> metaData_;
    bool validated_ = false;
    bool initializing_ = false;
};

}  // namespace velmora
