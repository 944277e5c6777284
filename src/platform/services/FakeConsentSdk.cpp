// The test-driven consent service.
#include "platform/services/FakeConsentSdk.h"

#include <thread>
#include <utility>

namespace velmora {

namespace {

// Each request is counted and its callback queued; nothing is answered until the test completes
// the step. CompleteUpdate and CompleteForm settle the status first, so a callback that reads
// Status() sees the new value, and then answer one callback through CompleteOldest. Updates have
// their own queue, while both kinds of form share one and are answered in the order they were
// requested.
bool CompleteOldest(std::vector<ConsentCallback>& pending, const std::optional<ConsentError>& error,
                    bool onAnotherThread) {
    if (pending.empty()) {
        return false;
    }
    // Moved out and erased before it runs, so a callback that makes a new request can append to
    // this same vector.
    ConsentCallback callback = std::move(pending.front());
    pending.erase(pending.begin());
    if (onAnotherThread) {
        // Capturing by reference holds because the join comes before the locals go.
        std::thread worker([&] { callback(error); });
        worker.join();
    } else {
        callback(error);
    }
    return true;
}

}  // namespace

void FakeConsentSdk::RequestConsentInfoUpdate(const ConsentRequestParameters& requestParameters,
                                              ConsentCallback onUpdated) {
    ++updateRequests;
    parameters.push_back(requestParameters);
    pendingUpdates_.push_back(std::move(onUpdated));
}

void FakeConsentSdk::LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) {
    ++formRequests;
    pendingForms_.push_back(std::move(onDismissed));
}

void FakeConsentSdk::ShowPrivacyOptionsForm(ConsentCallback onDismissed) {
    ++privacyFormRequests;
    pendingForms_.push_back(std::move(onDismissed));
}

bool FakeConsentSdk::CompleteUpdate(std::optional<ConsentError> error, bool onAnotherThread) {
    // A failed update leaves the status alone, and a successful one replaces only Unknown: consent
    // already Obtained stays.
    if (!error && status_ == ConsentStatus::Unknown) {
        status_ = ConsentStatus::Required;
    }
    return CompleteOldest(pendingUpdates_, error, onAnotherThread);
}

bool FakeConsentSdk::CompleteForm(std::optional<ConsentError> error, bool onAnotherThread) {
    if (!error) {
        status_ = ConsentStatus::Obtained;
    }
    return CompleteOldest(pendingForms_, error, onAnotherThread);
}

}  // namespace velmora
