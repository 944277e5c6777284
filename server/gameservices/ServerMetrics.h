// The server's metrics: answered requests by route and status, in the Prometheus text format.
// Any thread.
#pragma once

#include <memory>  // std::unique_ptr
#include <string>

namespace velmora::server {

class ServerMetrics {
public:
    ServerMetrics();
    ~ServerMetrics();
    ServerMetrics(const ServerMetrics&) = delete;
    ServerMetrics& operator=(const ServerMetrics&) = delete;

    void CountAnswer(const std::string& route, int status);
    std::string Text() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace velmora::server
