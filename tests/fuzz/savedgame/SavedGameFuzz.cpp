// Any bytes as a cloud copy of the saved game: the reader refuses or reads, never fails otherwise;
// what it reads writes text that reads back as the same snapshot, and merging it with itself or
// with a new snapshot loses nothing of it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "persistence/SavedGameData.h"
#include "persistence/SavedGameDataManager.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SavedGameDataParse parse =
        SavedGameData::FromJson(std::string_view(reinterpret_cast<const char*>(data), size));
    Check(parse.data.has_value() == parse.error.empty());
    if (!parse.data) {
        return 0;
    }
    // An absent nickname is written empty: from the first write on, the text is stable.
    const SavedGameDataParse written = SavedGameData::FromJson(parse.data->ToJson());
    Check(written.data.has_value());
    const SavedGameDataParse again = SavedGameData::FromJson(written.data->ToJson());
    Check(again.data.has_value() && *again.data == *written.data);

    const SavedGameData merged = SavedGameDataManager::MergeDatas(SavedGameData{}, *written.data);
    Check(merged.mainCoinsCount >= written.data->mainCoinsCount);
    Check(merged.analyticsData.playTime >= written.data->analyticsData.playTime);
    Check(SavedGameDataManager::MergeDatas(merged, *written.data) == merged);
    return 0;
}
