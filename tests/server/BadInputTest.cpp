// Hostile and broken requests: each is refused with its status and code, stores nothing, and the
// server goes on serving everyone else.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gameservices/RequestParsing.h"  // server::DecodeBase64, server::EncodeBase64
#include "server/ServerTestSupport.h"

namespace {

using velmora::server::EncodeBase64;
using velmora::testing::Reply;
using velmora::testing::ServerFixture;

constexpr std::size_t MAX_BODY = 16 * 1024;
constexpr std::size_t MAX_SLOT = 4 * 1024;

class BadInputTest : public ServerFixture {
protected:
    void SetUp() override {
        velmora::server::GameServicesServerDefinition definition;
        definition.limits.maxBodyBytes = MAX_BODY;
        definition.limits.maxSlotBytes = MAX_SLOT;
        definition.limits.slotsPerPlayer = 3;
        definition.limits.requestsPerSecond = 10.0;
        definition.limits.requestBurst = 100.0;
        StartServer(definition);
        // Paths are sent exactly as written, so the server sees its own decoding at work.
        client().http().set_url_encode(false);
        alice = client().SignInNew();
        bob = client().SignInNew();
        ASSERT_FALSE(alice.empty());
        ASSERT_FALSE(bob.empty());
        client().Send("POST", "/v1/slots/Velmora_Main/open", alice, "{}");
        ASSERT_EQ(client().Write(alice, "Velmora_Main", 0, ALICE_DATA, 60).status, 200);
    }

    // Alice's slot as it was, Bob without slots, both still served.
    void ExpectNothingStored(const std::string& what) {
        const Reply slot = client().Send("GET", "/v1/slots/Velmora_Main", alice);
        ASSERT_EQ(slot.status, 200) << what;
        EXPECT_EQ(slot.body["slot"]["revision"], 1) << what;
        EXPECT_EQ(velmora::server::DecodeBase64(slot.body["data"].get<std::string>()), ALICE_DATA)
            << what;
        const Reply bobs = client().Send("GET", "/v1/slots", bob);
        ASSERT_EQ(bobs.status, 200) << what;
        EXPECT_EQ(bobs.body["slots"].size(), 0U) << what;
        const Reply name = client().Send("GET", "/v1/player", bob);
        EXPECT_EQ(name.body["displayName"], bobsName) << what;
    }

    static constexpr const char* ALICE_DATA = R"({"mainCoinsCount":12000})";
    std::string alice;
    std::string bob;
    std::string bobsName = "Driver 2";
};

TEST_F(BadInputTest, EachBadRequestIsRefusedWithItsCodeAndStoresNothing) {
    const std::string unknownToken(64, 'a');
    const std::string slotTooLarge =
        nlohmann::json{{"baseRevision", 1}, {"data", EncodeBase64(std::string(MAX_SLOT + 1, 'x'))}}
            .dump();
    const std::string hugeBody(4 * MAX_BODY, ' ');
    struct Case {
        const char* what;
        std::string method;
        std::string path;
        // "alice", "bob", "none", or a literal token.
        std::string who;
        std::string body;
        int status;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"malformed JSON", "PUT", "/v1/slots/Velmora_Main", "alice",
         R"({"baseRevision": 1, "data": )", 400, "malformed_json"},
        {"a body that is no object", "PUT", "/v1/slots/Velmora_Main", "alice", "[1, 2]", 400,
         "invalid_request"},
        {"no base revision", "PUT", "/v1/slots/Velmora_Main", "alice", R"({"data": ""})", 400,
         "invalid_request"},
        {"a negative base revision", "PUT", "/v1/slots/Velmora_Main", "alice",
         R"({"baseRevision": -1, "data": ""})", 400, "invalid_request"},
        {"a base revision as text", "PUT", "/v1/slots/Velmora_Main", "alice",
         R"({"baseRevision": "1", "data": ""})", 400, "invalid_request"},
        {"data that is not base64", "PUT", "/v1/slots/Velmora_Main", "alice",
         R"({"baseRevision": 1, "data": "***="})", 400, "invalid_request"},
        {"a played time out of range", "PUT", "/v1/slots/Velmora_Main", "alice",
         R"({"baseRevision": 1, "data": "", "playedTimeSeconds": 1e300})", 400, "invalid_request"},
        {"a description with a control character", "PUT", "/v1/slots/Velmora_Main", "alice",
         R"({"baseRevision": 1, "data": "", "description": "a\u0007b"})", 400, "invalid_request"},
        {"a slot over its limit", "PUT", "/v1/slots/Velmora_Main", "alice", slotTooLarge, 413,
         "slot_too_large"},
        {"a body over its limit", "PUT", "/v1/slots/Velmora_Main", "alice", hugeBody, 413,
         "body_too_large"},
        {"no token", "PUT", "/v1/slots/Velmora_Main", "none", R"({"baseRevision": 1, "data": ""})",
         401, "missing_token"},
        {"an unknown token", "PUT", "/v1/slots/Velmora_Main", unknownToken,
         R"({"baseRevision": 1, "data": ""})", 401, "invalid_token"},
        {"a malformed token", "GET", "/v1/slots", "not-a-token", "", 401, "invalid_token"},
        {"another player's slot, written", "PUT", "/v1/slots/Velmora_Main", "bob",
         R"({"baseRevision": 1, "data": ""})", 404, "slot_not_found"},
        {"another player's slot, read", "GET", "/v1/slots/Velmora_Main", "bob", "", 404,
         "slot_not_found"},
        {"a path up and out", "PUT", "/v1/slots/..%2F..%2Fetc%2Fpasswd", "alice",
         R"({"baseRevision": 1, "data": ""})", 400, "invalid_slot_name"},
        {"a path into the slot", "PUT", "/v1/slots/Velmora_Main%2F..%2FVelmora_Main", "alice",
         R"({"baseRevision": 1, "data": ""})", 400, "invalid_slot_name"},
        {"a dot-dot name", "POST", "/v1/slots/%2E%2E/open", "bob", "{}", 400, "invalid_slot_name"},
        {"a zero byte in a name", "POST", "/v1/slots/Velmora%00Main/open", "bob", "{}", 400,
         "invalid_slot_name"},
        {"a name with a slash", "POST", "/v1/slots/a/b/open", "bob", "{}", 400,
         "invalid_slot_name"},
        {"an empty name", "POST", "/v1/slots//open", "bob", "{}", 400, "invalid_slot_name"},
        {"a name too long", "POST", "/v1/slots/" + std::string(65, 'n') + "/open", "bob", "{}", 400,
         "invalid_slot_name"},
        {"a display name with a newline", "PUT", "/v1/player/name", "bob",
         R"({"displayName": "Bob\nAdmin"})", 400, "invalid_display_name"},
        {"a blank display name", "PUT", "/v1/player/name", "bob", R"({"displayName": "   "})", 400,
         "invalid_display_name"},
        {"a display name of broken UTF-8", "PUT", "/v1/player/name", "bob",
         "{\"displayName\": \"\xC3\x28\"}", 400, "malformed_json"},
        {"a sign-in with a malformed token", "POST", "/v1/sign-in", "none", R"({"token": "../"})",
         401, "invalid_token"},
        {"a sign-in of malformed JSON", "POST", "/v1/sign-in", "none", "{", 400, "malformed_json"},
        {"an unknown route", "GET", "/v1/admin", "alice", "", 404, "not_found"},
        {"a method the route does not serve", "DELETE", "/v1/slots/Velmora_Main", "alice", "", 405,
         "method_not_allowed"},
    };
    for (const Case& test : cases) {
        const std::string token = test.who == "alice"  ? alice
                                  : test.who == "bob"  ? bob
                                  : test.who == "none" ? std::string()
                                                       : test.who;
        const Reply reply = client().Send(test.method, test.path, token, test.body);
        EXPECT_EQ(reply.status, test.status) << test.what << ": " << reply.text;
        EXPECT_EQ(reply.code(), test.code) << test.what << ": " << reply.text;
        ExpectNothingStored(test.what);
    }
}

TEST_F(BadInputTest, APlayerKeepsNoMoreSlotsThanTheLimit) {
    for (const char* name : {"one", "two", "three"}) {
        ASSERT_EQ(
            client().Send("POST", std::string("/v1/slots/") + name + "/open", bob, "{}").status,
            201);
    }
    const Reply fourth = client().Send("POST", "/v1/slots/four/open", bob, "{}");
    EXPECT_EQ(fourth.status, 403);
    EXPECT_EQ(fourth.code(), "slot_limit");
    EXPECT_EQ(client().Send("GET", "/v1/slots", bob).body["slots"].size(), 3U);
    // Opening one it has is no new slot.
    EXPECT_EQ(client().Send("POST", "/v1/slots/two/open", bob, "{}").status, 200);
}

TEST_F(BadInputTest, AFloodOverTheRateLimitIsRefusedWhileOthersAreServed) {
    // The clock stands still: Alice's bucket holds its burst and nothing more.
    int served = 0;
    int refused = 0;
    std::string retryAfter;
    for (int i = 0; i < 150; ++i) {
        const Reply reply = client().Write(alice, "Velmora_Main", 0, "flood");
        if (reply.status == 429) {
            ++refused;
            EXPECT_EQ(reply.code(), "rate_limited");
            retryAfter = reply.retryAfter;
        } else {
            ++served;
            EXPECT_EQ(reply.status, 409) << reply.text;
        }
    }
    // The fixture's set-up spent two of Alice's requests (the open and the write).
    EXPECT_EQ(served, 100 - 2);
    EXPECT_EQ(refused, 150 - served);
    EXPECT_EQ(retryAfter, "1");
    EXPECT_EQ(client().Send("GET", "/v1/slots", bob).status, 200);
    EXPECT_EQ(client().Send("GET", "/v1/slots", alice).status, 429);

    // Half a second refills five requests at ten a second: one for the check, four more.
    clockSeconds = clockSeconds + 0.5;
    ExpectNothingStored("after Alice's flood");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(client().Send("GET", "/v1/slots", alice).status, 200) << i;
    }
    EXPECT_EQ(client().Send("GET", "/v1/slots", alice).status, 429);
}

TEST_F(BadInputTest, SignInsWithoutATokenAreLimitedPerAddress) {
    // The default allows a burst of ten; the set-up made two accounts.
    int created = 0;
    for (int i = 0; i < 12; ++i) {
        created += client().Send("POST", "/v1/sign-in", "", "{}").status == 201 ? 1 : 0;
    }
    EXPECT_EQ(created, 8);
    const Reply refused = client().Send("POST", "/v1/sign-in", "", "{}");
    EXPECT_EQ(refused.code(), "rate_limited");
    // A device that has its token still signs in.
    EXPECT_EQ(
        client().Send("POST", "/v1/sign-in", "", nlohmann::json{{"token", alice}}.dump()).status,
        200);
}

}  // namespace
