// RoomsManager: the rooms screen. Shown, it connects to the chosen region and joins its lobby,
// keeps the lobby's room list merged into rows, and lets the player join the selected room, join
// any room (creating one of their own when none is open), create a named room through its input
// popup (the name passed through the chat filter), change region, or share an invitation. Every
// wait shows the popup manager's busy view. Once a room is entered the service's message queue is
// paused and the open world loads; its controller resumes the queue.
#pragma once

#include <functional>  // std::function
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "multiplayer/RoomsListData.h"
#include "platform/net/MultiplayerService.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/ScriptState.h"

class ChatFilter;
class InputPopup;
class RoomsList;

namespace velmora {
class GameObject;
class Transform;
namespace ui {
class Button;
class Dropdown;
class Text;
}  // namespace ui
}  // namespace velmora

class RoomsManager final : public velmora::Component {
public:
    static constexpr std::string_view USER_NICKNAME = "USER_NICKNAME";
    // Spelled so: the stored key of the last confirmed (filtered) room name.
    static constexpr std::string_view USER_LAST_CREATEED_ROOM_NAME = "USER_LAST_CREATEED_ROOM_NAME";
    static constexpr std::string_view DEFAULT_NICKNAME = "Player";
    static constexpr std::string_view ROOM_NAME_SUFFIX = "'s Room";
    static constexpr int MIN_ROOM_NAME_LENGTH = 4;
    static constexpr int MAX_ROOM_NAME_LENGTH = 60;

    velmora::Ref<ChatFilter> chatFilter;
    velmora::Ref<RoomsList> roomsList;
    velmora::Ref<velmora::ui::Dropdown> regionsDropdown;
    // None forces a fresh list at the next update.
    std::optional<std::vector<RoomsListData>> cachedRoomList = std::vector<RoomsListData>{};
    std::optional<RoomsListData> selectedRoomData;
    velmora::Ref<velmora::ui::Text> warningText;
    velmora::Ref<velmora::GameObject> roomInfo;
    velmora::Ref<velmora::ui::Text> roomTitle;
    velmora::Ref<velmora::ui::Text> roomPlayers;
    velmora::Ref<velmora::ui::Text> roomType;
    velmora::Ref<velmora::ui::Button> joinSelectedRoom;
    velmora::Ref<velmora::ui::Button> joinRandomRoom;
    velmora::Ref<velmora::ui::Button> createRoom;
    velmora::Ref<velmora::ui::Button> inviteFriends;
    velmora::Ref<InputPopup> roomCreatePopup;

    // Builds the screen's description (content/ui/RoomsScreen.json) under `parent`, with its
    // list, filter and popup; the screen's object, which the caller makes a UIScreen.
    static RoomsManager& Build(velmora::Transform& parent);
    // Every room this game creates: eight players, listed, open, closed when the last one leaves.
    static velmora::RoomOptions GetRoomOptions();
    // The stored nickname (default "Player") followed by "'s Room".
    static std::string DefaultRoomName();

    void Initialize();
    void OnRoomSelected(const std::optional<RoomsListData>& data);
    void OnRoomListUpdate(const std::vector<velmora::RoomInfo>& roomList);
    bool DoesListContainTheRoom(std::string_view roomName) const;
    void UpdateRoomsList();
    // Publishes the stand car's paint and finish as the local player's properties.
    void UpdatePlayerProperties();

    void JoinSelectedRoomClicked();
    void JoinRandomRoomClicked();
    void CreateRoomClicked();
    void RoomNameConfirmed(const std::string& roomName);
    void InviteFriendsClicked();
    void RegionChanged(int index);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    // Fills the manager's connection slots: connected joins the lobby, a lost connection closes
    // the screen.
    void AwaitConnection();
    // Pauses the queue, loads the open world and hides the busy view: the same for every way in.
    void EnteredRoom();
    std::function<void()> EnteredRoomListener();
    void CloseScreen();
    // Tells the player the run has no rooms service; false when it has one.
    bool ReportUnavailable();

    std::vector<velmora::Event<>::Subscription> clicks_;
    velmora::Event<int>::Subscription regionChanged_;
    velmora::ScriptState::Token roomsState_;
    velmora::ScriptState::Token regionState_;
};
