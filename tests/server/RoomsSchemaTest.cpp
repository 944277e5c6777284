// The schema is the one definition of the messages: protoc reads a packet the server sent.
#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "server/RoomsTestWorld.h"
#include "unit/platform/store/StoreTestFolder.h"

namespace {

using velmora::testing::RoomsTestClient;
using velmora::testing::RoomsTestWorld;

std::string Output(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[512];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, read);
    }
    pclose(pipe);
    return output;
}

TEST(RoomsSchemaTest, ProtocDecodesACapturedPacket) {
    RoomsTestWorld world;
    world.InRoom("Captured", "Early");
    RoomsTestClient& late = world.InRoom("Captured", "Late");
    velmora::testing::StoreTestFolder folder;
    const std::string packetFile = (folder / "joined.bin").string();
    std::string joined;
    for (const std::string& packet : late.packets()) {
        velmora::rooms::ServerMessage message;
        if (message.ParseFromString(packet) && message.has_joined_room()) {
            joined = packet;
        }
    }
    ASSERT_FALSE(joined.empty());
    std::ofstream(packetFile, std::ios::binary) << joined;
    const std::string text =
        Output(std::string(VELMORA_PROTOC) + " --proto_path=" + VELMORA_PROTO_DIR +
               " --decode=velmora.rooms.ServerMessage rooms.proto < " + packetFile);
    EXPECT_NE(text.find("joined_room {"), std::string::npos) << text;
    EXPECT_NE(text.find("name: \"Captured\""), std::string::npos) << text;
    EXPECT_NE(text.find("nickname: \"Early\""), std::string::npos) << text;
    EXPECT_NE(text.find("local_actor: 2"), std::string::npos) << text;
}

}  // namespace
