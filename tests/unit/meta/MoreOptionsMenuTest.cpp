// The more-options panel as the main menu builds it: each follow option opens its page and pays
// 8000 cash at the first opening only (its mark follows once the player is back), the invitation
// goes to the share sheet with its text and subject and pays once (a desktop's clipboard copy is
// announced), a panel whose six options are all paid opens on its second page with every mark
// grey, the rating link, and the slide: a close hides the panel only when its slide is over, and
// a toggle during a slide goes from where the panel is.
#include <gtest/gtest.h>

#include <string>

#include "garage/Currency.h"
#include "meta/MoreOptionsMenu.h"
#include "meta/MoreOptionsMenuStateManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/FakeShareSheet.h"
#include "platform/services/FakeUrlOpener.h"
#include "platform/services/ServiceSlot.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTheme.h"
#include "ui/AlertManager.h"
#include "unit/meta/MetaViewTest.h"

namespace {

using velmora::GameObject;

class MoreOptionsMenuTest : public MetaViewTest {
protected:
    // The panel built and started.
    MoreOptionsMenu& Open() {
        state = &MoreOptionsMenu::Build(nullptr);
        Seconds(0.05);
        menu = state->GetComponent<MoreOptionsMenu>();
        return *menu;
    }

    static int Cash() { return QUARVEN::Economy::CurrencyManager::CashCurrency().GetBalance(); }

    bool MarkedPaid(int option) const {
        const auto& icon = menu->coinsIcons[static_cast<std::size_t>(option)];
        return icon->sprite() == menu->checkedSprite && icon->color() == menu->checkedColor &&
               menu->coinsTexts[static_cast<std::size_t>(option)]->color() == menu->checkedColor;
    }

    velmora::FakeUrlOpener urls;
    velmora::ScopedService<velmora::UrlOpener> urlService{urls};
    velmora::FakeShareSheet sheet;
    velmora::ScopedService<velmora::ShareSheet> shareService{sheet};
    MoreOptionsMenuStateManager* state = nullptr;
    MoreOptionsMenu* menu = nullptr;
};

TEST_F(MoreOptionsMenuTest, EachFollowOptionOpensItsPageAndPaysAtTheFirstOpeningOnly) {
    MoreOptionsMenu& panel = Open();
    ASSERT_EQ(panel.coinsIcons.size(), 6U);
    for (const int option : {0, 1, 2, 4, 5}) {
        SCOPED_TRACE(option);
        const int before = Cash();
        const std::string key = "SHARE_OR_FOLLOW_OPTION_" + std::to_string(option);
        panel.OpenPage(option);
        EXPECT_EQ(urls.opened.back(),
                  MoreOptionsMenu::PAGE_LINKS[static_cast<std::size_t>(option)]);
        EXPECT_EQ(Cash(), before + 8000);
        EXPECT_EQ(store.GetInt(key, 0), 1);
        // The mark changes once the player is back from the page.
        EXPECT_FALSE(MarkedPaid(option));
        Seconds(2.9);
        EXPECT_FALSE(MarkedPaid(option));
        Seconds(0.2);
        EXPECT_TRUE(MarkedPaid(option));

        const std::size_t opened = urls.opened.size();
        panel.OpenPage(option);
        EXPECT_EQ(urls.opened.size(), opened + 1);
        EXPECT_EQ(Cash(), before + 8000);
    }
    EXPECT_FALSE(MarkedPaid(3));
    // No such option: nothing opens, nothing is paid.
    const int before = Cash();
    panel.OpenPage(6);
    panel.OpenPage(-1);
    EXPECT_EQ(Cash(), before);
    EXPECT_EQ(urls.opened.size(), 10U);
}

TEST_F(MoreOptionsMenuTest, TheInvitationGoesToTheShareSheetAndPaysOnce) {
    MoreOptionsMenu& panel = Open();
    const int before = Cash();
    sheet.answer = velmora::ShareResult::SheetShown;
    panel.OpenPage(3);
    ASSERT_EQ(sheet.shared.size(), 1U);
    EXPECT_EQ(
        sheet.shared[0].text,
        "Lets join the Velmora game together! Download now: https://velmora.example/download");
    EXPECT_EQ(sheet.shared[0].subject, "Invite Frineds!");
    EXPECT_EQ(Cash(), before + 8000);
    EXPECT_TRUE(urls.opened.empty());
    EXPECT_EQ(AlertManager::Instance(), nullptr);

    // On a desktop the text went to the clipboard, and the player is told.
    sheet.answer = velmora::ShareResult::CopiedToClipboard;
    panel.OpenPage(3);
    EXPECT_EQ(sheet.shared.size(), 2U);
    EXPECT_EQ(Cash(), before + 8000);
    Seconds(0.1);
    ASSERT_NE(AlertManager::Instance(), nullptr);
    EXPECT_EQ(AlertManager::Instance()->title->text(), "Invitation copied to the clipboard");
    Seconds(3.0);
    EXPECT_TRUE(MarkedPaid(3));
}

TEST_F(MoreOptionsMenuTest, WithEveryOptionPaidThePanelOpensOnItsSecondPageAllGrey) {
    for (int option = 0; option < 6; ++option) {
        store.SetInt("SHARE_OR_FOLLOW_OPTION_" + std::to_string(option), 1);
    }
    MoreOptionsMenu& panel = Open();
    EXPECT_EQ(panel.activeOption(), 1);
    EXPECT_FALSE(panel.Options[0]->activeSelf());
    EXPECT_TRUE(panel.Options[1]->activeSelf());
    EXPECT_EQ(panel.OptionsButtons[1]->color(), panel.activeColor);
    EXPECT_EQ(panel.OptionsButtonsTexts[1]->color(), panel.whiteColor);
    EXPECT_EQ(panel.OptionsButtons[0]->color(), panel.whiteColor);
    EXPECT_EQ(panel.OptionsButtonsTexts[0]->color(), panel.blackColor);
    for (int option = 0; option < 6; ++option) {
        EXPECT_TRUE(MarkedPaid(option)) << option;
    }
    // Opening a paid option pays nothing.
    const int before = Cash();
    panel.OpenPage(0);
    panel.OpenPage(3);
    EXPECT_EQ(Cash(), before);
}

TEST_F(MoreOptionsMenuTest, APartlyPaidPanelOpensOnItsFirstPageAndAFlagOtherThanOneIsNotPaid) {
    store.SetInt("SHARE_OR_FOLLOW_OPTION_1", 1);
    store.SetInt("SHARE_OR_FOLLOW_OPTION_4", 2);
    MoreOptionsMenu& panel = Open();
    EXPECT_EQ(panel.activeOption(), 0);
    EXPECT_TRUE(panel.Options[0]->activeSelf());
    EXPECT_FALSE(panel.Options[1]->activeSelf());
    EXPECT_TRUE(MarkedPaid(1));
    EXPECT_FALSE(MarkedPaid(4));
    EXPECT_EQ(panel.coinsIcons[4]->color(), panel.defaultColor);
    const int before = Cash();
    panel.OpenPage(4);
    EXPECT_EQ(Cash(), before + 8000);
}

TEST_F(MoreOptionsMenuTest, RatingOpensTheStorePageOfTheGame) {
    MoreOptionsMenu& panel = Open();
    panel.RateGame();
    ASSERT_EQ(urls.opened.size(), 1U);
    EXPECT_EQ(urls.opened[0], "market://details?id=example.velmora.game");
}

TEST_F(MoreOptionsMenuTest, TheRatingPageIsTheStoreOfEachPlatform) {
    using velmora::RuntimePlatform;
    struct Case {
        RuntimePlatform platform;
        const char* link;
    };
    for (const Case& c :
         {Case{RuntimePlatform::IPhone, "https://velmora.example/rate/ios"},
          Case{RuntimePlatform::Android, "market://details?id=example.velmora.game"},
          Case{RuntimePlatform::Desktop, "market://details?id=example.velmora.game"}}) {
        EXPECT_EQ(MoreOptionsMenu::RatingLink(c.platform), c.link);
    }
}

TEST_F(MoreOptionsMenuTest, ACloseHidesThePanelWhenItsSlideIsOverAndAToggleGoesFromWhereItIs) {
    Open();
    ASSERT_TRUE(state->menuContainer && state->menuPanel && state->menuBackground);
    // Closed at start, at once.
    EXPECT_FALSE(state->menuContainer->activeSelf());
    EXPECT_FLOAT_EQ(state->menuPanel->anchoredPosition().x, state->menuPanelClosedPositionX);
    EXPECT_FLOAT_EQ(state->menuBackground->alpha(), 0.0F);

    state->ToggleMenu();
    EXPECT_TRUE(state->menuContainer->activeSelf());
    Seconds(0.6);
    EXPECT_FLOAT_EQ(state->menuPanel->anchoredPosition().x, state->menuPanelOpenPositionX);
    EXPECT_FLOAT_EQ(state->menuButton->anchoredPosition().x, state->buttonOpenPositionX);
    EXPECT_NEAR(state->menuButtonArrowIcon->transform().localEulerAngles().z, 180.0F, 0.01F);
    EXPECT_FLOAT_EQ(state->menuBackground->alpha(), 1.0F);

    // Closed and opened again at once, then closed a fifth of a second into the opening: the
    // close starts from where the panel is, and the panel stays until its slide is over.
    state->CloseMenu(true);
    state->ToggleMenu();
    Seconds(0.2);
    const float midway = state->menuPanel->anchoredPosition().x;
    EXPECT_LT(midway, state->menuPanelClosedPositionX);
    EXPECT_GT(midway, state->menuPanelOpenPositionX - 200.0F);
    state->ToggleMenu();
    Seconds(FRAME);
    EXPECT_NEAR(state->menuPanel->anchoredPosition().x, midway, 60.0F);
    Seconds(0.4);
    EXPECT_TRUE(state->menuContainer->activeSelf());
    Seconds(0.15);
    EXPECT_FALSE(state->menuContainer->activeSelf());
    EXPECT_FLOAT_EQ(state->menuPanel->anchoredPosition().x, state->menuPanelClosedPositionX);

    state->OpenMenu();
    Seconds(0.6);
    // A close is shown to its end before the panel goes.
    state->CloseMenu(false);
    Seconds(0.45);
    EXPECT_TRUE(state->menuContainer->activeSelf());
    Seconds(0.1);
    EXPECT_FALSE(state->menuContainer->activeSelf());
    EXPECT_FLOAT_EQ(state->menuPanel->anchoredPosition().x, state->menuPanelClosedPositionX);
    EXPECT_NEAR(state->menuButtonArrowIcon->transform().localEulerAngles().z, 0.0F, 0.01F);
}

}  // namespace
