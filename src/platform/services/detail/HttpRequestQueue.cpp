// The worker, its clock and the hand-over to the main thread.
#include "platform/services/detail/HttpRequestQueue.h"

#include <httplib.h>

#include <algorithm>  // std::min_element
#include <chrono>
#include <condition_variable>
#include <cstdint>  // std::uint64_t
#include <exception>
#include <mutex>
#include <utility>  // std::move
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"

namespace velmora::detail {

namespace {

std::chrono::microseconds Microseconds(double seconds) {
    return std::chrono::microseconds(static_cast<std::int64_t>(seconds * 1e6));
}

bool Retryable(const HttpReply& reply) {
    return reply.status == 0 || reply.status == 429 || reply.status >= 500;
}

}  // namespace

struct HttpRequestCore {
    struct Job {
        HttpCall call;
        HttpRequestQueue::ReplyCallback onReply;
        double due = 0.0;
        std::uint64_t order = 0;
        int attempts = 0;
    };
    struct Done {
        std::function<void()> deliver;
    };

    HttpQueueSettings settings;
    mutable std::mutex mutex;
    std::condition_variable wake;
    mutable std::condition_variable idle;
    std::vector<Job> jobs;
    std::vector<Done> completed;
    std::string token;
    bool busy = false;
    bool stopping = false;
    bool stalled = false;
    std::uint64_t nextOrder = 0;
    std::uint64_t releasedBefore = 0;
    bool frameClock = false;
    double frameNow = 0.0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    // Only the worker touches the connection.
    std::unique_ptr<httplib::Client> http;

    double NowLocked() const {
        if (frameClock) {
            return frameNow;
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    bool ReleasedLocked(const Job& job) const {
        return !frameClock || !settings.lockstep || job.order < releasedBefore;
    }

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

    // The longest one attempt may take: the frame boundary waits no longer for the worker.
    std::chrono::microseconds AttemptLimit() const {
        return Microseconds(settings.connectTimeoutSeconds + 2.0 * settings.readTimeoutSeconds +
                            1.0);
    }

    void AdvanceFrameClock(double now) {
        std::unique_lock lock(mutex);
        frameNow = now;
        releasedBefore = nextOrder;
        wake.notify_all();
        if (!settings.lockstep || stalled) {
            return;
        }
        const bool settled = idle.wait_for(
            lock, AttemptLimit(), [this] { return stopping || (!busy && !AnyDueLocked()); });
        if (!settled) {
            stalled = true;
            Log::Error(
                "HttpRequestQueue | AdvanceFrameClock | a request has outlived its timeouts; "
                "later frames no longer wait for the network");
        }
    }

    HttpReply Perform(const HttpCall& call, const std::string& bearer) {
        if (!http) {
            http = std::make_unique<httplib::Client>(settings.serverUrl);
            const auto connect = Microseconds(settings.connectTimeoutSeconds);
            const auto read = Microseconds(settings.readTimeoutSeconds);
            http->set_connection_timeout(connect);
            http->set_read_timeout(read);
            http->set_write_timeout(read);
            http->set_keep_alive(true);
            // Headers and body go out as separate writes: without this each request waits for a
            // delayed acknowledgement.
            http->set_tcp_nodelay(true);
        }
        httplib::Headers headers;
        if (call.authorized && !bearer.empty()) {
            headers.emplace("Authorization", "Bearer " + bearer);
        }
        httplib::Result result =
            call.method == "GET"   ? http->Get(call.path, headers)
            : call.method == "PUT" ? http->Put(call.path, headers, call.body, "application/json")
                                   : http->Post(call.path, headers, call.body, "application/json");
        HttpReply reply;
        if (!result) {
            reply.transportError = "the game services at " + settings.serverUrl +
                                   " cannot be reached (" + httplib::to_string(result.error()) +
                                   ")";
            // A broken connection is not reused.
            http.reset();
            return reply;
        }
        reply.status = result->status;
        reply.body = result->body;
        return reply;
    }

    void Run() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            auto next = EarliestLocked();
            if (next == jobs.end()) {
                idle.notify_all();
                wake.wait(lock);
                continue;
            }
            const double now = NowLocked();
            if (next->due > now) {
                idle.notify_all();
                if (frameClock) {
                    wake.wait(lock);
                } else {
                    wake.wait_for(lock, Microseconds(next->due - now));
                }
                continue;
            }
            Job job = std::move(*next);
            jobs.erase(next);
            busy = true;
            const std::string bearer = token;
            lock.unlock();
            HttpReply reply = Perform(job.call, bearer);
            lock.lock();
            busy = false;
            reply.attempts = ++job.attempts;
            if (Retryable(reply) && job.attempts < settings.maxAttempts && !stopping) {
                double delay = settings.firstRetryDelaySeconds;
                for (int i = 1; i < job.attempts; ++i) {
                    delay *= settings.retryDelayFactor;
                }
                job.due = NowLocked() + delay;
                jobs.push_back(std::move(job));
                continue;
            }
            completed.push_back(
                {[onReply = std::move(job.onReply), reply = std::move(reply)] { onReply(reply); }});
        }
        idle.notify_all();
    }
};

HttpRequestQueue::HttpRequestQueue(HttpQueueSettings settings)
    : core_(std::make_shared<HttpRequestCore>()) {
    core_->settings = std::move(settings);
    if (Runtime::Current() != nullptr) {
        core_->frameClock = true;
        core_->frameNow = Time::unscaledTime();
        std::weak_ptr<HttpRequestCore> weak = core_;
        frameHook_ = Runtime::AddFrameHook(FramePhase::Input, [this, weak] {
            if (const auto core = weak.lock()) {
                core->AdvanceFrameClock(Time::unscaledTime());
                DeliverCompleted();
            }
        });
    }
    worker_ = std::thread([core = core_] { core->Run(); });
}

HttpRequestQueue::~HttpRequestQueue() {
    frameHook_.Remove();
    std::vector<HttpRequestCore::Job> droppedJobs;
    std::vector<HttpRequestCore::Done> droppedAnswers;
    {
        std::lock_guard lock(core_->mutex);
        core_->stopping = true;
        droppedJobs.swap(core_->jobs);
        droppedAnswers.swap(core_->completed);
    }
    core_->wake.notify_all();
    core_->idle.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
    if (!droppedJobs.empty() || !droppedAnswers.empty()) {
        Log::Info("[HttpRequestQueue] Shut down with " +
                  std::to_string(droppedJobs.size() + droppedAnswers.size()) +
                  " requests unanswered; they are dropped");
    }
}

void HttpRequestQueue::SetToken(std::string token) {
    std::lock_guard lock(core_->mutex);
    core_->token = std::move(token);
}

void HttpRequestQueue::Send(HttpCall call, ReplyCallback onReply) {
    {
        std::lock_guard lock(core_->mutex);
        core_->jobs.push_back(
            {std::move(call), std::move(onReply), core_->NowLocked(), core_->nextOrder++, 0});
    }
    core_->wake.notify_all();
}

void HttpRequestQueue::Defer(std::function<void()> callback) {
    std::lock_guard lock(core_->mutex);
    core_->completed.push_back({std::move(callback)});
}

void HttpRequestQueue::DeliverCompleted() {
    std::vector<HttpRequestCore::Done> answers;
    {
        std::lock_guard lock(core_->mutex);
        answers.swap(core_->completed);
    }
    for (HttpRequestCore::Done& answer : answers) {
        try {
            answer.deliver();
        } catch (const std::exception& error) {
            Log::Error(std::string("HttpRequestQueue | Deliver | a callback failed: ") +
                       error.what());
        } catch (...) {
            Log::Error("HttpRequestQueue | Deliver | a callback failed");
        }
    }
}

void HttpRequestQueue::WaitUntilIdle() const {
    std::unique_lock lock(core_->mutex);
    core_->idle.wait(
        lock, [this] { return core_->stopping || (!core_->busy && !core_->AnyDueLocked()); });
}

}  // namespace velmora::detail
