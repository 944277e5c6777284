#include "rooms/RoomsServer.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "gameservices/ServerLog.h"
#include "rooms/EnetTransport.h"
#include "rooms/RoomsMetrics.h"

namespace velmora::rooms {

namespace {

using Clock = std::chrono::steady_clock;

// Peer ids of the service: the listener's index in the top byte, the transport's own id below.
constexpr int LISTENER_SHIFT = 24;
constexpr PeerId LOCAL_MASK = (PeerId{1} << LISTENER_SHIFT) - 1;

}  // namespace

struct RoomsServer::State : RoomsOutbox {
    std::vector<std::unique_ptr<EnetTransport>> transports;
    std::unique_ptr<RoomsService> service;
    RoomsMetrics metrics;
    mutable std::mutex countersMutex;
    RoomsCounters counters;
    std::atomic<bool> stopping{false};
    std::thread thread;
    double tickSeconds = 0.1;
    std::vector<PeerId> local;

    void Send(PeerId peer, Channel channel, std::span<const std::uint8_t> data) override {
        const std::size_t listener = peer >> LISTENER_SHIFT;
        if (listener < transports.size()) {
            transports[listener]->Send(peer & LOCAL_MASK, channel, data);
        }
    }

    // Each listener's peers as one packet; a room's members normally share one.
    void SendToEach(std::span<const PeerId> peers, Channel channel,
                    std::span<const std::uint8_t> data) override {
        for (std::size_t listener = 0; listener < transports.size(); ++listener) {
            local.clear();
            for (const PeerId peer : peers) {
                if (peer >> LISTENER_SHIFT == listener) {
                    local.push_back(peer & LOCAL_MASK);
                }
            }
            if (!local.empty()) {
                transports[listener]->SendToEach(local, channel, data);
            }
        }
    }

    void Disconnect(PeerId peer, DisconnectReason reason) override {
        const std::size_t listener = peer >> LISTENER_SHIFT;
        if (listener < transports.size()) {
            transports[listener]->Disconnect(peer & LOCAL_MASK, reason);
        }
    }

    void Run() {
        const Clock::time_point start = Clock::now();
        const auto seconds = [start] {
            return std::chrono::duration<double>(Clock::now() - start).count();
        };
        double nextTick = tickSeconds;
        std::vector<TransportEvent> events;
        while (!stopping.load()) {
            for (std::size_t i = 0; i < transports.size(); ++i) {
                // One listener waits for the tick; several take turns a millisecond at a time.
                const double untilTick = std::max(0.0, nextTick - seconds());
                const double wait = transports.size() == 1 ? untilTick : std::min(untilTick, 0.001);
                events.clear();
                transports[i]->Poll(static_cast<int>(wait * 1000.0), events);
                Handle(i, events, seconds());
            }
            const double now = seconds();
            if (now >= nextTick) {
                const Clock::time_point tickStart = Clock::now();
                service->Tick(now);
                for (auto& transport : transports) {
                    transport->Flush();
                }
                nextTick = std::max(nextTick + tickSeconds, now);
                Publish(std::chrono::duration<double>(Clock::now() - tickStart).count());
            }
        }
        service->Shutdown();
        Publish(0.0);
        // The goodbyes and disconnects go out; whoever does not answer in time is dropped.
        const double deadline = seconds() + 1.0;
        while (seconds() < deadline && service->counters().connections > 0) {
            for (std::size_t i = 0; i < transports.size(); ++i) {
                events.clear();
                transports[i]->Poll(10, events);
                Handle(i, events, seconds());
            }
        }
    }

    void Handle(std::size_t listener, const std::vector<TransportEvent>& events, double now) {
        for (const TransportEvent& event : events) {
            const PeerId peer = (static_cast<PeerId>(listener) << LISTENER_SHIFT) | event.peer;
            switch (event.kind) {
                case TransportEvent::Kind::Connected:
                    service->OnConnected(peer, listener, now);
                    break;
                case TransportEvent::Kind::Received:
                    service->OnReceived(peer, event.channel, event.data, now);
                    break;
                case TransportEvent::Kind::Disconnected:
                    service->OnDisconnected(peer);
                    break;
            }
        }
    }

    void Publish(double tickTime) {
        const RoomsCounters& now = service->counters();
        metrics.Update(now, tickTime);
        std::lock_guard lock(countersMutex);
        counters = now;
    }
};

std::unique_ptr<RoomsServer> RoomsServer::Start(RoomsDefinition definition) {
    auto state = std::make_unique<State>();
    for (const RoomsListener& listener : definition.listeners) {
        auto transport = EnetTransport::Listen({listener.bindAddress, listener.port, 4000});
        if (!transport) {
            return nullptr;
        }
        server::ServerLog::Info("[RoomsServer] Listening on " + listener.bindAddress + ":" +
                                std::to_string(transport->port()));
        state->transports.push_back(std::move(transport));
    }
    if (state->transports.empty()) {
        server::ServerLog::Error("RoomsServer | Start | no listener");
        return nullptr;
    }
    state->tickSeconds = 1.0 / std::max(1, definition.carStateHz);
    state->service = std::make_unique<RoomsService>(std::move(definition), *state);
    State* running = state.get();
    state->thread = std::thread([running] { running->Run(); });
    return std::unique_ptr<RoomsServer>(new RoomsServer(std::move(state)));
}

RoomsServer::RoomsServer(std::unique_ptr<State> state) : state_(std::move(state)) {}

RoomsServer::~RoomsServer() {
    Stop();
}

std::vector<std::uint16_t> RoomsServer::ports() const {
    std::vector<std::uint16_t> result;
    for (const auto& transport : state_->transports) {
        result.push_back(transport->port());
    }
    return result;
}

RoomsCounters RoomsServer::Counters() const {
    std::lock_guard lock(state_->countersMutex);
    return state_->counters;
}

std::string RoomsServer::MetricsText() const {
    return state_->metrics.Text();
}

void RoomsServer::Stop() {
    if (state_->stopping.exchange(true)) {
        return;
    }
    if (state_->thread.joinable()) {
        state_->thread.join();
    }
    server::ServerLog::Info("[RoomsServer] Stopped");
}

}  // namespace velmora::rooms
