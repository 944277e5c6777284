// The rooms section of the server's config file: every value read, the catalogue's cars become
// spawnable templates, wrong values refused with the reason.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rooms/RoomsConfig.h"
#include "unit/platform/store/StoreTestFolder.h"

namespace {

using velmora::rooms::RoomsConfig;

TEST(RoomsConfigTest, ReadsListenersTemplatesAndLimits) {
    velmora::testing::StoreTestFolder folder;
    std::ofstream(folder / "cars.json")
        << R"({"Data": [{"vehicleDirName": "Sedan_Arden"}, {"vehicleDirName": "Suv_Ridge"}]})";
    std::filesystem::create_directories(folder / "content" / "BadWords");
    std::ofstream(folder / "content" / "BadWords" / "en.txt") << "darn\r\nheck\n";
    std::ofstream(folder / "server.toml") << R"(
[rooms]
car_state_hz = 15
catalogue = "cars.json"
templates = ["Props/Cone"]
word_lists = "content"
[[rooms.listeners]]
bind = "0.0.0.0"
port = 8760
regions = ["eu", "ru"]
[[rooms.listeners]]
port = 8761
[rooms.limits]
max_message_bytes = 4096
max_players_per_room = 6
max_chat_characters = 120
messages_per_second = 12.5
hello_timeout_seconds = 2
)";
    std::string error;
    const auto settings = RoomsConfig::Load(folder / "server.toml", error);
    ASSERT_TRUE(settings) << error;
    EXPECT_TRUE(settings->enabled);
    const auto& definition = settings->definition;
    EXPECT_EQ(definition.carStateHz, 15);
    EXPECT_EQ(
        definition.allowedTemplates,
        (std::vector<std::string>{"Props/Cone", "Vehicles/Sedan_Arden", "Vehicles/Suv_Ridge"}));
    ASSERT_EQ(definition.listeners.size(), 2U);
    EXPECT_EQ(definition.listeners[0].bindAddress, "0.0.0.0");
    EXPECT_EQ(definition.listeners[0].port, 8760);
    EXPECT_EQ(definition.listeners[0].regions, (std::vector<std::string>{"eu", "ru"}));
    EXPECT_EQ(definition.listeners[1].bindAddress, "127.0.0.1");
    EXPECT_EQ(definition.listeners[1].port, 8761);
    EXPECT_TRUE(definition.listeners[1].regions.empty());
    EXPECT_EQ(definition.limits.maxMessageBytes, 4096U);
    EXPECT_EQ(definition.limits.maxPlayersPerRoom, 6U);
    EXPECT_DOUBLE_EQ(definition.limits.messagesPerSecond, 12.5);
    EXPECT_DOUBLE_EQ(definition.limits.helloTimeoutSeconds, 2.0);
    EXPECT_EQ(definition.limits.maxChatCharacters, 120U);
    ASSERT_TRUE(definition.maskText);
    EXPECT_EQ(definition.maskText("Oh Darn, what the HECK"), "Oh ****, what the ****");
}

TEST(RoomsConfigTest, RefusesWrongValuesAndSaysWhich) {
    struct Case {
        const char* text;
        const char* named;
    };
    const std::vector<Case> cases = {
        {"[rooms]\ncar_state_hz = 0\n", "rooms.car_state_hz"},
        {"[rooms]\nenabled = \"yes\"\n", "rooms.enabled"},
        {"[rooms]\ntemplates = \"Vehicles/A\"\n", "rooms.templates"},
        {"[rooms]\ncatalogue = \"missing.json\"\n", "rooms.catalogue"},
        {"[rooms.limits]\nmax_players_per_room = 2.5\n", "rooms.max_players_per_room"},
        {"[rooms.limits]\nmax_message_bytes = 10\n", "rooms.max_message_bytes"},
        {"[[rooms.listeners]]\nregions = [\"moon\"]\n", "rooms.listeners.regions"},
        {"[[rooms.listeners]]\nport = 70000\n", "rooms.port"},
        {"[rooms]\nword_lists = \"no-such-folder\"\n", "rooms.word_lists"},
    };
    for (const Case& c : cases) {
        velmora::testing::StoreTestFolder folder;
        std::ofstream(folder / "server.toml") << c.text;
        std::string error;
        EXPECT_FALSE(RoomsConfig::Load(folder / "server.toml", error)) << c.text;
        EXPECT_NE(error.find(c.named), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(RoomsConfigTest, AFileWithoutRoomsServesEveryRegionOnLoopback) {
    velmora::testing::StoreTestFolder folder;
    std::ofstream(folder / "server.toml") << "[server]\nport = 8750\n";
    std::string error;
    const auto settings = RoomsConfig::Load(folder / "server.toml", error);
    ASSERT_TRUE(settings) << error;
    ASSERT_EQ(settings->definition.listeners.size(), 1U);
    EXPECT_EQ(settings->definition.listeners[0].bindAddress, "127.0.0.1");
    EXPECT_TRUE(settings->definition.listeners[0].regions.empty());
}

}  // namespace
