// The real store against its baselines, in one run: a synced SetInt against a raw SQLite insert
// of a blob of the same size under the same pragmas, and a cached GetInt against a lookup in a
// std::unordered_map<std::string, int> with the same keys.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>  // std::int32_t
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/store/SqlitePreferenceStore.h"
#include "support/BenchFolder.h"

namespace {

using velmora::bench::BenchFolder;

constexpr int KEY_COUNT = 64;
// A sealed int: a 24-byte nonce, a kind byte and four value bytes, a 16-byte tag.
constexpr std::size_t SEALED_INT_BYTES = 24 + 5 + 16;

// Keys of the shapes the game uses.
std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    keys.reserve(KEY_COUNT);
    for (int i = 0; i < KEY_COUNT; ++i) {
        keys.push_back(i % 2 == 0 ? "PURCHASED_" + std::to_string(i)
                                  : "PLAYER_SELECTED_COLOR_FOR_VEHICLE" + std::to_string(i) + "r");
    }
    return keys;
}

void BM_RawSqliteInsert(benchmark::State& state) {
    const BenchFolder folder("store-bench");
    sqlite3* db = nullptr;
    if (sqlite3_open((folder.path() / "raw.db").c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(
            db,
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
            "CREATE TABLE preferences (key BLOB PRIMARY KEY NOT NULL, value BLOB NOT NULL) "
            "WITHOUT ROWID",
            nullptr, nullptr, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot set up the raw database");
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO preferences (key, value) VALUES (?1, ?2)", -1,
                       SQLITE_PREPARE_PERSISTENT, &insert, nullptr);
    const std::vector<std::string> keys = Keys();
    std::vector<unsigned char> blob(SEALED_INT_BYTES, 0x5A);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& key = keys[i % keys.size()];
        blob[0] = static_cast<unsigned char>(i++);
        sqlite3_bind_blob(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_blob(insert, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            state.SkipWithError("raw insert failed");
            break;
        }
        sqlite3_reset(insert);
    }
    state.SetItemsProcessed(state.iterations());
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

void BM_StoreSetInt(benchmark::State& state) {
    const BenchFolder folder("store-bench");
    auto store = velmora::SqlitePreferenceStore::Open(folder.path());
    if (!store->IsPersistent()) {
        state.SkipWithError("the store fell back to memory");
        return;
    }
    const std::vector<std::string> keys = Keys();
    std::int32_t i = 0;
    for (auto _ : state) {
        store->SetInt(keys[static_cast<std::size_t>(i) % keys.size()], i);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_MapLookup(benchmark::State& state) {
    const std::vector<std::string> keys = Keys();
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < KEY_COUNT; ++i) {
        map.emplace(keys[static_cast<std::size_t>(i)], i);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const auto it = map.find(keys[i++ % keys.size()]);
        benchmark::DoNotOptimize(it->second);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_StoreGetInt(benchmark::State& state) {
    const BenchFolder folder("store-bench");
    auto store = velmora::SqlitePreferenceStore::Open(folder.path());
    const std::vector<std::string> keys = Keys();
    for (int i = 0; i < KEY_COUNT; ++i) {
        store->SetInt(keys[static_cast<std::size_t>(i)], i);
    }
    velmora::PreferenceStore& preferences = *store;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(preferences.GetInt(keys[i++ % keys.size()], -1));
    }
    state.SetItemsProcessed(state.iterations());
}

// Writes wait for the disk: count them by the wall clock, not by the CPU time.
BENCHMARK(BM_RawSqliteInsert)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_StoreSetInt)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MapLookup);
BENCHMARK(BM_StoreGetInt);

}  // namespace

BENCHMARK_MAIN();
