// The game-services API over HTTP on loopback: sign-in, the display name, the slots and their
// revisions, the version document and the metrics.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "gameservices/RequestParsing.h"  // server::DecodeBase64
#include "server/ServerTestSupport.h"

namespace {

using velmora::testing::Reply;
using velmora::testing::ServerFixture;

using GameServicesApiTest = ServerFixture;

std::string Data(const Reply& reply) {
    return velmora::server::DecodeBase64(reply.body.value("data", "")).value_or("<not base64>");
}

TEST_F(GameServicesApiTest, SigningInAgainWithTheDeviceTokenGivesTheSameAccount) {
    const Reply first = client().Send("POST", "/v1/sign-in", "", "{}");
    ASSERT_EQ(first.status, 201) << first.text;
    EXPECT_TRUE(first.body["created"].get<bool>());
    const std::string token = first.body["token"];
    const std::string playerId = first.body["playerId"];

    const Reply again =
        client().Send("POST", "/v1/sign-in", "", nlohmann::json{{"token", token}}.dump());
    ASSERT_EQ(again.status, 200) << again.text;
    EXPECT_EQ(again.body["playerId"], playerId);
    EXPECT_FALSE(again.body["created"].get<bool>());
    EXPECT_FALSE(again.body.contains("token"));

    const Reply otherDevice = client().Send("POST", "/v1/sign-in", "", "{}");
    ASSERT_EQ(otherDevice.status, 201);
    EXPECT_NE(otherDevice.body["playerId"], playerId);
    EXPECT_NE(otherDevice.body["token"], token);
}

TEST_F(GameServicesApiTest, TheDisplayNameIsGivenAtFirstAndCanBeChanged) {
    const std::string token = client().SignInNew();
    const Reply given = client().Send("GET", "/v1/player", token);
    ASSERT_EQ(given.status, 200);
    EXPECT_FALSE(given.body["displayName"].get<std::string>().empty());

    const Reply set =
        client().Send("PUT", "/v1/player/name", token, R"({"displayName": "Ayşe Çelik"})");
    ASSERT_EQ(set.status, 200) << set.text;
    EXPECT_EQ(client().Send("GET", "/v1/player", token).body["displayName"], "Ayşe Çelik");
}

TEST_F(GameServicesApiTest, SlotsAreOpenedReadWrittenAndListed) {
    const std::string token = client().SignInNew();
    EXPECT_EQ(client().Send("GET", "/v1/slots", token).body["slots"].size(), 0U);

    const Reply opened = client().Send("POST", "/v1/slots/Velmora_Main/open", token, "{}");
    ASSERT_EQ(opened.status, 201) << opened.text;
    EXPECT_TRUE(opened.body["created"].get<bool>());
    EXPECT_EQ(opened.body["slot"]["revision"], 0);
    const Reply empty = client().Send("GET", "/v1/slots/Velmora_Main", token);
    ASSERT_EQ(empty.status, 200);
    EXPECT_EQ(Data(empty), "");

    const Reply written =
        client().Write(token, "Velmora_Main", 0, R"({"mainCoinsCount":7500})", 95);
    ASSERT_EQ(written.status, 200) << written.text;
    EXPECT_EQ(written.body["slot"]["revision"], 1);
    const Reply second =
        client().Write(token, "Velmora_Main", 1, R"({"mainCoinsCount":9000})", 130);
    ASSERT_EQ(second.status, 200) << second.text;
    EXPECT_EQ(second.body["slot"]["revision"], 2);

    const Reply read = client().Send("GET", "/v1/slots/Velmora_Main", token);
    ASSERT_EQ(read.status, 200);
    EXPECT_EQ(Data(read), R"({"mainCoinsCount":9000})");
    EXPECT_EQ(read.body["slot"]["revision"], 2);
    EXPECT_EQ(read.body["slot"]["description"], "Default saved game data");
    EXPECT_EQ(read.body["slot"]["playedTimeSeconds"], 130);

    const Reply reopened = client().Send("POST", "/v1/slots/Velmora_Main/open", token, "{}");
    ASSERT_EQ(reopened.status, 200);
    EXPECT_FALSE(reopened.body["created"].get<bool>());
    EXPECT_EQ(reopened.body["slot"]["revision"], 2);

    const Reply list = client().Send("GET", "/v1/slots", token);
    ASSERT_EQ(list.body["slots"].size(), 1U);
    EXPECT_EQ(list.body["slots"][0]["name"], "Velmora_Main");
    EXPECT_EQ(list.body["slots"][0]["size"], std::string(R"({"mainCoinsCount":9000})").size());
}

TEST_F(GameServicesApiTest, AWriteOnAStaleRevisionIsAConflictAndStoresNothing) {
    const std::string token = client().SignInNew();
    client().Send("POST", "/v1/slots/Velmora_Main/open", token, "{}");
    ASSERT_EQ(client().Write(token, "Velmora_Main", 0, "first device", 10).status, 200);

    const Reply stale = client().Write(token, "Velmora_Main", 0, "second device", 20);
    ASSERT_EQ(stale.status, 409) << stale.text;
    EXPECT_EQ(stale.code(), "revision_conflict");
    EXPECT_EQ(stale.body["current"]["slot"]["revision"], 1);
    EXPECT_EQ(velmora::server::DecodeBase64(stale.body["current"]["data"].get<std::string>()),
              "first device");
    // A revision from the future is no better than a stale one.
    EXPECT_EQ(client().Write(token, "Velmora_Main", 7, "ahead", 20).status, 409);

    const Reply read = client().Send("GET", "/v1/slots/Velmora_Main", token);
    EXPECT_EQ(Data(read), "first device");
    EXPECT_EQ(read.body["slot"]["revision"], 1);
    EXPECT_EQ(read.body["slot"]["playedTimeSeconds"], 10);
}

TEST_F(GameServicesApiTest, TheVersionDocumentIsServedFromItsFileAsItIsNow) {
    EXPECT_EQ(client().Send("GET", "/v1/version").code(), "version_unavailable");
    const std::string document =
        R"({"Android":{"version":"1.2","buildNumber":28,"showUpdate":true,"forceUpdate":false,)"
        R"("updateLink":"https://example.org/velmora"}})";
    std::ofstream(folder_ / "version.json") << document;
    const Reply served = client().Send("GET", "/v1/version");
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.text, document);

    std::ofstream(folder_ / "version.json") << R"({"Android": )";
    EXPECT_EQ(client().Send("GET", "/v1/version").status, 503);
}

TEST_F(GameServicesApiTest, TheMetricsCountAnswersByRouteAndStatus) {
    const std::string token = client().SignInNew();
    client().Send("GET", "/v1/slots", token);
    client().Send("GET", "/v1/slots");
    const auto metrics = client().http().Get("/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_NE(metrics->body.find(R"(route="GET /v1/slots",status="200"} 1)"), std::string::npos)
        << metrics->body;
    EXPECT_NE(metrics->body.find(R"(route="GET /v1/slots",status="401"} 1)"), std::string::npos);
    EXPECT_NE(metrics->body.find(R"(route="POST /v1/sign-in",status="201"} 1)"), std::string::npos);
}

}  // namespace
