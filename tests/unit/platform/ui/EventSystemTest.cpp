// Pointer events through Input: what a tap reaches past canvas groups, disabled canvases, masks
// and canvas order; drags that stay with the object where they began; fingers at once.
#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"

namespace velmora::ui::test {
namespace {

// Counts the events a button raises.
struct ButtonProbe {
    // The handlers capture this, so a probe has to stay where it was built: a copy or a move would
    // leave them counting into the old object.
    explicit ButtonProbe(Button& button)
        : click(button.onClick.Subscribe([this] { ++clicks; })),
          down(button.onPointerDown.Subscribe([this](const PointerEventData&) { ++downs; })),
          up(button.onPointerUp.Subscribe([this](const PointerEventData&) { ++ups; })) {}
    // The counters come before the subscriptions, so they are initialised first and destroyed
    // last, and a live handler has somewhere to count.
    int clicks = 0;
    int downs = 0;
    int ups = 0;
    Event<>::Subscription click;
    Event<const PointerEventData&>::Subscription down;
    Event<const PointerEventData&>::Subscription up;
};

class DragProbe final : public Component,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData&) override { ++begins; }
    void OnDrag(PointerEventData& data) override {
        ++drags;
        // Just the latest position is kept, enough to show that drag events go on following the
        // pointer outside the object.
        last = data.position;
    }
    void OnEndDrag(PointerEventData&) override { ++ends; }
    int begins = 0;
    int drags = 0;
    int ends = 0;
    Vector2 last;
};

class EventSystemTest : public UiTest {
protected:
    Button& MakeButton(const std::string& name, Transform& parent, Vector2 center) {
        Button& button = UiFactory::CreateButton(name, parent, name);
        Place(RectOf(button), center, {300, 120});
        return button;
    }
    static RectTransform& RectOf(Component& component) {
        return *component.GetComponent<RectTransform>();
    }
};

TEST_F(EventSystemTest, ATapFedThroughInputClicksTheButtonUnderIt) {
    Canvas& canvas = UiFactory::CreateCanvas();
    Button& button = MakeButton("Ok", canvas.transform(), {960, 540});
    ButtonProbe probe(button);
    Frame();
    Tap(Center(RectOf(button)));
    EXPECT_EQ(probe.clicks, 1);
    EXPECT_EQ(probe.downs, 1);
    EXPECT_EQ(probe.ups, 1);
    // Beside it: nothing.
    Tap({10, 10});
    EXPECT_EQ(probe.clicks, 1);
    // Pressed on it, released elsewhere: a press and a release but no click.
    Press(Center(RectOf(button)));
    Release({10, 10});
    EXPECT_EQ(probe.clicks, 1);
    // The release goes to the button that took the press, not to whatever lies under the pointer:
    // ups rises from 1 to 2 although the pointer is at (10, 10).
    EXPECT_EQ(probe.ups, 2);
}

TEST_F(EventSystemTest, CanvasGroupsDecideWhatATapReaches) {
    const struct {
        const char* name;
        bool blocksRaycasts;
        bool interactable;
        int frontClicks;
        int backClicks;
    } cases[] = {
        {"blocking and interactable", true, true, 1, 0},
        // Still catches the pointer, so the button behind gets nothing either.
        {"blocking, not interactable", true, false, 0, 0},
        {"not blocking", false, true, 0, 1},
    };
    // Each case builds its own canvas and destroys it at the end, because a leftover one would
    // cover the same spot and take part in the next tap.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas& canvas = UiFactory::CreateCanvas();
        Button& back = MakeButton("Back", canvas.transform(), {960, 540});
        RectTransform& panel = UiFactory::CreateRect("Panel", canvas.transform());
        // With the panel as large as the canvas, (960, 540) means the same point in both parents,
        // so Front lies exactly over Back and one tap tests both.
        panel.Stretch();
        auto& group = panel.gameObject().AddComponent<CanvasGroup>();
        group.blocksRaycasts = c.blocksRaycasts;
        group.interactable = c.interactable;
        Button& front = MakeButton("Front", panel.transform(), {960, 540});
        {
            // The inner scope ends the probes before Destroy is called on the canvas that holds
            // the buttons they listen to.
            ButtonProbe frontProbe(front);
            ButtonProbe backProbe(back);
            Frame();
            Tap(Center(RectOf(front)));
            EXPECT_EQ(frontProbe.clicks, c.frontClicks);
            EXPECT_EQ(backProbe.clicks, c.backClicks);
            // The button's state follows the group's interactable flag alone: in the last case it
            // is true even though the tap passes through to Back.
            EXPECT_EQ(front.IsInteractable(), c.interactable);
        }
        Object::Destroy(canvas.gameObject());
        Frame();
    }
}

TEST_F(EventSystemTest, ADisabledCanvasTakesNoTapAndTheHigherSortingOrderIsOnTop) {
    Canvas& high = UiFactory::CreateCanvas("High", 5);
    Button& top = MakeButton("Top", high.transform(), {960, 540});
    // Created later, so it would be on top if only creation order counted.
    Canvas& low = UiFactory::CreateCanvas("Low", 0);
    Button& bottom = MakeButton("Bottom", low.transform(), {960, 540});
    ButtonProbe topProbe(top);
    ButtonProbe bottomProbe(bottom);
    Frame();
    // Hits are ordered from the topmost down, so front() belongs to the canvas with order 5 and
    // back() to the one with order 0.
    const std::vector<RaycastResult> hits = EventSystem::current->RaycastAll(Center(RectOf(top)));
    // This has to be an ASSERT: front() and back() on an empty vector are undefined, so the test
    // must stop here if nothing was hit.
    ASSERT_GE(hits.size(), 2U);
    EXPECT_EQ(hits.front().sortingOrder, 5);
    EXPECT_EQ(hits.back().sortingOrder, 0);
    Tap(Center(RectOf(top)));
    EXPECT_EQ(topProbe.clicks, 1);
    EXPECT_EQ(bottomProbe.clicks, 0);

    // The same point is tapped again. With High disabled the tap falls through to Bottom, while
    // Top keeps its one click from before.
    high.SetEnabled(false);
    Tap(Center(RectOf(top)));
    EXPECT_EQ(topProbe.clicks, 1);
    EXPECT_EQ(bottomProbe.clicks, 1);
    low.SetEnabled(false);
    // With both canvases disabled the raycast itself finds nothing, so the missing clicks do not
    // depend on the buttons ignoring events.
    EXPECT_TRUE(EventSystem::current->RaycastAll(Center(RectOf(top))).empty());
}

TEST_F(EventSystemTest, AMaskHidesTheClippedPartOfAButtonFromTaps) {
    Canvas& canvas = UiFactory::CreateCanvas();
    RectTransform& viewport = UiFactory::CreateRect("Viewport", canvas.transform());
    Place(viewport, {960, 540}, {400, 400});
    viewport.gameObject().AddComponent<RectMask2D>();
    // Half inside the viewport (above its bottom edge at y 340), half below it.
    Button& button = MakeButton("Half", viewport.transform(), {0, 0});
    // The viewport's bottom-left corner is at (760, 340), so {200, 0} puts the button's centre at
    // (960, 340) and the button spans y 240 to 440.
    Place(RectOf(button), {200, 0}, {300, 200});
    ButtonProbe probe(button);
    Frame();
    const Canvas& root = canvas;
    // Both taps hit the button's rect, at canvas y 300 and 380, but the viewport starts at 340, so
    // only the second is inside the mask. The points are in canvas units and need converting to
    // screen pixels.
    Tap(root.CanvasToScreen({960, 300}));
    EXPECT_EQ(probe.clicks, 0);
    Tap(root.CanvasToScreen({960, 380}));
    EXPECT_EQ(probe.clicks, 1);
}

TEST_F(EventSystemTest, ADragStaysWithTheObjectWhereItBeganAndCancelsTheClick) {
    Canvas& canvas = UiFactory::CreateCanvas();
    Button& start = MakeButton("Start", canvas.transform(), {500, 540});
    Button& other = MakeButton("Other", canvas.transform(), {1400, 540});
    auto& startDrag = start.gameObject().AddComponent<DragProbe>();
    auto& otherDrag = other.gameObject().AddComponent<DragProbe>();
    ButtonProbe startProbe(start);
    ButtonProbe otherProbe(other);
    Frame();
    const Vector2 from = Center(RectOf(start));
    Press(from);
    // A few pixels is below the drag threshold: still a press.
    Move(from + Vector2{4, 0});
    EXPECT_EQ(startDrag.begins, 0);
    // Across the screen and over the other button.
    Move(Center(RectOf(other)));
    Move(Center(RectOf(other)) + Vector2{0, 200});
    Release(Center(RectOf(other)));
    EXPECT_EQ(startDrag.begins, 1);
    // The two long moves each raise a drag event, hence at least two.
    EXPECT_GE(startDrag.drags, 2);
    EXPECT_EQ(startDrag.ends, 1);
    // The release is 200 higher than the last move, yet last keeps the position of that move:
    // letting go raises OnEndDrag and no further OnDrag.
    EXPECT_NEAR(startDrag.last.y, Center(RectOf(other)).y + 200, 0.01F);
    EXPECT_EQ(otherDrag.begins + otherDrag.drags + otherDrag.ends, 0);
    EXPECT_EQ(startProbe.clicks, 0);
    EXPECT_EQ(otherProbe.clicks + otherProbe.downs, 0);

    // Under the threshold the press stays a click.
    Press(from);
    // The offset (3, 3) is about 4.2 pixels long, still below the threshold, so begins stays at
    // the 1 left by the first drag.
    Move(from + Vector2{3, 3});
    Release(from + Vector2{3, 3});
    EXPECT_EQ(startProbe.clicks, 1);
    EXPECT_EQ(startDrag.begins, 1);
}

TEST_F(EventSystemTest, TwoFingersPressTwoButtonsAtOnce) {
    Canvas& canvas = UiFactory::CreateCanvas();
    Button& brake = MakeButton("Brake", canvas.transform(), {300, 300});
    Button& gas = MakeButton("Gas", canvas.transform(), {1600, 300});
    ButtonProbe brakeProbe(brake);
    ButtonProbe gasProbe(gas);
    Frame();
    // The second argument is the pointer id. Each finger keeps its own pressed object, so the
    // second press does not release the first.
    Press(Center(RectOf(brake)), 1);
    Press(Center(RectOf(gas)), 2);
    EXPECT_EQ(brakeProbe.downs, 1);
    EXPECT_EQ(gasProbe.downs, 1);
    EXPECT_TRUE(EventSystem::current->IsPointerOverGameObject(1));
    Release(Center(RectOf(gas)), 2);
    EXPECT_EQ(gasProbe.clicks, 1);
    EXPECT_EQ(brakeProbe.ups, 0) << "the other finger still holds its button";
    Release(Center(RectOf(brake)), 1);
    EXPECT_EQ(brakeProbe.clicks, 1);
    // Lifting a finger also ends its hover: the id is over nothing now, although its last position
    // was on the button.
    EXPECT_FALSE(EventSystem::current->IsPointerOverGameObject(1));
}

}  // namespace
}  // namespace velmora::ui::test
