// The input field: its character limit for typed and set text, the integer content type, the
// editing keys and the end of an edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace velmora::ui::test {
namespace {

class InputFieldTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas& canvas = UiFactory::CreateCanvas();
        field = &UiFactory::CreateInputField("Name", canvas.transform(), "Your name");
        changes = field->onValueChanged.Subscribe(
            [this](const std::string& text) { changed.push_back(text); });
        ends =
            field->onEndEdit.Subscribe([this](const std::string& text) { ended.push_back(text); });
        Frame();
    }
    void TearDown() override {
        changes.Reset();
        ends.Reset();
        UiTest::TearDown();
    }
    void Focus() { Tap(Center(*field->GetComponent<RectTransform>())); }
    void Type(const std::string& text) {
        Input::FeedText(text);
        Frame();
    }
    void Key(const std::string& name) {
        Input::FeedKey(name, true);
        Frame();
        Input::FeedKey(name, false);
        Frame();
    }

    InputField* field = nullptr;
    std::vector<std::string> changed;
    std::vector<std::string> ended;
    Event<const std::string&>::Subscription changes;
    Event<const std::string&>::Subscription ends;
};

TEST_F(InputFieldTest, NoCharacterPastTheLimitEntersTypedPastedOrSet) {
    field->SetCharacterLimit(5);
    Focus();
    // A field without focus ignores typing, so the checks below would say nothing about the limit
    // if this failed.
    ASSERT_TRUE(field->isFocused());
    Type("abc");
    // Three of five places are taken, so only "de" gets in: the chunk is cut, not refused as a
    // whole.
    Type("defgh");
    EXPECT_EQ(field->text(), "abcde");
    Type("x");
    EXPECT_EQ(field->text(), "abcde");
    // Multi-byte characters count as one each.
    field->SetText("ÄÖÜßéè");
    EXPECT_EQ(field->text(), "ÄÖÜßé");
    for (const std::string& text : changed) {
        // size() counts bytes. Five characters of two UTF-8 bytes make 10, so no change event
        // carried text beyond the limit, even briefly.
        EXPECT_LE(text.size(), 10U) << text;
    }
    EXPECT_EQ(field->textComponent()->text(), "ÄÖÜßé");
    // Lowering the limit cuts what is there.
    field->SetCharacterLimit(2);
    EXPECT_EQ(field->text(), "ÄÖ");
}

TEST_F(InputFieldTest, IntegerNumberKeepsDigitsAndOneLeadingMinus) {
    field->SetContentType(InputField::ContentType::IntegerNumber);
    const struct {
        const char* input;
        const char* kept;
    } cases[] = {{"12a-3", "123"}, {"-12", "-12"}, {"--5", "-5"},
                 {"4-2x", "42"},   {"+7.5", "75"}, {"", ""}};
    for (const auto& c : cases) {
        field->SetText(c.input);
        EXPECT_EQ(field->text(), c.kept) << "set " << c.input;
    }
    field->SetText("");
    Focus();
    for (const auto& c : cases) {
        field->SetText("");
        Type(c.input);
        EXPECT_EQ(field->text(), c.kept) << "typed " << c.input;
    }
    // A minus typed after digits stays out.
    field->SetText("12");
    Key("End");
    Type("-");
    EXPECT_EQ(field->text(), "12");
}

TEST_F(InputFieldTest, FocusSelectsAllAndTheKeysEdit) {
    field->SetText("old");
    Focus();
    EXPECT_EQ(field->selectionAnchorPosition(), 0);
    EXPECT_EQ(field->caretPosition(), 3);
    Type("hello");
    EXPECT_EQ(field->text(), "hello");
    // The caret goes from 5 to 3, so Backspace removes the second "l" of "hello".
    Key("Left");
    Key("Left");
    Key("Backspace");
    EXPECT_EQ(field->text(), "helo");
    Key("Home");
    Type("x");
    // Typing at the start gave "xhelo" with the caret at 1; Delete removes the "h" after it and
    // leaves the caret there.
    Key("Delete");
    EXPECT_EQ(field->text(), "xelo");
    EXPECT_EQ(field->caretPosition(), 1);
    EXPECT_EQ(field->placeholder()->enabled(), false);
    field->SetText("");
    EXPECT_EQ(field->placeholder()->enabled(), true);
}

TEST_F(InputFieldTest, ReturnEndsTheEditOnceAndPressingElsewhereEndsItToo) {
    EXPECT_FALSE(Input::textInputRequested());
    Focus();
    // The focused field asks the host for text input (the on-screen keyboard) over its rect.
    EXPECT_TRUE(Input::textInputRequested());
    EXPECT_GT(Input::textInputAreaSize().x, 0.0F);
    Type("Ana");
    Key("Return");
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(Input::textInputRequested());
    ASSERT_EQ(ended.size(), 1U);
    EXPECT_EQ(ended[0], "Ana");
    // Typing while not focused changes nothing.
    Type("zzz");
    EXPECT_EQ(field->text(), "Ana");

    Focus();
    // Focusing selected the old text, so this replaces "Ana" instead of adding to it.
    Type("Bo");
    Tap({5, 5});
    EXPECT_FALSE(field->isFocused());
    ASSERT_EQ(ended.size(), 2U);
    EXPECT_EQ(ended[1], "Bo");
    EXPECT_EQ(changed.back(), "Bo");
}

}  // namespace
}  // namespace velmora::ui::test
