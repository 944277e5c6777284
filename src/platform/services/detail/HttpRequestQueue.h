// The game-services client's requests, sent one at a time by a worker thread over one HTTP
// connection, retried with a growing wait when the server cannot be reached, is busy or fails,
// and answered on the main thread at frame boundaries.
//
// With a runtime alive at construction the queue counts time on the frame loop's unscaled clock.
// In lockstep (a headless run) each frame boundary also waits until the worker has finished every
// attempt that is due, so an answer lands in the same frame on an idle or a loaded machine, and a
// scripted run is the same every time; a windowed game never waits on the network. Without a
// runtime, time is the steady clock's and DeliverCompleted hands the answers over.
#pragma once

#include <functional>
#include <memory>  // std::shared_ptr
#include <string>
#include <thread>

#include "platform/runtime/Runtime.h"  // FrameHookToken

namespace velmora::detail {

struct HttpRequestCore;

struct HttpCall {
    std::string method;
    std::string path;
    std::string body;
    // Sent with "Authorization: Bearer" and the queue's token.
    bool authorized = true;
};

struct HttpReply {
    // 0 when no answer came (then `transportError` says why).
    int status = 0;
    std::string body;
    std::string transportError;
    int attempts = 0;
};

struct HttpQueueSettings {
    // "http://host:port" (or https).
    std::string serverUrl;
    double connectTimeoutSeconds = 2.0;
    double readTimeoutSeconds = 5.0;
    // Attempts per request, the first included; the waits between them start at
    // firstRetryDelaySeconds and grow by retryDelayFactor.
    int maxAttempts = 3;
    double firstRetryDelaySeconds = 0.5;
    double retryDelayFactor = 2.0;
    bool lockstep = false;
};

class HttpRequestQueue {
public:
    using ReplyCallback = std::function<void(const HttpReply&)>;

    explicit HttpRequestQueue(HttpQueueSettings settings);
    // Stops and joins the worker (an attempt in flight ends within its timeouts); answers still
    // pending are dropped, never called.
    ~HttpRequestQueue();
    HttpRequestQueue(const HttpRequestQueue&) = delete;
    HttpRequestQueue& operator=(const HttpRequestQueue&) = delete;

    // Any thread.
    void SetToken(std::string token);
    // Any thread; `onReply` runs on the main thread once the request has its final answer.
    void Send(HttpCall call, ReplyCallback onReply);
    // Runs `callback` on the main thread at the next frame boundary, in turn with the answers.
    void Defer(std::function<void()> callback);

    // Main thread: runs the callbacks of the answers that have come (the frame hook calls it).
    void DeliverCompleted();
    // Blocks until no attempt is due or running. For tests; never call it from a callback.
    void WaitUntilIdle() const;

private:
    std::shared_ptr<HttpRequestCore> core_;
    std::thread worker_;
    FrameHookToken frameHook_;
};

}  // namespace velmora::detail
