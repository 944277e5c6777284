// Tabs, radio option groups and the press-scale effect: the order in which a tab strip tells of
// a selection, option selection with and without notice, and a quick press and release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/UIRadioToggle.h"
#include "ui/UITab.h"
#include "unit/platform/ui/UiTestFixture.h"

namespace QUARVEN::UISystem {
namespace {

using velmora::GameObject;
using velmora::Ref;
using velmora::ui::UiFactory;

// Builds tabs, radio options and a button in code under one canvas and calls their components
// directly, with no simulated taps. Each tab or option gets two child objects for its two looks,
// and the tests compare which child is active with the state the component reports. Listeners
// record what they hear in local variables, so both the fact of a notice and the state at that
// moment can be checked afterwards.
class UiSelectionTest : public velmora::ui::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        root = &UiFactory::CreateCanvas("Menu").gameObject();
    }
    // An object with a selected and an unselected look as children.
    template <typename T>
    T& WithStates(const std::string& name, Ref<GameObject>& active, Ref<GameObject>& inactive) {
        GameObject& object = UiFactory::CreateRect(name, root->transform()).gameObject();
        active = UiFactory::CreateRect("Active", object.transform()).gameObject();
        inactive = UiFactory::CreateRect("Default", object.transform()).gameObject();
        return object.AddComponent<T>();
    }
    GameObject* root = nullptr;
    Ref<GameObject> tempActive;
    Ref<GameObject> tempDefault;
};

TEST_F(UiSelectionTest, SelectingATabNotifiesBeforeLaterTabsAndTheTabItselfChange) {
    GameObject& stripObject = UiFactory::CreateRect("Tabs", root->transform()).gameObject();
    // Kept inactive until the tabs and the default are set, because activating the strip is what
    // selects the default tab.
    stripObject.SetActive(false);
    auto& strip = stripObject.AddComponent<UITabManager>();
    for (int i = 0; i < 3; ++i) {
        auto& tab = WithStates<UITab>("Tab" + std::to_string(i), tempActive, tempDefault);
        tab.activeState = tempActive;
        tab.defaultState = tempDefault;
        // Every tab starts on, so one the strip has already switched off can be told from one it
        // has not reached yet.
        tab.SetStateActive(true);
        strip.tabs.emplace_back(tab);
    }
    std::vector<bool> seenAtNotice;
    int noticedIndex = -1;
    auto heard = strip.OnTabSelected.Subscribe([&](int index) {
        noticedIndex = index;
        for (const auto& tab : strip.tabs) {
            // Records the flags from inside the notice, while the selection is still under way;
            // reading them afterwards would show only the final state.
            seenAtNotice.push_back(tab->isActiveNow);
        }
    });
    strip.activateDefaultTabOnEnable = true;
    strip.defaultTab = strip.tabs[1];
    stripObject.SetActive(true);
    EXPECT_EQ(noticedIndex, 1);
    // Tab 0 already off; tab 1 not yet on (still as before); tab 2 not yet off.
    EXPECT_EQ(seenAtNotice, (std::vector<bool>{false, true, true}));
    std::vector<bool> after;
    for (const auto& tab : strip.tabs) {
        after.push_back(tab->isActiveNow);
        // Exactly one look is active per tab, and it agrees with the flag.
        EXPECT_EQ(tab->activeState->activeSelf(), tab->isActiveNow);
        EXPECT_NE(tab->defaultState->activeSelf(), tab->isActiveNow);
    }
    EXPECT_EQ(after, (std::vector<bool>{false, true, false}));

    seenAtNotice.clear();
    // A silent selection still switches the tabs; only the notice is left out.
    strip.SelectTab(2, false);
    EXPECT_TRUE(seenAtNotice.empty());
    EXPECT_TRUE(strip.tabs[2]->isActiveNow);
    EXPECT_FALSE(strip.tabs[1]->isActiveNow);
    strip.SelectTab(0, true);
    EXPECT_EQ(seenAtNotice, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(strip.GetNumberOfTabs(), 3);
}

TEST_F(UiSelectionTest, OptionsSelectWithNoticeOnlyWhenAsked) {
    auto& group = root->AddComponent<UIRadioToggleGroup>();
    for (int i = 0; i < 3; ++i) {
        auto& option =
            WithStates<UIRadioToggle>("Option" + std::to_string(i), tempActive, tempDefault);
        option.activeState = tempActive;
        option.defaultState = tempDefault;
        group.options.emplace_back(option);
    }
    std::vector<int> switched;
    auto heard =
        group.OnToggleSwitched.Subscribe([&switched](int index) { switched.push_back(index); });
    const auto shown = [&group] {
        std::vector<bool> states;
        for (const auto& option : group.options) {
            states.push_back(option->activeState->activeSelf() &&
                             !option->defaultState->activeSelf());
        }
        return states;
    };
    group.SelectOption(2);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(group.selectedOptionIndex, 0);
    EXPECT_TRUE(switched.empty());
    group.SelectOption(group.options[1].get());
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(group.selectedOptionIndex, 1);
    group.SelectOption(group.options[0].get(), false);
    EXPECT_EQ(group.selectedOptionIndex, 1);
    EXPECT_EQ(switched, std::vector<int>{1});
}

TEST_F(UiSelectionTest, AQuickReleaseCompletesThePressAndStartsFromTheScaleItFound) {
    // The tween has to run on unscaled time, or the button would not move at all while the game is
    // paused.
    velmora::Time::SetTimeScale(0.0F);
    velmora::ui::Button& button = UiFactory::CreateButton("Play", root->transform(), "PLAY");
    auto& animator = button.gameObject().AddComponent<ButtonScaleAnimator>();
    velmora::ui::PointerEventData pointer;
    animator.OnPointerDown(pointer);
    Frame(3);
    const float found = button.transform().localScale().x;
    // Three frames leave the press part-way between 1 and its target of 0.97.
    EXPECT_LT(found, 1.0F);
    EXPECT_GT(found, 0.97F);
    animator.OnPointerUp(pointer);
    // Release must not jump: the scale is unchanged at this moment, and the new tween leads from
    // there back to 1.
    EXPECT_FLOAT_EQ(button.transform().localScale().x, found);
    EXPECT_TRUE(animator.scaleTween.IsActive());
    Frame(10);
    EXPECT_FLOAT_EQ(button.transform().localScale().x, 1.0F);
    animator.OnPointerDown(pointer);
    // Hiding the button mid-press ends the tween and puts the scale at the press target, 0.97,
    // instead of leaving it part-way.
    button.gameObject().SetActive(false);
    EXPECT_FALSE(animator.scaleTween.IsActive());
    EXPECT_FLOAT_EQ(button.transform().localScale().x, 0.97F);
    velmora::Time::SetTimeScale(1.0F);
}

}  // namespace
}  // namespace QUARVEN::UISystem
