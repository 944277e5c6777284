// The script driver's interface commands against a real widget tree: taps reach buttons through
// the input module, typing respects the field's limit, texts are listed, awaited and expected
// only once shown (settled and opaque enough), and drags reach any surface that takes them.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/host/FrameStepper.h"
#include "platform/host/ScriptDriver.h"
#include "platform/input/Input.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {

using namespace velmora;
using namespace velmora::ui;

// Each step is one whole runtime tick of the fixed FrameSeconds, so a script's waits are counted
// in simulated frames and do not depend on how fast the test machine is. The runtime is held by
// reference and must outlive the stepper.
class TickingStepper final : public FrameStepper {
public:
    explicit TickingStepper(Runtime& runtime) : runtime_(runtime) {}
    bool StepFrame() override {
        runtime_.Tick(FrameSeconds);
        return true;
    }
    // There is no picture to save, so a capture request fails and leaves its reason in `error`.
    bool CaptureNextFrame(const std::string&, std::string& error) override {
        error = "this stepper draws nothing";
        return false;
    }

private:
    Runtime& runtime_;
};

// Raises its group's alpha by a step each frame, as a screen's fade-in does.
class FadeIn final : public Component {
public:
    // The group is dereferenced without a check, so it must already be on the same object;
    // AddGroupedText adds it before the motion component. Starting at 0, the sum reaches about 1
    // after 30 frames. It has no cap of its own, and the fade-in test compares with exactly 1.0F,
    // so it relies on SetAlpha stopping there.
    void Update() override {
        auto& group = *GetComponent<CanvasGroup>();
        group.SetAlpha(group.alpha() + 1.0F / 30.0F);
    }
};

// Slides its rect to the right every frame.
class Slide final : public Component {
public:
    // The slide has no end: four units are added on each update, so a text under this rect cannot
    // come to rest however long a script waits.
    void Update() override {
        auto& rect = *GetComponent<RectTransform>();
        rect.SetAnchoredPosition(rect.anchoredPosition() + Vector2{4.0F, 0.0F});
    }
};

// A surface that only takes pointer events, as a camera's drag area does: it records them.
class DragProbe final : public Component,
                        public IPointerDownHandler,
                        public IDragHandler,
                        public IEndDragHandler,
                        public IPointerUpHandler {
public:
    // The press position is kept apart from the latest drag position, so a test can subtract the
    // two and get the whole distance travelled, whatever number of drag events lay between.
    void OnPointerDown(PointerEventData& data) override {
        events.push_back("down");
        pressedAt = data.position;
    }
    void OnDrag(PointerEventData& data) override {
        events.push_back("drag");
        draggedTo = data.position;
    }
    void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
    void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
    std::vector<std::string> events;
    Vector2 pressedAt;
    Vector2 draggedTo;
};

// With both anchors on the parent's zero corner and the pivot in the middle, the anchored position
// is simply the widget's centre measured from that corner, and the size delta is its full size.
// The coordinates worked out in the drag tests depend on this.
void Place(RectTransform& rect, Vector2 center, Vector2 size) {
    rect.SetAnchors(Vector2::Zero, Vector2::Zero);
    rect.SetPivot({0.5F, 0.5F});
    rect.SetAnchoredPosition(center);
    rect.SetSizeDelta(size);
}

class UiCommandsTest : public ::testing::Test {
protected:
    // Input keeps its state in statics, so it is reset before the tree is built and again in the
    // destructor; otherwise a press from one test could reach the next. The members below are
    // already constructed when this body runs, so the runtime is there for the widgets.
    UiCommandsTest() {
        Input::Reset();
        // At the canvas scale of 2/3 this screen is 1920 by 1080 canvas units. A widget centred at
        // x = 960 therefore sits at pixel 640, the middle of the screen.
        Screen::SetSize(1280, 720);
        Canvas& canvas = UiFactory::CreateCanvas();
        // Under every widget, drawn first: the centre of the screen lies on LockedButton.
        ui::Image& surface = UiFactory::CreateImage("DragSurface", canvas.transform(), {0.0F, 0.0F, 0.0F, 0.0F});
        surface.rectTransform().Stretch();
        // The image is fully transparent but must still be hit by the pointer, and the probe sits
        // on the same object to receive what hits it.
        surface.raycastTarget = true;
        probe = &surface.gameObject().AddComponent<DragProbe>();
        // Badge is the opposite case: it is opaque but lets the pointer through, so a drag aimed
        // at it has to be refused.
        UiFactory::CreateImage("Badge", canvas.transform(), Color::White).raycastTarget = false;
        Button& start = UiFactory::CreateButton("StartButton", canvas.transform(), "START");
        Place(*start.GetComponent<RectTransform>(), {960, 700}, {400, 120});
        // Each click is counted and also creates a new READY text, which gives scripts a visible
        // result to wait for. The handler reads canvas_, which is set further down, before any
        // script can tap.
        subscription = start.onClick.Subscribe([this] {
            ++clicks;
            UiFactory::CreateText("Late", canvas_->transform(), "READY", 48);
        });
        Button& locked = UiFactory::CreateButton("LockedButton", canvas.transform(), "LOCKED");
        Place(*locked.GetComponent<RectTransform>(), {960, 500}, {400, 120});
        locked.SetInteractable(false);
        field = &UiFactory::CreateInputField("AgeField", canvas.transform(), "AGE");
        Place(*field->GetComponent<RectTransform>(), {960, 300}, {600, 100});
        field->SetCharacterLimit(3);
        canvas_ = &canvas;
        // One frame runs on the finished tree before the first command looks at it.
        runtime.Tick(FrameStepper::FrameSeconds);
    }
    ~UiCommandsTest() override { Input::Reset(); }

    // The driver and its output stream are shared by all runs of a test. The status covers just
    // the given script, but `out` keeps growing, so a search may also find messages of an earlier
    // run unless the stream is cleared.
    int Run(const std::string& script) {
        std::istringstream in(script);
        return driver.Run(in);
    }

    // A text of colour alpha `textAlpha` under its own group at `groupAlpha`, the group moved by
    // the given motion component.
    template <typename Motion = void>
    CanvasGroup& AddGroupedText(const std::string& text, float groupAlpha, float textAlpha = 1.0F) {
        RectTransform& holder = UiFactory::CreateRect(text + " Group", canvas_->transform());
        // This spot is clear of the buttons and the field: it spans x 100 to 700, while they start
        // at x = 660 or further right but lie lower, with tops at y = 760 or below against 850
        // here.
        Place(holder, {400, 900}, {600, 100});
        CanvasGroup& group = holder.gameObject().AddComponent<CanvasGroup>();
        group.SetAlpha(groupAlpha);
        // The default `void` means no motion, and the discarded branch keeps AddComponent<void>
        // from being compiled. A motion component goes on the holder, next to the group and the
        // rect that it changes.
        if constexpr (!std::is_void_v<Motion>) {
            holder.gameObject().AddComponent<Motion>();
        }
        Text& label = UiFactory::CreateText(text, holder.transform(), text, 48);
        // The label fills its holder, so moving the holder moves the text with it.
        label.rectTransform().Stretch();
        label.SetColor({1.0F, 1.0F, 1.0F, textAlpha});
        return group;
    }

    // Order matters here: the hook and the stepper come after the runtime and are destroyed before
    // it, and the driver comes after the stepper and stream it is given.
    Runtime runtime;
    // This makes each tick begin with Input taking over the events fed since the last one; without
    // it the taps and keys of a script would stay queued.
    FrameHookToken inputHook = Runtime::AddFrameHook(FramePhase::Input, Input::BeginFrame);
    TickingStepper stepper{runtime};
    std::ostringstream out;
    ScriptDriver driver{stepper, out};
    Canvas* canvas_ = nullptr;
    DragProbe* probe = nullptr;
    InputField* field = nullptr;
    int clicks = 0;
    // Being the last member, it is released first, while the runtime is still alive.
    Event<>::Subscription subscription;
};

// READY is checked to be absent first, so its later appearance can be put down to the tap. The
// `until` is needed because a new text does not count as shown at once. The second tap finds the
// same button by its caption, which makes two clicks.
TEST_F(UiCommandsTest, TapClicksTheButtonAndTheResultCanBeAwaited) {
    EXPECT_EQ(Run("expect-no-text READY\ntap StartButton\nuntil READY 1\nexpect-text READY\ntap text:START\n"),
              ScriptDriver::ExitOk)
        << out.str();
    EXPECT_EQ(clicks, 2);
}

// Both messages come from one run, so a failed command does not stop the script. The quotes are
// searched for with a backslash because the output escapes them inside its JSON strings.
TEST_F(UiCommandsTest, ANonInteractableOrMissingWidgetIsAnErrorNotAClick) {
    EXPECT_EQ(Run("tap LockedButton\ntap NoSuchButton\n"), ScriptDriver::ExitErrors);
    EXPECT_NE(out.str().find("\\\"Canvas/LockedButton\\\" is not interactable"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("no visible widget matches"), std::string::npos);
    EXPECT_EQ(clicks, 0);
}

// The limit of 3 cuts 4521 to 452, and the output reports what the field holds, not what was asked
// for. Typing 7 then proves replacement: appended to a full field, it would have been cut away and
// left 452.
TEST_F(UiCommandsTest, TypeReplacesTheTextWithinTheLimit) {
    EXPECT_EQ(Run("type AgeField 4521\n"), ScriptDriver::ExitOk) << out.str();
    EXPECT_EQ(field->text(), "452");
    EXPECT_NE(out.str().find("\"text\":\"452\""), std::string::npos);
    EXPECT_EQ(Run("type AgeField 7\n"), ScriptDriver::ExitOk);
    EXPECT_EQ(field->text(), "7");
}

// A timeout counts as a failed expectation and not as a script error, so it has its own exit
// status. The listed texts follow the order in which the buttons were created.
TEST_F(UiCommandsTest, UntilGivesUpAfterItsTimeoutAndListsTheTexts) {
    EXPECT_EQ(Run("until NEVER 0.5\n"), ScriptDriver::ExitExpectFailed);
    EXPECT_NE(out.str().find("\\\"NEVER\\\" did not appear within 0.5 s"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\"texts\":[\"START\",\"LOCKED\""), std::string::npos) << out.str();
}

// Had `until` accepted the text at first sight, the alpha would still be a small fraction. Finding
// it at exactly 1 shows that the wait lasted to the end of the fade.
TEST_F(UiCommandsTest, UntilWaitsForAFadeInToSettle) {
    CanvasGroup& group = AddGroupedText<FadeIn>("FADING", 0.0F);
    EXPECT_EQ(Run("until FADING 2\n"), ScriptDriver::ExitOk) << out.str();
    EXPECT_EQ(group.alpha(), 1.0F);
    EXPECT_EQ(Run("expect-text FADING\n"), ScriptDriver::ExitOk) << out.str();
}

TEST_F(UiCommandsTest, ATextIsShownOnlyWhenSettledAndAboveTheFloor) {
    // The effective opacity is the text's colour alpha times its group's.
    struct Row {
        const char* name;
        float groupAlpha;
        float textAlpha;
        bool slides;
        bool shown;
        const char* reason;
    };
    // HALF comes to 0.8 * 0.5 = 0.4 and passes, FAINT to 0.3 * 0.1 = 0.03 and is too faint.
    // SLIDING is fully opaque, so its motion alone is what hides it.
    const Row table[] = {
        {"HALF", 0.8F, 0.5F, false, true, ""},
        {"FAINT", 0.3F, 0.1F, false, false, "at the floor or below"},
        {"SLIDING", 1.0F, 1.0F, true, false, "it is moving on the screen"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        // The motion is a template argument and must be known at compile time, so the run-time
        // flag has to choose between two calls.
        if (row.slides) {
            AddGroupedText<Slide>(row.name, row.groupAlpha, row.textAlpha);
        } else {
            AddGroupedText(row.name, row.groupAlpha, row.textAlpha);
        }
        // The output is emptied so that the reason is looked for in this row's messages alone. The
        // three frames let the text stop being new, which would otherwise be a reason of its own
        // to fail.
        out.str("");
        const int status = Run(std::string("frames 3\nexpect-text ") + row.name + "\n");
        EXPECT_EQ(status, row.shown ? ScriptDriver::ExitOk : ScriptDriver::ExitExpectFailed) << out.str();
        EXPECT_NE(out.str().find(row.reason), std::string::npos) << out.str();
    }
}

TEST_F(UiCommandsTest, ATextIsShownFromItsSecondFrameSeenOn) {
    AddGroupedText("NEW", 1.0F);
    // This tick bypasses the driver, and the frame does not count: the driver goes by what it saw
    // on frames it stepped itself.
    runtime.Tick(FrameStepper::FrameSeconds);
    EXPECT_EQ(Run("expect-text NEW\n"), ScriptDriver::ExitExpectFailed);
    EXPECT_NE(out.str().find("has not been seen on two frames in a row"), std::string::npos) << out.str();
    EXPECT_EQ(Run("frames 2\nexpect-text NEW\n"), ScriptDriver::ExitOk) << out.str();
    AddGroupedText("LATE", 1.0F);
    EXPECT_EQ(Run("frames 1\nexpect-text LATE\n"), ScriptDriver::ExitExpectFailed);
    EXPECT_NE(out.str().find("it appeared on the last frame"), std::string::npos) << out.str();
    // Shown or not, a visible text fails expect-no-text.
    EXPECT_EQ(Run("frames 1\nexpect-text LATE\nexpect-no-text LATE\n"), ScriptDriver::ExitExpectFailed);
    EXPECT_NE(out.str().find("the text \\\"LATE\\\" is visible"), std::string::npos) << out.str();
}

// The drag has to begin away from the centre of the surface, since LockedButton covers that point
// and would take the press.
TEST_F(UiCommandsTest, DragReachesASurfaceUnderTheButtonsAsAFingerDoes) {
    EXPECT_EQ(Run("drag DragSurface 150 0\n"), ScriptDriver::ExitOk) << out.str();
    ASSERT_FALSE(probe->events.empty());
    EXPECT_EQ(probe->events.front(), "down");
    // Index 1 means that the first drag event follows the press directly, with nothing in between.
    EXPECT_EQ(std::find(probe->events.begin(), probe->events.end(), "drag") - probe->events.begin(), 1);
    EXPECT_EQ(std::vector<std::string>(probe->events.end() - 2, probe->events.end()), (std::vector<std::string>{"up", "end"}));
    // 150 canvas units at the canvas scale of 2/3, from a point off LockedButton.
    EXPECT_FLOAT_EQ(probe->draggedTo.x - probe->pressedAt.x, 100.0F);
    EXPECT_FLOAT_EQ(probe->draggedTo.y, probe->pressedAt.y);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiCommandsTest, DragAtAScreenPointGoesToWhateverLiesThere) {
    // For a screen point the distance is in pixels too: 650 - 60 gives 590, whereas canvas units
    // would have moved it by only 40.
    EXPECT_EQ(Run("drag @100,650 0 -60 0.5\n"), ScriptDriver::ExitOk) << out.str();
    EXPECT_NE(out.str().find("\"over\":\"Canvas/DragSurface\""), std::string::npos) << out.str();
    EXPECT_EQ(probe->pressedAt, (Vector2{100.0F, 650.0F}));
    EXPECT_EQ(probe->draggedTo, (Vector2{100.0F, 590.0F}));
    probe->events.clear();
    // Screen points count y from the top. StartButton's centre at y = 700 is 466.7 pixels above
    // the bottom, which is 720 - 466.7 = 253.3 from the top. The expected path has no closing
    // quote, so a child of the button also matches.
    EXPECT_EQ(Run("drag @640,253 -200 0\n"), ScriptDriver::ExitOk) << out.str();
    EXPECT_NE(out.str().find("\"over\":\"Canvas/StartButton"), std::string::npos) << out.str();
    EXPECT_TRUE(probe->events.empty());
}

TEST_F(UiCommandsTest, DragRefusesWhatTakesNoPointerAndBadPoints) {
    // The four refusals have different causes: no raycast target, not interactable, x = 2000
    // beyond the width of 1280, and a coordinate that is no number. The probe stays empty, so a
    // refused drag does not fall through to the surface below.
    EXPECT_EQ(Run("drag Badge 10 0\ndrag LockedButton 10 0\ndrag @2000,10 5 5\ndrag @x,1 5 5\n"), ScriptDriver::ExitErrors);
    EXPECT_NE(out.str().find("\\\"Canvas/Badge\\\" takes no presses or drags"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\\\"Canvas/LockedButton\\\" takes no presses or drags"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("not a point on the screen: @2000,10"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("not a point on the screen: @x,1"), std::string::npos) << out.str();
    EXPECT_TRUE(probe->events.empty());
}

TEST_F(UiCommandsTest, UiListsWidgetsWithTheirPathsAndRects) {
    // The expected piece stops before the object's closing brace, so further fields may follow,
    // but the order of these four is fixed by the test.
    EXPECT_EQ(Run("ui\ntexts\n"), ScriptDriver::ExitOk);
    EXPECT_NE(out.str().find("{\"path\":\"Canvas/StartButton\",\"kind\":\"Button\",\"text\":\"START\",\"interactable\":true"),
              std::string::npos)
        << out.str();
}

}  // namespace
