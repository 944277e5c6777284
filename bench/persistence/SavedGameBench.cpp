// The saved game's operations per call, each beside a baseline in the same run: the snapshot's
// JSON decode against a plain nlohmann parse of the same text, its encode against a plain dump of
// that parsed text, and the capture from the store against the store reads it makes alone. The
// merge has no baseline of its own kind; it is shown beside them. The progress is a late game's:
// a catalogue of 40 cars with 25 owned, and most levels unlocked.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/PreferenceKeys.h"
#include "garage/AllVehicles.h"
#include "persistence/SavedGameData.h"
#include "persistence/SavedGameDataManager.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/MemoryPreferenceStore.h"

namespace {

constexpr int CAR_COUNT = 40;
constexpr int LEVELS_PER_MODE = static_cast<int>(SavedGameData::LEVELS_PER_MODE);

SavedGameData LateGame(int seed) {
    SavedGameData data;
    data.playerNickName = "Mira the driver";
    data.mainCoinsCount = 184250 + seed;
    data.premiumCoinsCount = 930 - seed;
    for (int id = 0; id < CAR_COUNT; ++id) {
        if ((id + seed) % 8 < 5) {
            data.carsIDs.push_back(id);
        }
    }
    for (std::size_t mode = 0; mode < SavedGameData::MODE_COUNT; ++mode) {
        for (std::size_t level = 0; level < data.Levels(mode).size(); ++level) {
            data.Levels(mode)[level] = (level + mode * 7 + static_cast<std::size_t>(seed)) % 5 != 0;
        }
    }
    data.analyticsData = {86400 + seed, 1234.5F};
    data.saveCounter = 120 + seed;
    return data;
}

void BM_PlainJsonParseBaseline(benchmark::State& state) {
    const std::string text = LateGame(0).ToJson();
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_SnapshotDecode(benchmark::State& state) {
    const std::string text = LateGame(0).ToJson();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SavedGameData::FromJson(text));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_PlainJsonDumpBaseline(benchmark::State& state) {
    const nlohmann::json parsed = nlohmann::json::parse(LateGame(0).ToJson());
    for (auto _ : state) {
        benchmark::DoNotOptimize(parsed.dump());
    }
}

void BM_SnapshotEncode(benchmark::State& state) {
    const SavedGameData data = LateGame(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(data.ToJson());
    }
}

void BM_SnapshotMerge(benchmark::State& state) {
    const SavedGameData local = LateGame(0);
    const SavedGameData cloud = LateGame(3);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SavedGameDataManager::MergeDatas(local, cloud));
    }
}

// A store and catalogue holding the late game's progress, under a runtime for the resources.
struct Device {
    velmora::Runtime runtime;
    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore scope{store};

    Device() {
        auto catalogue = std::make_shared<AllVehicles>();
        for (int id = 0; id < CAR_COUNT; ++id) {
            AllVehicles::AllVehiclesDatas car;
            car.vehicleID = id;
            catalogue->Data.push_back(car);
        }
        velmora::Resources::Register<AllVehicles>(AllVehicles::RESOURCE_PATH, catalogue);
        SavedGameDataManager::WriteLocalData(LateGame(0));
    }
};

void BM_StoreReadsBaseline(benchmark::State& state) {
    Device device;
    for (auto _ : state) {
        std::int32_t sum = device.store.GetInt(PreferenceKeys::MAIN_CASH_COUNT, 0) +
                           device.store.GetInt(PreferenceKeys::VALUE_PREMIUM_CASH, 0);
        for (int id = 0; id < CAR_COUNT; ++id) {
            sum += device.store.GetInt(CompositeKeys::Purchased(id), 0);
        }
        for (int mode = 0; mode < static_cast<int>(SavedGameData::MODE_COUNT); ++mode) {
            for (int level = 0; level < LEVELS_PER_MODE; ++level) {
                sum += device.store.GetInt(CompositeKeys::LevelUnlocked(mode, level), 0);
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(device.store.GetString("USER_NICKNAME", std::nullopt));
    }
}

void BM_SnapshotBuild(benchmark::State& state) {
    Device device;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SavedGameDataManager::GetLocalDatas());
    }
}

BENCHMARK(BM_PlainJsonParseBaseline);
BENCHMARK(BM_SnapshotDecode);
BENCHMARK(BM_PlainJsonDumpBaseline);
BENCHMARK(BM_SnapshotEncode);
BENCHMARK(BM_SnapshotMerge);
BENCHMARK(BM_StoreReadsBaseline);
BENCHMARK(BM_SnapshotBuild);

}  // namespace

int main(int argc, char** argv) {
    // The capture logs two lines per call.
    velmora::Log::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
