// Saved-game writes per second, against a baseline in the same run: raw SQLite inserts of the
// same bytes with the server's own durability (WAL, synchronous FULL, one transaction each); the
// API's write alone (validation, base64, the revision check, the transaction); and the whole
// write over HTTP on loopback, one client writing after the other as a device does. Every
// database lives in a fresh folder on the temporary directory's disk.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sqlite3.h>

#include <string>

#include <nlohmann/json.hpp>

#include "gameservices/GameServicesApi.h"
#include "gameservices/GameServicesServer.h"
#include "gameservices/GameServicesStore.h"
#include "gameservices/RequestParsing.h"  // EncodeBase64
#include "gameservices/ServerLog.h"
#include "support/BenchFolder.h"

namespace {

using namespace velmora::server;
using velmora::bench::BenchFolder;

// About the size of a saved-game snapshot.
constexpr std::size_t SNAPSHOT_BYTES = 2048;

std::string Snapshot(std::int64_t i) {
    std::string data = R"({"mainCoinsCount":)" + std::to_string(i) + ",";
    data.resize(SNAPSHOT_BYTES, 'x');
    return data;
}

std::string WriteBody(std::int64_t baseRevision) {
    return nlohmann::json{{"baseRevision", baseRevision},
                          {"data", EncodeBase64(Snapshot(baseRevision))},
                          {"description", "Default saved game data"},
                          {"playedTimeSeconds", baseRevision}}
        .dump();
}

void Quiet() {
    ServerLog::SetSink([](ServerLogLevel, std::string_view) {});
}

void BM_RawSqliteInsertBaseline(benchmark::State& state) {
    BenchFolder folder("server-bench");
    sqlite3* db = nullptr;
    sqlite3_open((folder.path() / "raw.db").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE rows (id INTEGER PRIMARY KEY, data BLOB NOT NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO rows (data) VALUES (?1)", -1, &insert, nullptr);
    std::int64_t i = 0;
    for (auto _ : state) {
        const std::string data = Snapshot(i++);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_blob(insert, 1, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawSqliteInsertBaseline)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ApiWrite(benchmark::State& state) {
    Quiet();
    BenchFolder folder("server-bench");
    auto store = GameServicesStore::Open(folder.path() / "gs.db");
    GameServicesApi::Definition definition;
    definition.limits.requestBurst = 1e12;
    GameServicesApi api(*store, definition);
    const auto signIn =
        nlohmann::json::parse(api.Handle({"POST", "/v1/sign-in", "", "b", "{}"}).body);
    const std::string authorization = "Bearer " + signIn["token"].get<std::string>();
    api.Handle({"POST", "/v1/slots/Velmora_Main/open", authorization, "b", "{}"});
    std::int64_t revision = 0;
    for (auto _ : state) {
        const ApiResponse response =
            api.Handle({"PUT", "/v1/slots/Velmora_Main", authorization, "b", WriteBody(revision)});
        if (response.status != 200) {
            state.SkipWithError("a write was refused");
            break;
        }
        ++revision;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ApiWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ServerWriteOverHttp(benchmark::State& state) {
    Quiet();
    BenchFolder folder("server-bench");
    GameServicesServerDefinition definition;
    definition.database = folder.path() / "gs.db";
    definition.limits.requestBurst = 1e12;
    auto server = GameServicesServer::Start(definition);
    httplib::Client client("127.0.0.1", server->port());
    client.set_tcp_nodelay(true);
    client.set_keep_alive(true);
    const auto signIn = client.Post("/v1/sign-in", "{}", "application/json");
    const httplib::Headers headers = {
        {"Authorization",
         "Bearer " + nlohmann::json::parse(signIn->body)["token"].get<std::string>()}};
    client.Post("/v1/slots/Velmora_Main/open", headers, "{}", "application/json");
    std::int64_t revision = 0;
    for (auto _ : state) {
        const auto response =
            client.Put("/v1/slots/Velmora_Main", headers, WriteBody(revision), "application/json");
        if (!response || response->status != 200) {
            state.SkipWithError("a write was refused");
            break;
        }
        ++revision;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ServerWriteOverHttp)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
