#include "RelayLoad.h"

#include <enet/enet.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "rooms.pb.h"

namespace velmora::bench {

namespace {

using Clock = std::chrono::steady_clock;
using namespace velmora::rooms;

constexpr std::uint8_t RELIABLE_CHANNEL = 0;
constexpr std::uint8_t CAR_CHANNEL = 1;
constexpr std::size_t CHANNELS = 2;
constexpr std::size_t UDP_HEADER_BYTES = 8;
// How many of its latest states a client remembers the sending time of.
constexpr std::size_t REMEMBERED_STATES = 128;
constexpr auto SETUP_DEADLINE = std::chrono::seconds(60);
constexpr std::size_t ROOMS_JOINING_AT_ONCE = 32;

enum class Phase : int { WarmingUp, Measuring, Draining };

enum class Stage { Connecting, Greeting, AwaitingRoom, Joining, Spawning, Ready };

std::uint64_t SenderKey(std::size_t room, std::uint32_t viewId) {
    return (static_cast<std::uint64_t>(room) << 32) | viewId;
}

}  // namespace

struct RelayLoad::Client {
    std::size_t index = 0;
    std::size_t room = 0;
    ENetHost* host = nullptr;
    ENetPeer* server = nullptr;
    Stage stage = Stage::Connecting;
    std::uint32_t actor = 0;
    std::uint32_t viewId = 0;
    std::uint32_t sequence = 0;
    Clock::time_point nextSend;

    struct Sent {
        std::uint32_t sequence = 0;
        Clock::time_point at;
        bool counted = false;
    };
    std::array<Sent, REMEMBERED_STATES> sent{};

    ~Client() {
        if (host != nullptr) {
            if (server != nullptr) {
                enet_peer_disconnect_now(server, 0);
            }
            enet_host_destroy(host);
        }
    }

    void SendMessage(const ClientMessage& message, std::uint8_t channel) {
        const std::string bytes = message.SerializeAsString();
        ENetPacket* packet =
            enet_packet_create(bytes.data(), bytes.size(),
                               channel == RELIABLE_CHANNEL ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (enet_peer_send(server, channel, packet) != 0) {
            enet_packet_destroy(packet);
        }
        enet_host_flush(host);
    }

    // A car driving steadily: every field the game sends, with values that take their full size.
    void SendCarState(Clock::time_point now, bool counted) {
        ++sequence;
        ClientMessage message;
        CarState* state = message.mutable_car_state();
        state->set_view_id(viewId);
        state->set_sequence(sequence);
        const float travelled = 0.5f * static_cast<float>(sequence % 4000);
        state->mutable_position()->set_x(101.37f + travelled);
        state->mutable_position()->set_y(0.61f);
        state->mutable_position()->set_z(-250.13f + 3.7f * static_cast<float>(index % 97));
        state->mutable_rotation()->set_x(0.013f);
        state->mutable_rotation()->set_y(0.3826f);
        state->mutable_rotation()->set_z(-0.011f);
        state->mutable_rotation()->set_w(0.9238f);
        state->mutable_velocity()->set_x(4.93f);
        state->mutable_velocity()->set_y(-0.02f);
        state->mutable_velocity()->set_z(0.71f);
        state->set_steer(0.12f);
        state->set_throttle(0.83f);
        sent[sequence % REMEMBERED_STATES] = {sequence, now, counted};
        SendMessage(message, CAR_CHANNEL);
    }
};

struct RelayLoad::Shard {
    std::vector<Client*> clients;
    // Who sent the car with a view id, by room.
    std::unordered_map<std::uint64_t, Client*> senders;
    int epoll = -1;
    std::size_t roomSize = 8;
    RelayProtocol protocol = RelayProtocol::Rooms;
    std::chrono::nanoseconds period{};
    const std::atomic<int>* phase = nullptr;
    const std::atomic<bool>* stopping = nullptr;
    RelayFigures figures;

    ~Shard() {
        if (epoll >= 0) {
            close(epoll);
        }
    }

    Phase CurrentPhase() const { return static_cast<Phase>(phase->load()); }

    void Run() {
        std::sort(clients.begin(), clients.end(),
                  [](const Client* a, const Client* b) { return a->nextSend < b->nextSend; });
        // Every client sends at the same period, so the order they are due in never changes.
        std::size_t due = 0;
        std::array<epoll_event, 64> ready{};
        while (!stopping->load()) {
            const Clock::time_point now = Clock::now();
            while (clients[due]->nextSend <= now) {
                Client& client = *clients[due];
                client.SendCarState(now, CurrentPhase() == Phase::Measuring);
                if (CurrentPhase() == Phase::Measuring) {
                    ++figures.statesSent;
                    figures.statesExpected += roomSize - 1;
                }
                client.nextSend += period;
                due = (due + 1) % clients.size();
            }
            const auto wait =
                std::chrono::ceil<std::chrono::milliseconds>(clients[due]->nextSend - Clock::now());
            const int timeoutMs = static_cast<int>(std::clamp<std::int64_t>(wait.count(), 0, 10));
            const int count =
                epoll_wait(epoll, ready.data(), static_cast<int>(ready.size()), timeoutMs);
            const Clock::time_point arrived = Clock::now();
            for (int i = 0; i < count; ++i) {
                Serve(*static_cast<Client*>(ready[static_cast<std::size_t>(i)].data.ptr), arrived);
            }
        }
    }

    void Serve(Client& client, Clock::time_point arrived) {
        ENetEvent event;
        while (enet_host_service(client.host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                if (event.channelID == CAR_CHANNEL) {
                    Arrived(client, event.packet, arrived);
                }
                enet_packet_destroy(event.packet);
            }
        }
        if (CurrentPhase() == Phase::Measuring) {
            figures.udpBytes += client.host->totalReceivedData +
                                UDP_HEADER_BYTES * client.host->totalReceivedPackets;
            figures.datagrams += client.host->totalReceivedPackets;
        }
        client.host->totalReceivedData = 0;
        client.host->totalReceivedPackets = 0;
    }

    void Arrived(const Client& receiver, const ENetPacket* packet, Clock::time_point arrived) {
        CarState state;
        if (protocol == RelayProtocol::Rooms) {
            ServerMessage message;
            if (!message.ParseFromArray(packet->data, static_cast<int>(packet->dataLength)) ||
                !message.has_car_state()) {
                return;
            }
            state = message.car_state().state();
        } else {
            ClientMessage message;
            if (!message.ParseFromArray(packet->data, static_cast<int>(packet->dataLength)) ||
                !message.has_car_state()) {
                return;
            }
            state = message.car_state();
        }
        if (CurrentPhase() == Phase::Measuring) {
            ++figures.statesReceived;
            figures.payloadBytes += packet->dataLength;
        }
        const auto sender = senders.find(SenderKey(receiver.room, state.view_id()));
        if (sender == senders.end()) {
            return;
        }
        const Client::Sent& sent = sender->second->sent[state.sequence() % REMEMBERED_STATES];
        if (sent.sequence == state.sequence() && sent.counted) {
            ++figures.statesDelivered;
            figures.latencySeconds.push_back(
                std::chrono::duration<double>(arrived - sent.at).count());
        }
    }
};

double RelayFigures::Percentile(double fraction) const {
    if (latencySeconds.empty()) {
        return 0.0;
    }
    const auto at = static_cast<std::size_t>(
        std::ceil(fraction * static_cast<double>(latencySeconds.size())) - 1.0);
    return latencySeconds[std::min(at, latencySeconds.size() - 1)];
}

RelayLoad::RelayLoad(const RelayLoadDefinition& definition) : definition_(definition) {
    if (definition_.roomSize == 0 || definition_.clients % definition_.roomSize != 0) {
        throw std::runtime_error("the clients do not fill whole rooms");
    }
    Connect();
}

void RelayLoad::Connect() {
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = definition_.port;
    const Clock::time_point deadline = Clock::now() + SETUP_DEADLINE;
    // A few rooms at a time, as players come: thousands of handshakes at once would outlast the
    // service's wait for a hello.
    const std::size_t batch = definition_.roomSize * ROOMS_JOINING_AT_ONCE;
    for (std::size_t first = 0; first < definition_.clients; first += batch) {
        const std::size_t end = std::min(definition_.clients, first + batch);
        for (std::size_t i = first; i < end; ++i) {
            auto client = std::make_unique<Client>();
            client->index = i;
            client->room = i / definition_.roomSize;
            client->host = enet_host_create(nullptr, 1, CHANNELS, 0, 0);
            if (client->host == nullptr) {
                throw std::runtime_error("no client host (too many open files?)");
            }
            client->host->checksum = enet_crc32;
            client->server =
                enet_host_connect(client->host, &address, CHANNELS, static_cast<enet_uint32>(i));
            clients_.push_back(std::move(client));
        }
        std::size_t readyCount = 0;
        while (readyCount < end - first) {
            if (Clock::now() > deadline) {
                throw std::runtime_error(std::to_string(first + readyCount) + " of " +
                                         std::to_string(definition_.clients) +
                                         " clients reached their rooms in time");
            }
            readyCount = 0;
            for (std::size_t i = first; i < end; ++i) {
                ServeSetup(*clients_[i]);
                readyCount += clients_[i]->stage == Stage::Ready ? 1 : 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

void RelayLoad::ServeSetup(Client& client) {
    const bool rooms = definition_.protocol == RelayProtocol::Rooms;
    const std::string roomName = "bench-" + std::to_string(client.room);
    ENetEvent event;
    while (enet_host_service(client.host, &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            if (!rooms) {
                client.viewId = static_cast<std::uint32_t>(client.index + 1);
                client.stage = Stage::Ready;
                continue;
            }
            ClientMessage hello;
            hello.mutable_hello()->set_game_version("2");
            hello.mutable_hello()->set_region("eu");
            hello.mutable_hello()->set_nickname("bench-" + std::to_string(client.index));
            client.SendMessage(hello, RELIABLE_CHANNEL);
            client.stage = Stage::Greeting;
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            throw std::runtime_error("client " + std::to_string(client.index) +
                                     " was disconnected while joining");
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            ServerMessage message;
            const bool parsed = message.ParseFromArray(event.packet->data,
                                                       static_cast<int>(event.packet->dataLength));
            enet_packet_destroy(event.packet);
            if (!parsed) {
                continue;
            }
            if (message.has_operation_failed()) {
                throw std::runtime_error("client " + std::to_string(client.index) + ": " +
                                         message.operation_failed().message());
            }
            if (message.has_welcome()) {
                const bool leader = client.index % definition_.roomSize == 0;
                if (leader) {
                    ClientMessage create;
                    create.mutable_create_room()->set_name(roomName);
                    RoomOptions* options = create.mutable_create_room()->mutable_options();
                    options->set_max_players(static_cast<std::uint32_t>(definition_.roomSize));
                    options->set_visible(true);
                    options->set_open(true);
                    client.SendMessage(create, RELIABLE_CHANNEL);
                    client.stage = Stage::Joining;
                } else {
                    client.stage = Stage::AwaitingRoom;
                }
            } else if (message.has_joined_room()) {
                client.actor = message.joined_room().local_actor();
                ClientMessage spawn;
                spawn.mutable_instantiate()->set_template_path(definition_.carTemplate);
                spawn.mutable_instantiate()->mutable_rotation()->set_w(1.0f);
                client.SendMessage(spawn, RELIABLE_CHANNEL);
                client.stage = Stage::Spawning;
            } else if (message.has_instantiated() &&
                       message.instantiated().owner() == client.actor &&
                       client.stage == Stage::Spawning) {
                client.viewId = message.instantiated().view_id();
                client.stage = Stage::Ready;
            }
        }
    }
    if (client.stage == Stage::AwaitingRoom) {
        const Client& leader = *clients_[client.room * definition_.roomSize];
        if (leader.stage == Stage::Spawning || leader.stage == Stage::Ready) {
            ClientMessage join;
            join.mutable_join_room()->set_name(roomName);
            client.SendMessage(join, RELIABLE_CHANNEL);
            client.stage = Stage::Joining;
        }
    }
}

void RelayLoad::Start() {
    phase_.store(static_cast<int>(Phase::WarmingUp));
    const std::size_t shardCount = std::max<std::size_t>(1, definition_.cpus.size());
    const std::size_t rooms = clients_.size() / definition_.roomSize;
    const auto period = std::chrono::nanoseconds(1'000'000'000 / definition_.sendHz);
    const Clock::time_point start = Clock::now() + std::chrono::milliseconds(10);
    for (std::size_t i = 0; i < std::min(shardCount, rooms); ++i) {
        auto shard = std::make_unique<Shard>();
        shard->epoll = epoll_create1(0);
        shard->roomSize = definition_.roomSize;
        shard->protocol = definition_.protocol;
        shard->period = period;
        shard->phase = &phase_;
        shard->stopping = &stopping_;
        shards_.push_back(std::move(shard));
    }
    for (const auto& client : clients_) {
        Shard& shard = *shards_[client->room % shards_.size()];
        // Spread evenly over the period, as players who started at any moment.
        client->nextSend = start + period * static_cast<std::int64_t>(client->index) /
                                       static_cast<std::int64_t>(clients_.size());
        shard.clients.push_back(client.get());
        shard.senders[SenderKey(client->room, client->viewId)] = client.get();
        epoll_event watch{};
        watch.events = EPOLLIN;
        watch.data.ptr = client.get();
        epoll_ctl(shard.epoll, EPOLL_CTL_ADD, client->host->socket, &watch);
    }
    for (std::size_t i = 0; i < shards_.size(); ++i) {
        Shard* shard = shards_[i].get();
        threads_.emplace_back([shard] { shard->Run(); });
        if (i < definition_.cpus.size()) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(definition_.cpus[i], &set);
            pthread_setaffinity_np(threads_.back().native_handle(), sizeof(set), &set);
        }
    }
}

void RelayLoad::BeginMeasuring() {
    phase_.store(static_cast<int>(Phase::Measuring));
}

RelayFigures RelayLoad::EndMeasuring(std::chrono::milliseconds drain) {
    phase_.store(static_cast<int>(Phase::Draining));
    std::this_thread::sleep_for(drain);
    stopping_.store(true);
    for (std::thread& thread : threads_) {
        thread.join();
    }
    threads_.clear();
    RelayFigures total;
    for (const auto& shard : shards_) {
        const RelayFigures& figures = shard->figures;
        total.statesSent += figures.statesSent;
        total.statesExpected += figures.statesExpected;
        total.statesDelivered += figures.statesDelivered;
        total.statesReceived += figures.statesReceived;
        total.payloadBytes += figures.payloadBytes;
        total.udpBytes += figures.udpBytes;
        total.datagrams += figures.datagrams;
        total.latencySeconds.insert(total.latencySeconds.end(), figures.latencySeconds.begin(),
                                    figures.latencySeconds.end());
    }
    std::sort(total.latencySeconds.begin(), total.latencySeconds.end());
    return total;
}

RelayLoad::~RelayLoad() {
    stopping_.store(true);
    for (std::thread& thread : threads_) {
        thread.join();
    }
    shards_.clear();
    clients_.clear();
}

}  // namespace velmora::bench
