// The connection to one region of the rooms service and the slots its notifications go to.
#include "multiplayer/MultiplayerManager.h"

#include <utility>  // std::pair, std::exchange

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/services/ServiceSlot.h"
#include "platform/store/PreferenceStore.h"
#include "ui/PopupManager.h"

using velmora::Log;
using velmora::MultiplayerService;

namespace {

constexpr std::pair<std::string_view, std::string_view> READABLE_REGIONS[] = {
    {"eu", "Europe"},        {"ru", "Russia"},       {"asia", "Asia"},
    {"us", "USA, East"},     {"kr", "Korea"},        {"in", "India"},
    {"jp", "Japan"},         {"au", "Australia"},    {"cae", "Canada, East"},
    {"rue", "Russia, East"}, {"za", "South Africa"}, {"sa", "South America"},
    {"usw", "USA, West"}};

// A slot raised when it holds a listener; an empty one drops the notification.
template <typename Slot, typename... Args>
void Raise(const Slot& slot, Args&&... args) {
    if (slot) {
        slot(std::forward<Args>(args)...);
    }
}

}  // namespace

velmora::Ref<MultiplayerManager> MultiplayerManager::instance;

MultiplayerManager* MultiplayerManager::Instance() {
    return instance.get();
}

MultiplayerService* MultiplayerManager::Service() {
    return velmora::ServiceSlot<MultiplayerService>::Installed();
}

std::string MultiplayerManager::GetRegion() {
    return velmora::PreferenceStore::Current()
        .GetString(USER_SELECTED_REGION, std::string(regionCodes[0]))
        .value_or(std::string(regionCodes[0]));
}

void MultiplayerManager::SetRegion(std::string_view region) {
    velmora::PreferenceStore::Current().SetString(USER_SELECTED_REGION, region);
}

std::string MultiplayerManager::ConvertFromRegionCodeToReadable(std::string_view code) {
    for (const auto& [region, readable] : READABLE_REGIONS) {
        if (region == code) {
            return std::string(readable);
        }
    }
    return "(Error!)";
}

void MultiplayerManager::Awake() {
    if (instance && instance.get() != this) {
        velmora::Object::Destroy(gameObject());
        return;
    }
    instance = *this;
    // A player who comes back to the main scene while still in a room leaves it.
    LeaveRoom();
}

MultiplayerService* MultiplayerManager::Listened() {
    MultiplayerService* service = Service();
    if (service == listened_) {
        return service;
    }
    plain_.clear();
    failures_.clear();
    disconnected_ = {};
    roomList_ = {};
    listened_ = service;
    if (service == nullptr) {
        return nullptr;
    }
    const std::pair<velmora::Event<>*, std::function<void()> MultiplayerManager::*> forwarded[] = {
        {&service->OnJoinedLobby, &MultiplayerManager::onJoinedLobbyEvent},
        {&service->OnLeftLobby, &MultiplayerManager::onLeftLobbyEvent},
        {&service->OnJoinedRoom, &MultiplayerManager::onJoinedRoomEvent}};
    for (const auto& [event, slot] : forwarded) {
        plain_.push_back(event->Subscribe([this, slot] { Raise(this->*slot); }));
    }
    plain_.push_back(service->OnConnectedToMaster.Subscribe([this] { ConnectedToMaster(); }));
    plain_.push_back(service->OnLeftRoom.Subscribe([this] {
        if (std::exchange(lobbyAfterLeaving_, false) && listened_ != nullptr) {
            listened_->JoinLobby();
        }
    }));
    disconnected_ =
        service->OnDisconnected.Subscribe([this](velmora::DisconnectCause) { Disconnected(); });
    roomList_ =
        service->OnRoomListUpdate.Subscribe([this](const std::vector<velmora::RoomInfo>& rooms) {
            Raise(onRoomListUpdateEvent, rooms);
        });
    const std::pair<velmora::Event<std::int16_t, const std::string&>*,
                    FailureSlot MultiplayerManager::*>
        failed[] = {{&service->OnJoinRoomFailed, &MultiplayerManager::onJoinRoomFailedEvent},
                    {&service->OnCreateRoomFailed, &MultiplayerManager::onCreateRoomFailedEvent},
                    {&service->OnJoinRandomFailed, &MultiplayerManager::onJoinRandomFailedEvent}};
    for (const auto& [event, slot] : failed) {
        failures_.push_back(
            event->Subscribe([this, slot](std::int16_t code, const std::string& message) {
                Raise(this->*slot, code, message);
            }));
    }
    return service;
}

void MultiplayerManager::ConnectToMasterServer() {
    MultiplayerService* service = Listened();
    if (service == nullptr) {
        Log::Warning("MultiplayerManager | ConnectToMasterServer | no rooms service in this run");
        return;
    }
    if (service->IsConnectedAndReady()) {
        return;
    }
    service->SetGameVersion(multiplayerVersion);
    service->settings().fixedRegion = GetRegion();
    if (service->settings().appId.empty()) {
        service->settings().appId = std::string(APPLICATION_ID);
    }
    service->ConnectUsingSettings();
}

void MultiplayerManager::ReconnectToMasterServer() {
    if (PopupManager* popups = PopupManager::Instance()) {
        popups->ShowLoadingPopup();
    }
    MultiplayerService* service = Listened();
    if (service == nullptr || !service->IsConnected()) {
        ConnectToMasterServer();
        return;
    }
    pendingReconnect = true;
    service->Disconnect();
}

void MultiplayerManager::JoinLobby() {
    MultiplayerService* service = Listened();
    if (service == nullptr) {
        return;
    }
    // The lobby can only be joined from the master: out of a room, that is once it is left.
    if (service->InRoom() || service->state() == velmora::MultiplayerClientState::Leaving) {
        lobbyAfterLeaving_ = true;
        LeaveRoom();
        return;
    }
    service->JoinLobby();
}

void MultiplayerManager::LeaveRoom() {
    MultiplayerService* service = Listened();
    if (service != nullptr && service->InRoom()) {
        service->LeaveRoom();
    }
}

void MultiplayerManager::Disconnected() {
    lobbyAfterLeaving_ = false;
    if (pendingReconnect) {
        pendingReconnect = false;
        ConnectToMasterServer();
        return;
    }
    Raise(onDisconnected);
}

void MultiplayerManager::ConnectedToMaster() {
    if (listened_ != nullptr) {
        Log::Info("MultiplayerManager | ConnectedToMaster | connected to region " +
                  listened_->CloudRegion());
    }
    Raise(onConnectedToMasterEvent);
}
