// The standalone server's config file: values read relative to its folder, wrong values refused
// with the reason.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gameservices/ServerConfig.h"
#include "server/ServerTestSupport.h"

namespace {

using velmora::server::ServerConfig;

TEST(ServerConfigTest, ReadsEveryValueWithPathsBesideTheFile) {
    velmora::testing::ServerTestFolder folder;
    std::ofstream(folder / "server.toml") << R"(
[server]
bind = "0.0.0.0"
port = 8750
database = "data/gs.db"
version_document = "version.json"
worker_threads = 6
[limits]
max_body_bytes = 300000
max_slot_bytes = 200000
slots_per_player = 4
slot_history = 9
requests_per_second = 5.5
request_burst = 11
sign_ins_per_second = 1
sign_in_burst = 3
)";
    std::string error;
    const auto definition = ServerConfig::Load(folder / "server.toml", error);
    ASSERT_TRUE(definition) << error;
    EXPECT_EQ(definition->bindAddress, "0.0.0.0");
    EXPECT_EQ(definition->port, 8750);
    EXPECT_EQ(definition->database, folder / "data/gs.db");
    EXPECT_EQ(definition->versionDocument, folder / "version.json");
    EXPECT_EQ(definition->workerThreads, 6);
    EXPECT_EQ(definition->limits.maxBodyBytes, 300000U);
    EXPECT_EQ(definition->limits.maxSlotBytes, 200000U);
    EXPECT_EQ(definition->limits.slotsPerPlayer, 4U);
    EXPECT_EQ(definition->limits.slotHistory, 9U);
    EXPECT_DOUBLE_EQ(definition->limits.requestsPerSecond, 5.5);
    EXPECT_DOUBLE_EQ(definition->limits.requestBurst, 11.0);
    EXPECT_DOUBLE_EQ(definition->signInsPerSecond, 1.0);
    EXPECT_DOUBLE_EQ(definition->signInBurst, 3.0);
}

TEST(ServerConfigTest, RefusesWrongValuesAndSaysWhich) {
    struct Case {
        const char* text;
        const char* named;
    };
    const std::vector<Case> cases = {
        {"[server]\nport = 70000\n", "server.port"},
        {"[server]\nport = \"8750\"\n", "server.port"},
        {"[server]\ndatabase = \"\"\n", "server.database"},
        {"[limits]\nslots_per_player = 0\n", "limits.slots_per_player"},
        {"[limits]\nslot_history = 0\n", "limits.slot_history"},
        {"[limits]\nrequests_per_second = -1.0\n", "limits.requests_per_second"},
        {"[limits]\nmax_body_bytes = 2000\nmax_slot_bytes = 100000\n", "limits.max_body_bytes"},
        {"[server\nport = 1\n", "server.toml"},
    };
    for (const Case& test : cases) {
        velmora::testing::ServerTestFolder folder;
        std::ofstream(folder / "server.toml") << test.text;
        std::string error;
        EXPECT_FALSE(ServerConfig::Load(folder / "server.toml", error)) << test.text;
        EXPECT_NE(error.find(test.named), std::string::npos) << test.text << " said: " << error;
    }
}

}  // namespace
