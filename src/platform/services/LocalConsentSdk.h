// The consent service the game ships with: a full-screen consent form of our own (personalised
// ads, analytics), shown on first run and remembered in a small file of the data folder, with the
// same form re-opened as the privacy options. As on devices, every callback arrives on another
// thread: the service's worker delivers them, the information update after a short simulated
// network delay. The form itself is built and answered on the main thread.
//
// Delays are measured on the frame loop's unscaled clock when a runtime is alive at construction
// (so the headless host's fast frames see the same order of events as a device), otherwise on
// the steady clock. On the frame clock the worker delivers only at frame boundaries: each frame
// releases the work asked for before it and waits until the worker has delivered what is due,
// so a callback lands in the same frame however busy the machine is.
#pragma once

#include <filesystem>
#include <memory>  // std::shared_ptr
#include <optional>
#include <string>
#include <string_view>
#include <thread>  // std::thread

#include "platform/runtime/Runtime.h"  // FrameHookToken
#include "platform/services/ConsentSdk.h"

namespace velmora {

namespace detail {
struct ConsentCore;
}  // namespace detail

// What the player agreed to.
struct ConsentChoice {
    bool personalisedAds = false;
    bool analytics = false;
    bool operator==(const ConsentChoice&) const = default;
};

// A fault injected into the consent information update, for tests and for trying the boot's
// watchdog by hand.
struct ConsentFault {
    enum class Mode { None, NeverCallBack, CallBackWithError, CallBackLate };

    Mode mode = Mode::None;
    // With CallBackLate: the delay of the update's callback instead of the usual one.
    double lateSeconds = 0.0;

    // Reads a command-line value: "none", "never", "error" or "late:SECONDS" (for example
    // "late:12"). Returns nothing and says why in `error` when the text is none of these.
    static std::optional<ConsentFault> Parse(std::string_view text, std::string& error);
    // The fault as Parse reads it back, for the log.
    std::string Describe() const;
    bool operator==(const ConsentFault&) const = default;
};

struct LocalConsentSettings {
    ConsentFault fault;
    // The simulated network round trip of the information update.
    double updateDelaySeconds = 0.4;
    // Where the choice is kept; empty means Application::persistentDataPath().
    std::filesystem::path folder;
};

class LocalConsentSdk final : public ConsentSdk {
public:
    static constexpr const char* FILE_NAME = "consent.txt";
    // The form's canvas, above every screen, popup and loading view.
    static constexpr const char* FORM_OBJECT_NAME = "ConsentForm";
    static constexpr int FORM_SORTING_ORDER = 32766;
    // Error codes of the callbacks.
    static constexpr int ERROR_UPDATE_FAILED = 1;
    static constexpr int ERROR_FORM_CLOSED = 2;
    static constexpr int ERROR_NO_RUNTIME = 3;

    explicit LocalConsentSdk(LocalConsentSettings settings = {});
    // Stops and joins the worker; callbacks still pending are dropped, never called.
    ~LocalConsentSdk() override;
    LocalConsentSdk(const LocalConsentSdk&) = delete;
    LocalConsentSdk& operator=(const LocalConsentSdk&) = delete;

    // Any thread. Each calls back once, on the worker thread.
    void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                  ConsentCallback onUpdated) override;
    // Calls back at once when a choice is stored; otherwise opens the form in the next frame and
    // calls back when it is answered. Requests while the form is open are answered with it.
    void LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) override;
    // Opens the form with the stored choice set on its switches.
    void ShowPrivacyOptionsForm(ConsentCallback onDismissed) override;
    bool IsPrivacyOptionsRequired() const override;
    ConsentStatus Status() const override;

    // The stored choice; empty until the player has answered (or when the file was unreadable).
    std::optional<ConsentChoice> choice() const;
    const std::filesystem::path& filePath() const { return filePath_; }

    // Blocks until every callback due by the service's clock has been delivered. For tests; never
    // call it from a callback.
    void WaitUntilIdle() const;

private:
    std::shared_ptr<detail::ConsentCore> core_;
    std::filesystem::path filePath_;
    std::thread worker_;
    FrameHookToken clockHook_;
};

}  // namespace velmora
