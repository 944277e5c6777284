// What the script driver reads: the visible widgets with their paths and rects, the texts in
// reading order, and selectors by path suffix or by text.
#include <gtest/gtest.h>

#include <algorithm>

#include "UiTestFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiQuery.h"

namespace velmora::ui::test {
namespace {

TEST_F(UiTest, QueryListsVisibleWidgetsAndReadsTextsTopToBottomLeftToRight) {
    Canvas& canvas = UiFactory::CreateCanvas();
    RectTransform& panel = UiFactory::CreateRect("AgeContent", canvas.transform());
    panel.Stretch();
    Text& title = UiFactory::CreateText("Title", panel.transform(), "HOW OLD ARE YOU?", 64);
    Place(title.rectTransform(), {960, 900}, {1200, 100});
    Text& right = UiFactory::CreateText("Right", panel.transform(), "RIGHT", 36);
    Place(right.rectTransform(), {1400, 600}, {300, 60});
    Text& left = UiFactory::CreateText("Left", panel.transform(), "LEFT", 36);
    Place(left.rectTransform(), {500, 605}, {300, 60});
    Button& submit = UiFactory::CreateButton("SubmitButton", panel.transform(), "SUBMIT");
    Place(*submit.GetComponent<RectTransform>(), {960, 300}, {400, 120});
    // Hidden ones are not listed: an inactive object and a transparent group.
    Text& hidden = UiFactory::CreateText("Hidden", panel.transform(), "HIDDEN", 36);
    hidden.gameObject().SetActive(false);
    RectTransform& faded = UiFactory::CreateRect("Faded", panel.transform());
    faded.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.0F);
    UiFactory::CreateText("Ghost", faded.transform(), "GHOST", 36);
    Frame();

    const std::vector<std::string> texts = UiQuery::VisibleTexts();
    EXPECT_EQ(texts, (std::vector<std::string>{"HOW OLD ARE YOU?", "LEFT", "RIGHT", "SUBMIT"}));

    const std::vector<WidgetInfo> widgets = UiQuery::VisibleWidgets();
    const auto button = std::find_if(widgets.begin(), widgets.end(),
                                     [](const WidgetInfo& w) { return w.kind == "Button"; });
    ASSERT_NE(button, widgets.end());
    EXPECT_EQ(button->path, "Canvas/AgeContent/SubmitButton");
    EXPECT_EQ(button->text, "SUBMIT");
    EXPECT_TRUE(button->interactable);
    EXPECT_NEAR(button->canvasRect.x, 760, 0.01F);
    EXPECT_NEAR(button->screenRect.center().x, 640, 0.01F);
    EXPECT_NEAR(button->screenRect.center().y, 720 - 300 * 2.0F / 3.0F, 0.01F);

    const auto byPath = UiQuery::Find("AgeContent/SubmitButton");
    const auto byText = UiQuery::Find("text:SUBMIT");
    ASSERT_TRUE(byPath && byText);
    EXPECT_EQ(byPath->object.get(), &submit.gameObject());
    EXPECT_EQ(byText->object.get(), &submit.gameObject())
        << "the interactable widget wins over its label";
    EXPECT_FALSE(UiQuery::Find("Content/SubmitButton")) << "a suffix matches whole names only";
    EXPECT_FALSE(UiQuery::Find("text:GHOST"));

    int clicks = 0;
    const auto subscription = submit.onClick.Subscribe([&] { ++clicks; });
    Tap(UiQuery::ScreenCenter(*byText));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, TextsReadAsShownWithoutTheirMarkup) {
    Canvas& canvas = UiFactory::CreateCanvas();
    Text& rich = UiFactory::CreateText("Rich", canvas.transform(), "<b>LEVEL</b> 12", 48);
    Place(rich.rectTransform(), {960, 540}, {600, 100});
    Text& plain = UiFactory::CreateText("Plain", canvas.transform(), "<b>AS TYPED</b>", 48);
    Place(plain.rectTransform(), {960, 300}, {600, 100});
    // Rich text is on unless switched off, as Rich shows by losing its tags without any setup;
    // here the tags stay as literal characters.
    plain.SetSupportRichText(false);
    Frame();
    // Rich comes first because its centre at y 540 is above Plain's at 300.
    EXPECT_EQ(UiQuery::VisibleTexts(), (std::vector<std::string>{"LEVEL 12", "<b>AS TYPED</b>"}));
    // The selector matches the text as shown, not the string with tags that was passed in.
    ASSERT_TRUE(UiQuery::Find("text:LEVEL 12").has_value());
}

}  // namespace
}  // namespace velmora::ui::test
