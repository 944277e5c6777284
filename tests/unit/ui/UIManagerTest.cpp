// The screen manager: start-up, the back chain (re-opening a screen, disableGoingBack), names in
// any letter case, fades at time scale 0, the system back action and the navigation buttons.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/NavigationButtons.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "unit/platform/ui/UiTestFixture.h"

namespace QUARVEN::UISystem {
namespace {

using velmora::GameObject;
using velmora::Input;
using velmora::Time;
using velmora::ui::CanvasGroup;
using velmora::ui::RectTransform;
using velmora::ui::UiFactory;

// Runs a UIManager over five bare screens, each just a rect with a CanvasGroup and a UIScreen, so
// the back chain can be checked without any real content. Opening a screen moves
// currentActiveScreen at once, while the fades and the hiding of the old screen take further
// frames; Open and Back therefore settle before returning. The chain itself lives in each screen's
// previousScreen, which the tests read, and in one case preset, directly. Time scale is global
// state that outlives a test, so it is put back on teardown.
class UIManagerTest : public velmora::ui::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GameObject& root = UiFactory::CreateCanvas("Menu").gameObject();
        // The root stays inactive while it is put together, so the manager starts only once every
        // screen exists and mainScreen is set. Activating it earlier would start it with no main
        // screen to open.
        root.SetActive(false);
        for (const char* name : {"Main", "A", "B", "C", "Store Screen"}) {
            GameObject& object = UiFactory::CreateRect(name, root.transform()).gameObject();
            object.AddComponent<CanvasGroup>();
            screens[name] = &object.AddComponent<UIScreen>();
        }
        manager = &root.AddComponent<UIManager>();
        manager->mainScreen = screens["Main"];
        root.SetActive(true);
        // One frame lets start-up run but leaves the main screen's fade unfinished; tests that
        // need it complete call Settle first.
        Frame();
    }
    void TearDown() override {
        // Reset here and not in the test body, so that it also happens when a test stops early.
        Time::SetTimeScale(1.0F);
        UiTest::TearDown();
    }

    // Opens a screen and lets its fade (0.5 s) finish.
    void Open(const std::string& name) {
        manager->OpenScreen(screens[name]);
        Settle();
    }
    void Back() {
        manager->OpenPreviosScreen();
        Settle();
    }
    // Forty frames outlast the 0.5 s fade, so the old screen is hidden by then.
    void Settle() { Frame(40); }
    std::string Current() const {
        return manager->currentActiveScreen ? manager->currentActiveScreen->gameObject().name : "";
    }
    // The name must be one of the five from SetUp: operator[] would insert a null screen for any
    // other, and the next line dereferences it.
    std::string PreviousOf(const std::string& name) {
        const UIScreen* screen = screens[name];
        return screen->previousScreen ? screen->previousScreen->gameObject().name : "";
    }
    // A screen counts if either its flag or its object is still on, which catches the two going
    // out of step. The map is sorted by name, so the result is alphabetical and not in opening
    // order.
    std::vector<std::string> ShownScreens() {
        std::vector<std::string> shown;
        for (auto& [name, screen] : screens) {
            if (screen->isActive || screen->gameObject().activeSelf()) {
                shown.push_back(name);
            }
        }
        return shown;
    }

    std::map<std::string, UIScreen*> screens;
    UIManager* manager = nullptr;
};

TEST_F(UIManagerTest, StartUpHidesEveryScreenAndOpensMainWithoutAPreviousScreen) {
    EXPECT_EQ(manager->allScreens.size(), 5U);
    EXPECT_EQ(UIManager::Instance(), manager);
    EXPECT_EQ(Current(), "Main");
    EXPECT_EQ(PreviousOf("Main"), "");
    Settle();
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"Main"});
    EXPECT_FLOAT_EQ(screens["Main"]->canvasGroup->alpha(), 1.0F);
}

TEST_F(UIManagerTest, ReopeningAnEarlierScreenRelinksItAndBackWalksTheChain) {
    int changes = 0;
    int toMain = 0;
    auto changed = UIManager::OnActiveScreenChanged.Subscribe([&changes](UIScreen*) { ++changes; });
    auto home =
        UIManager::OnActiveScreenChangedToMainScreen.Subscribe([&toMain](UIScreen*) { ++toMain; });
    Open("A");
    Open("B");
    Open("C");
    Open("A");
    EXPECT_EQ(PreviousOf("A"), "C");
    std::vector<std::string> walked;
    for (int i = 0; i < 4; ++i) {
        Back();
        walked.push_back(Current());
    }
    // The fourth back does nothing: A's link was cleared when the first back left it.
    EXPECT_EQ(walked, (std::vector<std::string>{"C", "B", "A", "A"}));
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"A"});
    EXPECT_EQ(changes, 7);
    EXPECT_EQ(toMain, 0);
}

TEST_F(UIManagerTest, OpeningThePreviousScreenActsAsBack) {
    Open("A");
    Open("B");
    Open("A");
    EXPECT_EQ(Current(), "A");
    // Opening A from B matches B's previous screen, so B's link is cleared and A keeps Main.
    // Treated as a forward step, A would point to B and the next back would return there.
    EXPECT_EQ(PreviousOf("B"), "");
    EXPECT_EQ(PreviousOf("A"), "Main");
    Back();
    EXPECT_EQ(Current(), "Main");
}

TEST_F(UIManagerTest, DisableGoingBackKeepsTheNextScreensLinkAndRefusesBack) {
    // The link is preset to a screen that was never opened, so a link kept as it was can be told
    // from one written on opening.
    screens["B"]->previousScreen = screens["C"];
    screens["A"]->disableGoingBack = true;
    Open("A");
    EXPECT_EQ(PreviousOf("A"), "Main");
    Back();
    EXPECT_EQ(Current(), "A");
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"A"});
    Open("B");
    // Leaving a screen with disableGoingBack does not write that screen into the next one's link.
    // B keeps C, and the back that follows opens C although it was never visited.
    EXPECT_EQ(PreviousOf("B"), "C");
    Back();
    EXPECT_EQ(Current(), "C");
}

TEST_F(UIManagerTest, NamesMatchInAnyLetterCase) {
    for (const char* name : {"store screen", "STORE SCREEN", "Store Screen"}) {
        SCOPED_TRACE(name);
        manager->OpenScreenByName(name);
        Settle();
        EXPECT_EQ(Current(), "Store Screen");
        // Going back each time makes the next spelling open the screen from Main again; otherwise
        // it would already be open and the check would prove nothing.
        Back();
        EXPECT_EQ(Current(), "Main");
    }
}

TEST_F(UIManagerTest, AnUnknownNameIsLoggedAndChangesNothing) {
    velmora::LogCapture log;
    // "Store" is the start of "Store Screen", so this also shows that a partial name does not
    // match.
    manager->OpenScreenByName("Store");
    Settle();
    EXPECT_EQ(log.Count(velmora::LogLevel::Warning, "No screen found with name Store"), 1U);
    EXPECT_EQ(Current(), "Main");
}

TEST_F(UIManagerTest, FadesRunAtTimeScaleZeroAndAFadingScreenIsStillActive) {
    // Main's own start-up fade must end first, so that the fade seen below is the one caused by
    // opening A.
    Settle();
    Time::SetTimeScale(0.0F);
    manager->OpenScreen(screens["A"]);
    Frame(15);
    const float midway = screens["A"]->canvasGroup->alpha();
    EXPECT_GT(midway, 0.0F);
    EXPECT_LT(midway, 1.0F);
    // Main is still fading out: it counts as active and opening it is ignored.
    EXPECT_TRUE(screens["Main"]->isActive);
    // Main is also A's previous screen, so without the active check this call would act as a back.
    manager->OpenScreen(screens["Main"]);
    EXPECT_EQ(Current(), "A");
    // With the 15 frames above this makes 40, the same span as Settle.
    Frame(25);
    EXPECT_FLOAT_EQ(screens["A"]->canvasGroup->alpha(), 1.0F);
    EXPECT_TRUE(screens["A"]->canvasGroup->interactable);
    EXPECT_FALSE(screens["Main"]->isActive);
    EXPECT_FALSE(screens["Main"]->gameObject().activeSelf());
}

TEST_F(UIManagerTest, EscapeGoesBackOnlyWhenSystemBackIsEnabled) {
    Open("A");
    const auto pressEscape = [this] {
        Input::FeedKey("Escape", true);
        Frame();
        Input::FeedKey("Escape", false);
        Settle();
    };
    // System back is off by default, so the first press must leave A open.
    pressEscape();
    EXPECT_EQ(Current(), "A");
    manager->enableSystemBackPress = true;
    pressEscape();
    EXPECT_EQ(Current(), "Main");
}

TEST_F(UIManagerTest, NavigationButtonsOpenByNameAndGoBack) {
    velmora::ui::Button& open =
        UiFactory::CreateButton("Open Store", screens["Main"]->transform(), "STORE");
    auto& byName = open.gameObject().AddComponent<UIScreenByName>();
    byName.screenName = "store SCREEN";
    velmora::ui::Button& back =
        UiFactory::CreateButton("Back", screens["Store Screen"]->transform(), "BACK");
    back.gameObject().AddComponent<UIBackButton>();
    Settle();
    open.Press();
    Settle();
    EXPECT_EQ(Current(), "Store Screen");
    back.Press();
    Settle();
    EXPECT_EQ(Current(), "Main");
    // A disabled handler no longer listens.
    byName.SetEnabled(false);
    open.Press();
    Settle();
    EXPECT_EQ(Current(), "Main");
}

}  // namespace
}  // namespace QUARVEN::UISystem
