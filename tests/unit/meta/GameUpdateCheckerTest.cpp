// The update check against a web client the test answers: the documents newer, equal and older,
// forced, not to be shown; malformed, truncated, huge and hostile documents (one warning, no
// screen, no retry, and the next start tries again); a server error (no retry); a server that
// never answers (tried again after 3, 6, then every 9 seconds of game time); one success per
// process; two checks finishing while a screen is open; and the screen's two buttons.
#include <gtest/gtest.h>

#include <algorithm>  // std::count_if
#include <string>

#include "meta/BuildInfo.h"
#include "meta/GameUpdateChecker.h"
#include "meta/GameUpdateScreen.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/services/FakeUrlOpener.h"
#include "platform/services/FakeWebClient.h"
#include "platform/services/ServiceSlot.h"
#include "platform/ui/Text.h"
#include "unit/meta/MetaViewTest.h"

namespace {

using velmora::GameObject;
using velmora::WebRequest;

constexpr const char* URL = "http://127.0.0.1:8750/v1/version";

std::string Document(int buildNumber, bool show, bool force,
                     const std::string& link = "https://velmora.example/store") {
    return std::string(
               R"({"iOS": {"buildNumber": 1}, "Android": {"version": "1.4.2", "buildNumber": )") +
           std::to_string(buildNumber) + R"(, "showUpdate": )" + (show ? "true" : "false") +
           R"(, "forceUpdate": )" + (force ? "true" : "false") + R"(, "updateLink": ")" + link +
           R"(", "notes": [1, 2]}})";
}

class GameUpdateCheckerTest : public MetaViewTest {
protected:
    void SetUp() override {
        MetaViewTest::SetUp();
        GameUpdateChecker::latestGameVersionIsAvailable = false;
    }
    void TearDown() override {
        GameUpdateChecker::latestGameVersionIsAvailable = false;
        MetaViewTest::TearDown();
    }

    GameUpdateChecker& StartChecker() {
        auto& checker = GameObject::Create("Game Update Checker").AddComponent<GameUpdateChecker>();
        checker.versionURL = URL;
        Seconds(FRAME);
        return checker;
    }

    static GameUpdateScreen* Screen() { return GameObject::FindObjectOfType<GameUpdateScreen>(); }

    static long Count(const velmora::LogCapture& log, const std::string& text) {
        const auto lines = log.Lines();
        return std::count_if(lines.begin(), lines.end(), [&text](const velmora::LogLine& line) {
            return line.text.find(text) != std::string::npos;
        });
    }

    velmora::FakeWebClient web;
    velmora::ScopedService<velmora::WebClient> webService{web};
    velmora::FakeUrlOpener urls;
    velmora::ScopedService<velmora::UrlOpener> urlService{urls};
};

TEST_F(GameUpdateCheckerTest, AScreenOnlyForANewerBuildTheDocumentAsksToShow) {
    const int current = BuildInfo::BuildNumber;
    const struct {
        int buildNumber;
        bool show;
        bool force;
        bool screen;
    } cases[] = {
        {current, true, false, false},     {current, true, true, false},
        {current + 1, false, true, false}, {current - 1, true, true, false},
        {current + 1, true, false, true},  {current + 3, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buildNumber - current);
        SCOPED_TRACE(c.force);
        GameUpdateChecker::latestGameVersionIsAvailable = false;
        GameUpdateChecker& checker = StartChecker();
        ASSERT_FALSE(web.urls.empty());
        EXPECT_EQ(web.urls.back(), URL);
        web.Succeed(Document(c.buildNumber, c.show, c.force));
        Seconds(0.1);
        EXPECT_TRUE(GameUpdateChecker::latestGameVersionIsAvailable);
        GameUpdateScreen* screen = Screen();
        ASSERT_EQ(screen != nullptr, c.screen);
        if (screen != nullptr) {
            EXPECT_EQ(screen->canSkipUpdate, !c.force);
            EXPECT_EQ(screen->updateLaterButton->activeSelf(), !c.force);
            EXPECT_EQ(screen->urlLinkToUpdate, "https://velmora.example/store");
            velmora::Object::Destroy(screen->gameObject());
        }
        velmora::Object::Destroy(checker.gameObject());
        Seconds(0.1);
    }
}

TEST_F(GameUpdateCheckerTest, AForcedScreenOpensItsLinkAndCannotBeClosedAnOptionalOneCan) {
    StartChecker();
    web.Succeed(Document(BuildInfo::BuildNumber + 3, true, true));
    Seconds(0.1);
    GameUpdateScreen* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(std::string(screen->titleText->text()), "UPDATE REQUIRED");
    screen->OpenStorePage();
    ASSERT_EQ(urls.opened.size(), 1U);
    EXPECT_EQ(urls.opened[0], "https://velmora.example/store");
    EXPECT_TRUE(QUARVEN::UISystem::BackNavigation::Dispatch());
    Seconds(0.1);
    ASSERT_EQ(Screen(), screen);

    screen->SetCanSkipUpdate(true);
    EXPECT_TRUE(screen->updateLaterButton->activeSelf());
    EXPECT_EQ(std::string(screen->titleText->text()), "UPDATE AVAILABLE");
    EXPECT_TRUE(QUARVEN::UISystem::BackNavigation::Dispatch());
    Seconds(0.1);
    EXPECT_EQ(Screen(), nullptr);
}

TEST_F(GameUpdateCheckerTest, AnUnreadableDocumentIsOneWarningNoScreenNoRetry) {
    const std::string huge = "{\"Android\": {\"version\": \"" + std::string(70000, 'x') + "\"}}";
    const std::string deep = std::string(20000, '[') + std::string(20000, ']');
    const std::string cases[] = {
        "",
        "{",
        Document(BuildInfo::BuildNumber + 1, true, true).substr(0, 60),
        "[1, 2]",
        R"({"android": {}})",
        R"({"Android": [1]})",
        R"({"Android": {"version": "2", "buildNumber": 99, "showUpdate": true, "forceUpdate": true}})",
        R"({"Android": {"version": 2, "buildNumber": 99, "showUpdate": true, "forceUpdate": true, "updateLink": "https://x"}})",
        R"({"Android": {"version": "2", "buildNumber": "99", "showUpdate": true, "forceUpdate": true, "updateLink": "https://x"}})",
        R"({"Android": {"version": "2", "buildNumber": 99.5, "showUpdate": true, "forceUpdate": true, "updateLink": "https://x"}})",
        R"({"Android": {"version": "2", "buildNumber": 99, "showUpdate": 1, "forceUpdate": true, "updateLink": "https://x"}})",
        R"({"Android": {"version": "2", "buildNumber": 99999999999, "showUpdate": true, "forceUpdate": true, "updateLink": "https://x"}})",
        Document(BuildInfo::BuildNumber + 1, true, true, "javascript:alert(1)"),
        Document(BuildInfo::BuildNumber + 1, true, true, "file:///etc/passwd"),
        huge,
        deep,
        std::string("{\"Android\"\0: {}}", 16),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 80));
        velmora::LogCapture log;
        GameUpdateChecker& checker = StartChecker();
        const std::size_t requests = web.requests.size();
        web.Succeed(text);
        Seconds(30.0);
        EXPECT_EQ(Screen(), nullptr);
        EXPECT_FALSE(GameUpdateChecker::latestGameVersionIsAvailable);
        EXPECT_EQ(web.requests.size(), requests);
        EXPECT_EQ(Count(log, "GameUpdateChecker | The version document cannot be read"), 1);
        velmora::Object::Destroy(checker.gameObject());
        Seconds(0.1);
    }
    // The next start of a checker tries again.
    const std::size_t requests = web.requests.size();
    StartChecker();
    EXPECT_EQ(web.requests.size(), requests + 1);
}

TEST_F(GameUpdateCheckerTest, AServerErrorEndsTheCheckAndAServerThatNeverAnswersIsTriedAgain) {
    velmora::LogCapture log;
    GameUpdateChecker& refused = StartChecker();
    web.Fail(WebRequest::Result::ProtocolError, "HTTP/1.1 503", 503);
    Seconds(30.0);
    EXPECT_EQ(web.requests.size(), 1U);
    EXPECT_EQ(
        Count(log, "GameUpdateChecker | Failed to get latest game version. Error: HTTP/1.1 503"),
        1);
    EXPECT_FALSE(GameUpdateChecker::latestGameVersionIsAvailable);
    velmora::Object::Destroy(refused.gameObject());
    Seconds(0.1);

    // No answer: the waits are 3, 6, 9, 9 seconds.
    GameUpdateChecker& checker = StartChecker();
    const double waits[] = {3.0, 6.0, 9.0, 9.0};
    for (const double wait : waits) {
        SCOPED_TRACE(wait);
        const std::size_t requests = web.requests.size();
        web.Fail(WebRequest::Result::ConnectionError, "cannot be reached");
        Seconds(wait - 0.1);
        EXPECT_EQ(web.requests.size(), requests);
        Seconds(0.2);
        EXPECT_EQ(web.requests.size(), requests + 1);
    }
    EXPECT_EQ(Count(log, "GameUpdateChecker | Retrying update check in 3 seconds."), 1);
    EXPECT_EQ(Count(log, "GameUpdateChecker | Retrying update check in 6 seconds."), 1);
    EXPECT_EQ(Count(log, "GameUpdateChecker | Retrying update check in 9 seconds."), 2);
    // The answer comes at last; later checkers skip the download.
    web.Succeed(Document(BuildInfo::BuildNumber, true, false));
    Seconds(0.1);
    EXPECT_TRUE(GameUpdateChecker::latestGameVersionIsAvailable);
    EXPECT_EQ(checker.waitTimeForRetry, 9);
    const std::size_t requests = web.requests.size();
    StartChecker();
    Seconds(30.0);
    EXPECT_EQ(web.requests.size(), requests);
    EXPECT_EQ(Count(log, "GameUpdateChecker | Latest game version info is available already."), 1);
}

TEST_F(GameUpdateCheckerTest, TwoChecksFinishingWhileAScreenIsOpenMakeOneScreen) {
    velmora::LogCapture log;
    StartChecker();
    StartChecker();
    ASSERT_EQ(web.requests.size(), 2U);
    for (const auto& request : web.requests) {
        request->text = Document(BuildInfo::BuildNumber + 2, true, false);
        request->responseCode = 200;
        request->result = WebRequest::Result::Success;
    }
    Seconds(0.1);
    const auto screens = GameObject::FindObjectsOfType<GameUpdateScreen>();
    EXPECT_EQ(screens.size(), 1U);
    EXPECT_EQ(Count(log, "GameUpdateChecker | New Update Available!"), 1);
    EXPECT_EQ(Count(log, "GameUpdateChecker | Update dialog is already shown."), 1);
    // The later button closes an optional screen.
    ASSERT_NE(Screen(), nullptr);
    Screen()->OnUpdateLaterButtonClicked();
    Seconds(0.1);
    EXPECT_EQ(Screen(), nullptr);
}

}  // namespace
