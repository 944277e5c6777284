// MultiplayerManager: the main scene's one contact with the rooms service. It connects to the
// player's chosen region (and only that one), remembers the choice, joins the lobby and leaves
// rooms, and hands the service's connection and matchmaking notifications to single-listener
// slots that the rooms screen fills before each request. A slot holds one listener; assigning
// replaces it, and a notification whose slot is empty is dropped.
#pragma once

#include <array>
#include <cstdint>     // std::int16_t
#include <functional>  // std::function
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/MultiplayerService.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

class MultiplayerManager final : public velmora::Component {
public:
    // Stored key of the chosen region code.
    static constexpr std::string_view USER_SELECTED_REGION = "USER_SELECTED_REGION";
    // The service's application id for this game; the connection reads it from its settings.
    static constexpr std::string_view APPLICATION_ID = "5b1c2e7a-93d4-4f0e-8a61-2d7c94b0e3f5";
    // Selectable regions in display order; the service's region tokens.
    static constexpr std::array<std::string_view, 13> regionCodes = {
        "eu", "ru", "asia", "us", "kr", "in", "jp", "au", "cae", "rue", "za", "sa", "usw"};

    using FailureSlot = std::function<void(std::int16_t, const std::string&)>;

    // Clients whose version differs never see each other's rooms.
    std::string multiplayerVersion = "2";
    // Set while a disconnect asked for by a region change is under way.
    bool pendingReconnect = false;

    std::function<void()> onConnectedToMasterEvent;
    // Not raised for the disconnect of a region change.
    std::function<void()> onDisconnected;
    std::function<void()> onJoinedLobbyEvent;
    std::function<void()> onLeftLobbyEvent;
    std::function<void(const std::vector<velmora::RoomInfo>&)> onRoomListUpdateEvent;
    std::function<void()> onJoinedRoomEvent;
    FailureSlot onJoinRoomFailedEvent;
    FailureSlot onCreateRoomFailedEvent;
    FailureSlot onJoinRandomFailedEvent;

    // The scene's manager, nullptr when there is none.
    static MultiplayerManager* Instance();
    // The installed rooms service, nullptr when the run has none.
    static velmora::MultiplayerService* Service();

    // The stored region code, regionCodes[0] when none is stored.
    static std::string GetRegion();
    static void SetRegion(std::string_view region);
    // "Europe" for "eu" and so on, exactly as written (untranslated); "(Error!)" for any other.
    static std::string ConvertFromRegionCodeToReadable(std::string_view code);

    // Connects to the stored region unless connected and ready already.
    void ConnectToMasterServer();
    // After a region change: connects at once when not connected, else disconnects first and
    // connects again once the disconnect is heard.
    void ReconnectToMasterServer();
    // Leaves the room first when in one.
    void JoinLobby();
    void LeaveRoom();

    void Awake() override;

private:
    // Subscribes to the installed service when it is not the one listened to already.
    velmora::MultiplayerService* Listened();
    void Disconnected();
    void ConnectedToMaster();

    velmora::MultiplayerService* listened_ = nullptr;
    // JoinLobby was asked while in a room: the lobby is joined once the room is left.
    bool lobbyAfterLeaving_ = false;
    std::vector<velmora::Event<>::Subscription> plain_;
    velmora::Event<velmora::DisconnectCause>::Subscription disconnected_;
    velmora::Event<const std::vector<velmora::RoomInfo>&>::Subscription roomList_;
    std::vector<velmora::Event<std::int16_t, const std::string&>::Subscription> failures_;

    static velmora::Ref<MultiplayerManager> instance;
};
