// The services reached when none is installed: a build or a test without that service still
// runs, with the service's plainest behaviour.
#include <atomic>
#include <memory>
#include <string>

#include "platform/runtime/Log.h"
#include "platform/services/AdMediationSdk.h"
#include "platform/services/AnalyticsSdk.h"
#include "platform/services/Clipboard.h"
#include "platform/services/ConsentSdk.h"
#include "platform/services/GameServicesClient.h"
#include "platform/services/ServiceSlot.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/UrlOpener.h"
#include "platform/services/WebClient.h"

namespace velmora {

namespace {

class ImmediateConsent final : public ConsentSdk {
public:
    void RequestConsentInfoUpdate(const ConsentRequestParameters&,
                                  ConsentCallback onUpdated) override {
        onUpdated(std::nullopt);
    }
    void LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) override {
        onDismissed(std::nullopt);
    }
    void ShowPrivacyOptionsForm(ConsentCallback onDismissed) override { onDismissed(std::nullopt); }
    bool IsPrivacyOptionsRequired() const override { return false; }
    ConsentStatus Status() const override { return ConsentStatus::NotRequired; }
};

class NoFillRewardedAd final : public RewardedAd {
public:
    explicit NoFillRewardedAd(std::string adUnitId) : RewardedAd(std::move(adUnitId)) {}
    bool IsReady() const override { return false; }
    // The failure is raised before Load returns, so a listener that loads again straight away
    // would recurse without end.
    void Load() override { OnAdLoadFailed.Raise(AdError{204, "no ad network in this build"}); }
    void Show() override {}
};

class NoAdNetwork final : public AdMediationSdk {
public:
    void SetIsAgeRestrictedUser(bool) override {}
    void SetMetaData(std::string_view, std::string_view) override {}
    void ValidateIntegration() override {}
    void Initialize(std::string_view, std::optional<std::string>) override {
        // Each call reports the failure again, and IsInitialized stays false throughout.
        OnSdkInitializationFailed.Raise(AdError{-1, "no ad network in this build"});
    }
    bool IsInitialized() const override { return false; }
    // The ad is a real object, not null, so callers take their usual path and learn of the missing
    // network from the load failure.
    std::unique_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId) override {
        return std::make_unique<NoFillRewardedAd>(std::string(adUnitId));
    }
};

class DroppingAnalytics final : public AnalyticsSdk {
public:
    void LogEvent(std::string_view, std::vector<AnalyticsParameter>) override {}
};

class NoGameServices final : public GameServicesClient {
public:
    bool IsInitialized() const override { return false; }
    // Both the boot and the game manager initialise the client: one warning says it all.
    void Initialize() override {
        // exchange returns the previous value: false on the first call, which logs, and true on
        // later ones, even when two threads call together.
        if (!warned_.exchange(true)) {
            Log::Warning("GAMESERVICES: no game services in this build; staying signed out");
        }
    }

private:
    std::atomic<bool> warned_ = false;
};

// A headless run or a test opens nothing outside the game; the log shows what would have opened.
class LoggingUrlOpener final : public UrlOpener {
public:
    bool OpenURL(std::string_view url) override {
        Log::Info("UrlOpener | OpenURL | no system opener in this run: " + std::string(url));
        return false;
    }
};

// Without a system share sheet nothing leaves the game; the log shows what would have.
class LoggingShareSheet final : public ShareSheet {
public:
    ShareResult Share(const ShareRequest& request) override {
        Log::Info("ShareSheet | Share | no system share sheet in this run: \"" + request.subject +
                  "\" " + request.text);
        return ShareResult::NotShared;
    }
};

// Without a web client every request fails as an unreachable server would.
class NoWebClient final : public WebClient {
public:
    std::shared_ptr<const WebRequest> Get(std::string_view) override {
        auto request = std::make_shared<WebRequest>();
        request->result = WebRequest::Result::ConnectionError;
        request->error = "no web client in this run";
        return request;
    }
};

}  // namespace

UrlOpener& UrlOpener::Current() {
    static LoggingUrlOpener fallback;
    UrlOpener* installed = ServiceSlot<UrlOpener>::Installed();
    return installed ? *installed : fallback;
}

Clipboard& Clipboard::Current() {
    static MemoryClipboard fallback;
    Clipboard* installed = ServiceSlot<Clipboard>::Installed();
    return installed ? *installed : fallback;
}

ShareSheet& ShareSheet::Current() {
    static LoggingShareSheet fallback;
    ShareSheet* installed = ServiceSlot<ShareSheet>::Installed();
    return installed ? *installed : fallback;
}

WebClient& WebClient::Current() {
    static NoWebClient fallback;
    WebClient* installed = ServiceSlot<WebClient>::Installed();
    return installed ? *installed : fallback;
}

ConsentSdk& ConsentSdk::Current() {
    // Built on the first call and kept until the program exits, so a reference to the fallback
    // stays valid and its once-only warning holds for the whole run.
    static ImmediateConsent fallback;
    // Looked up on each call, so a service installed later is picked up by the next Current(); a
    // reference obtained earlier still names the old one.
    ConsentSdk* installed = ServiceSlot<ConsentSdk>::Installed();
    return installed ? *installed : fallback;
}

AdMediationSdk& AdMediationSdk::Current() {
    static NoAdNetwork fallback;
    AdMediationSdk* installed = ServiceSlot<AdMediationSdk>::Installed();
    return installed ? *installed : fallback;
}

AnalyticsSdk& AnalyticsSdk::Current() {
    static DroppingAnalytics fallback;
    AnalyticsSdk* installed = ServiceSlot<AnalyticsSdk>::Installed();
    return installed ? *installed : fallback;
}

void GameServicesClient::SetLocalUserName(const std::string&, DoneCallback onDone) {
    onDone(NOT_AVAILABLE);
}

void GameServicesClient::FetchAllSavedGames(FetchCallback onFetched) {
    onFetched({}, NOT_AVAILABLE);
}

void GameServicesClient::OpenWithManualConflictResolution(const std::string& name,
                                                          OpenCallback onOpened) {
    onOpened(SavedGame::Named(name), NOT_AVAILABLE);
}

void GameServicesClient::ReadSavedGameData(const SavedGame& game, ReadCallback onRead) {
    onRead(game, {}, NOT_AVAILABLE);
}

void GameServicesClient::WriteSavedGameData(const SavedGame& game, const std::string&,
                                            const SavedGameMetadataUpdate&,
                                            WriteCallback onWritten) {
    onWritten(game, NOT_AVAILABLE, std::nullopt);
}

void GameServicesClient::CreateRecoveryCode(RecoveryCodeCallback onCreated) {
    onCreated({}, NOT_AVAILABLE);
}

void GameServicesClient::IsRecoveryCodeUsable(const std::string&,
                                              RecoveryCodeStateCallback onAnswered) {
    onAnswered(false, NOT_AVAILABLE);
}

void GameServicesClient::SignInWithRecoveryCode(const std::string&) {
    OnUserLoginFailed.Raise();
}

GameServicesClient& GameServicesClient::Current() {
    static NoGameServices fallback;
    GameServicesClient* installed = ServiceSlot<GameServicesClient>::Installed();
    return installed ? *installed : fallback;
}

}  // namespace velmora
