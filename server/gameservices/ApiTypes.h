// What the game-services API takes and gives, independent of the transport: a request (method,
// path, bearer token, caller address, body) in, a response (status, JSON body, extra headers) out.
#pragma once

#include <cstddef>  // std::size_t
#include <cstdint>  // std::int64_t
#include <string>
#include <utility>  // std::pair
#include <vector>

namespace velmora::server {

struct ApiRequest {
    std::string method;
    // Decoded path, without the query.
    std::string path;
    // The value of the "Authorization" header; empty when absent.
    std::string authorization;
    // Whom the sign-in rate limit counts when there is no token yet.
    std::string remoteAddress;
    std::string body;
};

struct ApiResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// Every bound the API enforces; the config file sets them.
struct ApiLimits {
    // Whole request bodies; the HTTP layer refuses larger ones before reading them.
    std::size_t maxBodyBytes = 256 * 1024;
    // The decoded content of one slot.
    std::size_t maxSlotBytes = 128 * 1024;
    std::size_t maxDescriptionBytes = 256;
    std::size_t maxDisplayNameBytes = 48;
    std::size_t slotsPerPlayer = 8;
    // The latest revisions of a slot kept beside it; the one with the most progress is kept too.
    std::size_t slotHistory = 5;
    // Per token (and, for sign-ins without one, per caller address): a steady rate and a burst.
    double requestsPerSecond = 10.0;
    double requestBurst = 20.0;
    // The version document is read from its file for each request, up to this size.
    std::size_t maxVersionDocumentBytes = 64 * 1024;
};

// One slot as the API lists it.
struct SlotInfo {
    std::string name;
    std::int64_t revision = 0;
    std::string description;
    std::int64_t playedTimeSeconds = 0;
    std::size_t size = 0;
};

// One kept revision of a slot, as the history lists it.
struct RevisionInfo {
    std::int64_t revision = 0;
    std::string description;
    std::int64_t playedTimeSeconds = 0;
    std::int64_t progress = 0;
    std::size_t size = 0;
    // Seconds since 1970 (UTC) when it was written.
    std::int64_t savedAt = 0;
};

}  // namespace velmora::server
