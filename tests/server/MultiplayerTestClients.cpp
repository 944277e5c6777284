#include "server/MultiplayerTestClients.h"

#include <algorithm>

namespace velmora::testing {

namespace {

template <typename... Args, typename Handler>
void Listen(std::vector<std::shared_ptr<void>>& subscriptions, Event<Args...>& event,
            Handler handler) {
    subscriptions.push_back(std::make_shared<typename Event<Args...>::Subscription>(
        event.Subscribe(std::move(handler))));
}

}  // namespace

HeardNotifications::HeardNotifications(MultiplayerService& service) {
    auto& s = subscriptions_;
    Listen(s, service.OnConnectedToMaster, [this] { lines.push_back("connected"); });
    Listen(s, service.OnDisconnected, [this](DisconnectCause cause) {
        disconnects.push_back(cause);
        lines.push_back("disconnected " + std::to_string(static_cast<int>(cause)));
    });
    Listen(s, service.OnJoinedLobby, [this] { lines.push_back("joined lobby"); });
    Listen(s, service.OnRoomListUpdate, [this](const std::vector<RoomInfo>& rooms) {
        roomLists.push_back(rooms);
        lines.push_back("room list");
    });
    Listen(s, service.OnJoinedRoom, [this] { lines.push_back("joined room"); });
    Listen(s, service.OnLeftRoom, [this] { lines.push_back("left room"); });
    Listen(s, service.OnJoinRoomFailed, [this](std::int16_t code, const std::string& text) {
        joinFailures.emplace_back(code, text);
    });
    Listen(s, service.OnCreateRoomFailed, [this](std::int16_t code, const std::string& text) {
        createFailures.emplace_back(code, text);
    });
    Listen(s, service.OnJoinRandomFailed, [this](std::int16_t code, const std::string& text) {
        randomFailures.emplace_back(code, text);
    });
    Listen(s, service.OnPlayerEnteredRoom, [this](const NetworkPlayer& player) {
        lines.push_back("entered " + std::to_string(player.actorNumber));
    });
    Listen(s, service.OnPlayerLeftRoom, [this](const NetworkPlayer& player) {
        lines.push_back("left " + std::to_string(player.actorNumber));
    });
    Listen(s, service.OnPlayerPropertiesUpdate,
           [this](const NetworkPlayer& player, const NetworkProperties& changed) {
               for (const auto& [key, value] : changed) {
                   lines.push_back("property " + std::to_string(player.actorNumber) + " " + key);
               }
           });
    Listen(s, service.OnMasterClientSwitched, [this](int master) {
        masters.push_back(master);
        lines.push_back("master " + std::to_string(master));
    });
    Listen(s, service.OnInstantiated, [this](const NetworkObject& object) {
        instantiated.push_back(object.viewId);
        lines.push_back("instantiated " + std::to_string(object.viewId));
    });
    Listen(s, service.OnDestroyed, [this](int viewId) {
        destroyed.push_back(viewId);
        lines.push_back("destroyed " + std::to_string(viewId));
    });
    Listen(s, service.OnRemoteCall, [this](const RemoteCall& call) {
        calls.push_back(call);
        lines.push_back("call " + call.method);
    });
}

std::size_t HeardNotifications::Count(const std::string& line) const {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

MultiplayerTestClients::MultiplayerTestClients(rooms::RoomsDefinition definition)
    : world_(std::move(definition)) {}

std::string MultiplayerTestClients::address() const {
    return "127.0.0.1:" + std::to_string(const_cast<RoomsTestWorld&>(world_).port());
}

TestClient& MultiplayerTestClients::Add(const std::string& nickname, const std::string& region) {
    EnetMultiplayerDefinition definition;
    definition.lockstep = true;
    definition.pollMilliseconds = 1;
    auto client = std::make_unique<TestClient>();
    client->service = std::make_unique<EnetMultiplayerService>(std::move(definition));
    client->heard = std::make_unique<HeardNotifications>(*client->service);
    client->service->settings().server = address();
    client->service->settings().fixedRegion = region;
    client->service->SetGameVersion("2");
    client->service->SetNickname(nickname);
    return *clients_.emplace_back(std::move(client));
}

TestClient& MultiplayerTestClients::Connected(const std::string& nickname,
                                              const std::string& region) {
    TestClient& client = Add(nickname, region);
    EXPECT_TRUE(client->ConnectUsingSettings());
    EXPECT_TRUE(Pump([&] { return client->IsConnectedAndReady(); }));
    return client;
}

TestClient& MultiplayerTestClients::InRoom(const std::string& room, const std::string& nickname) {
    TestClient& client = Connected(nickname);
    client->CreateRoom(room, RoomOptions{});
    EXPECT_TRUE(Pump([&] { return client->InRoom() || !client.heard->createFailures.empty(); }));
    if (!client->InRoom()) {
        client->JoinRoom(room);
        EXPECT_TRUE(Pump([&] { return client->InRoom(); }));
    }
    return client;
}

bool MultiplayerTestClients::Pump(const std::function<bool()>& condition, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        if (condition()) {
            return true;
        }
        PumpRounds(1);
    }
    return condition();
}

void MultiplayerTestClients::PumpRounds(int rounds) {
    for (int round = 0; round < rounds; ++round) {
        for (auto& client : clients_) {
            client->service->Service();
        }
    }
}

}  // namespace velmora::testing
