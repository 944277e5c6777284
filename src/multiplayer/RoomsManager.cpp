// The rooms screen's behaviour: connection and lobby, the room list, the three ways into a room,
// the region choice and the invitation. Its look is content/ui/RoomsScreen.json.
#include "multiplayer/RoomsManager.h"

#include <algorithm>   // std::any_of, std::find
#include <functional>  // std::function
#include <string>
#include <utility>  // std::pair

#include "garage/VehicleCustomizationController.h"
#include "meta/MainSceneController.h"
#include "meta/MoreOptionsMenu.h"
#include "multiplayer/ChatFilter.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/RoomsList.h"
#include "openworld/VehicleSpawner.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/services/ShareSheet.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"
#include "ui/AlertManager.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/InputPopup.h"
#include "ui/NavigationButtons.h"
#include "ui/PopupManager.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/UiTemplates.h"
#include "ui/ViewKit.h"

using QUARVEN::UISystem::Translate;
using velmora::Log;
using velmora::MultiplayerService;
using velmora::Ref;
using velmora::ui::Button;

namespace {

constexpr std::string_view VIEW = "RoomsScreen";
constexpr std::string_view UNAVAILABLE_TERM = "The rooms service is unavailable";
constexpr std::string_view SELECT_TERM = "Select a room";
constexpr std::string_view COPIED_TERM = "Invitation copied to the clipboard";
constexpr float REGION_ROW_HEIGHT = 68.0F;

void ShowLoading() {
    if (PopupManager* popups = PopupManager::Instance()) {
        popups->ShowLoadingPopup();
    }
}

void HideLoading() {
    if (PopupManager* popups = PopupManager::Instance()) {
        popups->HideLoadingPopup();
    }
}

MultiplayerManager& Manager() {
    // The screen lives beside a manager in its scene; one is made when it is missing.
    if (MultiplayerManager* manager = MultiplayerManager::Instance()) {
        return *manager;
    }
    return velmora::GameObject::Create("Multiplayer Manager").AddComponent<MultiplayerManager>();
}

std::string RowsText(const std::vector<RoomsListData>& rows) {
    std::string text;
    for (const RoomsListData& row : rows) {
        text += (text.empty() ? "" : "; ") + row.roomName + " " + std::to_string(row.playerCount) +
                "/" + std::to_string(row.maxPlayers);
    }
    return text;
}

}  // namespace

RoomsManager& RoomsManager::Build(velmora::Transform& parent) {
    velmora::GameObject* root = velmora::ui::ViewLibrary::Instantiate(VIEW, &parent);
    if (root == nullptr) {
        // Without its file the screen is empty, and the menu that opens it still works.
        root = &velmora::ui::UiFactory::CreateRect("Rooms Screen", parent).gameObject();
    }
    // Bound before it is first shown.
    root->SetActive(false);
    auto& rooms = root->AddComponent<RoomsManager>();
    rooms.chatFilter = root->AddComponent<ChatFilter>();
    const auto description = velmora::ui::ViewLibrary::Load(VIEW);
    if (!description) {
        return rooms;
    }
    velmora::ui::ViewBinding view(*root, *description);
    view.Bind("Region Dropdown", rooms.regionsDropdown)
        .Bind("Warning Text", rooms.warningText)
        .Bind("Room Info", rooms.roomInfo)
        .Bind("Room Title", rooms.roomTitle)
        .Bind("Room Players", rooms.roomPlayers)
        .Bind("Room Type", rooms.roomType)
        .Bind("Join Selected Room Button", rooms.joinSelectedRoom)
        .Bind("Join Random Room Button", rooms.joinRandomRoom)
        .Bind("Create Room Button", rooms.createRoom)
        .Bind("Invite Friends Button", rooms.inviteFriends);
    if (rooms.regionsDropdown) {
        // All thirteen regions open below the drop-down on the screen's height.
        rooms.regionsDropdown->itemHeight = REGION_ROW_HEIGHT;
    }
    if (auto* back = view.Get<Button>("Back Button")) {
        back->clickKind = velmora::ui::ClickKind::Back;
        back->gameObject().AddComponent<QUARVEN::UISystem::UIBackButton>();
    }
    for (Ref<Button>* button : {&rooms.joinSelectedRoom, &rooms.joinRandomRoom, &rooms.createRoom,
                                &rooms.inviteFriends}) {
        if (*button) {
            (*button)->gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
        }
    }
    if (auto* scroll = view.Get<velmora::ui::ScrollRect>("Rooms Scroll")) {
        scroll->horizontal = false;
        scroll->vertical = true;
        auto& scroller = scroll->gameObject().AddComponent<velmora::ui::RecyclingScroller>();
        auto& list = scroll->gameObject().AddComponent<RoomsList>();
        list.scrollerView = scroller;
        rooms.roomsList = list;
    }
    return rooms;
}

velmora::RoomOptions RoomsManager::GetRoomOptions() {
    return velmora::RoomOptions{
        .maxPlayers = 8, .isVisible = true, .isOpen = true, .emptyRoomTtlMilliseconds = 0};
}

std::string RoomsManager::DefaultRoomName() {
    return velmora::PreferenceStore::Current()
               .GetString(USER_NICKNAME, std::string(DEFAULT_NICKNAME))
               .value_or(std::string(DEFAULT_NICKNAME)) +
           std::string(ROOM_NAME_SUFFIX);
}

// --- Showing and hiding -------------------------------------------------------------------------

void RoomsManager::OnEnable() {
    HideLoading();
    if (MultiplayerService* service = MultiplayerManager::Service()) {
        service->SetMessageQueueRunning(true);
    }
    OnRoomSelected(std::nullopt);
    if (gameObject().activeInHierarchy()) {
        Initialize();
    }
    UpdatePlayerProperties();
    roomsState_ = velmora::ScriptState::Publish("rooms", [self = Ref<RoomsManager>(*this)] {
        return velmora::ScriptState::Value(
            self && self->roomsList ? RowsText(self->roomsList->roomsListDatas) : std::string());
    });
    regionState_ = velmora::ScriptState::Publish("roomsRegion", [] {
        MultiplayerService* service = MultiplayerManager::Service();
        return velmora::ScriptState::Value(service != nullptr ? service->CloudRegion()
                                                              : std::string());
    });
}

void RoomsManager::Start() {
    if (regionsDropdown) {
        std::vector<std::string> names;
        for (std::string_view code : MultiplayerManager::regionCodes) {
            names.push_back(MultiplayerManager::ConvertFromRegionCodeToReadable(code));
        }
        regionsDropdown->ClearOptions();
        regionsDropdown->AddOptions(names);
        const std::string stored = MultiplayerManager::GetRegion();
        const auto& codes = MultiplayerManager::regionCodes;
        const auto at = std::find(codes.begin(), codes.end(), stored);
        // Chosen before the handler listens, so that starting does not reconnect.
        regionsDropdown->SetValueWithoutNotify(
            at == codes.end() ? 0 : static_cast<int>(at - codes.begin()));
        regionChanged_ =
            regionsDropdown->onValueChanged.Subscribe([this](int index) { RegionChanged(index); });
    }
    if (roomsList) {
        roomsList->roomSelected = [this](const RoomsListData& data) { OnRoomSelected(data); };
    }
    Manager().onRoomListUpdateEvent =
        [self = Ref<RoomsManager>(*this)](const std::vector<velmora::RoomInfo>& rooms) {
            if (self) {
                self->OnRoomListUpdate(rooms);
            }
        };
    const std::pair<Ref<Button>*, void (RoomsManager::*)()> handlers[] = {
        {&joinSelectedRoom, &RoomsManager::JoinSelectedRoomClicked},
        {&joinRandomRoom, &RoomsManager::JoinRandomRoomClicked},
        {&createRoom, &RoomsManager::CreateRoomClicked},
        {&inviteFriends, &RoomsManager::InviteFriendsClicked}};
    for (const auto& [button, handler] : handlers) {
        if (*button) {
            clicks_.push_back((*button)->onClick.Subscribe([this, h = handler] { (this->*h)(); }));
        }
    }
}

void RoomsManager::OnDisable() {
    roomsState_.Reset();
    regionState_.Reset();
    if (MultiplayerManager* manager = MultiplayerManager::Instance()) {
        manager->onJoinedRoomEvent = {};
        manager->onJoinRoomFailedEvent = {};
        manager->onCreateRoomFailedEvent = {};
        manager->onJoinRandomFailedEvent = {};
    }
}

void RoomsManager::CloseScreen() {
    auto* screen = GetComponent<QUARVEN::UISystem::UIScreen>();
    QUARVEN::UISystem::UIManager* screens = QUARVEN::UISystem::UIManager::Instance();
    // Back to the screen it came from, so the player is not left without a menu.
    if (screen != nullptr && screens != nullptr && screens->currentActiveScreen.get() == screen) {
        screens->OpenPreviosScreen();
        return;
    }
    if (screen != nullptr) {
        screen->Disable();
        return;
    }
    gameObject().SetActive(false);
}

// --- Connection and lobby -----------------------------------------------------------------------

bool RoomsManager::ReportUnavailable() {
    if (MultiplayerManager::Service() != nullptr) {
        return false;
    }
    Log::Warning("RoomsManager | Initialize | no rooms service in this run");
    HideLoading();
    if (warningText) {
        warningText->SetText(Translate(UNAVAILABLE_TERM));
    }
    return true;
}

void RoomsManager::Initialize() {
    if (ReportUnavailable()) {
        return;
    }
    MultiplayerService& service = *MultiplayerManager::Service();
    MultiplayerManager& manager = Manager();
    if (service.IsConnectedAndReady()) {
        if (service.InLobby()) {
            return;
        }
        cachedRoomList.reset();
        ShowLoading();
        manager.JoinLobby();
        manager.onJoinedLobbyEvent = [] { HideLoading(); };
        return;
    }
    ShowLoading();
    manager.ConnectToMasterServer();
    AwaitConnection();
}

void RoomsManager::AwaitConnection() {
    MultiplayerManager& manager = Manager();
    const Ref<RoomsManager> self(*this);
    // A screen closed meanwhile leaves the connection as it is.
    manager.onConnectedToMasterEvent = [self] {
        HideLoading();
        if (self && self->isActiveAndEnabled()) {
            self->UpdatePlayerProperties();
            self->Initialize();
        }
    };
    manager.onDisconnected = [self] {
        HideLoading();
        if (self && self->isActiveAndEnabled()) {
            self->CloseScreen();
        }
    };
}

void RoomsManager::RegionChanged(int index) {
    if (index < 0 || index >= static_cast<int>(MultiplayerManager::regionCodes.size())) {
        return;
    }
    cachedRoomList.reset();
    MultiplayerManager::SetRegion(MultiplayerManager::regionCodes[static_cast<std::size_t>(index)]);
    // Filled here as well as by Initialize: a screen shown while already connected has no
    // listener of its own in the slots, and the new region's lobby must still be joined.
    AwaitConnection();
    Manager().ReconnectToMasterServer();
}

void RoomsManager::UpdatePlayerProperties() {
    MultiplayerService* service = MultiplayerManager::Service();
    if (service == nullptr || !service->IsConnectedAndReady()) {
        return;
    }
    auto* spawner = velmora::Object::FindObjectOfType<VehicleSpawner>();
    VehicleCustomizationController* look =
        spawner != nullptr ? spawner->activeVehicleCustomizationController.get() : nullptr;
    if (look == nullptr) {
        Log::Warning("RoomsManager | UpdatePlayerProperties | no stand car to take the look of");
        return;
    }
    const velmora::Color colour = look->GetColor();
    service->SetLocalPlayerProperties({{"cr_clr_r", colour.r},
                                       {"cr_clr_g", colour.g},
                                       {"cr_clr_b", colour.b},
                                       {"cr_clr_a", colour.a},
                                       {"cr_mat", look->GetMaterialTypeID()}});
}

// --- The list -----------------------------------------------------------------------------------

void RoomsManager::OnRoomSelected(const std::optional<RoomsListData>& data) {
    selectedRoomData = data;
    if (data.has_value()) {
        if (roomTitle) {
            roomTitle->SetText(data->roomName);
        }
        if (roomPlayers) {
            roomPlayers->SetText(Translate("Players") + ": " + std::to_string(data->playerCount) +
                                 "/" + std::to_string(data->maxPlayers));
        }
        if (roomType) {
            roomType->SetText(Translate("Type") + ": " + Translate("Public"));
        }
    }
    if (roomsList) {
        roomsList->SetSelectedRoom(data ? std::optional(data->roomName) : std::nullopt);
    }
    if (roomInfo) {
        roomInfo->SetActive(data.has_value());
    }
    if (warningText) {
        warningText->gameObject().SetActive(!data.has_value());
        if (!data.has_value() && MultiplayerManager::Service() != nullptr) {
            warningText->SetText(Translate(SELECT_TERM));
        }
    }
}

void RoomsManager::OnRoomListUpdate(const std::vector<velmora::RoomInfo>& roomList) {
    cachedRoomList =
        RoomsListData::Merge(cachedRoomList.value_or(std::vector<RoomsListData>{}), roomList);
    UpdateRoomsList();
}

bool RoomsManager::DoesListContainTheRoom(std::string_view roomName) const {
    return cachedRoomList.has_value() &&
           std::any_of(cachedRoomList->begin(), cachedRoomList->end(),
                       [roomName](const RoomsListData& row) { return row.roomName == roomName; });
}

void RoomsManager::UpdateRoomsList() {
    if (roomsList) {
        roomsList->SetListData(cachedRoomList.value_or(std::vector<RoomsListData>{}));
    }
}

// --- Into a room --------------------------------------------------------------------------------

void RoomsManager::EnteredRoom() {
    if (MultiplayerService* service = MultiplayerManager::Service()) {
        // Nothing of the room is handled until the open world's controller runs the queue again.
        service->SetMessageQueueRunning(false);
    }
    if (MainSceneController* controller = MainSceneController::Instance()) {
        controller->LoadMiamiScene();
    } else {
        Log::Warning(
            "RoomsManager | EnteredRoom | no main scene controller to load the open world");
    }
    HideLoading();
}

std::function<void()> RoomsManager::EnteredRoomListener() {
    return [self = Ref<RoomsManager>(*this)] {
        if (self) {
            self->EnteredRoom();
        }
    };
}

void RoomsManager::JoinSelectedRoomClicked() {
    MultiplayerService* service = MultiplayerManager::Service();
    if (!selectedRoomData.has_value() || service == nullptr) {
        return;
    }
    MultiplayerManager& manager = Manager();
    manager.onJoinedRoomEvent = EnteredRoomListener();
    manager.onJoinRoomFailedEvent = [](std::int16_t, const std::string&) { HideLoading(); };
    ShowLoading();
    service->JoinRoom(selectedRoomData->roomName);
}

void RoomsManager::JoinRandomRoomClicked() {
    MultiplayerService* service = MultiplayerManager::Service();
    if (service == nullptr) {
        return;
    }
    MultiplayerManager& manager = Manager();
    manager.onJoinedRoomEvent = EnteredRoomListener();
    manager.onJoinRandomFailedEvent = [&manager](std::int16_t, const std::string&) {
        // No open room: the player gets one of their own.
        manager.onCreateRoomFailedEvent = [](std::int16_t, const std::string&) { HideLoading(); };
        if (MultiplayerService* now = MultiplayerManager::Service()) {
            now->CreateRoom(DefaultRoomName(), GetRoomOptions());
        }
    };
    manager.onJoinRoomFailedEvent = [](std::int16_t, const std::string&) { HideLoading(); };
    service->JoinRandomRoom();
    ShowLoading();
}

void RoomsManager::CreateRoomClicked() {
    if (!roomCreatePopup) {
        if (!velmora::Templates::Has(std::string(PopupManager::INPUT_POPUP))) {
            QUARVEN::UISystem::RegisterUiTemplates();
        }
        velmora::GameObject* object =
            velmora::Object::Instantiate(PopupManager::INPUT_POPUP, &transform());
        InputPopup* popup = object != nullptr ? object->GetComponent<InputPopup>() : nullptr;
        if (popup == nullptr) {
            Log::Error("RoomsManager | CreateRoomClicked | the room name popup cannot be made");
            return;
        }
        roomCreatePopup = *popup;
    }
    roomCreatePopup->enableDestroying = false;
    InputPopup::InputPopupData data;
    data.title = Translate("Create Room");
    data.helpBoxTitle = Translate("Enter room name");
    data.inputFieldHintTitle = Translate("Room name") + "...";
    data.inputFieldMinCharactersCount = MIN_ROOM_NAME_LENGTH;
    data.inputFieldMaxCharactersCount = MAX_ROOM_NAME_LENGTH;
    data.enableCancelButton = true;
    data.onPopupConfirm = [self = Ref<RoomsManager>(*this)](const std::string& name) {
        if (self) {
            self->RoomNameConfirmed(name);
        }
    };
    roomCreatePopup->SetupPopup(data);
    // After the setup, so that the field's limit holds for the proposal too.
    roomCreatePopup->SetInputData(velmora::PreferenceStore::Current()
                                      .GetString(USER_LAST_CREATEED_ROOM_NAME, std::nullopt)
                                      .value_or(DefaultRoomName()));
    roomCreatePopup->BuildAndShowPopup();
}

void RoomsManager::RoomNameConfirmed(const std::string& roomName) {
    const std::string filtered = chatFilter ? chatFilter->GetFilteredText(roomName) : roomName;
    if (!chatFilter) {
        Log::Error("RoomsManager | RoomNameConfirmed | no chat filter on the screen");
    }
    velmora::PreferenceStore::Current().SetString(USER_LAST_CREATEED_ROOM_NAME, filtered);
    MultiplayerService* service = MultiplayerManager::Service();
    if (service == nullptr) {
        return;
    }
    MultiplayerManager& manager = Manager();
    manager.onJoinedRoomEvent = EnteredRoomListener();
    manager.onCreateRoomFailedEvent = [](std::int16_t, const std::string&) { HideLoading(); };
    manager.onJoinRoomFailedEvent = [](std::int16_t, const std::string&) { HideLoading(); };
    service->CreateRoom(filtered, GetRoomOptions());
    ShowLoading();
}

void RoomsManager::InviteFriendsClicked() {
    velmora::ShareRequest invitation;
    invitation.text =
        Translate("Invitation Message") + " " + std::string(MoreOptionsMenu::DOWNLOAD_LINK);
    invitation.subject = Translate("Invite friend");
    if (velmora::ShareSheet::Current().Share(invitation) !=
        velmora::ShareResult::CopiedToClipboard) {
        return;
    }
    // A desktop has no share sheet: the player is told where the text went.
    if (AlertManager* alerts = AlertManager::Instance()) {
        alerts->showAlert(COPIED_TERM);
    } else {
        Log::Warning("RoomsManager | InviteFriendsClicked | no alert banner to say it was copied");
    }
}
