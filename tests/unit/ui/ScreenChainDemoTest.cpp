// The demo chain as a player drives it: taps on the open buttons, Escape to go back, the nickname
// popup, and the titles visible at each step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/runtime/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "ui/InputPopup.h"
#include "ui/PopupManager.h"
#include "ui/ScreenChainDemo.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "unit/platform/ui/UiTestFixture.h"

namespace QUARVEN::UISystem {
namespace {

using velmora::GameObject;
using velmora::Input;
using velmora::ui::Button;
using velmora::ui::Text;

class ScreenChainDemoTest : public velmora::ui::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        root = &BuildScreenChainDemo();
        Settle();
    }
    void Settle() { Frame(40); }
    // The title of the one screen on view, or "" when not exactly one is.
    std::string VisibleTitle() {
        std::string title;
        int shown = 0;
        for (UIScreen* screen : root->GetComponentsInChildren<UIScreen>(true)) {
            if (screen->gameObject().activeInHierarchy()) {
                ++shown;
                title = screen->transform()
                            .Find("Header/Title")
                            ->gameObject()
                            .GetComponent<Text>()
                            ->text();
            }
        }
        return shown == 1 ? title : "";
    }
    void TapButton(const std::string& path) {
        for (UIScreen* screen : root->GetComponentsInChildren<UIScreen>()) {
            if (velmora::Transform* found = screen->transform().Find(path)) {
                Tap(Center(*found->gameObject().GetComponent<velmora::ui::RectTransform>()));
                Settle();
                return;
            }
        }
        ADD_FAILURE() << "no button " << path << " on view";
    }
    void Escape() {
        Input::FeedKey("Escape", true);
        Frame();
        Input::FeedKey("Escape", false);
        Settle();
    }
    GameObject* root = nullptr;
};

TEST_F(ScreenChainDemoTest, TapsOpenTheChainAndEscapeWalksItBack) {
    std::vector<std::string> seen{VisibleTitle()};
    for (int i = 0; i < 4; ++i) {
        TapButton("Card/Next Button");
        seen.push_back(VisibleTitle());
    }
    for (int i = 0; i < 4; ++i) {
        Escape();
        seen.push_back(VisibleTitle());
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"MAIN MENU", "SCREEN A", "SCREEN B", "SCREEN C", "SCREEN A",
                                        "SCREEN C", "SCREEN B", "SCREEN A", "SCREEN A"}));
    TapButton("Card/Back Button");
    EXPECT_EQ(VisibleTitle(), "SCREEN A");
}

TEST_F(ScreenChainDemoTest, TheNicknamePopupConfirmsWhatWasTyped) {
    TapButton("Card/Name Button");
    PopupManager* popups = PopupManager::Instance();
    ASSERT_NE(popups, nullptr);
    auto* popup = popups->canvas->GetComponentInChildren<InputPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->confirmButton->interactable());
    popup->SetInputData("Rider");
    Tap(Center(*popup->confirmButton->GetComponent<velmora::ui::RectTransform>()));
    Frame(60);
    EXPECT_EQ(
        root->transform().Find("Main Screen/Card/Body")->gameObject().GetComponent<Text>()->text(),
        "Rider");
    EXPECT_FALSE(popups->canvas->enabled());
}

}  // namespace
}  // namespace QUARVEN::UISystem
