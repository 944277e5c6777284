// The career screen built as in the main scene, driven through real taps on a 1280x720 screen:
// a fresh install's overview and list, the cell the list scrolls to and how long it takes, a
// closed mode's warning and dead cells, launching an unlocked level behind the loading view, and
// back (the button and the system back key) closing the list before leaving the screen.
#include "career/LevelsMenu.h"

#include <gtest/gtest.h>

#include <algorithm>  // std::clamp
#include <cmath>      // std::abs
#include <string>

#include "career/CareerProgress.h"
#include "career/LevelSelectionList.h"
#include "career/LevelsListItem.h"
#include "core/GameLoader.h"
#include "core/LoadingView.h"
#include "meta/MainSceneController.h"
#include "platform/input/Input.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SceneManager.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RecyclingScroller.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "unit/platform/ui/UiTestFixture.h"

namespace {

using QUARVEN::UISystem::UIManager;
using QUARVEN::UISystem::UIScreen;
using velmora::GameObject;
using velmora::Input;
using velmora::ui::RecyclingScroller;
using velmora::ui::UiFactory;

class LevelsMenuTest : public velmora::ui::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        velmora::SceneManager::Register(
            {2, "parking", [] { GameObject::Create("Parking Stand-in"); }});
        RegisterLoadingViewTemplate();
    }

    // The main menu and the career screen under one screen manager, as the main scene has them.
    void Build() {
        GameObject& root = UiFactory::CreateCanvas("UI Manager").gameObject();
        root.SetActive(false);
        mainScreen = &AddScreen("Main Menu Screen", root);
        careerScreen = &AddScreen("CareerGameModeScreen", root);
        menu = &LevelsMenu::Build(careerScreen->gameObject());
        auto& manager = root.AddComponent<UIManager>();
        manager.mainScreen = *mainScreen;
        manager.enableSystemBackPress = true;
        root.SetActive(true);
        Frame(2);
        manager.OpenScreen(careerScreen);
        Frame(40);
    }
    static UIScreen& AddScreen(const std::string& name, GameObject& parent) {
        velmora::ui::Image& background =
            UiFactory::CreateImage(name, parent.transform(), {0.0F, 0.0F, 0.0F, 1.0F});
        background.rectTransform().Stretch();
        background.gameObject().AddComponent<velmora::ui::CanvasGroup>();
        return background.gameObject().AddComponent<UIScreen>();
    }

    LevelSelectionList& List() { return *menu->levelSelectionList; }
    RecyclingScroller& Scroller() { return *List().scrollerView; }
    LevelsListItem* Cell(int dataIndex) {
        return static_cast<LevelsListItem*>(Scroller().GetCellViewAtDataIndex(dataIndex));
    }
    // A real finger on the cell's card.
    void TapCell(int dataIndex) {
        LevelsListItem* cell = Cell(dataIndex);
        ASSERT_NE(cell, nullptr) << "no cell for level " << dataIndex + 1;
        velmora::Transform* card = cell->transform().Find("Card");
        ASSERT_NE(card, nullptr);
        Tap(Center(*card->gameObject().GetComponent<velmora::ui::RectTransform>()));
    }
    void TapMode(int type) {
        velmora::Transform* card =
            menu->MainModesMenu->transform().Find("Mode " + std::to_string(type + 1));
        ASSERT_NE(card, nullptr);
        Tap(Center(*card->gameObject().GetComponent<velmora::ui::RectTransform>()));
    }
    void PressKey(const char* key) {
        Input::FeedKey(key, true);
        Frame();
        Input::FeedKey(key, false);
        Frame();
    }
    static void UnlockFirst(int type, int count) {
        for (int n = 0; n < count; ++n) {
            LevelsMenu::SetLevelUnlocked(type, n, true);
        }
    }
    // Where the list must come to rest for `index`: the cell's start at the viewport's middle,
    // kept inside the content.
    float RestingPosition(int index) {
        const float wanted =
            Scroller().GetScrollPositionForDataIndex(index) - 0.5F * Scroller().ScrollRectSize();
        return std::clamp(wanted, 0.0F, Scroller().ScrollSize());
    }

    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore scope{store};
    UIScreen* mainScreen = nullptr;
    UIScreen* careerScreen = nullptr;
    LevelsMenu* menu = nullptr;
};

TEST_F(LevelsMenuTest, AFreshInstallShowsEveryModeAtZeroAndOnlyTheFirstLevelOpen) {
    Build();
    EXPECT_EQ(store.GetInt("LEVEL_TYPE_0_LEVEL_0", 0), 1);
    ASSERT_TRUE(menu->MainModesMenu->activeInHierarchy());
    EXPECT_FALSE(menu->LevelSelectionMenu->activeSelf());
    for (int type = 0; type < 4; ++type) {
        EXPECT_EQ(menu->completedPercentType[type]->text(), "0%") << type;
        EXPECT_EQ(menu->modeLockedType[type]->activeSelf(), type != 0) << type;
    }
    EXPECT_FALSE(menu->careerCompleteMark->activeSelf());

    TapMode(0);
    EXPECT_TRUE(LevelsMenu::IsLevelSelectionOpen());
    EXPECT_FALSE(menu->MainModesMenu->activeSelf());
    EXPECT_EQ(menu->LevelTypeTitle->text(), "STARTER MODE");
    EXPECT_FALSE(menu->LevelLockedWarning->activeSelf());
    ASSERT_EQ(List().data.size(), 24U);
    for (int n = 0; n < 24; ++n) {
        EXPECT_EQ(List().data[n].isUnlocked, n == 0) << n;
    }
    EXPECT_EQ(List().mainItemIndex, 0);
    EXPECT_FALSE(Scroller().IsTweening());
    EXPECT_FLOAT_EQ(Scroller().ScrollPosition(), 0.0F);
    LevelsListItem* first = Cell(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->levelText->text(), "1");
    EXPECT_EQ(first->rewardText->text(), "$500");
    EXPECT_FALSE(first->lockImage->gameObject().activeSelf());
    ASSERT_NE(Cell(1), nullptr);
    EXPECT_TRUE(Cell(1)->lockImage->gameObject().activeSelf());
    EXPECT_EQ(Cell(1)->rewardText->text(), "$600");
}

TEST_F(LevelsMenuTest, TheListScrollsToTheFirstLevelNotYetWonOverATenthOfASecondPerCell) {
    struct Case {
        const char* what;
        int type;
        int unlocked;
        int index;
    };
    const Case cases[] = {{"levels 1 to 5 won", 0, 6, 5},
                          {"every level unlocked", 1, 24, 23},
                          {"a closed mode", 2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnlockFirst(c.type, c.unlocked);
        Build();
        TapMode(c.type);
        ASSERT_EQ(List().mainItemIndex, c.index);
        // A tenth of a second per cell index: 0.5 s to cell 5, 2.3 s to cell 23.
        const float seconds = static_cast<float>(c.index) / 10.0F;
        const float rest = RestingPosition(c.index);
        if (c.index > 0) {
            // Still under way two frames before the end, in place two frames after it.
            Frame(static_cast<int>(seconds * 60.0F) - 3);
            EXPECT_TRUE(Scroller().IsTweening());
            EXPECT_GT(std::abs(Scroller().ScrollPosition() - rest), 1.0F);
            Frame(4);
        }
        EXPECT_FALSE(Scroller().IsTweening());
        EXPECT_NEAR(Scroller().ScrollPosition(), rest, 0.5F);
        if (c.index == 5) {
            // The cell's start sits at the middle of the viewport.
            EXPECT_NEAR(Scroller().GetScrollPositionForDataIndex(5) - Scroller().ScrollPosition(),
                        0.5F * Scroller().ScrollRectSize(), 0.5F);
        }
        if (c.index == 23) {
            // The furthest cell leaves the list at its end.
            EXPECT_NEAR(Scroller().ScrollPosition(), Scroller().ScrollSize(), 0.5F);
            ASSERT_NE(Cell(23), nullptr);
            EXPECT_EQ(Cell(23)->rewardText->text(), "$5500");
        }
        GameObject::Destroy(menu->transform().root().gameObject());
        Frame();
    }
}

TEST_F(LevelsMenuTest, AClosedModeWarnsAndNoneOfItsCellsReacts) {
    Build();
    TapMode(3);
    EXPECT_EQ(menu->LevelTypeTitle->text(), "HARDCORE MODE");
    ASSERT_TRUE(menu->LevelLockedWarning->activeSelf());
    EXPECT_EQ(menu->LevelLockedWarningText->text(), "Complete hard mode to unlock");
    for (const LevelsListData& cell : List().data) {
        EXPECT_FALSE(cell.isUnlocked) << cell.level;
    }
    TapCell(0);
    TapCell(1);
    Frame(10);
    EXPECT_EQ(store.GetInt("PLAYER_LEVEL_SELECTED_TYPE", -1), -1);
    EXPECT_EQ(store.GetInt("PLAYER_LEVEL_SELECTED_NUMBER", -1), -1);
    EXPECT_EQ(store.GetInt("PLAYER_LEVEL_SELECTED_REWARD", -1), -1);
    EXPECT_EQ(GameLoader::Instance(), nullptr);
}

TEST_F(LevelsMenuTest, ATappedLockedLevelSaysWhichLevelToWinFirstForAWhile) {
    UnlockFirst(0, 3);
    Build();
    TapMode(0);
    Frame(40);
    velmora::ui::Text& message = *List().lockedLevelMessage;
    EXPECT_FALSE(message.gameObject().activeInHierarchy());
    TapCell(3);
    Frame(2);
    EXPECT_TRUE(message.gameObject().activeInHierarchy());
    EXPECT_EQ(message.text(), "Win level 3 first");
    EXPECT_EQ(GameLoader::Instance(), nullptr) << "a locked level was opened";
    // Gone after its time, unless another tap asks again.
    Frame(static_cast<int>(LevelSelectionList::LOCKED_MESSAGE_SECONDS * 60.0F) + 5);
    EXPECT_FALSE(message.gameObject().activeInHierarchy());
    EXPECT_EQ(LevelSelectionList::LockedReason(2, 0), "Complete time mode to unlock");
    EXPECT_EQ(LevelSelectionList::LockedReason(1, 11), "Win level 11 first");
}

TEST_F(LevelsMenuTest, CompletedLevelsShowTheirCheckAndTheStoredBestTime) {
    UnlockFirst(0, 4);
    CareerProgress::RecordWin(0, 0, 102.9F);
    CareerProgress::RecordWin(0, 2, 61.0F);
    Build();
    TapMode(0);
    Frame(60);
    struct Expected {
        int level;
        bool check;
        const char* best;
    };
    // Level 2 was passed without a recorded time; level 4 is open, not yet won.
    const Expected cells[] = {{0, true, "BEST 01:42"},
                              {1, true, nullptr},
                              {2, true, "BEST 01:01"},
                              {3, false, nullptr},
                              {4, false, nullptr}};
    for (const Expected& wanted : cells) {
        SCOPED_TRACE("level " + std::to_string(wanted.level + 1));
        LevelsListItem* cell = Cell(wanted.level);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->completedMark->gameObject().activeSelf(), wanted.check);
        EXPECT_EQ(cell->bestTimeText->gameObject().activeSelf(), wanted.best != nullptr);
        if (wanted.best != nullptr) {
            EXPECT_EQ(cell->bestTimeText->text(), wanted.best);
        }
        EXPECT_EQ(cell->lockImage->gameObject().activeSelf(), wanted.level > 3);
    }
}

TEST_F(LevelsMenuTest, TappingAnUnlockedLevelStoresItBlocksTheMenuAndLoadsTheParkingScene) {
    GameObject& blocker = GameObject::Create("UI Block");
    blocker.SetActive(false);
    auto& controller =
        GameObject::Create("Main Scene Controller").AddComponent<MainSceneController>();
    controller.UIBlock = blocker;
    UnlockFirst(1, 3);
    Build();
    TapMode(1);
    Frame(20);
    // A locked level of an open mode is ignored too.
    TapCell(3);
    EXPECT_EQ(GameLoader::Instance(), nullptr);
    EXPECT_FALSE(blocker.activeSelf());

    TapCell(2);
    EXPECT_EQ(store.GetInt("PLAYER_LEVEL_SELECTED_TYPE", -1), 1);
    EXPECT_EQ(store.GetInt("PLAYER_LEVEL_SELECTED_NUMBER", -1), 2);
    EXPECT_EQ(store.GetInt("PLAYER_LEVEL_SELECTED_REWARD", -1), 3200);
    EXPECT_TRUE(blocker.activeSelf());
    ASSERT_NE(GameLoader::Instance(), nullptr);
    Frame(180);
    EXPECT_EQ(velmora::SceneManager::GetActiveScene().buildIndex(), 2);
}

TEST_F(LevelsMenuTest, BackClosesTheListFirstAndThenLeavesTheScreen) {
    Build();
    // The menu's own back button.
    TapMode(0);
    menu->OnBackButtonClicked();
    EXPECT_FALSE(LevelsMenu::IsLevelSelectionOpen());
    EXPECT_TRUE(menu->MainModesMenu->activeSelf());
    EXPECT_FALSE(menu->LevelSelectionMenu->activeSelf());
    Frame();
    EXPECT_EQ(UIManager::Instance()->currentActiveScreen.get(), careerScreen);

    // The system back key: one press closes the list and stays on the screen.
    TapMode(2);
    PressKey("Escape");
    EXPECT_FALSE(LevelsMenu::IsLevelSelectionOpen());
    EXPECT_TRUE(menu->MainModesMenu->activeSelf());
    EXPECT_EQ(UIManager::Instance()->currentActiveScreen.get(), careerScreen);
    // The next leaves it for the main menu.
    PressKey("Escape");
    EXPECT_EQ(UIManager::Instance()->currentActiveScreen.get(), mainScreen);
}

TEST_F(LevelsMenuTest, TheOverviewShowsProgressEachTimeTheScreenIsShown) {
    Build();
    UIManager& manager = *UIManager::Instance();
    manager.OpenPreviosScreen();
    Frame(40);
    // Meanwhile: starter mode won to the end, half of time mode, hardcore finished.
    UnlockFirst(0, 24);
    UnlockFirst(1, 13);
    UnlockFirst(3, 24);
    LevelsMenu::SetLevelUnlocked(4, 0, true);
    manager.OpenScreen(careerScreen);
    Frame(40);
    // Hard mode's last level counts as done once hardcore mode is open: 1 of 24.
    const char* expected[] = {"100%", "50%", "4%", "100%"};
    for (int type = 0; type < 4; ++type) {
        EXPECT_EQ(menu->completedPercentType[type]->text(), expected[type]) << type;
    }
    EXPECT_FALSE(menu->modeLockedType[1]->activeSelf());
    EXPECT_TRUE(menu->modeLockedType[2]->activeSelf());
    EXPECT_FLOAT_EQ(menu->completedBarType[1]->fillAmount(), 0.5F);
    EXPECT_TRUE(menu->careerCompleteMark->activeSelf());
}

}  // namespace
