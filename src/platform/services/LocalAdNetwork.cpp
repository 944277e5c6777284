// The local ad network and its rewarded ads. All callbacks go through one queue drained in the
// Input phase of each frame, ordered by their due time on the unscaled clock and then by when
// they were queued; a callback queued while the queue drains waits for the next frame, so no
// callback ever runs inside the call (or the callback) that queued it.
//
// Sections: the callback queue, the shared state, the rewarded ad, the network.
#include "platform/services/LocalAdNetwork.h"

#include <algorithm>   // std::stable_sort, std::all_of, std::max
#include <cstdint>     // std::uint64_t
#include <exception>   // std::exception
#include <functional>  // std::function
#include <utility>     // std::move
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Time.h"
#include "platform/services/RewardedAdView.h"

namespace velmora {

namespace detail {

// --- The callback queue ---

class AdCallbackQueue : public std::enable_shared_from_this<AdCallbackQueue> {
public:
    // Runs `callback` in the first frame at least `delaySeconds` of unscaled time from now, unless
    // `owner` has gone by then.
    void Schedule(double delaySeconds, std::weak_ptr<const void> owner,
                  std::function<void()> callback) {
        entries_.push_back(Entry{Time::unscaledTime() + std::max(0.0, delaySeconds),
                                 nextSequence_++, std::move(owner), std::move(callback)});
        // A new runtime (another test, a restarted game) gets the hook again.
        if (!hook_.active()) {
            hook_ = Runtime::AddFrameHook(FramePhase::Input, [this] { Drain(); });
        }
    }

private:
    // Due times are met within this tolerance, so sums of frame times never cost a frame.
    static constexpr double TOLERANCE = 1e-6;

    struct Entry {
        double due = 0.0;
        std::uint64_t sequence = 0;
        std::weak_ptr<const void> owner;
        std::function<void()> callback;
    };

    void Drain() {
        // A callback may drop the last owner of the queue (the ad destroyed in its own callback).
        const auto keepAlive = shared_from_this();
        const std::uint64_t queuedBefore = nextSequence_;
        const double now = Time::unscaledTime();
        std::vector<Entry> due;
        std::vector<Entry> later;
        for (Entry& entry : entries_) {
            (entry.sequence < queuedBefore && entry.due <= now + TOLERANCE ? due : later)
                .push_back(std::move(entry));
        }
        entries_ = std::move(later);
        std::stable_sort(due.begin(), due.end(),
                         [](const Entry& a, const Entry& b) { return a.due < b.due; });
        for (Entry& entry : due) {
            if (entry.owner.expired()) {
                continue;
            }
            try {
                entry.callback();
            } catch (const std::exception& error) {
                Log::Error(std::string("LocalAdNetwork | Callback | a listener failed: ") +
                           error.what());
            }
        }
        if (entries_.empty()) {
            hook_.Remove();
        }
    }

    std::vector<Entry> entries_;
    std::uint64_t nextSequence_ = 0;
    FrameHookToken hook_;
};

// --- The shared state ---

struct LocalAdNetworkState {
    LocalAdNetworkSettings settings;
    bool initialized = false;
    std::shared_ptr<AdCallbackQueue> queue = std::make_shared<AdCallbackQueue>();
};

}  // namespace detail

namespace {

// --- The rewarded ad ---

class LocalRewardedAd final : public RewardedAd {
public:
    LocalRewardedAd(std::string adUnitId, std::shared_ptr<detail::LocalAdNetworkState> network)
        : RewardedAd(std::move(adUnitId)), network_(std::move(network)) {}

    ~LocalRewardedAd() override {
        if (view_) {
            view_->Abandon();
        }
    }

    bool IsReady() const override { return state_ == State::Ready; }

    void Load() override {
        if (state_ == State::Loading) {
            Log::Warning("LocalAdNetwork | Load | a load of " + AdUnitId() +
                         " is already under way");
            return;
        }
        if (state_ == State::Showing) {
            Log::Warning("LocalAdNetwork | Load | " + AdUnitId() +
                         " is showing; load it again after the close");
            return;
        }
        if (state_ == State::Ready) {
            Later(0.0, [this] { OnAdLoaded.Raise(Info()); });
            return;
        }
        if (!network_->initialized) {
            FailLoad(LocalAdNetwork::ERROR_NOT_INITIALIZED, "the ad network is not initialised");
            return;
        }
        if (!LocalAdNetwork::IsWellFormedId(AdUnitId(), LocalAdNetwork::AD_UNIT_ID_LENGTH)) {
            FailLoad(
                LocalAdNetwork::ERROR_INVALID_CONFIGURATION,
                "the ad unit id \"" + AdUnitId() + "\" is not 16 lowercase letters and digits");
            return;
        }
        state_ = State::Loading;
        Later(network_->settings.loadDelaySeconds, [this] { FinishLoad(); });
    }

    void Show() override {
        const LocalAdNetworkSettings& settings = network_->settings;
        if (state_ != State::Ready) {
            const std::string why =
                state_ == State::Showing ? "an ad is already showing" : "no ad is loaded";
            Later(0.0, [this, why] {
                OnAdDisplayFailed.Raise(Info(), AdError{LocalAdNetwork::ERROR_AD_NOT_READY, why});
            });
            return;
        }
        if (settings.failDisplay) {
            // The ad is used up by the failed attempt, as on devices.
            state_ = State::Idle;
            Later(0.0, [this] {
                OnAdDisplayFailed.Raise(Info(), AdError{LocalAdNetwork::ERROR_DISPLAY,
                                                        "the ad could not be displayed"});
            });
            return;
        }
        state_ = State::Showing;
        RewardedAdView::Options options;
        options.countdownSeconds = settings.countdownSeconds;
        options.skipAfterSeconds = settings.skipAfterSeconds;
        options.carName = settings.featuredCarName;
        options.carPaint = settings.featuredCarPaint;
        const std::weak_ptr<const void> alive = alive_;
        view_ = &RewardedAdView::Open(options, [this, alive](bool rewardEarned) {
            if (!alive.expired()) {
                Ended(rewardEarned);
            }
        });
        Log::Info("LocalAdNetwork | Show | showing " + AdUnitId());
    }

private:
    enum class State { Idle, Loading, Ready, Showing };

    AdInfo Info() const { return AdInfo{AdUnitId(), LocalAdNetwork::NETWORK_NAME}; }

    void Later(double delaySeconds, std::function<void()> callback) {
        network_->queue->Schedule(delaySeconds, alive_, std::move(callback));
    }

    void FailLoad(int code, std::string message) {
        Log::Warning("LocalAdNetwork | Load | " + message);
        Later(0.0, [this, code, message = std::move(message)] {
            OnAdLoadFailed.Raise(AdError{code, message});
        });
    }

    void FinishLoad() {
        const float fill = network_->settings.fillRate;
        // The ends of the range are certain, so a test of them draws nothing.
        const bool filled = fill >= 1.0F || (fill > 0.0F && Random::value() < fill);
        if (filled) {
            state_ = State::Ready;
            OnAdLoaded.Raise(Info());
        } else {
            state_ = State::Idle;
            OnAdLoadFailed.Raise(AdError{LocalAdNetwork::ERROR_NO_FILL, "no fill"});
        }
    }

    // The player closed the view: report reward and close in the configured order.
    void Ended(bool countdownDone) {
        view_.Reset();
        state_ = State::Idle;
        const LocalAdNetworkSettings& settings = network_->settings;
        const auto reward = [this] { OnAdReceivedReward.Raise(Info(), AdReward{"reward", 1}); };
        const auto close = [this] { OnAdHidden.Raise(Info()); };
        if (!countdownDone || settings.endOrder == LocalAdNetworkSettings::EndOrder::CloseOnly) {
            Later(0.0, close);
        } else if (settings.endOrder == LocalAdNetworkSettings::EndOrder::RewardThenClose) {
            Later(0.0, reward);
            Later(0.0, close);
        } else {
            // The late reward is timed from the close the listeners saw; it is queued before the
            // close is raised, since a listener may destroy this ad.
            Later(0.0, [this, reward, late = settings.lateRewardSeconds] {
                Later(late, reward);
                OnAdHidden.Raise(Info());
            });
        }
    }

    std::shared_ptr<detail::LocalAdNetworkState> network_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    State state_ = State::Idle;
    Ref<RewardedAdView> view_;
};

}  // namespace

// --- The network ---

LocalAdNetwork::LocalAdNetwork(LocalAdNetworkSettings settings)
    : state_(std::make_shared<detail::LocalAdNetworkState>()) {
    state_->settings = std::move(settings);
}

LocalAdNetwork::~LocalAdNetwork() = default;

bool LocalAdNetwork::IsInitialized() const {
    return state_->initialized;
}

const LocalAdNetworkSettings& LocalAdNetwork::settings() const {
    return state_->settings;
}

void LocalAdNetwork::SetSettings(LocalAdNetworkSettings settings) {
    state_->settings = std::move(settings);
}

bool LocalAdNetwork::IsWellFormedId(std::string_view id, std::size_t length) {
    return id.size() == length && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

void LocalAdNetwork::SetIsAgeRestrictedUser(bool childDirected) {
    ageRestricted_ = childDirected;
}

void LocalAdNetwork::SetMetaData(std::string_view key, std::string_view value) {
    metaData_[std::string(key)] = std::string(value);
}

std::optional<std::string> LocalAdNetwork::MetaData(std::string_view key) const {
    const auto found = metaData_.find(key);
    return found != metaData_.end() ? std::optional<std::string>(found->second) : std::nullopt;
}

std::string LocalAdNetwork::DescribeRegulations() const {
    std::string line =
        "key " + (appKey_.empty() ? std::string("(none)") : appKey_) + ", age-restricted user " +
        (ageRestricted_ ? (*ageRestricted_ ? "on" : "off") : "not set") + ", meta-data";
    if (metaData_.empty()) {
        line += " none";
    }
    bool first = true;
    for (const auto& [key, value] : metaData_) {
        line += (first ? " " : ", ") + key + "=" + value;
        first = false;
    }
    return line;
}

void LocalAdNetwork::ValidateIntegration() {
    validated_ = true;
    const bool keyOk = IsWellFormedId(appKey_, APP_KEY_LENGTH);
    Log::Info(std::string("LocalAdNetwork | ValidateIntegration | application key ") +
              (appKey_.empty() ? "not given yet"
               : keyOk         ? "well formed"
                               : "malformed") +
              "; settings " + state_->settings.Describe());
}

void LocalAdNetwork::Initialize(std::string_view appKey, std::optional<std::string> userId) {
    if (initializing_) {
        Log::Warning(
            "LocalAdNetwork | Initialize | already initialising; the pending result answers every "
            "listener");
        return;
    }
    appKey_ = std::string(appKey);
    userId_ = std::move(userId);
    initializing_ = true;
    state_->queue->Schedule(state_->settings.initDelaySeconds, alive_,
                            [this] { FinishInitialization(); });
}

void LocalAdNetwork::FinishInitialization() {
    initializing_ = false;
    std::string failure;
    if (!IsWellFormedId(appKey_, APP_KEY_LENGTH)) {
        failure = "the application key \"" + appKey_ + "\" is not 9 lowercase letters and digits";
    } else if (state_->settings.failInitialization) {
        failure = "initialisation failed (configured failure)";
    }
    if (!failure.empty()) {
        Log::Error("LocalAdNetwork | Initialize | " + failure);
        OnSdkInitializationFailed.Raise(AdError{ERROR_INITIALIZATION, failure});
        return;
    }
    state_->initialized = true;
    Log::Info("LocalAdNetwork | Initialize | initialised: " + DescribeRegulations());
    OnSdkInitialized.Raise(SdkConfiguration{true, "ZZ"});
}

std::unique_ptr<RewardedAd> LocalAdNetwork::CreateRewardedAd(std::string_view adUnitId) {
    return std::make_unique<LocalRewardedAd>(std::string(adUnitId), state_);
}

}  // namespace velmora
