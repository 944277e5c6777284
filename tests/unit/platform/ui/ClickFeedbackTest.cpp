// The click announcement of buttons and toggles: a tap raises ClickFeedback once with the
// widget's kind, before the widget's own event; a silent widget and one that may not be used
// raise nothing; a press that ends off the widget is no click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ClickFeedback.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Toggle.h"

namespace velmora::ui::test {
namespace {

class ClickFeedbackTest : public UiTest {
protected:
    template <typename Widget>
    Widget& Placed(Widget& widget) {
        Place(*widget.template GetComponent<RectTransform>(), {960, 540}, {300, 120});
        return widget;
    }
    Vector2 CenterOf(Component& widget) { return Center(*widget.GetComponent<RectTransform>()); }

    // What was heard, in order: the announced kinds and "click" for the widget's own event.
    std::vector<std::string> heard;
    Event<ClickKind>::Subscription feedback =
        ClickFeedback::clicked.Subscribe([this](ClickKind kind) {
            heard.push_back("kind " + std::to_string(static_cast<int>(kind)));
        });
};

TEST_F(ClickFeedbackTest, ATappedButtonAnnouncesItsKindOnceBeforeItsOwnClick) {
    struct Case {
        ClickKind kind;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {ClickKind::Press, {"kind 0", "click"}},  {ClickKind::Back, {"kind 1", "click"}},
        {ClickKind::Cancel, {"kind 2", "click"}}, {ClickKind::Option, {"kind 3", "click"}},
        {ClickKind::Silent, {"click"}},
    };
    for (const Case& c : cases) {
        Canvas& canvas = UiFactory::CreateCanvas();
        Button& button = Placed(UiFactory::CreateButton("Button", canvas.transform(), "OK"));
        button.clickKind = c.kind;
        const auto click = button.onClick.Subscribe([this] { heard.push_back("click"); });
        heard.clear();
        Frame();
        Tap(CenterOf(button));
        EXPECT_EQ(heard, c.heard) << static_cast<int>(c.kind);
        Object::Destroy(canvas.gameObject());
        Frame();
    }
}

TEST_F(ClickFeedbackTest, NothingIsAnnouncedForAButtonThatMayNotBeUsedOrAPressThatEndsOffIt) {
    Canvas& canvas = UiFactory::CreateCanvas();
    Button& button = Placed(UiFactory::CreateButton("Button", canvas.transform(), "OK"));
    Frame();
    Press(CenterOf(button));
    Release({10, 10});
    button.SetInteractable(false);
    Tap(CenterOf(button));
    button.SetInteractable(true);
    canvas.gameObject().AddComponent<CanvasGroup>().interactable = false;
    Tap(CenterOf(button));
    EXPECT_TRUE(heard.empty());
}

TEST_F(ClickFeedbackTest, AToggleIsAnOptionUnlessItsBuilderSaysOtherwise) {
    Canvas& canvas = UiFactory::CreateCanvas();
    Toggle& toggle = Placed(UiFactory::CreateToggle("Toggle", canvas.transform(), "Fog"));
    Frame();
    // The box takes the taps.
    const Vector2 box = CenterOf(*toggle.targetGraphic());
    Tap(box);
    toggle.clickKind = ClickKind::Back;
    Tap(box);
    toggle.clickKind = ClickKind::Silent;
    Tap(box);
    EXPECT_EQ(heard, (std::vector<std::string>{"kind 3", "kind 1"}));
    // Every tap still flipped it.
    EXPECT_TRUE(toggle.isOn());
}

}  // namespace
}  // namespace velmora::ui::test
