// The game-services client the game ships with: the HTTP API of velmora-server (a deployed one,
// or the one the game embeds on loopback). Sign-in sends the device's token, kept sealed in the
// preference store; the first sign-in of a device makes its account and stores the token it is
// given. Requests go one at a time from a worker thread, with timeouts and retries (see
// HttpRequestQueue); callbacks and the login events arrive on the main thread at frame
// boundaries. A server that cannot be reached reads as a failed sign-in once the retries are
// spent, never as a hang.
#pragma once

#include <memory>  // std::unique_ptr
#include <optional>
#include <string>

#include "platform/services/GameServicesClient.h"

namespace velmora {

namespace detail {
class HttpRequestQueue;
struct HttpReply;
}  // namespace detail

struct HttpGameServicesSettings {
    // "http://host:port"; a bare "host:port" is read as http.
    std::string serverUrl = "http://127.0.0.1:8750";
    double connectTimeoutSeconds = 2.0;
    double readTimeoutSeconds = 5.0;
    int maxAttempts = 3;
    double firstRetryDelaySeconds = 0.5;
    double retryDelayFactor = 2.0;
    // Frame boundaries wait for the answers that are due, so a headless run is the same every time.
    bool lockstep = false;
    // Signs the first sign-in of the run in with this recovery code instead of the device's
    // token: the install joins that account.
    std::optional<std::string> recoveryCode;
};

class HttpGameServicesClient final : public GameServicesClient {
public:
    // The preference key of the device's token.
    static constexpr const char* TOKEN_KEY = "GAMESERVICES_DEVICE_TOKEN";

    explicit HttpGameServicesClient(HttpGameServicesSettings settings);
    ~HttpGameServicesClient() override;
    HttpGameServicesClient(const HttpGameServicesClient&) = delete;
    HttpGameServicesClient& operator=(const HttpGameServicesClient&) = delete;

    bool IsInitialized() const override { return state_ == State::SignedIn; }
    // A sign-in already under way is not started again.
    void Initialize() override;

    std::string LocalUserName() const override;
    void SetLocalUserName(const std::string& name, DoneCallback onDone) override;
    void FetchAllSavedGames(FetchCallback onFetched) override;
    void OpenWithManualConflictResolution(const std::string& name, OpenCallback onOpened) override;
    void ReadSavedGameData(const SavedGame& game, ReadCallback onRead) override;
    void WriteSavedGameData(const SavedGame& game, const std::string& data,
                            const SavedGameMetadataUpdate& metadata,
                            WriteCallback onWritten) override;
    void CreateRecoveryCode(RecoveryCodeCallback onCreated) override;
    // Also while signed in to another account: the device then moves to the code's one.
    void SignInWithRecoveryCode(const std::string& code) override;
    void IsRecoveryCodeUsable(const std::string& code,
                              RecoveryCodeStateCallback onAnswered) override;

    // The signed-in player's id on the server; empty when signed out.
    const std::string& playerId() const { return playerId_; }
    const std::string& serverUrl() const { return serverUrl_; }

    // Blocks until no request is due or running. For tests; never call it from a callback.
    void WaitUntilIdle() const;
    // Main thread, for tests and tools without a frame loop: runs the callbacks of the answers
    // that have come.
    void DeliverCompleted();

    // The server URL of an option value: "host:port" gets "http://".
    static std::string NormaliseUrl(const std::string& address);

private:
    enum class State { SignedOut, SigningIn, SignedIn };

    void SendSignIn(const std::optional<std::string>& token);
    void OnSignedIn(const detail::HttpReply& reply, const std::optional<std::string>& sentToken);
    void OnRecovered(const detail::HttpReply& reply);

    std::string serverUrl_;
    std::unique_ptr<detail::HttpRequestQueue> queue_;
    State state_ = State::SignedOut;
    std::string playerId_;
    std::string userName_;
    std::optional<std::string> recoveryCode_;
};

}  // namespace velmora
