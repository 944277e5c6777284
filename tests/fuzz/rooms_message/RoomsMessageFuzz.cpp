// Any bytes as what clients send to the rooms service. The input is a list of records
// [op][length, 2 bytes little-endian][packet]: the op's low two bits pick one of four clients, bit
// 2 sends on the car-state channel, bit 3 ticks the service after the packet, bit 4 disconnects the
// client (and connects it again). Before the input, two clients share a room with a car and a
// property each, a third is in the lobby and a fourth has not said hello. Everything the service
// sends must decode as a server message; the same bytes read as a server message, as a client
// reads it, must encode again to something that decodes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>  // std::abort
#include <span>
#include <string>

#include "gameservices/ServerLog.h"
#include "rooms.pb.h"
#include "rooms/RoomsService.h"

namespace {

using namespace velmora::rooms;

constexpr const char* CAR = "Vehicles/Hatchback_Pico";

struct CheckingOutbox : RoomsOutbox {
    void Send(PeerId, Channel, std::span<const std::uint8_t> data) override {
        ServerMessage message;
        if (!message.ParseFromArray(data.data(), static_cast<int>(data.size()))) {
            std::abort();
        }
    }
    void Disconnect(PeerId, DisconnectReason) override {}
};

void Deliver(RoomsService& service, PeerId peer, const ClientMessage& message, double now) {
    const std::string bytes = message.SerializeAsString();
    service.OnReceived(peer, message.has_car_state() ? Channel::CarState : Channel::Reliable,
                       std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                       now);
}

void SetUpRoom(RoomsService& service) {
    for (PeerId peer = 1; peer <= 4; ++peer) {
        service.OnConnected(peer, 0, 0.0);
    }
    ClientMessage message;
    for (PeerId peer = 1; peer <= 3; ++peer) {
        message.mutable_hello()->set_game_version("2");
        message.mutable_hello()->set_region("eu");
        Deliver(service, peer, message, 0.0);
    }
    message.mutable_create_room()->set_name("Room");
    Deliver(service, 1, message, 0.0);
    message.mutable_join_room()->set_name("Room");
    Deliver(service, 2, message, 0.0);
    message.mutable_join_lobby();
    Deliver(service, 3, message, 0.0);
    for (PeerId peer = 1; peer <= 2; ++peer) {
        message.mutable_instantiate()->set_template_path(CAR);
        message.mutable_instantiate()->mutable_rotation()->set_w(1.0f);
        Deliver(service, peer, message, 0.0);
        Property* property = message.mutable_set_properties()->add_properties();
        message.mutable_set_properties()->set_actor(peer);
        property->set_key("cr_mat");
        property->mutable_value()->set_int_value(2);
        Deliver(service, peer, message, 0.0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        velmora::server::ServerLog::SetSink(
            [](velmora::server::ServerLogLevel, std::string_view) {});
        return true;
    }();
    static_cast<void>(quiet);

    ServerMessage asClient;
    if (asClient.ParseFromArray(data, static_cast<int>(size))) {
        ServerMessage again;
        if (!again.ParseFromString(asClient.SerializeAsString())) {
            std::abort();
        }
    }

    CheckingOutbox outbox;
    RoomsDefinition definition;
    definition.allowedTemplates = {CAR};
    RoomsService service(definition, outbox);
    SetUpRoom(service);
    double now = 0.0;
    std::size_t at = 0;
    while (at + 3 <= size) {
        const std::uint8_t op = data[at];
        const std::size_t length =
            std::min<std::size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
        const PeerId peer = 1 + (op & 3);
        now += 0.01;
        service.OnReceived(peer, (op & 4) != 0 ? Channel::CarState : Channel::Reliable,
                           std::span(data + at + 3, length), now);
        if ((op & 8) != 0) {
            service.Tick(now);
        }
        if ((op & 16) != 0) {
            service.OnDisconnected(peer);
            service.OnConnected(peer, 0, now);
        }
        at += 3 + length;
    }
    service.Tick(now + 10.0);
    service.Shutdown();
    return 0;
}
