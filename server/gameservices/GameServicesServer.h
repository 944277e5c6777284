// The game-services API served over HTTP on a worker pool: the standalone program runs one, and
// the game embeds one on loopback when no server is configured. Started with a definition; the
// port 0 asks the system for a free one (port() says which). Stops and joins when destroyed.
#pragma once

#include <filesystem>
#include <functional>  // std::function
#include <memory>      // std::unique_ptr
#include <string>

#include "gameservices/ApiTypes.h"
#include "gameservices/RateLimiter.h"

namespace velmora::server {

struct GameServicesServerDefinition {
    std::string bindAddress = "127.0.0.1";
    int port = 0;
    std::filesystem::path database;
    // Empty: /v1/version answers 503.
    std::filesystem::path versionDocument;
    ApiLimits limits;
    double signInsPerSecond = 2.0;
    double signInBurst = 10.0;
    int workerThreads = 4;
    // Seconds a client may take to send a request, and the server to send an answer.
    int readTimeoutSeconds = 5;
    int writeTimeoutSeconds = 5;
    // The rate limiters' clock; empty: the steady clock.
    RateLimiter::Clock clock;
    // Figures of the program's other services, served after the requests' at /metrics.
    std::function<std::string()> moreMetrics;
};

class GameServicesServer {
public:
    // Nothing when the database cannot be opened or the address bound (the reason is logged).
    static std::unique_ptr<GameServicesServer> Start(GameServicesServerDefinition definition);
    ~GameServicesServer();
    GameServicesServer(const GameServicesServer&) = delete;
    GameServicesServer& operator=(const GameServicesServer&) = delete;

    int port() const;
    // "http://ADDRESS:PORT", for a client.
    std::string url() const;
    // The request counters in the Prometheus text format (also served at /metrics).
    std::string MetricsText() const;

    // Stops accepting, finishes the requests in flight and joins the workers. Idempotent.
    void Stop();

    struct State;

private:
    explicit GameServicesServer(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace velmora::server
