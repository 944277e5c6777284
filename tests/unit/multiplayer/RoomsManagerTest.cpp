// The rooms screen against the fake rooms service: the region list, the lobby's rows, the three
// ways into a room and what entering does, the room-name popup with the chat filter and the stored
// name, the region change, and what a lost connection or a refused request leaves on the screen.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RoomsScreenFixture.h"
#include "multiplayer/ChatText.h"
#include "multiplayer/RoomsListData.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "ui/InputPopup.h"
#include "unit/multiplayer/NaughtyStrings.h"

namespace {

using velmora::MultiplayerReturnCode;
using velmora::RoomInfo;
using Request = velmora::FakeMultiplayerService::Request;

std::vector<std::string> Names(const std::vector<RoomsListData>& rows) {
    std::vector<std::string> names;
    for (const RoomsListData& row : rows) {
        names.push_back(row.roomName + " " + std::to_string(row.playerCount) + "/" +
                        std::to_string(row.maxPlayers));
    }
    return names;
}

TEST(RoomsListMergeTest, UpdatesAreMergedBusiestFirstWithFullRoomsLast) {
    struct Case {
        const char* what;
        std::vector<RoomsListData> rows;
        std::vector<RoomInfo> update;
        std::vector<std::string> merged;
    };
    const std::vector<Case> cases = {
        {"new rooms with 3, 1 and 5 of 8 are listed 5, 3, 1",
         {},
         {{"Three", 3, 8}, {"One", 1, 8}, {"Five", 5, 8}},
         {"Five 5/8", "Three 3/8", "One 1/8"}},
        {"a full room comes after every room that is not",
         {},
         {{"Full", 8, 8}, {"Two", 2, 8}, {"Six", 6, 8}},
         {"Six 6/8", "Two 2/8", "Full 8/8"}},
        {"a room down to 0 players goes, without a removed flag",
         {{"Main", 2, 8}, {"Side", 1, 8}},
         {{"Main", 0, 8}},
         {"Side 1/8"}},
        {"a removed room goes, and a room reported empty is never added",
         {{"Main", 2, 8}, {"Side", 1, 8}},
         {{"Side", 1, 8, true, true}, {"Ghost", 0, 8}},
         {"Main 2/8"}},
        {"counts and limits change in place, names compared exactly",
         {{"Main", 2, 8}, {"main", 4, 8}},
         {{"Main", 7, 8}, {"Side", 3, 4}},
         {"Main 7/8", "main 4/8", "Side 3/4"}},
        {"a room that filled up moves behind the open ones",
         {{"Main", 7, 8}, {"Side", 1, 8}},
         {{"Main", 8, 8}},
         {"Side 1/8", "Main 8/8"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Names(RoomsListData::Merge(c.rows, c.update)), c.merged) << c.what;
    }
}

class RoomsManagerTest : public RoomsScreenFixture {};

TEST_F(RoomsManagerTest, TheRegionListShowsTheStoredRegionAndStartingDoesNotReconnect) {
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
        {std::nullopt, "Europe"}, {"us", "USA, East"}, {"usw", "USA, West"}, {"bogus", "Europe"}};
    for (const auto& [stored, shown] : cases) {
        if (stored) {
            store.SetString("USER_SELECTED_REGION", *stored);
        }
        rooms = nullptr;
        Show();
        const velmora::ui::Dropdown& regions = *Screen().regionsDropdown;
        ASSERT_EQ(regions.options().size(), 13u);
        EXPECT_EQ(regions.options()[0].text, "Europe");
        EXPECT_EQ(regions.options()[12].text, "USA, West");
        EXPECT_EQ(regions.options()[static_cast<std::size_t>(regions.value())].text, shown)
            << stored.value_or("(none)");
        Screen().gameObject().SetActive(false);
    }
    for (const std::string& request : service.requests()) {
        EXPECT_NE(request, "Disconnect") << "showing the screen changed no region";
    }
}

TEST_F(RoomsManagerTest, ShownItConnectsJoinsTheLobbyAndListsItsRoomsBehindTheBusyView) {
    Host("Main");
    Host("Elsewhere", "jp");
    Screen().gameObject().SetActive(true);
    EXPECT_TRUE(Loading());
    Frames(3);
    EXPECT_FALSE(Loading());
    EXPECT_TRUE(service.InLobby());
    EXPECT_EQ(service.settings().gameVersion, "2");
    EXPECT_EQ(ShownRows(), std::vector<std::string>{"Main 1/8"});
    EXPECT_TRUE(Screen().DoesListContainTheRoom("Main"));
    EXPECT_FALSE(Screen().DoesListContainTheRoom("main"));

    // The list follows the lobby: a second player, and a room that empties.
    velmora::FakeMultiplayerService& other = Host("Second");
    auto& joiner = *others.emplace_back(std::make_unique<velmora::FakeMultiplayerService>(network));
    joiner.SetGameVersion("2");
    joiner.ConnectUsingSettings();
    joiner.Service();
    joiner.JoinRoom("Main");
    Frames(2);
    EXPECT_EQ(ShownRows(), (std::vector<std::string>{"Main 2/8", "Second 1/8"}));
    other.LeaveRoom();
    Frames(2);
    EXPECT_EQ(ShownRows(), std::vector<std::string>{"Main 2/8"});
}

TEST_F(RoomsManagerTest, ASelectedRoomShowsItsInfoAndIsJoinedPausingTheQueue) {
    Host("Main");
    Host("Side");
    Show();
    EXPECT_FALSE(Screen().roomInfo->activeSelf());
    EXPECT_TRUE(Screen().warningText->gameObject().activeSelf());
    Screen().JoinSelectedRoomClicked();
    EXPECT_EQ(service.requests().back(), "JoinLobby") << "nothing selected, nothing joined";

    ASSERT_NE(Row(1), nullptr);
    ASSERT_EQ(Row(0)->listData.roomName, "Main");
    Row(0)->ItemClicked();
    EXPECT_TRUE(Row(0)->selectedMark->activeSelf());
    EXPECT_FALSE(Row(1)->selectedMark->activeSelf());
    EXPECT_TRUE(Screen().roomInfo->activeSelf());
    EXPECT_FALSE(Screen().warningText->gameObject().activeSelf());
    EXPECT_EQ(Screen().roomTitle->text(), "Main");
    EXPECT_EQ(Screen().roomPlayers->text(), "Players: 1/8");
    EXPECT_EQ(Screen().roomType->text(), "Type: Public");

    Screen().JoinSelectedRoomClicked();
    EXPECT_TRUE(Loading());
    Frames(2);
    ASSERT_TRUE(service.InRoom());
    EXPECT_EQ(service.currentRoom()->name, "Main");
    EXPECT_FALSE(service.IsMessageQueueRunning()) << "the open world runs the queue again";
    EXPECT_FALSE(Loading());
    EXPECT_EQ(log.Count(velmora::LogLevel::Warning, "RoomsManager | EnteredRoom"), 1u);

    // Shown again, the selection is gone and the queue runs.
    Screen().gameObject().SetActive(false);
    Screen().gameObject().SetActive(true);
    EXPECT_FALSE(Screen().selectedRoomData.has_value());
    EXPECT_FALSE(Row(0)->selectedMark->activeSelf());
    EXPECT_TRUE(service.IsMessageQueueRunning());
}

TEST_F(RoomsManagerTest, JoinRandomWithNoOpenRoomCreatesThePlayersRoom) {
    Show();
    Screen().JoinRandomRoomClicked();
    EXPECT_TRUE(Loading());
    Frames(3);
    ASSERT_TRUE(service.InRoom());
    EXPECT_EQ(service.currentRoom()->name, "Player's Room");
    EXPECT_EQ(service.currentRoom()->maxPlayers, 8);
    EXPECT_FALSE(service.IsMessageQueueRunning());
    EXPECT_FALSE(Loading());

    // With a nickname, the room is named after it; with an open room, that one is joined.
    const auto options = RoomsManager::GetRoomOptions();
    EXPECT_TRUE(options.isVisible && options.isOpen);
    EXPECT_EQ(options.emptyRoomTtlMilliseconds, 0);
    store.SetString("USER_NICKNAME", "Night Driver");
    EXPECT_EQ(RoomsManager::DefaultRoomName(), "Night Driver's Room");
}

TEST_F(RoomsManagerTest, ThePopupProposesTheLastNameAndTakesFourToSixtyCharactersFiltered) {
    Show();
    Screen().CreateRoomClicked();
    Frames(30);
    ASSERT_TRUE(Screen().roomCreatePopup);
    InputPopup& popup = *Screen().roomCreatePopup;
    EXPECT_EQ(popup.inputField->text(), "Player's Room");
    EXPECT_EQ(popup.inputField->characterLimit(), 60);
    EXPECT_EQ(popup.textTitle->text(), "Create Room");
    EXPECT_EQ(popup.helpText->text(), "Enter a name for your room");
    EXPECT_FALSE(popup.enableDestroying);
    const std::vector<std::pair<std::string, bool>> lengths = {{"abc", false},
                                                               {"abcd", true},
                                                               {std::string(60, 'x'), true},
                                                               {std::string(61, 'x'), false}};
    for (const auto& [name, valid] : lengths) {
        EXPECT_EQ(popup.IsInputValid(name), valid) << name.size() << " characters";
    }
    popup.inputField->SetText("abc");
    EXPECT_FALSE(popup.confirmButton->IsInteractable());

    // A listed word is masked in the room made, in what is stored and in the next proposal.
    popup.inputField->SetText("Classic Cruise");
    EXPECT_TRUE(popup.confirmButton->IsInteractable());
    popup.PopupConfirmButtonClicked();
    Frames(40);
    ASSERT_TRUE(service.InRoom());
    EXPECT_EQ(service.currentRoom()->name, "Cl***ic Cruise");
    EXPECT_EQ(store.GetString("USER_LAST_CREATEED_ROOM_NAME", std::nullopt), "Cl***ic Cruise");
    EXPECT_FALSE(Loading());

    Screen().CreateRoomClicked();
    Frames(30);
    EXPECT_EQ(&*Screen().roomCreatePopup, &popup) << "the one popup is reused";
    EXPECT_EQ(popup.inputField->text(), "Cl***ic Cruise");
}

TEST_F(RoomsManagerTest, ARefusedRequestOnlyHidesTheBusyView) {
    struct Case {
        const char* what;
        std::function<void(RoomsManagerTest&)> request;
    };
    const std::vector<Case> cases = {
        {"joining the selected room",
         [](RoomsManagerTest& t) {
             t.service.FailNext(Request::JoinRoom, MultiplayerReturnCode::RoomFull, "full");
             t.Row(0)->ItemClicked();
             t.Screen().JoinSelectedRoomClicked();
         }},
        {"creating a named room",
         [](RoomsManagerTest& t) {
             t.service.FailNext(Request::CreateRoom, MultiplayerReturnCode::RoomNameTaken, "taken");
             t.Screen().RoomNameConfirmed("Main Street");
         }},
        {"joining a random room, and then its own",
         [](RoomsManagerTest& t) {
             t.service.FailNext(Request::JoinRandomRoom, MultiplayerReturnCode::NoOpenRoom, "none");
             t.service.FailNext(Request::CreateRoom, MultiplayerReturnCode::RoomNameTaken, "taken");
             t.Screen().JoinRandomRoomClicked();
         }},
    };
    Host("Main");
    Show();
    for (const Case& c : cases) {
        c.request(*this);
        EXPECT_TRUE(Loading()) << c.what;
        Frames(3);
        EXPECT_FALSE(Loading()) << c.what;
        EXPECT_FALSE(service.InRoom()) << c.what;
        EXPECT_TRUE(service.IsMessageQueueRunning()) << c.what;
        EXPECT_TRUE(Screen().gameObject().activeSelf()) << c.what;
    }
}

TEST_F(RoomsManagerTest, ALostConnectionWhileWaitingHidesTheBusyViewAndClosesTheScreen) {
    network.reachable = false;
    Screen().gameObject().SetActive(true);
    EXPECT_TRUE(Loading());
    Frames(2);
    EXPECT_FALSE(Loading());
    EXPECT_FALSE(Screen().gameObject().activeSelf());
}

TEST_F(RoomsManagerTest, ARegionChangeWhileConnectedJoinsTheNewLobbyAndHidesTheBusyView) {
    Host("Main");
    Host("East Side", "us");
    Show();
    ASSERT_EQ(ShownRows(), std::vector<std::string>{"Main 1/8"});
    // As on a screen shown while already connected: none of its listeners is in the slot.
    manager->onConnectedToMasterEvent = {};
    int closed = 0;
    manager->onDisconnected = [&closed] { ++closed; };

    Screen().regionsDropdown->SetValue(3);
    EXPECT_TRUE(Loading());
    EXPECT_EQ(store.GetString("USER_SELECTED_REGION", std::nullopt), "us");
    Frames(4);
    EXPECT_EQ(service.CloudRegion(), "us");
    EXPECT_TRUE(service.InLobby());
    EXPECT_FALSE(Loading());
    EXPECT_TRUE(Screen().gameObject().activeSelf());
    EXPECT_EQ(ShownRows(), std::vector<std::string>{"East Side 1/8"})
        << "the old region's rows are dropped";

    // A screen made later starts on the stored region.
    service.DropConnection(velmora::DisconnectCause::Timeout);
    rooms = nullptr;
    Frames(1);
    Show();
    EXPECT_EQ(Screen().regionsDropdown->value(), 3) << "a new screen shows the stored region";
}

TEST_F(RoomsManagerTest, HiddenTheScreenEmptiesTheSlotsOfItsRequests) {
    Show();
    Screen().JoinRandomRoomClicked();
    ASSERT_TRUE(manager->onJoinedRoomEvent);
    Screen().gameObject().SetActive(false);
    EXPECT_FALSE(manager->onJoinedRoomEvent);
    EXPECT_FALSE(manager->onJoinRoomFailedEvent);
    EXPECT_FALSE(manager->onCreateRoomFailedEvent);
    EXPECT_FALSE(manager->onJoinRandomFailedEvent);
    EXPECT_TRUE(manager->onRoomListUpdateEvent) << "the list keeps following the lobby";
}

TEST_F(RoomsManagerTest, WithoutARoomsServiceTheScreenSaysSoAndItsButtonsDoNothing) {
    installed.reset();
    Show();
    EXPECT_FALSE(Loading());
    EXPECT_EQ(Screen().warningText->text(), "The rooms service is unavailable right now");
    Screen().JoinRandomRoomClicked();
    Screen().RoomNameConfirmed("Main Street");
    Screen().regionsDropdown->SetValue(2);
    Frames(2);
    EXPECT_TRUE(service.requests().empty());
    EXPECT_TRUE(Screen().gameObject().activeSelf());
}

}  // namespace

TEST_F(RoomsManagerTest, NaughtyStringsTypedAsRoomNamesStayBoundedAndWellFormed) {
    const std::vector<std::string> strings = NaughtyStrings();
    ASSERT_GT(strings.size(), 100U);
    Show();
    Screen().CreateRoomClicked();
    Frames(30);
    ASSERT_TRUE(Screen().roomCreatePopup);
    InputPopup& popup = *Screen().roomCreatePopup;
    for (const std::string& line : strings) {
        popup.inputField->SetText(line);
        const std::string typed = popup.inputField->text();
        EXPECT_LE(ChatText::Decode(typed, typed.size()).codePoints.size(), 60U) << line;
        Screen().RoomNameConfirmed(typed);
        Frames(2);
        const std::string stored =
            store.GetString("USER_LAST_CREATEED_ROOM_NAME", std::nullopt).value_or("");
        EXPECT_EQ(ChatText::Decode(stored, stored.size()).replaced, 0U) << line;
        if (service.InRoom()) {
            EXPECT_EQ(service.currentRoom()->name, stored);
            service.LeaveRoom();
            Frames(2);
            service.JoinLobby();
            Frames(2);
        }
    }
}
