// The merge of a room-list update into the rows the rooms screen shows.
#include "multiplayer/RoomsListData.h"

#include <algorithm>  // std::any_of, std::erase_if, std::swap, std::stable_partition

std::vector<RoomsListData> RoomsListData::Merge(std::vector<RoomsListData> rows,
                                                const std::vector<velmora::RoomInfo>& update) {
    for (const velmora::RoomInfo& room : update) {
        const auto named = [&room](const RoomsListData& row) { return row.roomName == room.name; };
        if (room.removedFromList) {
            std::erase_if(rows, named);
            continue;
        }
        for (RoomsListData& row : rows) {
            if (named(row)) {
                row.playerCount = room.playerCount;
                row.maxPlayers = room.maxPlayers;
            }
        }
        if (room.playerCount > 0 && !std::any_of(rows.begin(), rows.end(), named)) {
            rows.push_back({room.name, room.playerCount, room.maxPlayers});
        }
    }
    // The service may report a room emptied without marking it removed.
    std::erase_if(rows, [](const RoomsListData& row) { return row.playerCount == 0; });
    // Busier rooms first; a full room is never moved forward.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            if (rows[i].playerCount < rows[j].playerCount && !rows[j].IsFull()) {
                std::swap(rows[i], rows[j]);
            }
        }
    }
    std::stable_partition(rows.begin(), rows.end(),
                          [](const RoomsListData& row) { return !row.IsFull(); });
    return rows;
}
