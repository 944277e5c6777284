// The rooms service's car-state relay against a bare ENet fan-out of the same packets (the
// baseline, in the same run): simulated players in full rooms of 8 send their car's state at
// 10 Hz over loopback. The relaying thread (the service's, or the bare host's) runs alone on the
// first core this process may use and the players on up to 12 next ones, so run it under
// `taskset -c A-B`. Each iteration is one 100 ms round of sending; its time is the relaying
// thread's CPU time in that round, never wall time. Counters:
//   cpu_us_per_state   relaying CPU per state a player sent (each goes to 7 others)
//   clients_per_core   players one fully busy core would carry at this cost
//   delivered_pct      states that reached each other player of the room
//   p50_ms, p99_ms     from a player sending to another receiving (both here, one clock)
//   player_rx_Bps      what one player receives per second: UDP payloads and headers
//   bytes_per_update   the same, per car update received
//   update_ref_bytes   one update alone in a datagram: its payload, ENet's and UDP's headers
//   server_drops       messages the service dropped (a fault of the load when not 0)
// One ENet host serves at most 4,095 peers, so the bare fan-out's peak load on one host is its
// peer limit (4,000 players here, below a core's worth); its half, 2,000, is where the latencies
// compare.
// `--rounds=N` sets the rounds measured after a second of warming up (default 50). A benchmark
// that cannot run (the players never reach their rooms, say) makes the program exit with 1.
#include <enet/enet.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BareFanOut.h"
#include "RelayLoad.h"
#include "ThreadCpu.h"
#include "gameservices/ServerLog.h"
#include "rooms/RoomsServer.h"

namespace {

using namespace velmora::bench;
using Clock = std::chrono::steady_clock;

constexpr const char* BENCH_CAR = "Vehicles/Bench";
constexpr std::size_t ROOM_SIZE = 8;
constexpr int SEND_HZ = 10;
constexpr std::size_t MAX_LOAD_THREADS = 12;
constexpr auto WARM_UP = std::chrono::seconds(1);
constexpr auto DRAIN = std::chrono::milliseconds(300);
// One car update alone in a datagram: ENet's protocol header with its sending time (4 bytes), its
// CRC32 (4) and the unreliable send command (8); then UDP's header (8).
constexpr double ENET_HEADER_BYTES = 16.0;
constexpr double UDP_HEADER_BYTES = 8.0;

int rounds = 50;
// A benchmark that could not run fails the program, so a smoke run catches it.
bool anyFailed = false;

void Fail(benchmark::State& state, const char* why) {
    anyFailed = true;
    state.SkipWithError(why);
}

// What relays the states: the rooms service, or the bare fan-out.
class Relay {
public:
    explicit Relay(RelayProtocol protocol) {
        if (protocol == RelayProtocol::Rooms) {
            velmora::rooms::RoomsDefinition definition;
            definition.allowedTemplates = {BENCH_CAR};
            definition.carStateHz = SEND_HZ;
            thread_ = ThreadStartedBy(
                [&] { rooms_ = velmora::rooms::RoomsServer::Start(std::move(definition)); });
            port_ = rooms_ ? rooms_->ports().front() : 0;
        } else {
            bare_ = std::make_unique<BareFanOut>(BareFanOutDefinition{});
            while (bare_->port() != 0 && bare_->thread() == 0) {
                std::this_thread::yield();
            }
            thread_ = bare_->thread();
            port_ = bare_->port();
        }
    }

    std::uint16_t port() const { return port_; }
    pid_t thread() const { return thread_; }
    std::uint64_t drops() const {
        std::uint64_t total = 0;
        if (rooms_) {
            for (const auto& [reason, count] : rooms_->Counters().drops) {
                total += count;
            }
        }
        return total;
    }

private:
    std::unique_ptr<velmora::rooms::RoomsServer> rooms_;
    std::unique_ptr<BareFanOut> bare_;
    pid_t thread_ = 0;
    std::uint16_t port_ = 0;
};

void RunRelay(benchmark::State& state, RelayProtocol protocol) {
    const auto clients = static_cast<std::size_t>(state.range(0));
    // With a single core everything shares it, and the figures say little.
    const std::vector<int> cpus = AllowedCpus();
    const Relay relay(protocol);
    if (relay.port() == 0 || relay.thread() == 0) {
        Fail(state, "the relay did not start");
        return;
    }
    if (cpus.size() > 1) {
        PinThread(relay.thread(), cpus.front());
    }
    RelayLoadDefinition load;
    load.port = relay.port();
    load.protocol = protocol;
    load.clients = clients;
    load.roomSize = ROOM_SIZE;
    load.sendHz = SEND_HZ;
    load.carTemplate = BENCH_CAR;
    if (cpus.size() > 1) {
        const std::size_t loadCores = std::min(cpus.size() - 1, MAX_LOAD_THREADS);
        load.cpus.assign(cpus.begin() + 1,
                         cpus.begin() + 1 + static_cast<std::ptrdiff_t>(loadCores));
    }
    std::unique_ptr<RelayLoad> players;
    try {
        players = std::make_unique<RelayLoad>(load);
    } catch (const std::exception& error) {
        Fail(state, error.what());
        return;
    }
    players->Start();
    std::this_thread::sleep_for(WARM_UP);

    const auto round = std::chrono::nanoseconds(1'000'000'000 / SEND_HZ);
    players->BeginMeasuring();
    const Clock::time_point start = Clock::now();
    const double cpuAtStart = ThreadCpuSeconds(relay.thread());
    double cpuBefore = cpuAtStart;
    Clock::time_point roundEnd = start;
    for (auto _ : state) {
        roundEnd += round;
        std::this_thread::sleep_until(roundEnd);
        const double cpu = ThreadCpuSeconds(relay.thread());
        state.SetIterationTime(cpu - cpuBefore);
        cpuBefore = cpu;
    }
    const double wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpuSeconds = cpuBefore - cpuAtStart;
    const RelayFigures figures = players->EndMeasuring(DRAIN);

    const auto ratio = [](double part, double whole) { return whole > 0.0 ? part / whole : 0.0; };
    const double received = static_cast<double>(figures.statesReceived);
    state.counters["cpu_us_per_state"] =
        1e6 * ratio(cpuSeconds, static_cast<double>(figures.statesSent));
    state.counters["clients_per_core"] =
        ratio(static_cast<double>(clients) * wallSeconds, cpuSeconds);
    state.counters["delivered_pct"] = 100.0 * ratio(static_cast<double>(figures.statesDelivered),
                                                    static_cast<double>(figures.statesExpected));
    state.counters["p50_ms"] = 1e3 * figures.Percentile(0.50);
    state.counters["p99_ms"] = 1e3 * figures.Percentile(0.99);
    state.counters["player_rx_Bps"] =
        ratio(static_cast<double>(figures.udpBytes), static_cast<double>(clients) * wallSeconds);
    state.counters["bytes_per_update"] = ratio(static_cast<double>(figures.udpBytes), received);
    state.counters["update_ref_bytes"] =
        ratio(static_cast<double>(figures.payloadBytes), received) + ENET_HEADER_BYTES +
        UDP_HEADER_BYTES;
    state.counters["server_drops"] = static_cast<double>(relay.drops());
}

// Takes `--rounds=N` out of the arguments, leaving the benchmark library's own.
void TakeOwnArguments(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        constexpr const char* ROUNDS = "--rounds=";
        if (std::strncmp(argv[i], ROUNDS, std::strlen(ROUNDS)) == 0) {
            rounds = std::max(1, std::atoi(argv[i] + std::strlen(ROUNDS)));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
}

void Register(const char* name, RelayProtocol protocol) {
    benchmark::RegisterBenchmark(name, RunRelay, protocol)
        ->ArgName("clients")
        // One full room (what a player receives), then loads up to the listener's peer limit.
        ->Arg(8)
        ->Arg(400)
        ->Arg(1000)
        ->Arg(2000)
        ->Arg(4000)
        ->Iterations(rounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    TakeOwnArguments(argc, argv);
    velmora::server::ServerLog::SetSink([](velmora::server::ServerLogLevel, std::string_view) {});
    enet_initialize();
    Register("BM_BareFanOut", RelayProtocol::Bare);
    Register("BM_RoomsRelay", RelayProtocol::Rooms);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    enet_deinitialize();
    return anyFailed ? 1 : 0;
}
