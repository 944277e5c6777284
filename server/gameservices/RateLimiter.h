// Requests per second per caller: a token bucket per key (a player's token, or a caller's address
// before it has one) that refills at a steady rate up to a burst. The clock is given, so a test
// decides exactly how much time has passed. Any thread.
#pragma once

#include <cstddef>     // std::size_t
#include <functional>  // std::function
#include <mutex>
#include <string>
#include <unordered_map>

namespace velmora::server {

class RateLimiter {
public:
    // Seconds on any steady scale.
    using Clock = std::function<double()>;

    struct Definition {
        double requestsPerSecond = 10.0;
        double burst = 20.0;
        // Buckets kept at most; full ones are dropped first when there are more.
        std::size_t maxKeys = 100000;
        // Empty: the steady clock.
        Clock clock;
    };

    explicit RateLimiter(Definition definition);

    // Takes one request from the key's bucket; false when it is empty.
    bool Allow(const std::string& key);
    // Seconds until the key's bucket holds a request again (0 when it does now).
    double RetryAfterSeconds(const std::string& key);

private:
    struct Bucket {
        double level = 0.0;
        double updatedAt = 0.0;
    };

    Bucket& RefilledLocked(const std::string& key, double now);
    void TrimLocked(double now);

    Definition definition_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace velmora::server
