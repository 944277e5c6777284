// A rooms transport whose server side is the test: the events it makes arrive are taken by the
// next Poll, and what the client sends is kept, decoded.
#pragma once

#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "rooms.pb.h"
#include "rooms/RoomsTransport.h"

namespace velmora::testing {

struct ScriptedLink {
    static constexpr rooms::PeerId SERVER = 7;

    std::deque<rooms::TransportEvent> incoming;
    std::vector<rooms::ClientMessage> sent;
    bool closedByClient = false;
    // Polls that find nothing before what arrived is taken: a network's delay.
    int emptyPolls = 0;

    void Arrive(const std::string& bytes) {
        rooms::TransportEvent event;
        event.peer = SERVER;
        event.data.assign(bytes.begin(), bytes.end());
        incoming.push_back(std::move(event));
    }
    void Arrive(const rooms::ServerMessage& message) { Arrive(message.SerializeAsString()); }
    void ArriveUp() {
        rooms::TransportEvent event;
        event.kind = rooms::TransportEvent::Kind::Connected;
        event.peer = SERVER;
        incoming.push_back(std::move(event));
    }
    void ArriveDown(std::uint32_t reason) {
        rooms::TransportEvent event;
        event.kind = rooms::TransportEvent::Kind::Disconnected;
        event.peer = SERVER;
        event.reason = reason;
        incoming.push_back(std::move(event));
    }
};

class ScriptedRoomsTransport final : public rooms::RoomsTransport {
public:
    explicit ScriptedRoomsTransport(std::shared_ptr<ScriptedLink> link) : link_(std::move(link)) {}
    void Poll(int, std::vector<rooms::TransportEvent>& events) override {
        if (link_->emptyPolls > 0) {
            --link_->emptyPolls;
            return;
        }
        while (!link_->incoming.empty()) {
            events.push_back(std::move(link_->incoming.front()));
            link_->incoming.pop_front();
        }
    }
    bool Send(rooms::PeerId, rooms::Channel, std::span<const std::uint8_t> data) override {
        rooms::ClientMessage message;
        message.ParseFromArray(data.data(), static_cast<int>(data.size()));
        link_->sent.push_back(message);
        return true;
    }
    // A client sends to its one server only.
    void SendToEach(std::span<const rooms::PeerId> peers, rooms::Channel channel,
                    std::span<const std::uint8_t> data) override {
        for (const rooms::PeerId peer : peers) {
            Send(peer, channel, data);
        }
    }
    void Disconnect(rooms::PeerId, rooms::DisconnectReason) override {
        link_->closedByClient = true;
    }
    void Flush() override {}

private:
    std::shared_ptr<ScriptedLink> link_;
};

// A room as a server would tell its newest member: actor 1 is this client, actor 2 is there
// already with the car of view 2001.
inline rooms::ServerMessage ScriptedJoinedRoom() {
    rooms::ServerMessage joined;
    rooms::JoinedRoom* room = joined.mutable_joined_room();
    room->set_name("Scripted");
    room->set_max_players(8);
    room->set_local_actor(1);
    room->set_master_actor(1);
    room->add_actors()->set_number(1);
    room->add_actors()->set_number(2);
    rooms::NetworkObject* car = room->add_objects();
    car->set_view_id(2001);
    car->set_owner(2);
    car->set_template_path("Vehicles/Hatchback_Pico");
    return joined;
}

}  // namespace velmora::testing
