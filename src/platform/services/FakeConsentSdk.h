// A consent service that tests drive: it holds every callback until the test completes the
// step, optionally from another thread, as the real form's worker does.
#pragma once

#include <optional>
#include <vector>

#include "platform/services/ConsentSdk.h"

namespace velmora {

class FakeConsentSdk final : public ConsentSdk {
public:
    void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                  ConsentCallback onUpdated) override;
    void LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) override;
    void ShowPrivacyOptionsForm(ConsentCallback onDismissed) override;
    bool IsPrivacyOptionsRequired() const override { return status_ == ConsentStatus::Obtained; }
    ConsentStatus Status() const override { return status_; }

    // Completes the oldest pending step of each kind; false when none is pending. With
    // `onAnotherThread` the callback runs on a new thread and the call waits for it.
    bool CompleteUpdate(std::optional<ConsentError> error = std::nullopt,
                        bool onAnotherThread = false);
    bool CompleteForm(std::optional<ConsentError> error = std::nullopt,
                      bool onAnotherThread = false);

    int updateRequests = 0;
    int formRequests = 0;
    int privacyFormRequests = 0;
    std::vector<ConsentRequestParameters> parameters;

private:
    ConsentStatus status_ = ConsentStatus::Unknown;
    std::vector<ConsentCallback> pendingUpdates_;
    std::vector<ConsentCallback> pendingForms_;
};

}  // namespace velmora
