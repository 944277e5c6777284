// Token buckets by key.
#include "gameservices/RateLimiter.h"

#include <algorithm>  // std::min
#include <chrono>     // std::chrono::steady_clock
#include <utility>    // std::move

namespace velmora::server {

RateLimiter::RateLimiter(Definition definition) : definition_(std::move(definition)) {
    if (!definition_.clock) {
        definition_.clock = [] {
            return std::chrono::duration<double>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
    }
    definition_.burst = std::max(definition_.burst, 1.0);
}

RateLimiter::Bucket& RateLimiter::RefilledLocked(const std::string& key, double now) {
    auto found = buckets_.find(key);
    if (found == buckets_.end()) {
        if (buckets_.size() >= definition_.maxKeys) {
            TrimLocked(now);
        }
        found = buckets_.emplace(key, Bucket{definition_.burst, now}).first;
    }
    Bucket& bucket = found->second;
    const double elapsed = std::max(0.0, now - bucket.updatedAt);
    bucket.level =
        std::min(definition_.burst, bucket.level + elapsed * definition_.requestsPerSecond);
    bucket.updatedAt = now;
    return bucket;
}

void RateLimiter::TrimLocked(double now) {
    for (auto bucket = buckets_.begin(); bucket != buckets_.end();) {
        const double level =
            bucket->second.level + (now - bucket->second.updatedAt) * definition_.requestsPerSecond;
        bucket = level >= definition_.burst ? buckets_.erase(bucket) : std::next(bucket);
    }
    // Every caller busy at once: forget all rather than grow without bound.
    if (buckets_.size() >= definition_.maxKeys) {
        buckets_.clear();
    }
}

bool RateLimiter::Allow(const std::string& key) {
    std::lock_guard lock(mutex_);
    Bucket& bucket = RefilledLocked(key, definition_.clock());
    if (bucket.level < 1.0) {
        return false;
    }
    bucket.level -= 1.0;
    return true;
}

double RateLimiter::RetryAfterSeconds(const std::string& key) {
    std::lock_guard lock(mutex_);
    const Bucket& bucket = RefilledLocked(key, definition_.clock());
    if (bucket.level >= 1.0 || definition_.requestsPerSecond <= 0.0) {
        return 0.0;
    }
    return (1.0 - bucket.level) / definition_.requestsPerSecond;
}

}  // namespace velmora::server
