// A room: its options, its members (actors), the networked objects they own and the car states
// held back for the next tick (their car came faster than its relay pace). Rooms live in their
// lobby; the service changes them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "rooms.pb.h"
#include "rooms/ClientConnection.h"  // RateBucket
#include "rooms/RoomsTransport.h"

namespace velmora::rooms {

// Each actor names its objects from its own range of view ids (actor * VIEWS_PER_ACTOR + 1 and up),
// so a client names a new object without asking the server.
inline constexpr std::uint32_t VIEWS_PER_ACTOR = 1000;

// The view id belongs to the actor's range.
bool InViewRange(std::uint32_t viewId, std::uint32_t actor);

enum class MembershipState {
    // In the room and hearing it.
    Present,
    // On its way out: its objects are being destroyed, nothing more is sent to it.
    Leaving,
};

// One client's place in one room, from its join to its leave.
class RoomMembership {
public:
    RoomMembership(PeerId peer, std::uint32_t actor, std::string nickname)
        : peer_(peer), actor_(actor), nickname_(std::move(nickname)) {}

    PeerId peer() const { return peer_; }
    std::uint32_t actor() const { return actor_; }
    MembershipState state() const { return state_; }
    void MoveTo(MembershipState state) { state_ = state; }
    const std::string& nickname() const { return nickname_; }
    void Rename(std::string nickname) { nickname_ = std::move(nickname); }

    // Its custom properties by key (set, readable by whoever joins later).
    std::map<std::string, PropertyValue> properties;

    // The last car state taken from it, for the jump check, and how soon the car's next state
    // may go out to the room.
    struct LastCar {
        Vector3 position;
        double at = 0.0;
        std::uint32_t sequence = 0;
        RateBucket relays;
    };
    std::map<std::uint32_t, LastCar> lastCars;

    Actor ToMessage() const;

private:
    PeerId peer_;
    std::uint32_t actor_;
    std::string nickname_;
    MembershipState state_ = MembershipState::Present;
};

class Room {
public:
    Room(std::string name, std::uint32_t maxPlayers, bool visible, bool open)
        : name_(std::move(name)), maxPlayers_(maxPlayers), visible_(visible), open_(open) {}

    const std::string& name() const { return name_; }
    std::uint32_t maxPlayers() const { return maxPlayers_; }
    bool visible() const { return visible_; }
    bool open() const { return open_; }
    bool full() const { return members_.size() >= maxPlayers_; }
    std::uint32_t master() const { return master_; }

    RoomMembership& Add(PeerId peer, const std::string& nickname);
    // Removes the member and its objects (their view ids are returned); the master moves to the
    // member who joined first of those left.
    std::vector<std::uint32_t> Remove(PeerId peer);

    RoomMembership* Find(PeerId peer);
    RoomMembership* FindActor(std::uint32_t actor);
    const std::vector<RoomMembership>& members() const { return members_; }

    std::size_t ObjectsOf(std::uint32_t actor) const;
    // Keeps the object's view id, or gives one free in its owner's range when it has none.
    const NetworkObject& AddObject(NetworkObject object);
    // The object when it exists.
    const NetworkObject* Object(std::uint32_t viewId) const;
    void RemoveObject(std::uint32_t viewId);

    // The room's whole state as the joining member sees it.
    JoinedRoom Snapshot(std::uint32_t localActor) const;
    RoomListEntry ListEntry() const;

    // The latest car state of each view that came sooner than its pace allowed, not yet relayed.
    std::map<std::uint32_t, CarStateReceived> pendingCarStates;

private:
    std::string name_;
    std::uint32_t maxPlayers_;
    bool visible_;
    bool open_;
    std::vector<RoomMembership> members_;
    std::map<std::uint32_t, NetworkObject> objects_;
    std::uint32_t nextActor_ = 1;
    std::uint32_t master_ = 0;
};

}  // namespace velmora::rooms
