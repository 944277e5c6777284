// Moving an account to another device with a recovery code over HTTP on loopback: the code signs a
// second device in to the same account and its slots, once (and the first device can ask whether
// its code is still usable); wrong codes lock it; malformed codes and a code sent with a token are
// refused.
#include <algorithm>  // std::transform
#include <cctype>     // std::tolower
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/ServerTestSupport.h"

namespace {

using velmora::testing::Reply;
using velmora::testing::ServerFixture;

class RecoveryCodeTest : public ServerFixture {
protected:
    Reply SignInWith(const std::string& code) {
        // A fresh second of the frozen clock for each try: the per-address limit is not tested
        // here.
        clockSeconds = clockSeconds + 10.0;
        return client().Send("POST", "/v1/sign-in", "",
                             nlohmann::json{{"recoveryCode", code}}.dump());
    }
    std::string NewCode(const std::string& token) {
        const Reply made = client().Send("POST", "/v1/player/recovery-code", token, "{}");
        EXPECT_EQ(made.status, 201) << made.text;
        return made.body.is_object() ? made.body.value("recoveryCode", "") : "";
    }
    // Whether the server says `code` is the account's own and can still be used.
    bool Usable(const std::string& token, const std::string& code) {
        const Reply state = client().Send("POST", "/v1/player/recovery-code/check", token,
                                          nlohmann::json{{"recoveryCode", code}}.dump());
        EXPECT_EQ(state.status, 200) << state.text;
        return state.body.is_object() && state.body.value("usable", false);
    }
};

TEST_F(RecoveryCodeTest, ACodeSignsAnotherDeviceInToTheSameAccountOnce) {
    const std::string first = client().SignInNew();
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(client().Send("POST", "/v1/slots/Velmora_Main/open", first, "{}").status, 201);
    ASSERT_EQ(client().Write(first, "Velmora_Main", 0, "{\"mainCoinsCount\":7500}").status, 200);
    EXPECT_FALSE(Usable(first, "1-ABCD-EFGH-JKMN-PQRS")) << "no code made yet";
    const std::string code = NewCode(first);
    EXPECT_TRUE(Usable(first, code));
    EXPECT_TRUE(std::regex_match(code, std::regex("1(-[A-Z0-9]{4}){4}"))) << code;

    // Typed in lower case, as a player may.
    std::string typed = code;
    std::transform(typed.begin(), typed.end(), typed.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const Reply joined = SignInWith(typed);
    ASSERT_EQ(joined.status, 200) << joined.text;
    EXPECT_EQ(joined.body["playerId"], "1");
    const std::string second = joined.body.value("token", "");
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, first);
    const Reply read = client().Send("GET", "/v1/slots/Velmora_Main", second);
    ASSERT_EQ(read.status, 200) << read.text;
    EXPECT_EQ(read.body["slot"]["revision"], 1);
    EXPECT_EQ(client().Send("GET", "/v1/player", first).status, 200) << "the first device too";
    EXPECT_FALSE(Usable(first, code)) << "the first device learns that its code was used";

    EXPECT_EQ(SignInWith(code).code(), "invalid_recovery_code") << "a code is used once";
}

TEST_F(RecoveryCodeTest, WrongCodesLockTheAccountsCodeUntilANewOneIsMade) {
    const std::string token = client().SignInNew();
    const std::string code = NewCode(token);
    const std::string wrong = "1-AAAA-AAAA-AAAA-AAAA";
    ASSERT_NE(code, wrong);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(SignInWith(wrong).code(), "invalid_recovery_code") << "try " << i;
    }
    const Reply locked = SignInWith(code);
    EXPECT_EQ(locked.status, 403);
    EXPECT_EQ(locked.code(), "recovery_locked");
    EXPECT_FALSE(Usable(token, code));

    const std::string fresh = NewCode(token);
    EXPECT_FALSE(Usable(token, code)) << "a new code replaces the old one";
    EXPECT_TRUE(Usable(token, fresh));
    const std::string other = client().SignInNew();
    EXPECT_FALSE(Usable(other, fresh)) << "another account's code is none of this one's";
    EXPECT_EQ(SignInWith(fresh).status, 200);
}

TEST_F(RecoveryCodeTest, MalformedCodesAndACodeWithATokenAreRefused) {
    const std::string token = client().SignInNew();
    NewCode(token);
    const std::vector<std::string> codes = {"",
                                            "ABCD",
                                            "-ABCD-EFGH-JKMN-PQRS",
                                            "0-ABCD-EFGH-JKMN-PQRS",
                                            "1-ABCD-EFGH-JKMN",
                                            "1-ABCD-EFGH-JKMN-PQRST",
                                            "1-ABCD-EFGH-JKMN-PQR0",
                                            "99999999999999999999-ABCD-EFGH-JKMN-PQRS",
                                            "1/../2-ABCD-EFGH-JKMN-PQRS",
                                            std::string(64, '1')};
    for (const std::string& code : codes) {
        EXPECT_EQ(SignInWith(code).code(), "invalid_recovery_code") << code;
    }
    const Reply both = client().Send(
        "POST", "/v1/sign-in", "",
        nlohmann::json{{"token", token}, {"recoveryCode", "1-ABCD-EFGH-JKMN-PQRS"}}.dump());
    EXPECT_EQ(both.status, 400);
    EXPECT_EQ(client()
                  .Send("POST", "/v1/sign-in", "",
                        nlohmann::json{{"recoveryCode", std::string(65, 'A')}}.dump())
                  .status,
              400);
    EXPECT_EQ(client().Send("POST", "/v1/player/recovery-code", "", "{}").code(), "missing_token");
}

}  // namespace
