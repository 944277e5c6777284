// The rooms screen in the real main scene, headless, against the fake rooms service: the start
// button in open-world mode opens it for a signed-in player, another player's room is listed,
// joining it publishes the stand car's look, pauses the queue and asks for the open world, and the
// in-game settings' way back to the main menu leaves the room.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/GameModeSelection.h"
#include "core/StaticVariables.h"
#include "meta/GameSettingsMenu.h"
#include "platform/host/HeadlessHost.h"
#include "platform/localization/LocalizationService.h"
#include "platform/net/FakeMultiplayerService.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/ScriptState.h"
#include "platform/services/FakeGameServicesClient.h"
#include "platform/services/ServiceSlot.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiQuery.h"
#include "scenes/GameScenes.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/UiTemplates.h"

namespace velmora {
namespace {

class RoomsSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LocalizationService::Instance().Initialize(VELMORA_TEST_LOCALISATION_DIR));
        Application::SetContentPath(VELMORA_BUILT_CONTENT);
        host = std::make_unique<HeadlessHost>(runtime, 1280, 720);
        scenes::RegisterGameScenes();
        QUARVEN::UISystem::RegisterUiTemplates();
        // Every gift is claimed, so the calendar stays away.
        store.SetInt("LAST_REWARD", 28);
        Random::InitState(0x5eed);
        signIn.initialized = true;
    }
    void TearDown() override { host.reset(); }

    // Frames of the host, the rooms service heard at the start of each as the game's host does.
    void Run(double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame) {
            for (auto& client : others) {
                client->Service();
            }
            service.Service();
            ASSERT_TRUE(host->StepFrame());
        }
    }
    void Press(std::string_view selector) {
        const auto widget = ui::UiQuery::Find(selector);
        ASSERT_TRUE(widget.has_value()) << selector;
        auto* button = widget->object->GetComponent<ui::Button>();
        ASSERT_NE(button, nullptr) << selector;
        button->Press();
    }

    MemoryPreferenceStore store;
    ScopedPreferenceStore storeScope{store};
    FakeGameServicesClient signIn;
    ScopedService<GameServicesClient> signInScope{signIn};
    FakeRoomsNetwork network;
    FakeMultiplayerService service{network};
    ScopedService<MultiplayerService> installed{service};
    std::vector<std::unique_ptr<FakeMultiplayerService>> others;
    LogCapture log;
    Runtime runtime;
    std::unique_ptr<HeadlessHost> host;
};

TEST_F(RoomsSceneTest, TheStartButtonOpensTheRoomsAndJoiningPublishesTheLookAndLoadsTheOpenWorld) {
    auto& other = *others.emplace_back(std::make_unique<FakeMultiplayerService>(network));
    other.SetGameVersion("2");
    other.ConnectUsingSettings();
    other.Service();
    other.CreateRoom("Main", {});

    GameModeSelection::SetGameMode(GameModeSelection::Multiplayer);
    SceneManager::LoadScene(*SceneManager::FindIndex("main"));
    Run(1.0);
    Press("Start Button");
    Run(1.0);
    auto* screens = QUARVEN::UISystem::UIManager::Instance();
    ASSERT_NE(screens, nullptr);
    ASSERT_TRUE(screens->currentActiveScreen);
    EXPECT_EQ(screens->currentActiveScreen->gameObject().name, "Rooms Screen");
    EXPECT_TRUE(service.InLobby());
    const auto listed = ScriptState::Read("rooms");
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(std::get<std::string>(*listed), "Main 1/8");

    Press("Room Main/Row Button");
    Press("Join Selected Room Button");
    Run(0.2);
    ASSERT_TRUE(service.InRoom());
    EXPECT_FALSE(service.IsMessageQueueRunning());
    EXPECT_GE(log.Count(LogLevel::Info, "GameLoader | LoadGameScene | Start loading scene 3"), 1u);
    const auto room = service.currentRoom();
    ASSERT_TRUE(room.has_value());
    ASSERT_EQ(room->players.size(), 2u);
    for (const NetworkPlayer& player : room->players) {
        if (!player.isLocal) {
            continue;
        }
        for (const char* channel : {"cr_clr_r", "cr_clr_g", "cr_clr_b", "cr_clr_a"}) {
            const auto it = player.customProperties.find(channel);
            ASSERT_NE(it, player.customProperties.end()) << channel;
            const float value = std::get<float>(it->second);
            EXPECT_TRUE(value >= 0.0F && value <= 1.0F) << channel << " " << value;
        }
        const auto finish = player.customProperties.find("cr_mat");
        ASSERT_NE(finish, player.customProperties.end());
        EXPECT_TRUE(std::holds_alternative<std::int32_t>(finish->second));
    }

    // The in-game settings' way back leaves the room.
    GameSettingsMenu& menu =
        GameSettingsMenu::Build(nullptr, StaticVariables::SCENE_MIAMI_SCENE, nullptr);
    menu.MainMenuButtonClicked();
    EXPECT_EQ(service.requests().back(), "LeaveRoom");
    Run(0.1);
    EXPECT_FALSE(service.InRoom());
}

}  // namespace
}  // namespace velmora
