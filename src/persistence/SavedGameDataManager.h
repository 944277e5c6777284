// SavedGameDataManager: captures the local progress from the preference store as a snapshot,
// merges a local snapshot with a cloud copy, and applies a snapshot to the store. A component of
// the main scene with no state of its own; every operation runs on the main thread and completes
// before it returns.
//
// Nothing here lowers what the player has: the merge keeps the better of each value, the apply
// only raises balances and statistics, only adds cars and only unlocks levels. What a newer game
// version stored that this one cannot hold in its own keys (members it does not know, cars not in
// its catalogue, levels past its career) is kept aside in the store and carried by every later
// capture, so it reaches the cloud again.
#pragma once

#include <string_view>

#include "persistence/SavedGameData.h"
#include "platform/runtime/Component.h"

class SavedGameDataManager final : public velmora::Component {
public:
    // The stored save counter: the highest counter of the snapshots applied here.
    static constexpr std::string_view SAVE_COUNTER_KEY = "SAVED_GAME_SAVE_COUNTER";
    // A snapshot's JSON holding only what a newer version stored that this one has no key for.
    static constexpr std::string_view LATER_VERSION_DATA_KEY = "SAVED_GAME_LATER_VERSION_DATA";

    // The local progress, with the parts kept for later versions.
    static SavedGameData GetLocalDatas();
    // `dataA` the local capture, `dataB` the cloud copy; neither changes.
    static SavedGameData MergeDatas(const SavedGameData& dataA, const SavedGameData& dataB);
    static void WriteLocalData(const SavedGameData& data);
};
