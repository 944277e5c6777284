// Any bytes as what a rooms server sends to the game's client. The input is a list of records
// [op][length, 2 bytes little-endian][packet]: bit 0 of the op services the client after the
// packet, bit 1 pauses or resumes its message queue, bit 2 has the client make a request (from the
// op's upper bits: instantiate, destroy, a call, properties, leave, join random, join lobby,
// disconnect and connect again). Before the input the client is in a room beside actor 2 and its
// car. Whatever arrives, the client's view of the room stays whole: finite poses, the local
// player in its room, its objects in its own range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>  // std::abort
#include <memory>
#include <string>

#include "platform/net/EnetMultiplayerService.h"
#include "server/ScriptedRoomsTransport.h"

namespace {

using namespace velmora;
using velmora::testing::ScriptedLink;

void Check(const EnetMultiplayerService& client) {
    for (const NetworkObject& object : client.objects()) {
        if (!std::isfinite(object.position.x) || !std::isfinite(object.rotation.w)) {
            std::abort();
        }
        if (object.isMine && object.viewId / 1000 != client.localActorNumber()) {
            std::abort();
        }
    }
    if (client.InRoom()) {
        const auto room = client.currentRoom();
        bool local = false;
        for (const NetworkPlayer& player : room->players) {
            local = local || player.isLocal;
        }
        if (!local) {
            std::abort();
        }
    }
}

void Request(EnetMultiplayerService& client, std::uint8_t choice) {
    switch (choice % 8) {
        case 0:
            client.Instantiate("Vehicles/Hatchback_Pico", {1, 2, 3}, {}, choice);
            break;
        case 1:
            if (!client.objects().empty()) {
                client.Destroy(client.objects().back().viewId);
            }
            break;
        case 2:
            if (!client.objects().empty()) {
                client.RemoteCallToAll(client.objects().front().viewId, "Horn", {1.0f});
            }
            break;
        case 3:
            client.SetLocalPlayerProperties({{"cr_mat", std::int32_t{choice}}});
            break;
        case 4:
            client.LeaveRoom();
            break;
        case 5:
            client.JoinRandomRoom();
            break;
        case 6:
            client.JoinLobby();
            break;
        default:
            client.Disconnect();
            client.ConnectUsingSettings();
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    double clock = 0.0;
    std::shared_ptr<ScriptedLink> link;
    EnetMultiplayerDefinition definition;
    definition.clock = [&clock] { return clock; };
    definition.connect = [&link](const std::string&, std::uint16_t) {
        link = std::make_shared<ScriptedLink>();
        return std::optional<RoomsClientTransport>(
            RoomsClientTransport{std::make_unique<velmora::testing::ScriptedRoomsTransport>(link),
                                 ScriptedLink::SERVER});
    };
    EnetMultiplayerService client(std::move(definition));
    client.settings().server = "127.0.0.1:1";
    client.ConnectUsingSettings();
    link->ArriveUp();
    rooms::ServerMessage welcome;
    welcome.mutable_welcome()->set_region("eu");
    link->Arrive(welcome);
    client.Service();
    client.CreateRoom("Scripted", RoomOptions{});
    link->Arrive(velmora::testing::ScriptedJoinedRoom());
    client.Service();

    std::size_t at = 0;
    while (at + 3 <= size) {
        const std::uint8_t op = data[at];
        const std::size_t length = std::min<std::size_t>(
            size - at - 3, static_cast<std::size_t>(data[at + 1] | (data[at + 2] << 8)));
        link->Arrive(std::string(reinterpret_cast<const char*>(data + at + 3), length));
        at += 3 + length;
        if (op & 2) {
            client.SetMessageQueueRunning(!client.IsMessageQueueRunning());
        }
        if (op & 4) {
            Request(client, static_cast<std::uint8_t>(op >> 3));
        }
        if (op & 1) {
            clock += 0.05;
            client.Service();
            Check(client);
        }
    }
    client.SetMessageQueueRunning(true);
    client.Service();
    Check(client);
    return 0;
}
