// The back action's one dispatcher: the order of its chain (popups, panels, screens, the scene;
// the latest registered first within a layer), a press going on past handlers with nothing to
// close, a used press heard as a back click, a press read from the back key once per press, a
// focused text field keeping it, and the quit confirmation at the root (back closes it, no keeps
// the game, yes quits).
#include "ui/BackNavigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/runtime/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ClickFeedback.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "ui/QuitConfirmation.h"
#include "unit/platform/ui/UiTestFixture.h"

namespace QUARVEN::UISystem {
namespace {

using velmora::Application;
using velmora::Input;

class BackNavigationTest : public velmora::ui::test::UiTest {
protected:
    void TearDown() override {
        Application::ResetQuitRequest();
        UiTest::TearDown();
    }

    // A handler that records its name and uses the press when `uses`.
    BackNavigation::Registration Handler(BackLayer layer, std::string name, bool uses) {
        return BackNavigation::Register(layer, [this, name, uses] {
            calls.push_back(name);
            return uses;
        });
    }
    void PressBack() {
        Input::FeedKey(Input::BACK_KEY, true);
        Frame();
        Input::FeedKey(Input::BACK_KEY, false);
        Frame();
    }

    std::vector<std::string> calls;
};

TEST_F(BackNavigationTest, OffersThePressTopmostFirstAndTheLatestFirstWithinALayer) {
    // Registered out of order on purpose: the layer decides, not the order of registration.
    auto scene = Handler(BackLayer::Scene, "scene", false);
    auto popup = Handler(BackLayer::Popup, "popup", false);
    auto screen = Handler(BackLayer::Screen, "screen", false);
    auto firstPanel = Handler(BackLayer::Panel, "first panel", false);
    auto laterPanel = Handler(BackLayer::Panel, "later panel", false);
    EXPECT_FALSE(BackNavigation::Dispatch());
    EXPECT_EQ(calls,
              (std::vector<std::string>{"popup", "later panel", "first panel", "screen", "scene"}));
}

TEST_F(BackNavigationTest, TheFirstHandlerThatUsesThePressEndsIt) {
    struct Case {
        BackLayer usedBy;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {BackLayer::Popup, {"popup"}},
        {BackLayer::Panel, {"popup", "panel"}},
        {BackLayer::Screen, {"popup", "panel", "screen"}},
        {BackLayer::Scene, {"popup", "panel", "screen", "scene"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.usedBy));
        calls.clear();
        auto popup = Handler(BackLayer::Popup, "popup", c.usedBy == BackLayer::Popup);
        auto panel = Handler(BackLayer::Panel, "panel", c.usedBy == BackLayer::Panel);
        auto screen = Handler(BackLayer::Screen, "screen", c.usedBy == BackLayer::Screen);
        auto scene = Handler(BackLayer::Scene, "scene", c.usedBy == BackLayer::Scene);
        EXPECT_TRUE(BackNavigation::Dispatch());
        EXPECT_EQ(calls, c.asked);
    }
}

TEST_F(BackNavigationTest, AUsedPressIsHeardAsABackClickAndAnUnusedOneIsNot) {
    std::vector<velmora::ui::ClickKind> heard;
    auto listening = velmora::ui::ClickFeedback::clicked.Subscribe(
        [&heard](velmora::ui::ClickKind kind) { heard.push_back(kind); });
    {
        auto idle = Handler(BackLayer::Screen, "screen", false);
        EXPECT_FALSE(BackNavigation::Dispatch());
        EXPECT_TRUE(heard.empty());
    }
    auto closing = Handler(BackLayer::Panel, "panel", true);
    EXPECT_TRUE(BackNavigation::Dispatch());
    EXPECT_EQ(heard, std::vector<velmora::ui::ClickKind>{velmora::ui::ClickKind::Back});
}

TEST_F(BackNavigationTest, AResetRegistrationIsNoLongerAsked) {
    auto panel = Handler(BackLayer::Panel, "panel", true);
    auto scene = Handler(BackLayer::Scene, "scene", true);
    panel.Reset();
    EXPECT_TRUE(BackNavigation::Dispatch());
    EXPECT_EQ(calls, std::vector<std::string>{"scene"});
}

TEST_F(BackNavigationTest, TheBackKeyDispatchesOncePerPress) {
    auto scene = Handler(BackLayer::Scene, "scene", true);
    Input::FeedKey(Input::BACK_KEY, true);
    Frame(3);
    EXPECT_EQ(calls.size(), 1U) << "held down, it is still one press";
    Input::FeedKey(Input::BACK_KEY, false);
    Frame();
    PressBack();
    EXPECT_EQ(calls.size(), 2U);
}

TEST_F(BackNavigationTest, AFocusedTextFieldKeepsThePressAndStopsEditing) {
    auto scene = Handler(BackLayer::Scene, "scene", true);
    velmora::ui::Canvas& canvas = velmora::ui::UiFactory::CreateCanvas("Form");
    velmora::ui::InputField& field =
        velmora::ui::UiFactory::CreateInputField("Field", canvas.transform(), "");
    Frame();
    Tap(Center(*field.GetComponent<velmora::ui::RectTransform>()));
    ASSERT_TRUE(field.isFocused());
    PressBack();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(field.isFocused());
    PressBack();
    EXPECT_EQ(calls, std::vector<std::string>{"scene"});
}

TEST_F(BackNavigationTest, TheQuitConfirmationClosesOnBackKeepsTheGameOnNoAndQuitsOnYes) {
    // As the main menu's scene handler does at the root of the game.
    auto root = BackNavigation::Register(BackLayer::Scene, [] {
        QuitConfirmation::Show();
        return true;
    });
    PressBack();
    ASSERT_NE(QuitConfirmation::Current(), nullptr);
    EXPECT_EQ(&QuitConfirmation::Show(), QuitConfirmation::Current()) << "one question at a time";
    PressBack();
    EXPECT_EQ(QuitConfirmation::Current(), nullptr) << "a back press answers no";
    EXPECT_FALSE(Application::quitRequested());

    // Asked again and answered by a button.
    const auto answer = [this](const char* button) {
        PressBack();
        QuitConfirmation* shown = QuitConfirmation::Current();
        velmora::Transform* found =
            shown != nullptr ? shown->transform().Find(std::string("Card/") + button) : nullptr;
        if (found != nullptr) {
            found->gameObject().GetComponent<velmora::ui::Button>()->Press();
        }
        Frame();
        return found != nullptr;
    };
    ASSERT_TRUE(answer("No Button"));
    EXPECT_EQ(QuitConfirmation::Current(), nullptr);
    EXPECT_FALSE(Application::quitRequested());
    ASSERT_TRUE(answer("Yes Button"));
    EXPECT_TRUE(Application::quitRequested());
}

}  // namespace
}  // namespace QUARVEN::UISystem
