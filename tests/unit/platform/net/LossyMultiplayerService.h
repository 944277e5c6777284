// A rooms service over another that loses a share of the car states it sends, as a lossy radio
// link does; which ones is drawn from its own seeded generator, so a run loses the same ones every
// time. Everything else goes straight through, and the other service's notifications are raised
// on this one.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/net/MultiplayerService.h"

namespace velmora::testing {

class LossyMultiplayerService final : public MultiplayerService {
public:
    LossyMultiplayerService(MultiplayerService& inner, double lossShare, std::uint32_t seed)
        : inner_(inner), lossShare_(lossShare), random_(seed) {
        Relay(inner.OnConnectedToMaster, OnConnectedToMaster);
        Relay(inner.OnDisconnected, OnDisconnected);
        Relay(inner.OnJoinedLobby, OnJoinedLobby);
        Relay(inner.OnLeftLobby, OnLeftLobby);
        Relay(inner.OnRoomListUpdate, OnRoomListUpdate);
        Relay(inner.OnJoinedRoom, OnJoinedRoom);
        Relay(inner.OnLeftRoom, OnLeftRoom);
        Relay(inner.OnJoinRoomFailed, OnJoinRoomFailed);
        Relay(inner.OnCreateRoomFailed, OnCreateRoomFailed);
        Relay(inner.OnJoinRandomFailed, OnJoinRandomFailed);
        Relay(inner.OnPlayerEnteredRoom, OnPlayerEnteredRoom);
        Relay(inner.OnPlayerLeftRoom, OnPlayerLeftRoom);
        Relay(inner.OnPlayerPropertiesUpdate, OnPlayerPropertiesUpdate);
        Relay(inner.OnMasterClientSwitched, OnMasterClientSwitched);
        Relay(inner.OnInstantiated, OnInstantiated);
        Relay(inner.OnDestroyed, OnDestroyed);
        Relay(inner.OnRemoteCall, OnRemoteCall);
        Relay(inner.OnCarState, OnCarState);
    }

    std::uint32_t lost() const { return lost_; }

    MultiplayerSettings& settings() override { return inner_.settings(); }
    void SetGameVersion(const std::string& version) override { inner_.SetGameVersion(version); }
    bool ConnectUsingSettings() override { return inner_.ConnectUsingSettings(); }
    void Disconnect() override { inner_.Disconnect(); }
    MultiplayerClientState state() const override { return inner_.state(); }
    bool IsConnected() const override { return inner_.IsConnected(); }
    bool IsConnectedAndReady() const override { return inner_.IsConnectedAndReady(); }
    bool InLobby() const override { return inner_.InLobby(); }
    bool InRoom() const override { return inner_.InRoom(); }
    std::string CloudRegion() const override { return inner_.CloudRegion(); }
    const std::string& lastDisconnectReason() const override {
        return inner_.lastDisconnectReason();
    }
    bool JoinLobby() override { return inner_.JoinLobby(); }
    bool LeaveRoom() override { return inner_.LeaveRoom(); }
    bool JoinRoom(const std::string& name) override { return inner_.JoinRoom(name); }
    bool JoinRandomRoom() override { return inner_.JoinRandomRoom(); }
    bool CreateRoom(const std::string& name, const RoomOptions& options) override {
        return inner_.CreateRoom(name, options);
    }
    std::optional<CurrentRoom> currentRoom() const override { return inner_.currentRoom(); }
    void SetNickname(const std::string& nickname) override { inner_.SetNickname(nickname); }
    const std::string& nickname() const override { return inner_.nickname(); }
    bool SetLocalPlayerProperties(const NetworkProperties& properties) override {
        return inner_.SetLocalPlayerProperties(properties);
    }
    int localActorNumber() const override { return inner_.localActorNumber(); }
    std::optional<int> Instantiate(const std::string& templatePath, const Vector3& position,
                                   const Quaternion& rotation, int group) override {
        return inner_.Instantiate(templatePath, position, rotation, group);
    }
    bool Destroy(int viewId) override { return inner_.Destroy(viewId); }
    std::vector<NetworkObject> objects() const override { return inner_.objects(); }
    bool RemoteCallToAll(int viewId, const std::string& method,
                         const std::vector<NetworkValue>& arguments) override {
        return inner_.RemoteCallToAll(viewId, method, arguments);
    }
    // A lost state counts as sent, as it does on a radio link.
    bool SendCarState(const CarState& state) override {
        if (static_cast<double>(random_()) / 4294967296.0 < lossShare_) {
            ++lost_;
            return true;
        }
        return inner_.SendCarState(state);
    }
    void SetMessageQueueRunning(bool running) override { inner_.SetMessageQueueRunning(running); }
    bool IsMessageQueueRunning() const override { return inner_.IsMessageQueueRunning(); }
    void Service() override { inner_.Service(); }

private:
    template <typename... Args>
    void Relay(Event<Args...>& from, Event<Args...>& to) {
        auto subscription = std::make_shared<typename Event<Args...>::Subscription>(
            from.Subscribe([&to](Args... args) { to.Raise(args...); }));
        relays_.push_back(std::move(subscription));
    }

    MultiplayerService& inner_;
    double lossShare_;
    std::mt19937 random_;
    std::uint32_t lost_ = 0;
    std::vector<std::shared_ptr<void>> relays_;
};

}  // namespace velmora::testing
