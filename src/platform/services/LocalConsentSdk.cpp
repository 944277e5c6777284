// The local consent service: the stored choice, the worker that delivers every callback, and the
// full-screen consent form, described in content/ui/platform/ConsentForm.json.
//
// Sections: constants, the choice file, the core (shared with the form and the worker), the
// form, the service.
#include "platform/services/LocalConsentSdk.h"

#include <algorithm>           // std::min_element
#include <chrono>              // std::chrono::steady_clock, std::chrono::duration
#include <condition_variable>  // std::condition_variable
#include <cstdint>             // std::uint64_t
#include <exception>           // std::exception
#include <fstream>
#include <mutex>         // std::mutex, std::lock_guard, std::unique_lock
#include <sstream>       // std::ostringstream
#include <system_error>  // std::error_code
#include <utility>       // std::move
#include <vector>

#include "platform/localization/LocalizationService.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Time.h"
#include "platform/text/TextCase.h"  // velmora::ToUpper
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"

namespace velmora {

namespace {

using ui::RectTransform;

// ReadChoice compares the whole first line with this text, so any difference in it makes the file
// count as damaged and the player is asked again.
constexpr const char* FILE_HEADER = "# Velmora consent choice";
// Written and checked as an exact match: raising it to 2 would make ReadChoice reject files that
// say version=1, and their owners would see the form again.
constexpr int FILE_VERSION = 1;

constexpr std::string_view FORM_SCREEN = "platform/ConsentForm";
// The switch's knob stops this far inside its track.
constexpr float KNOB_MARGIN = 8.0F;

// --- The choice file ---

// A few "key=value" lines under a header; anything else is a damaged file.
std::optional<ConsentChoice> ReadChoice(const std::filesystem::path& file) {
    std::error_code ec;
    // A missing file is the normal first run, so it returns without a warning. The error_code
    // overload keeps a file system error from throwing; such an error also reads as no choice.
    if (!std::filesystem::exists(file, ec)) {
        return std::nullopt;
    }
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line) || line != FILE_HEADER) {
        Log::Warning("LocalConsentSdk | Load | " + file.string() +
                     " is not a consent file; asking again");
        return std::nullopt;
    }
    std::optional<bool> ads;
    std::optional<bool> analytics;
    bool versionSeen = false;
    while (std::getline(in, line)) {
        const auto equals = line.find('=');
        // Without an equals sign, find returns npos and substr takes the whole line as the key.
        // The value is then empty, which no accepted key allows, so the line ends in the damaged
        // branch, as a blank line does.
        const std::string key = line.substr(0, equals);
        const std::string value =
            equals == std::string::npos ? std::string() : line.substr(equals + 1);
        // Keys may come in any order, and a repeated key overwrites the earlier value. An unknown
        // key or a value other than 0 or 1 discards the whole file rather than guessing at
        // consent.
        if (key == "version" && value == std::to_string(FILE_VERSION)) {
            versionSeen = true;
        } else if ((key == "personalisedAds" || key == "analytics") &&
                   (value == "0" || value == "1")) {
            (key == "analytics" ? analytics : ads) = value == "1";
        } else {
            Log::Warning("LocalConsentSdk | Load | unreadable line \"" + line + "\" in " +
                         file.string() + "; asking again");
            return std::nullopt;
        }
    }
    // The optionals tell "not in the file" from "stored as 0", so a file cut short after its
    // header is not taken for a refusal.
    if (!versionSeen || !ads || !analytics) {
        Log::Warning("LocalConsentSdk | Load | " + file.string() + " is incomplete; asking again");
        return std::nullopt;
    }
    return ConsentChoice{*ads, *analytics};
}

// Written beside the file and renamed over it, so a crash never leaves half a choice.
bool WriteChoice(const std::filesystem::path& file, const ConsentChoice& choice) {
    std::error_code ec;
    // The result is not checked here: if the folder could not be made, opening the partial file
    // below fails and that branch reports it.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path partial = file;
    // Appends to the name without a separator, giving consent.txt.partial in the same folder, so
    // the rename stays within one file system.
    partial += ".partial";
    {
        // The inner scope closes the stream before the rename, which on Windows can fail while the
        // file is still open.
        std::ofstream out(partial, std::ios::trunc);
        out << FILE_HEADER << "\nversion=" << FILE_VERSION
            << "\npersonalisedAds=" << (choice.personalisedAds ? 1 : 0)
            << "\nanalytics=" << (choice.analytics ? 1 : 0) << "\n";
        // Pushes the buffered text out now so that a full disk shows in the stream state tested
        // below; an error during the destructor's close would go unnoticed.
        out.flush();
        if (!out) {
            Log::Warning("LocalConsentSdk | Save | cannot write " + partial.string() +
                         "; the choice holds for this run only");
            return false;
        }
    }
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        Log::Warning("LocalConsentSdk | Save | cannot replace " + file.string() + ": " +
                     ec.message() + "; the choice holds for this run only");
        // Reuses ec, so it has to come after the message above has read the rename's error.
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

}  // namespace

// --- The core ---

namespace detail {

// Everything the service, its worker and its form share. The mutex guards every field except
// `form`, which only the main thread touches.
struct ConsentCore {
    // One callback waiting for the worker. The due time is in seconds on the clock of NowLocked,
    // and order numbers the jobs as they are queued, so jobs due at the same moment are delivered
    // first come, first served.
    struct Job {
        double due = 0.0;
        std::uint64_t order = 0;
        ConsentCallback callback;
        std::optional<ConsentError> error;
        // An information update: delivering it without an error settles the status.
        bool settlesStatus = false;
    };

    // The settings and the file path are filled in by the service's constructor before the worker
    // starts and are only read after that, which is why RequestConsentInfoUpdate and Answer read
    // them without the lock.
    LocalConsentSettings settings;
    std::filesystem::path file;

    mutable std::mutex mutex;
    std::condition_variable wake;
    mutable std::condition_variable idle;
    std::vector<Job> jobs;
    // Updates under the never-call-back fault: kept (and dropped at shutdown), never called.
    std::vector<ConsentCallback> held;
    // Callbacks that the open (or about to open) form answers.
    std::vector<ConsentCallback> formWaiters;
    bool formRequested = false;
    bool delivering = false;
    bool stopping = false;
    std::uint64_t nextOrder = 0;
    // Jobs ordered before this were asked for before the last frame boundary.
    std::uint64_t releasedBefore = 0;
    bool frameClock = false;
    double frameNow = 0.0;
    bool stalled = false;
    static constexpr std::chrono::seconds STALL_LIMIT{2};
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    // Stays Unknown after a stored choice is loaded; it changes when an information update
    // succeeds or the form is answered.
    ConsentStatus status = ConsentStatus::Unknown;
    std::optional<ConsentChoice> choice;

    // Set when the form opens, so that the service's destructor can remove a form still on screen.
    Ref<GameObject> form;

    // Methods ending in Locked expect the caller to hold the mutex, since the frame hook writes
    // frameNow from another thread than the worker. On the frame clock, time stands still between
    // two hook calls, so a job falls due in the first frame that reaches its time.
    double NowLocked() const {
        if (frameClock) {
            return frameNow;
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // Only queues the callback, so even a delay of 0 is delivered by the worker and not inside the
    // caller. The caller has to notify wake afterwards, or a sleeping worker may not notice the
    // new job.
    void ScheduleLocked(ConsentCallback callback, std::optional<ConsentError> error,
                        double delaySeconds, bool settles = false) {
        jobs.push_back({NowLocked() + delaySeconds, nextOrder++, std::move(callback),
                        std::move(error), settles});
    }

    // On the frame clock only work asked for before the last frame boundary is delivered, so a
    // callback scheduled during a frame never races that frame's main thread.
    bool ReleasedLocked(const Job& job) const { return !frameClock || job.order < releasedBefore; }

    // The next job to deliver among the released ones; jobs.end() when none is released.
    std::vector<Job>::iterator EarliestLocked() {
        auto earliest = jobs.end();
        for (auto job = jobs.begin(); job != jobs.end(); ++job) {
            if (ReleasedLocked(*job) &&
                (earliest == jobs.end() || job->due < earliest->due ||
                 (job->due == earliest->due && job->order < earliest->order))) {
                earliest = job;
            }
        }
        return earliest;
    }

    bool AnyDueLocked() const {
        const double now = NowLocked();
        return std::any_of(jobs.begin(), jobs.end(), [this, now](const Job& job) {
            return ReleasedLocked(job) && job.due <= now;
        });
    }

    // Moves the frame clock to `now` and waits until the worker has delivered everything due by
    // then, so a callback lands in the same frame on an idle or a loaded machine. Callbacks only
    // set flags or post to the main thread, so the wait is short; a callback that blocks is
    // logged once and no longer waited for.
    void AdvanceFrameClock(double now) {
        std::unique_lock lock(mutex);
        frameNow = now;
        releasedBefore = nextOrder;
        wake.notify_all();
        if (stalled) {
            return;
        }
        const bool settled = idle.wait_for(
            lock, STALL_LIMIT, [this] { return stopping || (!delivering && !AnyDueLocked()); });
        if (!settled) {
            stalled = true;
            Log::Error(
                "LocalConsentSdk | AdvanceFrameClock | a callback has not returned within 2 s; "
                "later frames no longer wait for it");
        }
    }

    // Answers every waiting form request with `error` (none: answered).
    void ReleaseWaiters(const std::optional<ConsentError>& error) {
        {
            // Takes the mutex itself, which is not recursive, so callers must not hold it. The
            // list and the flag are reset under the same lock: a request arriving later then opens
            // a new form instead of joining a list that nobody will answer.
            std::lock_guard lock(mutex);
            for (ConsentCallback& waiter : formWaiters) {
                ScheduleLocked(std::move(waiter), error, 0.0);
            }
            formWaiters.clear();
            formRequested = false;
        }
        wake.notify_all();
    }

    void Answer(const ConsentChoice& answer) {
        {
            // Choice and status change together, so a thread holding the lock does not find one
            // without the other. The file is written after the lock is released, so a slow disk
            // does not hold up the worker or the getters.
            std::lock_guard lock(mutex);
            choice = answer;
            status = ConsentStatus::Obtained;
        }
        // Kept before anyone is told, so a caller that moves on never outruns the file.
        WriteChoice(file, answer);
        Log::Info(std::string("[LocalConsentSdk] Choice saved: personalised ads ") +
                  (answer.personalisedAds ? "on" : "off") + ", analytics " +
                  (answer.analytics ? "on" : "off"));
        ReleaseWaiters(std::nullopt);
    }

    void Run() {
        // The worker's loop. It holds the mutex except while it waits or runs a callback, and
        // starts over after each wake-up, because the queue, the clock or the stop flag may have
        // changed and a condition variable can also wake for no reason.
        std::unique_lock lock(mutex);
        while (!stopping) {
            auto next = EarliestLocked();
            if (next == jobs.end()) {
                // Nothing is queued, so anyone in WaitUntilIdle is woken to test its condition
                // again. No signal is lost before the wait below, since jobs and the stop flag
                // change only under the mutex held here.
                idle.notify_all();
                wake.wait(lock);
                continue;
            }
            const double now = NowLocked();
            if (next->due > now) {
                idle.notify_all();
                // On the frame clock a timed wait would measure the wrong time; the frame hook
                // wakes the worker each frame instead. On the steady clock a job due at 0.4 seen
                // at 0.1 waits 0.3 seconds, or less if a notification comes first.
                if (frameClock) {
                    wake.wait(lock);
                } else {
                    wake.wait_for(lock, std::chrono::duration<double>(next->due - now));
                }
                continue;
            }
            // Taken out of the queue before the lock is released, because another thread may then
            // add a job and invalidate the iterator.
            Job job = std::move(*next);
            jobs.erase(next);
            // Settled before the callback runs, so a callback that asks for Status() sees the new
            // value. A failed update leaves the status as it was.
            if (job.settlesStatus && !job.error) {
                status = choice ? ConsentStatus::Obtained : ConsentStatus::Required;
            }
            delivering = true;
            // The callback runs unlocked because it may call the service, whose methods take this
            // same mutex.
            lock.unlock();
            // An exception leaving the thread's function would end the whole program, so it is
            // logged here and the next job still gets its turn.
            try {
                job.callback(job.error);
            } catch (const std::exception& error) {
                Log::Error(std::string("LocalConsentSdk | Deliver | a callback failed: ") +
                           error.what());
            } catch (...) {
                Log::Error("LocalConsentSdk | Deliver | a callback failed");
            }
            // Its captures go before the lock is taken again: they may call into the service.
            job.callback = nullptr;
            lock.lock();
            delivering = false;
        }
        // Frees a thread blocked in WaitUntilIdle, whose condition also holds once the service is
        // stopping.
        idle.notify_all();
    }
};

}  // namespace detail

// --- The form ---

namespace {

// The consent form on its own canvas, described in content/ui/platform/ConsentForm.json: a
// title, a short text, a switch each for personalised ads and analytics, and "Accept all" /
// "Save choices". The backdrop takes every pointer, so nothing under the form reacts while it is
// open.
class ConsentFormView final : public Component {
public:
    static void Open(std::weak_ptr<detail::ConsentCore> core, ConsentChoice shown,
                     bool privacyOptions) {
        GameObject* root = ui::ViewLibrary::Instantiate(FORM_SCREEN, nullptr);
        const auto description = ui::ViewLibrary::Load(FORM_SCREEN);
        if (root == nullptr || !description) {
            // Without its form the step cannot be answered: it ends at once, without an answer.
            Log::Error(
                "LocalConsentSdk | ShowForm | the consent form could not be built; the "
                "consent step ends without an answer");
            if (auto locked = core.lock()) {
                locked->ReleaseWaiters(ConsentError{LocalConsentSdk::ERROR_FORM_CLOSED,
                                                    "the consent form could not be built"});
            }
            return;
        }
        GameObject::DontDestroyOnLoad(*root);
        auto& view = root->AddComponent<ConsentFormView>();
        view.core_ = std::move(core);
        ui::ViewBinding binding(*root, *description);
        if (!view.Bind(binding, shown, privacyOptions)) {
            // Its destruction answers the waiting requests with "closed without an answer".
            GameObject::Destroy(*root);
            return;
        }
        if (auto locked = view.core_.lock()) {
            locked->form = root;
        }
    }

    void OnDestroy() override {
        // Choose sets the flag before it destroys the form, so an answered form stops here.
        // Otherwise a new request made between the answer and the destruction would be told
        // ERROR_FORM_CLOSED.
        if (answered_) {
            return;
        }
        answered_ = true;
        // Removed from outside (the runtime closing): the step is over, without an answer.
        if (auto core = core_.lock()) {
            core->ReleaseWaiters(ConsentError{LocalConsentSdk::ERROR_FORM_CLOSED,
                                              "the consent form was closed without an answer"});
        }
    }

private:
    bool Bind(ui::ViewBinding& view, ConsentChoice shown, bool privacyOptions) {
        Ref<ui::Text> title;
        Ref<ui::Button> save;
        Ref<ui::Button> accept;
        view.Bind("ConsentForm/Card/Title", title)
            .Bind("PersonalisedAdsSwitch", adsSwitch_)
            .Bind("AnalyticsSwitch", analyticsSwitch_)
            .Bind("SaveChoicesButton", save)
            .Bind("AcceptAllButton", accept);
        if (!view.ok()) {
            return false;
        }
        // The form was built mirrored for a language that reads right to left; the switches'
        // knobs travel the other way in it.
        const bool rightToLeft = LocalizationService::Instance().IsCurrentLanguageRightToLeft();
        if (privacyOptions) {
            const std::string heading =
                ToUpper(LocalizationService::Instance().GetTranslation("Privacy options"));
            title->SetText(rightToLeft ? LocalizationService::FixRTL(heading) : heading);
        }
        if (!BindSwitch(view, "PersonalisedAdsSwitch", adsSwitch_, shown.personalisedAds,
                        rightToLeft) ||
            !BindSwitch(view, "AnalyticsSwitch", analyticsSwitch_, shown.analytics, rightToLeft)) {
            return false;
        }
        save->onClick.Add([this] {
            Choose(
                {adsSwitch_ && adsSwitch_->isOn(), analyticsSwitch_ && analyticsSwitch_->isOn()});
        });
        accept->onClick.Add([this] { Choose({true, true}); });
        return true;
    }

    // A switch shows its state by its fill and by its knob, which stands towards the reading end
    // (right, or left in a right-to-left language) when on.
    static bool BindSwitch(ui::ViewBinding& view, const std::string& name,
                           const Ref<ui::Toggle>& toggle, bool on, bool rightToLeft) {
        Ref<ui::Image> fill;
        Ref<RectTransform> knob;
        view.Bind(name + "/Fill", fill).Bind(name + "/Knob", knob);
        if (!toggle || !fill || !knob) {
            return false;
        }
        const float side = rightToLeft ? -1.0F : 1.0F;
        const float travel =
            side *
            ((toggle->GetComponent<RectTransform>()->sizeDelta().x - knob->sizeDelta().x) / 2.0F -
             KNOB_MARGIN);
        const auto placeKnob = [knob, travel](bool isOn) {
            if (knob) {
                knob->SetAnchoredPosition({isOn ? travel : -travel, 0.0F});
            }
        };
        toggle->SetIsOnWithoutNotify(on);
        toggle->SetGraphic(fill.get());
        placeKnob(on);
        toggle->onValueChanged.Add(placeKnob);
        return true;
    }

    // Both buttons end here, and the first click wins: a second one arriving before the object is
    // gone changes nothing. If the service no longer exists, nothing is saved but the form still
    // closes.
    void Choose(ConsentChoice choice) {
        if (answered_) {
            return;
        }
        answered_ = true;
        if (auto core = core_.lock()) {
            core->Answer(choice);
        }
        GameObject::Destroy(gameObject());
    }

    std::weak_ptr<detail::ConsentCore> core_;
    Ref<ui::Toggle> adsSwitch_;
    Ref<ui::Toggle> analyticsSwitch_;
    bool answered_ = false;
};

// Opens the form in the next frame, on the main thread, whatever thread asked for it.
void OpenForm(const std::shared_ptr<detail::ConsentCore>& core, bool privacyOptions) {
    // Without a runtime nothing could build the form, so the waiters get an error instead of
    // waiting forever. ReleaseWaiters also clears formRequested, which lets a later request try
    // again. It locks the mutex, so the caller must have let go of it.
    if (Runtime::Current() == nullptr) {
        Log::Error("LocalConsentSdk | ShowForm | no runtime to show the form in");
        core->ReleaseWaiters(ConsentError{LocalConsentSdk::ERROR_NO_RUNTIME,
                                          "no runtime to show the consent form in"});
        return;
    }
    std::weak_ptr<detail::ConsentCore> weak = core;
    Runtime::Post([weak, privacyOptions] {
        // The service may have been destroyed between the request and this frame. Then there is no
        // one to answer to and no form is opened; the stopping check below covers a shutdown that
        // has begun.
        const auto locked = weak.lock();
        if (!locked) {
            return;
        }
        ConsentChoice shown;
        {
            std::lock_guard lock(locked->mutex);
            if (locked->stopping) {
                return;
            }
            // With nothing stored, both switches start off, since a default ConsentChoice has both
            // values false.
            shown = locked->choice.value_or(ConsentChoice{});
        }
        ConsentFormView::Open(weak, shown, privacyOptions);
    });
}

// Adds a form request; opens the form unless one is already open or on its way.
void RequestForm(const std::shared_ptr<detail::ConsentCore>& core, ConsentCallback onDismissed,
                 bool privacyOptions) {
    {
        std::lock_guard lock(core->mutex);
        if (core->stopping) {
            return;
        }
        // A stored choice answers the ordinary request without a form. The callback still goes
        // through the queue, so it arrives on the worker thread like the others. The privacy
        // options skip this, because their purpose is to change a stored choice.
        if (!privacyOptions && core->choice) {
            core->ScheduleLocked(std::move(onDismissed), std::nullopt, 0.0);
            core->wake.notify_all();
            return;
        }
        core->formWaiters.push_back(std::move(onDismissed));
        // The form already on its way answers this request too, whichever kind it is, so its title
        // follows the request that came first.
        if (core->formRequested) {
            return;
        }
        // Set under the same lock as the test above, so two threads asking at once cannot both
        // open a form.
        core->formRequested = true;
    }
    // Called after the lock is released, because OpenForm may answer the waiters at once and that
    // takes the mutex again.
    OpenForm(core, privacyOptions);
}

}  // namespace

// --- The fault setting ---

std::optional<ConsentFault> ConsentFault::Parse(std::string_view text, std::string& error) {
    error.clear();
    if (text.empty() || text == "none") {
        return ConsentFault{};
    }
    if (text == "never") {
        return ConsentFault{Mode::NeverCallBack, 0.0};
    }
    if (text == "error") {
        return ConsentFault{Mode::CallBackWithError, 0.0};
    }
    constexpr std::string_view LATE = "late:";
    if (text.substr(0, LATE.size()) == LATE) {
        const std::string number(text.substr(LATE.size()));
        std::size_t used = 0;
        double seconds = -1.0;
        try {
            // stod stops at the first character it cannot use and reports how far it got. For
            // "12s" it gives used = 2 against a length of 3, so the text is refused. It throws
            // when there is no number or it is out of range, and both end in the same error.
            seconds = std::stod(number, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // Written as !(seconds >= 0.0) rather than seconds < 0.0 so that it also refuses "nan",
        // which stod accepts; infinity fails the upper limit.
        if (number.empty() || used != number.size() || !(seconds >= 0.0) || seconds > 3600.0) {
            error = "late wants a number of seconds from 0 to 3600, as in late:12 (got \"" +
                    number + "\")";
            return std::nullopt;
        }
        return ConsentFault{Mode::CallBackLate, seconds};
    }
    error = "unknown consent fault \"" + std::string(text) +
            "\"; use none, never, error or late:SECONDS";
    return std::nullopt;
}

std::string ConsentFault::Describe() const {
    switch (mode) {
        case Mode::None:
            return "none";
        case Mode::NeverCallBack:
            return "never";
        case Mode::CallBackWithError:
            return "error";
        case Mode::CallBackLate: {
            std::ostringstream text;
            // Default stream formatting drops needless zeros, so 12.0 is written as late:12.
            text << "late:" << lateSeconds;
            return text.str();
        }
    }
    return "none";
}

// --- The service ---

LocalConsentSdk::LocalConsentSdk(LocalConsentSettings settings)
    : core_(std::make_shared<detail::ConsentCore>()) {
    const std::filesystem::path folder =
        settings.folder.empty() ? Application::persistentDataPath() : settings.folder;
    filePath_ = folder / FILE_NAME;
    core_->file = filePath_;
    core_->choice = ReadChoice(filePath_);
    core_->settings = std::move(settings);
    if (Runtime::Current() != nullptr) {
        core_->frameClock = true;
        core_->frameNow = Time::unscaledTime();
        std::weak_ptr<detail::ConsentCore> weak = core_;
        clockHook_ = Runtime::AddFrameHook(FramePhase::Input, [weak] {
            if (const auto core = weak.lock()) {
                core->AdvanceFrameClock(Time::unscaledTime());
            }
        });
    }
    if (core_->settings.fault.mode != ConsentFault::Mode::None) {
        Log::Warning("[LocalConsentSdk] Fault mode " + core_->settings.fault.Describe() +
                     " applies to the consent information update");
    }
    worker_ = std::thread([core = core_] { core->Run(); });
}

LocalConsentSdk::~LocalConsentSdk() {
    clockHook_.Remove();
    // The pending callbacks are swapped into these locals and destroyed when the destructor ends,
    // after the lock is released, because destroying their captures may run code that calls into
    // the service.
    std::vector<detail::ConsentCore::Job> droppedJobs;
    std::vector<ConsentCallback> droppedHeld;
    std::vector<ConsentCallback> droppedWaiters;
    {
        std::lock_guard lock(core_->mutex);
        core_->stopping = true;
        droppedJobs.swap(core_->jobs);
        droppedHeld.swap(core_->held);
        droppedWaiters.swap(core_->formWaiters);
    }
    core_->wake.notify_all();
    core_->idle.notify_all();
    // Joining waits for a callback that is already running to finish; no other starts, since the
    // queue is empty and the stop flag is set.
    if (worker_.joinable()) {
        // A thread cannot join itself, so when the last owner lets go inside a callback the worker
        // is detached instead.
        if (worker_.get_id() == std::this_thread::get_id()) {
            // Destroyed from one of its own callbacks: the worker ends by itself once it returns.
            Log::Error(
                "LocalConsentSdk | Shutdown | destroyed from its own callback; the worker ends on "
                "its own");
            worker_.detach();
        } else {
            worker_.join();
        }
    }
    if (!droppedJobs.empty() || !droppedHeld.empty() || !droppedWaiters.empty()) {
        Log::Info("[LocalConsentSdk] Shut down with " +
                  std::to_string(droppedJobs.size() + droppedHeld.size() + droppedWaiters.size()) +
                  " callbacks pending; they are dropped");
    }
    // The waiters were taken out above, so when the form's OnDestroy runs it finds none of them to
    // answer with an error.
    if (Runtime::Current() != nullptr && core_->form) {
        GameObject::Destroy(*core_->form);
    }
}

void LocalConsentSdk::RequestConsentInfoUpdate(const ConsentRequestParameters&,
                                               ConsentCallback onUpdated) {
    const ConsentFault fault = core_->settings.fault;
    {
        std::lock_guard lock(core_->mutex);
        if (core_->stopping) {
            return;
        }
        // The fault decides how the update ends. Each branch that schedules passes true for
        // settles, including the error one, because Run also checks for an error before it touches
        // the status.
        switch (fault.mode) {
            case ConsentFault::Mode::None:
                core_->ScheduleLocked(std::move(onUpdated), std::nullopt,
                                      core_->settings.updateDelaySeconds, true);
                break;
            case ConsentFault::Mode::NeverCallBack:
                // Keeps the callback and what it captured alive until shutdown, as a network reply
                // that never comes would.
                core_->held.push_back(std::move(onUpdated));
                break;
            case ConsentFault::Mode::CallBackWithError:
                core_->ScheduleLocked(std::move(onUpdated),
                                      ConsentError{ERROR_UPDATE_FAILED,
                                                   "the consent information could not be updated"},
                                      core_->settings.updateDelaySeconds, true);
                break;
            case ConsentFault::Mode::CallBackLate:
                // The late delay replaces updateDelaySeconds and is not added to it: late:12 calls
                // back after 12 seconds, not 12.4.
                core_->ScheduleLocked(std::move(onUpdated), std::nullopt, fault.lateSeconds, true);
                break;
        }
    }
    core_->wake.notify_all();
    if (fault.mode == ConsentFault::Mode::NeverCallBack) {
        Log::Warning(
            "[LocalConsentSdk] Fault mode never: this consent information update will not call "
            "back");
    }
}

void LocalConsentSdk::LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) {
    RequestForm(core_, std::move(onDismissed), false);
}

void LocalConsentSdk::ShowPrivacyOptionsForm(ConsentCallback onDismissed) {
    RequestForm(core_, std::move(onDismissed), true);
}

// True once a choice is held, whether loaded or just given: until then there is nothing to change,
// and the ordinary request opens the form.
bool LocalConsentSdk::IsPrivacyOptionsRequired() const {
    std::lock_guard lock(core_->mutex);
    return core_->choice.has_value();
}

ConsentStatus LocalConsentSdk::Status() const {
    std::lock_guard lock(core_->mutex);
    return core_->status;
}

std::optional<ConsentChoice> LocalConsentSdk::choice() const {
    std::lock_guard lock(core_->mutex);
    return core_->choice;
}

void LocalConsentSdk::WaitUntilIdle() const {
    std::unique_lock lock(core_->mutex);
    // Only jobs already due count. Updates scheduled for later, held ones and requests waiting on
    // an open form do not block. Called from a callback this would wait on itself, as delivering
    // stays true until that callback returns.
    core_->idle.wait(
        lock, [this] { return core_->stopping || (!core_->delivering && !core_->AnyDueLocked()); });
}

}  // namespace velmora
