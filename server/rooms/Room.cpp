#include "rooms/Room.h"

#include <algorithm>

namespace velmora::rooms {

bool InViewRange(std::uint32_t viewId, std::uint32_t actor) {
    return actor != 0 && viewId / VIEWS_PER_ACTOR == actor && viewId % VIEWS_PER_ACTOR != 0;
}

Actor RoomMembership::ToMessage() const {
    Actor actor;
    actor.set_number(actor_);
    actor.set_nickname(nickname_);
    for (const auto& [key, value] : properties) {
        Property* property = actor.add_properties();
        property->set_key(key);
        *property->mutable_value() = value;
    }
    return actor;
}

RoomMembership& Room::Add(PeerId peer, const std::string& nickname) {
    RoomMembership& member = members_.emplace_back(peer, nextActor_++, nickname);
    if (master_ == 0) {
        master_ = member.actor();
    }
    return member;
}

std::vector<std::uint32_t> Room::Remove(PeerId peer) {
    std::vector<std::uint32_t> destroyed;
    const auto found = std::find_if(members_.begin(), members_.end(),
                                    [peer](const RoomMembership& m) { return m.peer() == peer; });
    if (found == members_.end()) {
        return destroyed;
    }
    const std::uint32_t actor = found->actor();
    members_.erase(found);
    for (auto it = objects_.begin(); it != objects_.end();) {
        if (it->second.owner() == actor) {
            destroyed.push_back(it->first);
            pendingCarStates.erase(it->first);
            it = objects_.erase(it);
        } else {
            ++it;
        }
    }
    if (master_ == actor) {
        // Members are kept in join order.
        master_ = members_.empty() ? 0 : members_.front().actor();
    }
    return destroyed;
}

RoomMembership* Room::Find(PeerId peer) {
    const auto found = std::find_if(members_.begin(), members_.end(),
                                    [peer](const RoomMembership& m) { return m.peer() == peer; });
    return found != members_.end() ? &*found : nullptr;
}

RoomMembership* Room::FindActor(std::uint32_t actor) {
    const auto found =
        std::find_if(members_.begin(), members_.end(),
                     [actor](const RoomMembership& m) { return m.actor() == actor; });
    return found != members_.end() ? &*found : nullptr;
}

std::size_t Room::ObjectsOf(std::uint32_t actor) const {
    return static_cast<std::size_t>(
        std::count_if(objects_.begin(), objects_.end(),
                      [actor](const auto& entry) { return entry.second.owner() == actor; }));
}

const NetworkObject& Room::AddObject(NetworkObject object) {
    std::uint32_t viewId = object.view_id();
    if (viewId == 0) {
        viewId = object.owner() * VIEWS_PER_ACTOR + 1;
        while (objects_.count(viewId) != 0) {
            ++viewId;
        }
        object.set_view_id(viewId);
    }
    return objects_[viewId] = std::move(object);
}

const NetworkObject* Room::Object(std::uint32_t viewId) const {
    const auto found = objects_.find(viewId);
    return found == objects_.end() ? nullptr : &found->second;
}

void Room::RemoveObject(std::uint32_t viewId) {
    objects_.erase(viewId);
    pendingCarStates.erase(viewId);
}

JoinedRoom Room::Snapshot(std::uint32_t localActor) const {
    JoinedRoom joined;
    joined.set_name(name_);
    joined.set_max_players(maxPlayers_);
    joined.set_local_actor(localActor);
    joined.set_master_actor(master_);
    for (const RoomMembership& member : members_) {
        *joined.add_actors() = member.ToMessage();
    }
    for (const auto& [viewId, object] : objects_) {
        *joined.add_objects() = object;
    }
    return joined;
}

RoomListEntry Room::ListEntry() const {
    RoomListEntry entry;
    entry.set_name(name_);
    entry.set_player_count(static_cast<std::uint32_t>(members_.size()));
    entry.set_max_players(maxPlayers_);
    entry.set_open(open_);
    return entry;
}

}  // namespace velmora::rooms
