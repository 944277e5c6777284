// The input filter: which characters pass, the case rule, and the second pass that the filter's
// own write-back runs (removing letters whose new case no range accepts), set and typed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/ui/InputField.h"
#include "ui/widgets/InputFieldFilter.h"
#include "unit/platform/ui/UiTestFixture.h"

namespace QUARVEN::UISystem {
namespace {

using Case = InputFieldFilter::Rule::CharactersCase;
using velmora::ui::Canvas;
using velmora::ui::InputField;
using velmora::ui::UiFactory;

// Puts text into an input field that carries a filter and records each text the field reports, so
// the passes of the filter can be read as a list. Build creates the field, subscribes the
// recorder, adds the filter and hands it the rule; text may be set or typed only after that. The
// table cases compare the whole list of changes, while the other tests ask the filter about single
// characters or type through the input system.
constexpr InputFieldFilter::Character UPPER_LATIN{u'A', u'Z'};
constexpr InputFieldFilter::Character LOWER_LATIN{u'a', u'z'};
// Runs from capital А to small я, both cases in one block, so letters changed by the case rule
// stay within the range. Ё and ё lie outside it.
constexpr InputFieldFilter::Character CYRILLIC{u'\u0410', u'\u044F'};

class InputFieldFilterTest : public velmora::ui::test::UiTest {
protected:
    void Build(const InputFieldFilter::Rule& rule) {
        Canvas& canvas = UiFactory::CreateCanvas();
        field = &UiFactory::CreateInputField("Nickname", canvas.transform(), "Nickname");
        // Subscribed before the filter, so the changes are recorded in the order they happen.
        changes = field->onValueChanged.Subscribe(
            [this](const std::string& text) { changed.push_back(text); });
        filter = &field->gameObject().AddComponent<InputFieldFilter>();
        // The rule is set after the component is added but before any text arrives, so no text is
        // filtered under a default rule.
        filter->rule = rule;
        Frame();
    }
    void TearDown() override {
        // The subscription is dropped before the base teardown, so nothing done to the UI there
        // can still reach the recorder.
        changes.Reset();
        UiTest::TearDown();
    }

    InputField* field = nullptr;
    InputFieldFilter* filter = nullptr;
    std::vector<std::string> changed;
    velmora::Event<const std::string&>::Subscription changes;
};

// One row of the filter table. The list of changes begins with the typed text itself and ends with
// the text the field keeps, so it must not be empty.
struct FilterCase {
    const char* name;
    bool numbers;
    bool spaces;
    Case letterCase;
    std::vector<InputFieldFilter::Character> ranges;
    std::string typed;
    // Every text the field held, in order: the player's, then each pass that changed it.
    std::vector<std::string> changes;
};

void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.name;
}

class InputFieldFilterCases : public InputFieldFilterTest,
                              public ::testing::WithParamInterface<FilterCase> {};

TEST_P(InputFieldFilterCases, FiltersInOneOrTwoPasses) {
    const FilterCase& c = GetParam();
    Build({c.numbers, c.spaces, c.letterCase, c.ranges});
    // Writing the text raises the change event, and each write-back by the filter raises it again,
    // until a pass changes nothing.
    field->SetText(c.typed);
    EXPECT_EQ(changed, c.changes);
    EXPECT_EQ(field->text(), c.changes.back());
}

// Worked example for upper case with only a-z allowed: "ab 12Cd" first loses 1, 2 and C and is
// raised to "AB D". The write-back is filtered again, and since A, B and D are outside a-z only
// the space is left. With both ranges the raised letters pass, so "AB CD" stands after one pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputFieldFilterCases,
    ::testing::Values(
        FilterCase{"UpperWithBothRanges",
                   false,
                   true,
                   Case::UPPER,
                   {UPPER_LATIN, LOWER_LATIN},
                   "ab 12Cd",
                   {"ab 12Cd", "AB CD"}},
        FilterCase{"UpperWithOnlyLowerRangeLeavesASpace",
                   false,
                   true,
                   Case::UPPER,
                   {LOWER_LATIN},
                   "ab 12Cd",
                   {"ab 12Cd", "AB D", " "}},
        FilterCase{"LowerWithOnlyUpperRangeLeavesNothing",
                   true,
                   true,
                   Case::LOWER,
                   {UPPER_LATIN},
                   "Hi",
                   {"Hi", "h", ""}},
        FilterCase{"NumbersOnSpacesOffAsTyped",
                   true,
                   false,
                   Case::DEFAULT,
                   {LOWER_LATIN},
                   "a 1-2 B",
                   {"a 1-2 B", "a12"}},
        FilterCase{
            "NoRangesNoLetters", true, true, Case::DEFAULT, {}, "Room 42!", {"Room 42!", " 42"}},
        FilterCase{"CleanTextChangesNothingMore",
                   true,
                   true,
                   Case::UPPER,
                   {UPPER_LATIN},
                   "ABC 9",
                   {"ABC 9"}},
        FilterCase{"CyrillicLowered",
                   false,
                   false,
                   Case::LOWER,
                   {CYRILLIC},
                   "ПРИВЕТ мир",
                   {"ПРИВЕТ мир", "приветмир"}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST_F(InputFieldFilterTest, RangesAreInclusiveAndFlagsGateDigitsAndSpace) {
    Build({false, false, Case::DEFAULT, {{u'b', u'd'}}});
    // a and e lie directly outside the range b to d, while b and d are its ends and have to pass.
    EXPECT_FALSE(filter->IsCharacterValid(U'a'));
    EXPECT_TRUE(filter->IsCharacterValid(U'b'));
    EXPECT_TRUE(filter->IsCharacterValid(U'd'));
    EXPECT_FALSE(filter->IsCharacterValid(U'e'));
    EXPECT_FALSE(filter->IsCharacterValid(U'5'));
    EXPECT_FALSE(filter->IsCharacterValid(U' '));
    // The rule is changed on the live filter, and the next call has to follow it without a
    // rebuild.
    filter->rule.areNumbersAllowed = true;
    filter->rule.areSpacesAllowed = true;
    EXPECT_TRUE(filter->IsCharacterValid(U'0'));
    EXPECT_TRUE(filter->IsCharacterValid(U'9'));
    EXPECT_TRUE(filter->IsCharacterValid(U' '));
    // The flag for spaces admits the space character but not a tab.
    EXPECT_FALSE(filter->IsCharacterValid(U'\t'));
}

TEST_F(InputFieldFilterTest, FiltersWhileThePlayerTypes) {
    Build({false, true, Case::UPPER, {UPPER_LATIN, LOWER_LATIN}});
    // Typed text goes to the focused field, so the field is tapped first and the test stops here
    // if that gives no focus.
    Tap(Center(*field->GetComponent<velmora::ui::RectTransform>()));
    ASSERT_TRUE(field->isFocused());
    // One character per frame, so the filter runs on every keystroke: a and b are raised, the
    // space stays, 1 and 2 vanish, C passes and d is raised, giving "AB CD".
    for (const char* typed : {"a", "b", " ", "1", "2", "C", "d"}) {
        velmora::Input::FeedText(typed);
        Frame();
    }
    EXPECT_EQ(field->text(), "AB CD");
    // The caret stays at the end, so the next letter goes after the others.
    velmora::Input::FeedText("e");
    Frame();
    EXPECT_EQ(field->text(), "AB CDE");
}

}  // namespace
}  // namespace QUARVEN::UISystem
