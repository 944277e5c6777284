// The game's client of the game-services API against a real server on loopback: sign-in and the
// device's sealed token, the slots with their revisions and conflicts, no server at all, broken
// answers; in lockstep every answer lands in the frame after it was asked for.

#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>  // std::move
#include <vector>

#include <gtest/gtest.h>

#include "gameservices/ApiResponse.h"
#include "gameservices/GameServicesApi.h"
#include "gameservices/GameServicesStore.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/HttpGameServicesClient.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/SqlitePreferenceStore.h"
#include "server/ServerTestSupport.h"

namespace {

using velmora::HttpGameServicesClient;
using velmora::HttpGameServicesSettings;
using velmora::SavedGame;
using velmora::SavedGameVersion;
using velmora::testing::RefusingPort;

constexpr double FRAME = 1.0 / 60.0;

class HttpGameServicesClientTest : public velmora::testing::ServerFixture {
protected:
    std::unique_ptr<HttpGameServicesClient> MakeClient(std::string url = "") {
        HttpGameServicesSettings settings;
        settings.serverUrl = url.empty() ? server().url() : url;
        settings.lockstep = true;
        auto client = std::make_unique<HttpGameServicesClient>(settings);
        client->OnUserLoginSucceeded.Add([this] { ++succeeded; });
        client->OnUserLoginFailed.Add([this] { ++failed; });
        return client;
    }

    // Runs frames until `done` or `limitSeconds` of game time; the frames it took.
    template <typename Done>
    int RunUntil(Done done, double limitSeconds = 5.0) {
        int frames = 0;
        while (!done() && frames * FRAME < limitSeconds) {
            runtime.Tick(FRAME);
            ++frames;
        }
        return frames;
    }

    void SignIn(HttpGameServicesClient& client) {
        const int before = succeeded;
        client.Initialize();
        RunUntil([&] { return succeeded > before || failed > 0; });
        ASSERT_TRUE(client.IsInitialized());
    }

    velmora::Runtime runtime;
    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore currentStore{store};
    int succeeded = 0;
    int failed = 0;
};

TEST_F(HttpGameServicesClientTest, TheFirstSignInMakesTheAccountAndTheNextOnesFindIt) {
    auto client = MakeClient();
    client->Initialize();
    EXPECT_FALSE(client->IsInitialized());
    RunUntil([&] { return succeeded + failed > 0; });
    ASSERT_EQ(succeeded, 1);
    EXPECT_EQ(failed, 0);
    const std::string firstPlayer = client->playerId();
    EXPECT_FALSE(firstPlayer.empty());
    EXPECT_EQ(client->LocalUserName(), "Driver " + firstPlayer);
    const auto token = store.GetString(HttpGameServicesClient::TOKEN_KEY, std::nullopt);
    ASSERT_TRUE(token);
    EXPECT_EQ(token->size(), 64U);

    // The same device later: the same account.
    client = MakeClient();
    SignIn(*client);
    EXPECT_EQ(client->playerId(), firstPlayer);
    EXPECT_EQ(store.GetString(HttpGameServicesClient::TOKEN_KEY, std::nullopt), token);

    // Another device: another account.
    velmora::MemoryPreferenceStore otherDevice;
    velmora::ScopedPreferenceStore other{otherDevice};
    auto second = MakeClient();
    SignIn(*second);
    EXPECT_NE(second->playerId(), firstPlayer);
}

TEST_F(HttpGameServicesClientTest, TheDeviceTokenIsSealedInTheStoreFile) {
    velmora::testing::ServerTestFolder data;
    std::string token;
    {
        auto sealed = velmora::SqlitePreferenceStore::Open(data.path());
        velmora::ScopedPreferenceStore current{*sealed};
        auto client = MakeClient();
        SignIn(*client);
        token = sealed->GetString(HttpGameServicesClient::TOKEN_KEY, std::nullopt).value_or("");
    }
    ASSERT_EQ(token.size(), 64U);
    std::string files;
    for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
        std::ifstream in(entry.path(), std::ios::binary);
        files.append(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(files.find(token), std::string::npos);
}

TEST_F(HttpGameServicesClientTest, ATokenTheServerDoesNotKnowMakesANewAccount) {
    store.SetString(HttpGameServicesClient::TOKEN_KEY, std::string(64, 'b'));
    auto client = MakeClient();
    SignIn(*client);
    const auto token = store.GetString(HttpGameServicesClient::TOKEN_KEY, std::nullopt);
    ASSERT_TRUE(token);
    EXPECT_NE(*token, std::string(64, 'b'));
    EXPECT_EQ(failed, 0);
}

TEST_F(HttpGameServicesClientTest, SlotsGoThroughOpenReadWriteAndAStaleWriteComesBackAsAConflict) {
    auto client = MakeClient();
    SignIn(*client);

    std::optional<SavedGame> opened;
    client->OpenWithManualConflictResolution("Velmora_Main",
                                             [&](SavedGame game, std::string error) {
                                                 EXPECT_EQ(error, "");
                                                 opened = game;
                                             });
    // Lockstep: asked in this frame, answered at the next frame boundary.
    EXPECT_FALSE(opened);
    runtime.Tick(FRAME);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(HttpGameServicesClient::IsOpen(*opened));
    EXPECT_EQ(opened->revision, 0);

    std::optional<std::string> read;
    client->ReadSavedGameData(*opened, [&](SavedGame, std::string data, std::string error) {
        EXPECT_EQ(error, "");
        read = data;
    });
    runtime.Tick(FRAME);
    EXPECT_EQ(read, "");

    std::optional<SavedGame> written;
    client->WriteSavedGameData(
        *opened, R"({"mainCoinsCount":7500})", {"Default saved game data", 95},
        [&](SavedGame game, std::string error, std::optional<SavedGameVersion> conflict) {
            EXPECT_EQ(error, "");
            EXPECT_FALSE(conflict);
            written = game;
        });
    runtime.Tick(FRAME);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->revision, 1);
    EXPECT_EQ(written->playedTimeSeconds, 95);

    // Another device's write, based on the old revision.
    std::string staleError;
    std::optional<SavedGameVersion> conflict;
    SavedGame stale = *opened;
    client->WriteSavedGameData(
        stale, R"({"mainCoinsCount":100})", {"Default saved game data", 5},
        [&](SavedGame game, std::string error, std::optional<SavedGameVersion> current) {
            staleError = error;
            conflict = current;
            EXPECT_EQ(game.revision, 1);
        });
    runtime.Tick(FRAME);
    EXPECT_NE(staleError.find("revision_conflict"), std::string::npos) << staleError;
    ASSERT_TRUE(conflict);
    EXPECT_EQ(conflict->game.revision, 1);
    EXPECT_EQ(conflict->data, R"({"mainCoinsCount":7500})");

    std::vector<SavedGame> listed;
    client->FetchAllSavedGames([&](std::vector<SavedGame> games, std::string error) {
        EXPECT_EQ(error, "");
        listed = games;
    });
    runtime.Tick(FRAME);
    ASSERT_EQ(listed.size(), 1U);
    EXPECT_EQ(listed[0].revision, 1);
    EXPECT_EQ(listed[0].description, "Default saved game data");
}

TEST_F(HttpGameServicesClientTest, TheDisplayNameIsSetOnTheServer) {
    auto client = MakeClient();
    SignIn(*client);
    std::optional<std::string> error;
    client->SetLocalUserName("Kemal", [&](std::string text) { error = text; });
    runtime.Tick(FRAME);
    EXPECT_EQ(error, "");
    EXPECT_EQ(client->LocalUserName(), "Kemal");

    client->SetLocalUserName("\x01", [&](std::string text) { error = text; });
    runtime.Tick(FRAME);
    EXPECT_NE(error->find("invalid_display_name"), std::string::npos) << *error;
    EXPECT_EQ(client->LocalUserName(), "Kemal");
}

TEST_F(HttpGameServicesClientTest, SlotStepsWhileSignedOutFailAtTheNextFrame) {
    auto client = MakeClient();
    std::optional<std::string> error;
    client->FetchAllSavedGames([&](std::vector<SavedGame>, std::string text) { error = text; });
    EXPECT_FALSE(error);
    runtime.Tick(FRAME);
    EXPECT_EQ(error, velmora::GameServicesClient::NOT_SIGNED_IN);
}

TEST_F(HttpGameServicesClientTest, NoServerAtAllIsASignInFailureAfterTheRetries) {
    RefusingPort nobody;
    auto client = MakeClient(nobody.url());
    client->Initialize();
    const int frames = RunUntil([&] { return succeeded + failed > 0; }, 10.0);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(succeeded, 0);
    EXPECT_FALSE(client->IsInitialized());
    // Three attempts, 0.5 s and 1 s apart on the game's clock, then the failure.
    EXPECT_GE(frames * FRAME, 1.5);
    EXPECT_LE(frames * FRAME, 1.6);
}

}  // namespace

namespace {

// A server that answers sign-in properly and every other request with one canned answer.
class CannedServer {
public:
    CannedServer(int status, std::string body) : status_(status), body_(std::move(body)) {
        http_.set_tcp_nodelay(true);
        http_.Post("/v1/sign-in", [](const httplib::Request&, httplib::Response& response) {
            response.status = 201;
            response.set_content(R"({"playerId":"1","displayName":"Driver 1","token":")" +
                                     std::string(64, 'c') + R"(","created":true})",
                                 "application/json");
        });
        const auto canned = [this](const httplib::Request&, httplib::Response& response) {
            ++requests;
            response.status = status_;
            response.set_content(body_, "application/json");
        };
        http_.Get(R"(/v1/.*)", canned);
        http_.Post(R"(/v1/slots/.*)", canned);
        http_.Put(R"(/v1/.*)", canned);
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) {
            std::this_thread::yield();
        }
    }
    ~CannedServer() {
        http_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    std::atomic<int> requests = 0;

private:
    const int status_;
    const std::string body_;
    httplib::Server http_;
    std::thread thread_;
    int port_ = 0;
};

TEST_F(HttpGameServicesClientTest, BrokenAnswersAreFailuresAndAFailedReadIsNeverAnEmptySlot) {
    const std::string slot =
        R"({"name":"Velmora_Main","revision":3,"description":"","playedTimeSeconds":1,"size":4})";
    struct Case {
        const char* what;
        int status;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"not JSON", 200, "<html>"},
        {"a revision as text", 200, R"({"slot":{"name":"Velmora_Main","revision":"3"},"data":""})"},
        {"no data", 200, R"({"slot":)" + slot + "}"},
        {"data that is not base64", 200, R"({"slot":)" + slot + R"(,"data":"***="})"},
        {"another slot's answer", 200,
         R"({"slot":{"name":"Other","revision":3,"description":"","playedTimeSeconds":1},"data":""})"},
        {"a server failing", 503, R"({"error":{"code":"storage_unavailable","message":"down"}})"},
    };
    for (const Case& test : cases) {
        CannedServer canned(test.status, test.body);
        auto client = MakeClient(canned.url());
        SignIn(*client);
        std::optional<std::string> error;
        std::optional<std::string> data;
        client->ReadSavedGameData(SavedGame::Named("Velmora_Main"),
                                  [&](SavedGame, std::string content, std::string text) {
                                      error = text;
                                      data = content;
                                  });
        RunUntil([&] { return error.has_value(); });
        ASSERT_TRUE(error) << test.what;
        EXPECT_NE(*error, "") << test.what;
        EXPECT_EQ(data, "") << test.what;
        // Only the failing server is asked again, twice, then the read gives up.
        EXPECT_EQ(canned.requests, test.status == 503 ? 3 : 1) << test.what;
    }
}

}  // namespace

namespace {

// The real API behind a server whose first answer to a slot write is lost after the write was
// stored (a 503 stands for the dropped connection), as when a server dies between its commit
// and its answer.
class LosingFirstWriteAnswer {
public:
    LosingFirstWriteAnswer()
        : store_(velmora::server::GameServicesStore::Open(":memory:")),
          api_(*store_, velmora::server::GameServicesApi::Definition{}) {
        http_.set_tcp_nodelay(true);
        const auto serve = [this](const httplib::Request& request, httplib::Response& response) {
            const velmora::server::ApiResponse answer =
                api_.Handle({request.method, request.path,
                             request.get_header_value("Authorization"), "test", request.body});
            if (request.method == "PUT" && !lost_.exchange(true)) {
                response.status = 503;
                return;
            }
            response.status = answer.status;
            response.set_content(answer.body, answer.contentType);
        };
        http_.Post(R"(/v1/.*)", serve);
        http_.Put(R"(/v1/.*)", serve);
        http_.Get(R"(/v1/.*)", serve);
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) {
            std::this_thread::yield();
        }
    }
    ~LosingFirstWriteAnswer() {
        http_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    std::unique_ptr<velmora::server::GameServicesStore> store_;
    velmora::server::GameServicesApi api_;
    std::atomic<bool> lost_ = false;
    httplib::Server http_;
    std::thread thread_;
    int port_ = 0;
};

TEST_F(HttpGameServicesClientTest, AWriteStoredBeforeItsAnswerWasLostIsNoConflictWithItself) {
    LosingFirstWriteAnswer server;
    auto client = MakeClient(server.url());
    SignIn(*client);
    std::optional<SavedGame> opened;
    client->OpenWithManualConflictResolution("Velmora_Main",
                                             [&](SavedGame game, std::string) { opened = game; });
    RunUntil([&] { return opened.has_value(); });
    ASSERT_TRUE(opened);

    std::optional<std::string> error;
    std::optional<SavedGame> written;
    bool conflict = true;
    client->WriteSavedGameData(
        *opened, "progress", {"Default saved game data", 3},
        [&](SavedGame game, std::string text, std::optional<SavedGameVersion> current) {
            error = text;
            written = game;
            conflict = current.has_value();
        });
    RunUntil([&] { return error.has_value(); });
    EXPECT_EQ(error, "");
    EXPECT_FALSE(conflict);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->revision, 1);

    // Another write's content at that revision is a conflict as ever.
    client->WriteSavedGameData(
        *opened, "other progress", {"Default saved game data", 3},
        [&](SavedGame, std::string text, std::optional<SavedGameVersion>) { error = text; });
    error.reset();
    RunUntil([&] { return error.has_value(); });
    EXPECT_NE(error->find("revision_conflict"), std::string::npos) << *error;
}

}  // namespace
