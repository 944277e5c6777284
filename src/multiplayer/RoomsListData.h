// RoomsListData: one row of the rooms screen's list, and how the lobby's room-list updates (the
// rooms that changed) are merged into the rows shown.
#pragma once

#include <cstdint>  // std::int32_t
#include <string>
#include <vector>

#include "platform/net/MultiplayerService.h"

struct RoomsListData {
    // The room's identity in the service.
    std::string roomName;
    std::int32_t playerCount = 0;
    std::int32_t maxPlayers = 0;

    bool IsFull() const { return playerCount >= maxPlayers; }

    // The rows after an update: removed and emptied rooms gone, new rooms with players added,
    // rooms with more players first, and every full room after all that are not.
    static std::vector<RoomsListData> Merge(std::vector<RoomsListData> rows,
                                            const std::vector<velmora::RoomInfo>& update);
};
