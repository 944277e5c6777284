// The level result view against the real level manager, the ad manager on the test-driven
// mediation SDK and the game's catalogues: the texts after a win and a failure, the panels'
// order in game time, the double reward and its decline, the skip by ad, the ad-wait budget
// that spans the view's life, the last career level, and where the buttons lead. Also the amount
// formatter and the result clock.
#include "career/GameResultManager.h"

#include <gtest/gtest.h>

#include <cmath>  // std::lround
#include <string>

#include "career/GameSceneManager.h"
#include "career/LevelsMenu.h"
#include "career/Utils.h"
#include "core/GameLoader.h"
#include "core/LoadingView.h"
#include "core/LoadingViewAnimatino.h"
#include "core/StaticVariables.h"
#include "garage/Currency.h"
#include "platform/localization/LocalizationService.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/services/FakeAdMediationSdk.h"
#include "platform/services/ServiceSlot.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTheme.h"
#include "services/AdManager.h"

namespace {

using QUARVEN::Economy::CurrencyManager;
using velmora::GameObject;

// Plays a level's end through the real level manager and reads what the result view then shows,
// pays and stores. PlayAndFinish writes the mode and level to the in-memory store, builds the
// view, links the manager to it and finishes the level; the tests then call the view's click
// handlers directly and move game time with Frames and Seconds. Ad events happen only when a test
// reports them on the fake rewarded ad. The store, the SDK and the runtime are new for each test,
// while the language and the AdManager state outlive a test and are reset by SetUp and TearDown.
constexpr double FRAME_SECONDS = 1.0 / 60.0;

TEST(UtilsTest, GetBeautifiedPriceGroupsThreeCharactersFromTheRight) {
    struct Case {
        int price;
        const char* divider;
        const char* shown;
    };
    // Grouping counts characters, the sign included: "-100" has four, so a divider lands right
    // after the minus, while "-1000" splits into "-1" and "000". The divider may be empty or
    // longer than one character.
    const Case cases[] = {
        {0, ",", "0"},          {500, ",", "500"},           {2800, ",", "2,800"},
        {13500, ",", "13,500"}, {1000000, ",", "1,000,000"}, {999, ",", "999"},
        {1000, " ", "1 000"},   {-100, ",", "-,100"},        {-1000, ",", "-1,000"},
        {12345, "", "12345"},   {4096, "' ", "4' 096"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::GetBeautifiedPrice(c.price, c.divider), c.shown) << c.price;
    }
}

TEST(GameResultClockTest, ShowsWholeMinutesAndSecondsWithTwoDigitsEach) {
    struct Case {
        float seconds;
        const char* shown;
    };
    // Seconds are cut off, not rounded: 59.99 stays "00:59" and 3599.5 stays "59:59". 125 gives 2
    // minutes and 5 seconds.
    const Case cases[] = {{0.0F, "00:00"},
                          {125.0F, "02:05"},
                          {59.99F, "00:59"},
                          {60.0F, "01:00"},
                          {3599.5F, "59:59"}};
    for (const Case& c : cases) {
        EXPECT_EQ(GameResultManager::FormatTime(c.seconds), c.shown) << c.seconds;
    }
}

class GameResultManagerTest : public ::testing::Test {
protected:
    // The order matters: old AdManager state is cleared before a new manager is made, and the SDK
    // reports itself initialised only after the manager has had a frame. A failed assertion here
    // keeps the test body from running, so no test meets a null ad.
    void SetUp() override {
        AdManager::ResetProcessState();
        velmora::Screen::SetSize(1280, 720);
        ASSERT_TRUE(
            velmora::LocalizationService::Instance().Initialize(VELMORA_TEST_LOCALISATION_DIR));
        RegisterLoadingViewTemplate();
        // The scenes hold only a marker object each; the tests tell them apart by the active
        // scene's build index.
        velmora::SceneManager::Register({0, "boot", [] { GameObject::Create("Boot Marker"); }});
        velmora::SceneManager::Register({1, "main", [] { GameObject::Create("Main Marker"); }});
        velmora::SceneManager::Register(
            {2, "parking", [] { GameObject::Create("Parking Marker"); }});
        store.SetInt(StaticVariables::USER_AGE, 30);
        GameObject::Create("AdManager").AddComponent<AdManager>();
        Frames(1);
        sdk.ReportInitialized();
        ad = sdk.LastAd();
        ASSERT_NE(ad, nullptr);
    }
    // The language is set on a shared service. Without the reset, the German test would leave
    // later tests comparing English texts with German ones.
    void TearDown() override {
        velmora::LocalizationService::Instance().SetCurrentLanguage("English");
        AdManager::ResetProcessState();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.Tick(FRAME_SECONDS);
        }
    }
    // Rounding guards against a quotient just below a whole number: 0.7 s is 42 frames, and plain
    // truncation could give 41.
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds / FRAME_SECONDS))); }

    // The parking level with its result view, on the given level; the level ends as asked.
    void PlayAndFinish(int mode, int level, bool win) {
        // The selection is stored before the manager exists, so the manager starts on the
        // requested level. Both values count from zero.
        store.SetInt(StaticVariables::PLAYER_SELECTED_LEVEL_TYPE, mode);
        store.SetInt(StaticVariables::PLAYER_SELECTED_LEVEL, level);
        view = &GameResultManager::Build(nullptr);
        manager = &GameObject::Create("Game Scene Manager").AddComponent<GameSceneManager>();
        // The manager reaches the view through this canvas, so it has to be set before the level
        // finishes.
        manager->gameResultCanvas = *view->GetComponent<velmora::ui::Canvas>();
        // Two frames let the view and the manager start before the finish is asked for.
        Frames(2);
        manager->FinishGameWithResult(win);
        Frames(1);
    }

    // What a player reads: the object shown and its canvas groups' alpha above zero.
    static bool Shown(const GameObject& object) {
        // This check covers inactive parents as well; the loop below adds the case of an object
        // that is active but faded out.
        if (!object.activeInHierarchy()) {
            return false;
        }
        // The walk starts at the object itself and goes up to the root, because one group at zero
        // alpha hides everything below it. A part in the middle of a fade counts as shown.
        for (const velmora::Transform* at = &object.transform(); at != nullptr; at = at->parent()) {
            if (const auto* group = at->gameObject().GetComponent<velmora::ui::CanvasGroup>();
                group && group->alpha() <= 0.0F) {
                return false;
            }
        }
        return true;
    }
    // An unset reference reads as not shown.
    bool PartShown(const velmora::Ref<velmora::ui::RectTransform>& part) const {
        return part && Shown(part->gameObject());
    }
    bool SkipAdShown() const {
        return view->skipAdButton && Shown(view->skipAdButton->gameObject());
    }
    // Only the active state counts here, not the alpha.
    bool BusyShown() const { return view->loadingViewAnimation->gameObject().activeInHierarchy(); }
    int ActiveScene() const { return velmora::SceneManager::GetActiveScene().buildIndex(); }

    // The player watches the shown ad to the end.
    void WatchToTheEnd() {
        // The reward is reported before the close. A close without it stands for an ad left early,
        // as the failure test uses it.
        ad->ReportRewarded();
        ad->ReportClosed();
        Frames(1);
    }

    velmora::MemoryPreferenceStore store;
    // Members are destroyed in reverse order, so the runtime goes first, while the scoped store
    // and SDK are still in place.
    velmora::ScopedPreferenceStore storeScope{store};
    velmora::FakeAdMediationSdk sdk;
    velmora::ScopedService<velmora::AdMediationSdk> sdkScope{sdk};
    velmora::Runtime runtime;
    velmora::FakeRewardedAd* ad = nullptr;
    GameResultManager* view = nullptr;
    GameSceneManager* manager = nullptr;
};

TEST_F(GameResultManagerTest, AWinOfTheFirstLevelShowsItsResultAndOffersTheDoubleReward) {
    PlayAndFinish(0, 0, true);
    EXPECT_EQ(view->titleText->text(), "LEVEL COMPLETED!");
    EXPECT_EQ(view->gameModeText->text(), "STARTER MODE");
    EXPECT_EQ(view->gameLevelStatusText->text(), "LEVEL:");
    EXPECT_EQ(view->gameLevelText->text(), "1");
    EXPECT_EQ(view->crashesText->text(), "0/3");
    EXPECT_EQ(view->earnedText->text(), "500");
    EXPECT_EQ(view->earnedText->color(), velmora::ui::UiTheme::palette().success);
    EXPECT_EQ(view->multipliedText->text(), "1,000");
    EXPECT_EQ(view->actionButtonText->text(), "NEXT LEVEL");
    EXPECT_EQ(view->actionButtonImage->sprite(), view->playSprite);
    EXPECT_FALSE(view->skipLevelButton->activeSelf());
    // The level paid before the offer shows.
    EXPECT_EQ(CurrencyManager::CashCurrency().GetBalance(), 7500);

    // Title at once, the results and the offer after the title's 0.6 s, the skip-ad button 4 s
    // after the offer has faded in; the main buttons wait for the offer to be settled.
    EXPECT_FALSE(PartShown(view->resultsPart));
    Seconds(0.7);
    EXPECT_TRUE(PartShown(view->titlePart));
    EXPECT_TRUE(PartShown(view->resultsPart));
    EXPECT_TRUE(PartShown(view->adPart));
    EXPECT_FALSE(PartShown(view->mainButtonsPart));
    Seconds(4.3);
    EXPECT_FALSE(SkipAdShown()) << "the skip-ad button came before 5.2 s";
    Seconds(0.4);
    EXPECT_TRUE(SkipAdShown());
    EXPECT_FALSE(PartShown(view->mainButtonsPart));
}

TEST_F(GameResultManagerTest, WatchingTheDoubleRewardAdPaysTheRewardOnceMore) {
    PlayAndFinish(0, 0, true);
    // The ad is loaded before the press, so the show request follows at once, without a wait.
    ad->ReportLoaded();
    Seconds(1.5);
    view->WatchAdClicked();
    EXPECT_EQ(ad->showRequests, 1);
    WatchToTheEnd();
    // 7000 at the start, 500 for the win and 500 for the ad. The ad adds the level's reward again
    // and not the doubled sum.
    EXPECT_EQ(CurrencyManager::CashCurrency().GetBalance(), 8000);
    EXPECT_EQ(view->earnedText->text(), "1,000");
    EXPECT_TRUE(view->isRewarded);
    Seconds(0.7);
    EXPECT_FALSE(view->adPart->gameObject().activeSelf());
    EXPECT_TRUE(PartShown(view->mainButtonsPart));
    // The default of -1 keeps a missing key apart from a stored level 0.
    EXPECT_EQ(store.GetInt(StaticVariables::PLAYER_SELECTED_LEVEL, -1), 1)
        << "the win selected the next level";
}

TEST_F(GameResultManagerTest, DecliningTheOfferPaysNothingMoreAndShowsTheMainButtons) {
    PlayAndFinish(0, 0, true);
    // 5.5 s is past the 5.2 s at which the skip-ad button appears.
    Seconds(5.5);
    view->SkipAdButtonClicked();
    Seconds(0.7);
    EXPECT_TRUE(PartShown(view->mainButtonsPart));
    EXPECT_FALSE(view->adPart->gameObject().activeSelf());
    EXPECT_EQ(view->earnedText->text(), "500");
    EXPECT_EQ(CurrencyManager::CashCurrency().GetBalance(), 7500);
    EXPECT_FALSE(view->isRewarded);
}

TEST_F(GameResultManagerTest, AFailureOffersPlayAgainAndTheSkipAdWhichUnlocksAndLoadsTheNextLevel) {
    PlayAndFinish(1, 9, false);
    EXPECT_EQ(view->titleText->text(), "LEVEL FAILED!");
    EXPECT_EQ(view->gameModeText->text(), "TIME MODE");
    EXPECT_EQ(view->gameLevelText->text(), "10");
    EXPECT_EQ(view->earnedText->text(), "0");
    // Nothing was won: the amount is not in the winning green.
    EXPECT_EQ(view->earnedText->color(), velmora::ui::UiTheme::palette().textMuted);
    EXPECT_EQ(view->actionButtonText->text(), "PLAY AGAIN");
    EXPECT_EQ(view->actionButtonImage->sprite(), view->replaySprite);
    EXPECT_TRUE(view->skipLevelButton->activeSelf());
    EXPECT_TRUE(view->actionButton->activeSelf());
    EXPECT_EQ(CurrencyManager::CashCurrency().GetBalance(), 7000);
    Seconds(0.7);
    EXPECT_TRUE(PartShown(view->resultsPart));
    EXPECT_TRUE(PartShown(view->mainButtonsPart))
        << "after a failure the buttons come with the results";
    EXPECT_FALSE(view->adPart->gameObject().activeSelf());

    ad->ReportLoaded();
    view->SkipLevelClicked();
    ad->ReportClosed();
    Seconds(3.5);
    EXPECT_FALSE(LevelsMenu::IsLevelUnlocked(1, 10)) << "an ad closed early grants nothing";
    EXPECT_TRUE(PartShown(view->mainButtonsPart));

    ad->ReportLoaded();
    view->SkipLevelClicked();
    WatchToTheEnd();
    EXPECT_TRUE(LevelsMenu::IsLevelUnlocked(1, 10));
    EXPECT_EQ(store.GetInt(StaticVariables::PLAYER_SELECTED_LEVEL, -1), 10);
    EXPECT_EQ(CurrencyManager::CashCurrency().GetBalance(), 7000) << "a skip pays nothing";
    Seconds(5.0);
    EXPECT_EQ(ActiveScene(), StaticVariables::SCENE_PARKING_CITY);
}

TEST_F(GameResultManagerTest, WaitingForAnAdSpendsOneTenSecondBudgetOverTheViewsLife) {
    PlayAndFinish(0, 0, false);
    Seconds(0.7);
    // An ad that loads while the busy icon turns is shown as soon as the poll sees it.
    view->SkipLevelClicked();
    EXPECT_TRUE(BusyShown());
    // The wait polls in steps of 0.2 s. An ad loaded at 1.0 s is seen at the next step, so this
    // wait costs 1.2 s of the ten.
    Seconds(1.0);
    ad->ReportLoaded();
    Seconds(0.3);
    EXPECT_FALSE(BusyShown());
    EXPECT_EQ(ad->showRequests, 1);
    // Closing without a reward keeps the level unskipped, so the same view can be made to wait
    // again.
    ad->ReportClosed();

    // 1.2 s of the budget are spent; the next wait gives up after the remaining 8.8 s.
    view->SkipLevelClicked();
    EXPECT_TRUE(BusyShown());
    // 8.5 s is just short of the remaining 8.8 s, and the 0.5 s after it goes just past.
    Seconds(8.5);
    EXPECT_TRUE(BusyShown());
    Seconds(0.5);
    EXPECT_FALSE(BusyShown());
    EXPECT_EQ(ad->showRequests, 1);

    // The budget is spent: a further press waits a single 0.2 s step.
    view->SkipLevelClicked();
    EXPECT_TRUE(BusyShown());
    Seconds(0.3);
    EXPECT_FALSE(BusyShown());
    EXPECT_EQ(ad->showRequests, 1);
}

TEST_F(GameResultManagerTest, TheLastCareerLevelHasNoActionButtonAndTheMainMenuLeadsOn) {
    // Mode 3 and level 23 are the last of four modes with 24 levels each, counted from zero, so no
    // next level is left to offer.
    PlayAndFinish(3, 23, true);
    EXPECT_EQ(view->gameModeText->text(), "HARDCORE MODE");
    EXPECT_EQ(view->gameLevelText->text(), "24");
    EXPECT_FALSE(view->actionButton->activeSelf());
    view->SkipAdButtonClicked();
    view->MainMenuClicked();
    Frames(2);
    EXPECT_EQ(ActiveScene(), 0);
}

TEST_F(GameResultManagerTest, NextLevelReloadsTheParkingSceneBehindTheLoadingView) {
    PlayAndFinish(0, 4, true);
    Seconds(5.5);
    view->SkipAdButtonClicked();
    view->RepeatOrNextLevelClicked();
    EXPECT_NE(GameLoader::Instance(), nullptr);
    Seconds(5.0);
    EXPECT_EQ(ActiveScene(), StaticVariables::SCENE_PARKING_CITY);
    // The finish itself moved the selection from 4 to 5.
    EXPECT_EQ(store.GetInt(StaticVariables::PLAYER_SELECTED_LEVEL, -1), 5);
}

TEST_F(GameResultManagerTest, TheTextsFollowTheCurrentLanguage) {
    // The language is set before the view is built and filled, so the texts come out in German
    // from the start.
    ASSERT_TRUE(velmora::LocalizationService::Instance().SetCurrentLanguage("German"));
    PlayAndFinish(2, 0, false);
    EXPECT_EQ(view->titleText->text(), "LEVEL NICHT GESCHAFFT!");
    EXPECT_EQ(view->gameModeText->text(), "SCHWERER MODUS");
    EXPECT_EQ(view->actionButtonText->text(), "NOCHMAL SPIELEN");
}

}  // namespace
