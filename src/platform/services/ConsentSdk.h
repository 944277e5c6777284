// The user-consent service: gathers the player's choice on personalised ads and analytics
// once, remembers it, and re-opens it on request. Its callbacks may arrive on any thread, as
// they do on devices; callers only set flags in them.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace velmora {

struct ConsentError {
    int code = 0;
    std::string message;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };

// Called once when a step is over, with an error when it failed.
using ConsentCallback = std::function<void(const std::optional<ConsentError>& error)>;

class ConsentSdk {
public:
    virtual ~ConsentSdk() = default;

    virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                          ConsentCallback onUpdated) = 0;
    // Shows the form when the player has not answered yet; calls back when it is dismissed,
    // at once when no form is needed, or with an error.
    virtual void LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) = 0;
    virtual void ShowPrivacyOptionsForm(ConsentCallback onDismissed) = 0;
    // True once the player has given an answer that the privacy options can change.
    virtual bool IsPrivacyOptionsRequired() const = 0;
    virtual ConsentStatus Status() const = 0;

    // The installed service, or a fallback that answers every step at once with no form.
    static ConsentSdk& Current();
};

}  // namespace velmora
