// What the canvas groups above decide is kept by each widget until the hierarchy above it tells
// of a change: idle widgets walk no chain of groups per frame, a change makes exactly the widgets
// below it look again, and what they then decide is what the groups say.
#include <gtest/gtest.h>

#include <cstdint>  // std::uint64_t
#include <functional>
#include <string>
#include <vector>

#include "UiTestFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace velmora::ui::test {
namespace {

class IdleWidgetTest : public UiTest {
protected:
    // Panel A with three buttons and panel B with two, each panel with a group.
    void SetUp() override {
        UiTest::SetUp();
        Canvas& canvas = UiFactory::CreateCanvas();
        for (const char* name : {"A", "B"}) {
            RectTransform& panel = UiFactory::CreateRect(name, canvas.transform());
            groups.push_back(&panel.gameObject().AddComponent<CanvasGroup>());
        }
        for (int i = 0; i < 5; ++i) {
            Transform& panel = groups[i < 3 ? 0 : 1]->transform();
            buttons.push_back(&UiFactory::CreateButton("Button " + std::to_string(i), panel, "Ok"));
        }
        Frame(2);
    }

    // The chains of groups walked over `frames` frames.
    std::uint64_t WalksOver(int frames) {
        const std::uint64_t before = CanvasGroup::chainWalkCount();
        Frame(frames);
        return CanvasGroup::chainWalkCount() - before;
    }

    std::vector<bool> Interactable() const {
        std::vector<bool> states;
        for (const Button* button : buttons) {
            states.push_back(button->IsInteractable());
        }
        return states;
    }

    std::vector<CanvasGroup*> groups;
    std::vector<Button*> buttons;
};

TEST_F(IdleWidgetTest, IdleWidgetsWalkNoChainOfGroups) {
    EXPECT_EQ(WalksOver(30), 0U);
    EXPECT_EQ(Interactable(), std::vector<bool>(5, true));
}

TEST_F(IdleWidgetTest, AChangeMakesExactlyTheWidgetsBelowItLookAgain) {
    const struct {
        const char* name;
        std::function<void()> change;
        std::uint64_t walks;
        std::vector<bool> interactable;
    } cases[] = {
        {"A not interactable",
         [this] { groups[0]->interactable = false; },
         3,
         {false, false, false, true, true}},
        {"A set to what it is",
         [this] { groups[0]->interactable = false; },
         0,
         {false, false, false, true, true}},
        {"B ignores its parents",
         [this] { groups[1]->ignoreParentGroups = true; },
         2,
         {false, false, false, true, true}},
        {"A disabled", [this] { groups[0]->SetEnabled(false); }, 3, {true, true, true, true, true}},
        {"A enabled",
         [this] { groups[0]->SetEnabled(true); },
         3,
         {false, false, false, true, true}},
        {"a button of B moved under A",
         [this] { buttons[4]->transform().SetParent(&groups[0]->transform()); },
         1,
         {false, false, false, true, false}},
        {"a group added above one button",
         [this] { buttons[3]->gameObject().AddComponent<CanvasGroup>().interactable = false; },
         1,
         {false, false, false, false, false}},
        {"B hidden and shown",
         [this] {
             groups[1]->gameObject().SetActive(false);
             Frame();
             groups[1]->gameObject().SetActive(true);
         },
         1,
         {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(WalksOver(10), c.walks);
        EXPECT_EQ(Interactable(), c.interactable);
        EXPECT_EQ(WalksOver(10), 0U);
    }
}

// A group on an inactive object changes without telling anyone below: the widgets look again
// when they become active.
TEST_F(IdleWidgetTest, AGroupDisabledWhileItsObjectIsHiddenCountsNoMoreWhenShown) {
    groups[0]->interactable = false;
    Frame();
    ASSERT_FALSE(buttons[0]->IsInteractable());
    groups[0]->gameObject().SetActive(false);
    groups[0]->SetEnabled(false);
    groups[0]->gameObject().SetActive(true);
    EXPECT_TRUE(buttons[0]->IsInteractable());
    EXPECT_EQ(buttons[0]->currentSelectionState(), Selectable::SelectionState::Normal);
}

// Handlers are found in cached lists: one added later hears the next tap, one removed does not.
class ClickCounter final : public Component, public IPointerClickHandler {
public:
    explicit ClickCounter(int& clicks) : clicks_(&clicks) {}
    void OnPointerClick(PointerEventData&) override { ++*clicks_; }

private:
    int* clicks_;
};

TEST_F(IdleWidgetTest, AHandlerAddedOrRemovedBetweenTapsIsHeardOrNot) {
    // The last one made: drawn over the others.
    Button& button = *buttons[4];
    groups[1]->gameObject().GetComponent<RectTransform>()->Stretch();
    RectTransform& rect = *button.GetComponent<RectTransform>();
    Place(rect, {960, 540}, {300, 120});
    int buttonClicks = 0;
    const auto subscription = button.onClick.Subscribe([&buttonClicks] { ++buttonClicks; });
    Frame();
    Tap(Center(rect));
    ASSERT_EQ(buttonClicks, 1);
    int firstClicks = 0;
    int secondClicks = 0;
    auto& first = button.gameObject().AddComponent<ClickCounter>(firstClicks);
    Tap(Center(rect));
    EXPECT_EQ(firstClicks, 1);
    // One removed and one added in the same frame: as many components as before.
    Object::Destroy(&first);
    auto& second = button.gameObject().AddComponent<ClickCounter>(secondClicks);
    Frame();
    Tap(Center(rect));
    EXPECT_EQ(firstClicks, 1);
    EXPECT_EQ(secondClicks, 1);
    // Removed alone: the list it was in is not used again.
    Object::Destroy(&second);
    Frame();
    Tap(Center(rect));
    EXPECT_EQ(secondClicks, 1);
    EXPECT_EQ(buttonClicks, 4);
}

}  // namespace
}  // namespace velmora::ui::test
