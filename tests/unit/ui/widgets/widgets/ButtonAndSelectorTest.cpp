// The cool-down button's countdown and unlock, the option selector's wrapping and dimming, and
// the slider text's mapping and number formats.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/runtime/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/widgets/CooldownButton.h"
#include "ui/widgets/OptionSelector.h"
#include "ui/widgets/SliderValueOnText.h"
#include "unit/platform/ui/UiTestFixture.h"

namespace QUARVEN::UISystem {
namespace {

using velmora::Color;
using velmora::ui::Button;
using velmora::ui::Canvas;
using velmora::ui::CanvasGroup;
using velmora::ui::Image;
using velmora::ui::Slider;
using velmora::ui::Text;
using velmora::ui::UiFactory;

// Checks three small widgets through the controls a player would use: a button that locks itself
// and counts down, a selector stepped by two buttons, and a text that follows a slider. Each
// fixture builds the controls on a canvas, adds the widget and fills in its references by hand.
// The tests then press buttons, move the slider or switch the widget on and off, and read back
// text, alpha and the interactable state. The references have to be set before the widget starts
// or is enabled, because that is when it begins to use them.
class CooldownButtonTest : public velmora::ui::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas& canvas = UiFactory::CreateCanvas();
        button = &UiFactory::CreateButton("Reward", canvas.transform(), "WATCH");
        group = &button->gameObject().AddComponent<CanvasGroup>();
        countText = &UiFactory::CreateText("Count", button->transform(), "", 40);
        cooldown = &button->gameObject().AddComponent<CooldownButton>();
        // The references are filled in before the first frame runs, so they are in place when the
        // component starts.
        cooldown->countDownText = countText;
        cooldown->canvasGroup = group;
        // Long enough for physics steps to run after Start.
        Frame(3);
    }

    // Runs until the button unlocks; returns each distinct text shown on the way, in order.
    std::vector<std::string> CountDown() {
        std::vector<std::string> shown;
        // The frame limit ends the loop even if the button stays locked; the caller's check on
        // interactable then fails instead of the test hanging.
        for (int frame = 0; frame < 1200 && !button->interactable(); ++frame) {
            Frame();
            // A text counts only while the counter is visible and only when it differs from the
            // last one kept, so frames showing 10, 10, 9 give {10, 9}.
            if (countText->gameObject().activeSelf() &&
                (shown.empty() || shown.back() != countText->text())) {
                shown.push_back(countText->text());
            }
        }
        return shown;
    }

    static std::vector<std::string> TenToOne() {
        std::vector<std::string> expected;
        for (int second = 10; second >= 1; --second) {
            expected.push_back(std::to_string(second));
        }
        return expected;
    }

    // The last physics step may overshoot and show 0.
    static void ExpectTenToOne(std::vector<std::string> shown) {
        // Just one trailing 0 is dropped. The list is a copy, so the caller's is untouched, and a
        // skipped or repeated number still fails the comparison.
        if (!shown.empty() && shown.back() == "0") {
            shown.pop_back();
        }
        EXPECT_EQ(shown, TenToOne());
    }

    Button* button = nullptr;
    CanvasGroup* group = nullptr;
    Text* countText = nullptr;
    CooldownButton* cooldown = nullptr;
};

TEST_F(CooldownButtonTest, ShowsTenDownToOneThenUnlocksAndRestartsOnTheNextPress) {
    EXPECT_TRUE(button->interactable());
    EXPECT_FALSE(countText->gameObject().activeSelf()) << "hidden while idle";

    button->Press();
    // No frame has run since the press, so the lock, the dimming and the visible counter all have
    // to be set by the press itself.
    EXPECT_FALSE(button->interactable());
    EXPECT_FLOAT_EQ(group->alpha(), 0.5F);
    EXPECT_TRUE(countText->gameObject().activeSelf());

    ExpectTenToOne(CountDown());
    EXPECT_TRUE(button->interactable());
    EXPECT_FLOAT_EQ(group->alpha(), 1.0F);
    EXPECT_FALSE(countText->gameObject().activeSelf());

    // The second round has to run through all ten numbers again, which shows that nothing is left
    // over from the first count.
    button->Press();
    ExpectTenToOne(CountDown());
    EXPECT_TRUE(button->interactable());
}

TEST_F(CooldownButtonTest, APressWhileLockedDoesNotRestartTheCount) {
    button->Press();
    // Lets the count fall clearly below its start, so that a restart would show as a jump back up.
    Frame(90);
    const float left = cooldown->timeLeftToEnable;
    ASSERT_LT(left, 9.5F);
    button->Press();
    // No frame runs between the two presses, so the time left must be exactly the same.
    EXPECT_FLOAT_EQ(cooldown->timeLeftToEnable, left);
    EXPECT_EQ(countText->text(), "9");
}

TEST_F(CooldownButtonTest, StopsListeningWhileDisabled) {
    // A disabled component must not react to the press: no time is set and the button stays
    // usable.
    cooldown->SetEnabled(false);
    button->Press();
    EXPECT_FLOAT_EQ(cooldown->timeLeftToEnable, 0.0F);
    EXPECT_TRUE(button->interactable());
}

class OptionSelectorTest : public velmora::ui::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas& canvas = UiFactory::CreateCanvas();
        auto& root = UiFactory::CreateRect("Quality", canvas.transform());
        left = &UiFactory::CreateButton("Left", root.transform(), "<");
        right = &UiFactory::CreateButton("Right", root.transform(), ">");
        left->GetComponent<Image>()->SetColor(LEFT_COLOR);
        right->GetComponent<Image>()->SetColor(RIGHT_COLOR);
        title = &UiFactory::CreateText("Title", root.transform(), "", 40);
        selector = &root.gameObject().AddComponent<OptionSelector>();
        selector->options = {"LOW", "MEDIUM", "HIGH"};
        selector->leftButton = left;
        selector->rightButton = right;
        selector->leftButtonImage = left->GetComponent<Image>();
        selector->rightButtonImage = right->GetComponent<Image>();
        selector->title = title;
        // Keeps every reported index in order, so the tests can check the number of notifications
        // as well as their values.
        selector->onOptionSelected = [this](int index) { notified.push_back(index); };
        // Listening starts when enabled, after the view has set the buttons.
        selector->SetEnabled(false);
        selector->SetEnabled(true);
        Frame();
    }

    static Color ImageColor(const Button* button) { return button->GetComponent<Image>()->color(); }

    // The two colours differ in red, green and blue and are fully opaque, so a mix-up between the
    // images or a lost tint would be noticed when the alpha changes.
    static constexpr Color LEFT_COLOR{0.2F, 0.4F, 0.6F, 1.0F};
    static constexpr Color RIGHT_COLOR{0.9F, 0.5F, 0.1F, 1.0F};

    Button* left = nullptr;
    Button* right = nullptr;
    Text* title = nullptr;
    OptionSelector* selector = nullptr;
    std::vector<int> notified;
};

TEST_F(OptionSelectorTest, WithoutLoopingTheButtonAtAnEndIsDimmedAndDoesNothing) {
    selector->SelectOption(0, false);
    EXPECT_EQ(title->text(), "LOW");
    EXPECT_TRUE(notified.empty()) << "a selection without notify calls nobody";
    EXPECT_FALSE(left->interactable());
    EXPECT_FLOAT_EQ(ImageColor(left).a, 0.3F);
    EXPECT_TRUE(right->interactable());
    EXPECT_FLOAT_EQ(ImageColor(right).a, 1.0F);
    // Only the alpha changes.
    EXPECT_FLOAT_EQ(ImageColor(left).r, LEFT_COLOR.r);
    EXPECT_FLOAT_EQ(ImageColor(left).b, LEFT_COLOR.b);

    // Calls the handler directly, so the refusal has to come from the selector itself and not from
    // the button being locked.
    selector->OnLeftButtonClicked();
    EXPECT_EQ(selector->selectedOptionIndex, 0);
    EXPECT_TRUE(notified.empty());

    // Goes 0, 1, 2 and reports each step, which brings the selector to the last option and moves
    // the dimming from the left button to the right.
    right->Press();
    right->Press();
    EXPECT_EQ(selector->selectedOptionIndex, 2);
    EXPECT_EQ(title->text(), "HIGH");
    EXPECT_EQ(notified, (std::vector<int>{1, 2}));
    EXPECT_FALSE(right->interactable());
    EXPECT_FLOAT_EQ(ImageColor(right).a, 0.3F);
    EXPECT_FLOAT_EQ(ImageColor(right).g, RIGHT_COLOR.g);
    EXPECT_TRUE(left->interactable());
    EXPECT_FLOAT_EQ(ImageColor(left).a, 1.0F);

    // A step beyond the last option and an index outside the list are both refused, so the count
    // of notifications stays at 2 although the second call asks for one.
    selector->OnRightButtonClicked();
    selector->SelectOption(7, true);
    EXPECT_EQ(selector->selectedOptionIndex, 2);
    EXPECT_EQ(notified.size(), 2U);

    // Option 1 has a neighbour on both sides, so the right button has to be released again.
    left->Press();
    EXPECT_EQ(selector->selectedOptionIndex, 1);
    EXPECT_TRUE(left->interactable());
    EXPECT_TRUE(right->interactable());
    EXPECT_FLOAT_EQ(ImageColor(right).a, 1.0F);
}

TEST_F(OptionSelectorTest, WithLoopingItWrapsBothWaysAndNeverDimsAButton) {
    selector->loopOptions = true;
    // Run after the moves that touch an end, where the buttons would be dimmed without looping;
    // the message names the option at fault.
    const auto expectNoneDimmed = [this] {
        for (const Button* button : {left, right}) {
            EXPECT_TRUE(button->interactable()) << "at option " << selector->selectedOptionIndex;
            EXPECT_FLOAT_EQ(ImageColor(button).a, 1.0F)
                << "at option " << selector->selectedOptionIndex;
        }
    };
    // Starts silently on the last option. Right then wraps from 2 to 0, left wraps from 0 to 2,
    // and one more left gives 1, so the reported list is {0, 2, 1} without the first selection.
    selector->SelectOption(2, false);
    expectNoneDimmed();
    right->Press();
    EXPECT_EQ(selector->selectedOptionIndex, 0);
    EXPECT_EQ(title->text(), "LOW");
    expectNoneDimmed();
    left->Press();
    EXPECT_EQ(selector->selectedOptionIndex, 2);
    expectNoneDimmed();
    left->Press();
    EXPECT_EQ(selector->selectedOptionIndex, 1);
    EXPECT_EQ(notified, (std::vector<int>{0, 2, 1}));
}

TEST_F(OptionSelectorTest, NoOptionsIsLoggedAndChangesNothing) {
    velmora::LogCapture log;
    selector->options.clear();
    // Looping is switched on because wrapping around an empty list has no valid result; the empty
    // list has to be caught before any index is worked out.
    selector->loopOptions = true;
    right->Press();
    selector->SelectOption(-1, true);
    // -1 is the index while nothing has been selected, and SetUp selects nothing.
    EXPECT_EQ(selector->selectedOptionIndex, -1);
    EXPECT_TRUE(notified.empty());
    EXPECT_TRUE(log.Contains("[OptionSelector] no options"));
}

TEST_F(OptionSelectorTest, ButtonsAreNotHeardWhileDisabled) {
    // From the middle option a press on the right button would move the selection, so an unchanged
    // index shows that it was not heard.
    selector->SelectOption(1, false);
    selector->SetEnabled(false);
    right->Press();
    EXPECT_EQ(selector->selectedOptionIndex, 1);
    EXPECT_TRUE(notified.empty());
}

// One row of the format table. The slider value is placed between minPercentage and maxPercentage
// only if mapToPercentageRange is set; otherwise it is shown as it is. With decimalPlaces at -1
// the number is written without trailing zeros, and zero or more gives a fixed number of decimals.
struct SliderTextCase {
    const char* name;
    float minValue;
    float maxValue;
    float value;
    bool mapToPercentageRange;
    float minPercentage;
    float maxPercentage;
    int decimalPlaces;
    const char* suffix;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Failures then show the case name instead of raw bytes.
void PrintTo(const SliderTextCase& c, std::ostream* os) {
    *os << c.name;
}

class SliderValueOnTextTest : public velmora::ui::test::UiTest,
                              public ::testing::WithParamInterface<SliderTextCase> {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas& canvas = UiFactory::CreateCanvas();
        slider = &UiFactory::CreateSlider("Volume", canvas.transform());
        label = &UiFactory::CreateText("Value", canvas.transform(), "", 40);
    }

    // Inactive while the view sets it up, as a template is; enabling it starts it.
    SliderValueOnText& AddView() {
        label->gameObject().SetActive(false);
        auto& view = label->gameObject().AddComponent<SliderValueOnText>();
        // The label is still inactive on return, so the caller has to set the remaining fields and
        // then activate it.
        view.slider = slider;
        return view;
    }

    Slider* slider = nullptr;
    Text* label = nullptr;
};

TEST_P(SliderValueOnTextTest, FormatsTheValue) {
    const SliderTextCase& c = GetParam();
    // The limits are set before the value, so that a value such as 120 already lies within the
    // range when it is set.
    slider->SetMinValue(c.minValue);
    slider->SetMaxValue(c.maxValue);
    slider->SetValue(c.value);
    SliderValueOnText& view = AddView();
    view.mapToPercentageRange = c.mapToPercentageRange;
    view.minPercentage = c.minPercentage;
    view.maxPercentage = c.maxPercentage;
    view.decimalPlaces = c.decimalPlaces;
    view.suffix = c.suffix;
    // Activating the label has to write the text at once; no frame runs and the slider does not
    // move before the check.
    label->gameObject().SetActive(true);
    EXPECT_EQ(label->text(), c.expected);
}

// Worked example for the offset range: 0.5 on a slider from 0 to 2 is a quarter of the way, and 50
// + 0.25 * 100 = 75, written with one decimal as "75.0". In the last case 0.333 maps to 33.3,
// which no decimals turn into "33%".
INSTANTIATE_TEST_SUITE_P(
    Cases, SliderValueOnTextTest,
    ::testing::Values(SliderTextCase{"HalfMappedToPercent", 0.0F, 1.0F, 0.5F, true, 0.0F, 100.0F, 0,
                                     "%", "50%"},
                      SliderTextCase{"PlainValueTwoDecimals", 0.0F, 1.0F, 0.25F, false, 0.0F,
                                     100.0F, 2, "", "0.25"},
                      SliderTextCase{"FixedPadsWithZeros", 0.0F, 10.0F, 3.0F, false, 0.0F, 100.0F,
                                     2, " m", "3.00 m"},
                      SliderTextCase{"MappedIntoAnOffsetRange", 0.0F, 2.0F, 0.5F, true, 50.0F,
                                     150.0F, 1, "", "75.0"},
                      SliderTextCase{"GeneralFormatDropsTrailingZeros", 0.0F, 1.0F, 0.75F, true,
                                     0.0F, 100.0F, -1, "%", "75%"},
                      SliderTextCase{"GeneralFormatOfAWholeValue", 0.0F, 300.0F, 120.0F, false,
                                     0.0F, 100.0F, -1, " FPS", "120 FPS"},
                      SliderTextCase{"FixedRoundsToTheDecimals", 0.0F, 1.0F, 0.333F, true, 0.0F,
                                     100.0F, 0, "%", "33%"}),
    [](const ::testing::TestParamInfo<SliderTextCase>& info) {
        // Used as part of the test name, so each case name has to be unique and made of letters
        // and digits.
        return std::string(info.param.name);
    });

TEST_F(SliderValueOnTextTest, FollowsTheSliderOnlyWhileEnabled) {
    SliderValueOnText& view = AddView();
    view.decimalPlaces = 1;
    label->gameObject().SetActive(true);
    EXPECT_EQ(label->text(), "0.0") << "its own text, set when enabled";
    slider->SetValue(0.4F);
    EXPECT_EQ(label->text(), "0.4");
    label->gameObject().SetActive(false);
    // Moved while the label is hidden: the text keeps 0.4, and the new value appears when enabling
    // reads the slider again.
    slider->SetValue(0.9F);
    EXPECT_EQ(label->text(), "0.4");
    label->gameObject().SetActive(true);
    EXPECT_EQ(label->text(), "0.9");
}

TEST_F(SliderValueOnTextTest, WithoutASliderItLeavesTheTextAlone) {
    SliderValueOnText& view = AddView();
    view.slider = nullptr;
    // A marker that no formatted number could produce, so any write by the view would be seen.
    label->SetText("--");
    label->gameObject().SetActive(true);
    EXPECT_EQ(label->text(), "--");
}

}  // namespace
}  // namespace QUARVEN::UISystem
