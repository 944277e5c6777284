// A slot's history over HTTP on loopback: the latest revisions and the one with the most progress
// are kept and can be read and restored, a restore is a write like any other (it conflicts with a
// slot that moved on), and a player reaches only its own slots' history.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gameservices/RequestParsing.h"  // server::EncodeBase64, server::DecodeBase64
#include "server/ServerTestSupport.h"

namespace {

using velmora::testing::Reply;
using velmora::testing::ServerFixture;

constexpr const char* SLOT = "/v1/slots/Velmora_Main";

class SlotHistoryTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        NewPlayer();
    }

    // A new account with its slot opened, empty: `token` is its token.
    void NewPlayer() {
        token = client().SignInNew();
        ASSERT_FALSE(token.empty());
        ASSERT_EQ(client().Send("POST", std::string(SLOT) + "/open", token, "{}").status, 201);
    }

    // Revision `base + 1`, whose content names it; without `progress` the write gives none.
    Reply Write(std::int64_t base, std::optional<std::int64_t> progress) {
        nlohmann::json body = {
            {"baseRevision", base},
            {"data", velmora::server::EncodeBase64("content " + std::to_string(base + 1))},
            {"description", "Default saved game data"},
            {"playedTimeSeconds", 60 * (base + 1)}};
        if (progress) {
            body["progress"] = *progress;
        }
        return client().Send("PUT", SLOT, token, body.dump());
    }

    std::vector<std::int64_t> Kept(const std::string& as) {
        const Reply listed = client().Send("GET", std::string(SLOT) + "/history", as);
        EXPECT_EQ(listed.status, 200) << listed.text;
        std::vector<std::int64_t> revisions;
        for (const auto& revision : listed.body.value("revisions", nlohmann::json::array())) {
            revisions.push_back(revision.value("revision", std::int64_t{-1}));
        }
        return revisions;
    }

    static std::string Data(const Reply& reply) {
        return velmora::server::DecodeBase64(reply.body.value("data", "")).value_or("<not base64>");
    }

    std::string token;
};

TEST_F(SlotHistoryTest, TheLatestRevisionsAndTheOneWithTheMostProgressAreKept) {
    struct Case {
        const char* what;
        std::vector<std::optional<std::int64_t>> progress;
        std::vector<std::int64_t> kept;
    };
    const std::vector<Case> cases = {
        {"an early best stays", {5, 90, 10, 20, 30, 40, 50, 60}, {8, 7, 6, 5, 4, 2}},
        {"the latest is the best", {10, 20, 30, 40, 50, 60, 70}, {7, 6, 5, 4, 3}},
        {"of equal bests the latest", {50, 50, 10, 10, 10, 10, 10, 10}, {8, 7, 6, 5, 4, 2}},
        {"no progress given: the last few",
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
          std::nullopt},
         {7, 6, 5, 4, 3}},
    };
    for (const Case& c : cases) {
        NewPlayer();
        for (std::size_t i = 0; i < c.progress.size(); ++i) {
            ASSERT_EQ(Write(static_cast<std::int64_t>(i), c.progress[i]).status, 200) << c.what;
        }
        EXPECT_EQ(Kept(token), c.kept) << c.what;
    }
}

TEST_F(SlotHistoryTest, AKeptRevisionIsReadAndRestoredAsTheNextOne) {
    for (std::int64_t base = 0; base < 7; ++base) {
        ASSERT_EQ(Write(base, base == 1 ? 900 : base).status, 200);
    }
    const Reply best = client().Send("GET", std::string(SLOT) + "/history/2", token);
    ASSERT_EQ(best.status, 200) << best.text;
    EXPECT_EQ(Data(best), "content 2");
    EXPECT_EQ(best.body["revision"]["progress"], 900);
    EXPECT_EQ(best.body["revision"]["playedTimeSeconds"], 120);
    EXPECT_EQ(client().Send("GET", std::string(SLOT) + "/history/1", token).code(),
              "revision_not_found");

    // Based on an old revision, a restore stores nothing.
    const Reply stale = client().Send("POST", std::string(SLOT) + "/restore", token,
                                      R"({"revision": 2, "baseRevision": 6})");
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(stale.body["current"]["slot"]["revision"], 7);
    const Reply restored = client().Send("POST", std::string(SLOT) + "/restore", token,
                                         R"({"revision": 2, "baseRevision": 7})");
    ASSERT_EQ(restored.status, 200) << restored.text;
    EXPECT_EQ(restored.body["slot"]["revision"], 8);
    EXPECT_EQ(Data(client().Send("GET", SLOT, token)), "content 2");
    // The restored copy is the best now, and what it replaced is still in the history.
    EXPECT_EQ(Kept(token), (std::vector<std::int64_t>{8, 7, 6, 5, 4}));
    EXPECT_EQ(Data(client().Send("GET", std::string(SLOT) + "/history/7", token)), "content 7");
}

TEST_F(SlotHistoryTest, OnlyThePlayersOwnHistoryIsReachedAndBadRequestsAreRefused) {
    ASSERT_EQ(Write(0, 10).status, 200);
    const std::string other = client().SignInNew();
    ASSERT_FALSE(other.empty());
    EXPECT_EQ(client().Send("GET", std::string(SLOT) + "/history", other).code(), "slot_not_found");
    EXPECT_EQ(client().Send("GET", std::string(SLOT) + "/history/1", other).code(),
              "revision_not_found");
    EXPECT_EQ(client()
                  .Send("POST", std::string(SLOT) + "/restore", other,
                        R"({"revision": 1, "baseRevision": 0})")
                  .code(),
              "revision_not_found");

    struct Case {
        const char* method;
        std::string path;
        std::string tokenUsed;
        std::string body;
        int status;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"GET", std::string(SLOT) + "/history", "", "", 401, "missing_token"},
        {"GET", std::string(SLOT) + "/history/0", token, "", 400, "invalid_revision"},
        {"GET", std::string(SLOT) + "/history/x1", token, "", 400, "invalid_revision"},
        {"GET", std::string(SLOT) + "/history/1/more", token, "", 400, "invalid_revision"},
        {"GET", std::string(SLOT) + "/elsewhere", token, "", 400, "invalid_slot_name"},
        {"GET", "/v1/slots/../history", token, "", 400, "invalid_slot_name"},
        {"PUT", std::string(SLOT) + "/history", token, "{}", 405, "method_not_allowed"},
        {"GET", std::string(SLOT) + "/restore", token, "", 405, "method_not_allowed"},
        {"POST", std::string(SLOT) + "/restore", token, R"({"revision": 0, "baseRevision": 1})",
         400, "invalid_request"},
        {"POST", std::string(SLOT) + "/restore", token, R"({"revision": 1})", 400,
         "invalid_request"},
        {"POST", std::string(SLOT) + "/restore", token, "[", 400, "malformed_json"},
    };
    for (const Case& c : cases) {
        const Reply reply = client().Send(c.method, c.path, c.tokenUsed, c.body);
        EXPECT_EQ(reply.status, c.status) << c.method << " " << c.path << ": " << reply.text;
        EXPECT_EQ(reply.code(), c.code) << c.method << " " << c.path;
    }
    EXPECT_EQ(Kept(token), std::vector<std::int64_t>{1}) << "nothing refused changed it";
}

}  // namespace
