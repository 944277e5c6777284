// The script driver's interface commands against a real widget tree: taps reach buttons through
// the input module, typing respects the field's limit, texts are listed, awaited and expected
// only once shown (settled, opaque enough and not under an opaque image), drags reach any
// surface that takes them, and a scene change in the middle of a gesture is reported.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/host/FrameStepper.h"
#include "platform/host/ScriptDriver.h"
#include "platform/input/Input.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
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

// Lowers its group's alpha by a step each frame, as a loading view's fade-out does.
class FadeOut final : public Component {
public:
    void Update() override {
        auto& group = *GetComponent<CanvasGroup>();
        group.SetAlpha(group.alpha() - 1.0F / 30.0F);
    }
};

// Loads scene 1 at the end of its `frames`-th frame, as a loading step or a time-out does.
class LeavesTheScene final : public Component {
public:
    void Update() override {
        if (--frames == 0) {
            SceneManager::LoadScene(1);
        }
    }
    int frames = 4;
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
    UiCommandsTest() {
        Input::Reset();
        Screen::SetSize(1280, 720);
        Canvas& canvas = UiFactory::CreateCanvas();
        // Under every widget, drawn first: the centre of the screen lies on LockedButton.
        ui::Image& surface =
            UiFactory::CreateImage("DragSurface", canvas.transform(), {0.0F, 0.0F, 0.0F, 0.0F});
        surface.rectTransform().Stretch();
        surface.raycastTarget = true;
        probe = &surface.gameObject().AddComponent<DragProbe>();
        UiFactory::CreateImage("Badge", canvas.transform(), Color::White).raycastTarget = false;
        Button& start = UiFactory::CreateButton("StartButton", canvas.transform(), "START");
        Place(*start.GetComponent<RectTransform>(), {960, 700}, {400, 120});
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

    // A text of its own at a place of the screen (canvas units), above or below an image that
    // covers `coverSize` around the same centre.
    ui::Image& AddCoveredText(const std::string& text, Vector2 center, Vector2 coverSize,
                              Color color, bool coverBelow = false) {
        const auto cover = [&]() -> ui::Image& {
            ui::Image& image = UiFactory::CreateImage(text + " Cover", canvas_->transform(), color);
            Place(image.rectTransform(), center, coverSize);
            return image;
        };
        ui::Image* below = coverBelow ? &cover() : nullptr;
        Text& label = UiFactory::CreateText(text, canvas_->transform(), text, 40);
        Place(label.rectTransform(), center, {600, 80});
        return below != nullptr ? *below : cover();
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

TEST_F(UiCommandsTest, TapClicksTheButtonAndTheResultCanBeAwaited) {
    EXPECT_EQ(Run("expect-no-text READY\ntap StartButton\nuntil READY 1\nexpect-text READY\ntap "
                  "text:START\n"),
              ScriptDriver::ExitOk)
        << out.str();
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiCommandsTest, ANonInteractableOrMissingWidgetIsAnErrorNotAClick) {
    EXPECT_EQ(Run("tap LockedButton\ntap NoSuchButton\n"), ScriptDriver::ExitErrors);
    EXPECT_NE(out.str().find("\\\"Canvas/LockedButton\\\" is not interactable"), std::string::npos)
        << out.str();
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

TEST_F(UiCommandsTest, UntilGivesUpAfterItsTimeoutAndListsTheTexts) {
    EXPECT_EQ(Run("until NEVER 0.5\n"), ScriptDriver::ExitExpectFailed);
    EXPECT_NE(out.str().find("\\\"NEVER\\\" did not appear within 0.5 s"), std::string::npos)
        << out.str();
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
    const Row table[] = {
        {"HALF", 0.8F, 0.5F, false, true, ""},
        {"FAINT", 0.3F, 0.1F, false, false, "at the floor or below"},
        {"SLIDING", 1.0F, 1.0F, true, false, "it is moving on the screen"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        if (row.slides) {
            AddGroupedText<Slide>(row.name, row.groupAlpha, row.textAlpha);
        } else {
            AddGroupedText(row.name, row.groupAlpha, row.textAlpha);
        }
        out.str("");
        const int status = Run(std::string("frames 3\nexpect-text ") + row.name + "\n");
        EXPECT_EQ(status, row.shown ? ScriptDriver::ExitOk : ScriptDriver::ExitExpectFailed)
            << out.str();
        EXPECT_NE(out.str().find(row.reason), std::string::npos) << out.str();
    }
}

TEST_F(UiCommandsTest, ATextIsShownFromItsSecondFrameSeenOn) {
    AddGroupedText("NEW", 1.0F);
    runtime.Tick(FrameStepper::FrameSeconds);
    EXPECT_EQ(Run("expect-text NEW\n"), ScriptDriver::ExitExpectFailed);
    EXPECT_NE(out.str().find("has not been seen on two frames in a row"), std::string::npos)
        << out.str();
    EXPECT_EQ(Run("frames 2\nexpect-text NEW\n"), ScriptDriver::ExitOk) << out.str();
    AddGroupedText("LATE", 1.0F);
    EXPECT_EQ(Run("frames 1\nexpect-text LATE\n"), ScriptDriver::ExitExpectFailed);
    EXPECT_NE(out.str().find("it appeared on the last frame"), std::string::npos) << out.str();
    // Shown or not, a visible text fails expect-no-text.
    EXPECT_EQ(Run("frames 1\nexpect-text LATE\nexpect-no-text LATE\n"),
              ScriptDriver::ExitExpectFailed);
    EXPECT_NE(out.str().find("the text \\\"LATE\\\" is visible"), std::string::npos) << out.str();
}

TEST_F(UiCommandsTest, DragReachesASurfaceUnderTheButtonsAsAFingerDoes) {
    EXPECT_EQ(Run("drag DragSurface 150 0\n"), ScriptDriver::ExitOk) << out.str();
    ASSERT_FALSE(probe->events.empty());
    EXPECT_EQ(probe->events.front(), "down");
    EXPECT_EQ(std::find(probe->events.begin(), probe->events.end(), "drag") - probe->events.begin(),
              1);
    EXPECT_EQ(std::vector<std::string>(probe->events.end() - 2, probe->events.end()),
              (std::vector<std::string>{"up", "end"}));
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
    EXPECT_EQ(Run("drag Badge 10 0\ndrag LockedButton 10 0\ndrag @2000,10 5 5\ndrag @x,1 5 5\n"),
              ScriptDriver::ExitErrors);
    EXPECT_NE(out.str().find("\\\"Canvas/Badge\\\" takes no presses or drags"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("\\\"Canvas/LockedButton\\\" takes no presses or drags"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("not a point on the screen: @2000,10"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("not a point on the screen: @x,1"), std::string::npos) << out.str();
    EXPECT_TRUE(probe->events.empty());
}

TEST_F(UiCommandsTest, UiListsWidgetsWithTheirPathsAndRects) {
    EXPECT_EQ(Run("ui\ntexts\n"), ScriptDriver::ExitOk);
    EXPECT_NE(out.str().find(
                  "{\"path\":\"Canvas/"
                  "StartButton\",\"kind\":\"Button\",\"text\":\"START\",\"interactable\":true"),
              std::string::npos)
        << out.str();
}

// Which images hide a text: drawn after it, opaque and filling a rect that holds the text.
TEST_F(UiCommandsTest, AnOpaqueImageDrawnAboveATextHidesIt) {
    const auto sprite = [](std::uint8_t cornerAlpha) {
        auto pixels = std::make_shared<velmora::Image>(
            velmora::Image{2, 2, std::vector<std::uint8_t>(16, 255)});
        pixels->pixels[3] = cornerAlpha;
        return std::shared_ptr<const Sprite>(Sprite::Create("Test", std::move(pixels)));
    };
    const Color opaque = Color::White;
    const Vector2 around{700, 110};
    AddCoveredText("PLAIN", {400, 100}, around, opaque);
    AddCoveredText("PICTURE", {400, 230}, around, opaque).SetSprite(sprite(255));
    AddCoveredText("HOLED", {400, 360}, around, opaque).SetSprite(sprite(0));
    AddCoveredText("PART", {400, 490}, {300, 110}, opaque);
    AddCoveredText("BELOW", {400, 620}, around, opaque, true);
    AddCoveredText("SHEER", {400, 750}, around, {1.0F, 1.0F, 1.0F, 0.5F});
    ui::Image& halfFilled = AddCoveredText("HALF FILLED", {400, 880}, around, opaque);
    halfFilled.SetType(ui::Image::Type::Filled);
    halfFilled.SetFillAmount(0.5F);
    // A square turned by 45 degrees: its bounds hold the text, its corners leave it uncovered.
    AddCoveredText("TURNED", {1500, 350}, {430, 430}, opaque)
        .transform()
        .SetLocalEulerAngles({0.0F, 0.0F, 45.0F});
    ASSERT_EQ(Run("frames 3\n"), ScriptDriver::ExitOk);
    struct Row {
        const char* text;
        bool shown;
    };
    const Row table[] = {{"PLAIN", false},      {"PICTURE", false}, {"HOLED", true},
                         {"PART", true},        {"BELOW", true},    {"SHEER", true},
                         {"HALF FILLED", true}, {"TURNED", true}};
    int line = 0;
    for (const Row& row : table) {
        SCOPED_TRACE(row.text);
        out.str("");
        EXPECT_EQ(driver.RunLine(std::string("expect-text \"") + row.text + "\"", ++line),
                  row.shown ? ScriptDriver::Outcome::Ok : ScriptDriver::Outcome::ExpectFailed)
            << out.str();
        if (!row.shown) {
            EXPECT_NE(
                out.str().find(std::string("it is covered by \\\"Canvas/") + row.text + " Cover"),
                std::string::npos)
                << out.str();
        }
        out.str("");
        EXPECT_EQ(driver.RunLine(std::string("expect-no-text \"") + row.text + "\"", ++line),
                  row.shown ? ScriptDriver::Outcome::ExpectFailed : ScriptDriver::Outcome::Ok)
            << out.str();
        out.str("");
        driver.RunLine("texts", ++line);
        EXPECT_EQ(out.str().find(std::string("\"") + row.text + "\"") != std::string::npos,
                  row.shown)
            << out.str();
    }
}

TEST_F(UiCommandsTest, ATextUnderAFadingPanelIsShownOnceThePanelIsGone) {
    ui::Image& curtain = AddCoveredText("BEHIND", {400, 500}, {700, 110}, Color::White);
    CanvasGroup& group = curtain.gameObject().AddComponent<CanvasGroup>();
    EXPECT_EQ(Run("frames 3\nexpect-text BEHIND\n"), ScriptDriver::ExitExpectFailed);
    EXPECT_NE(out.str().find("it is covered by \\\"Canvas/BEHIND Cover\\\""), std::string::npos)
        << out.str();
    curtain.gameObject().AddComponent<FadeOut>();
    out.str("");
    EXPECT_EQ(Run("frames 10\nexpect-text BEHIND\n"), ScriptDriver::ExitExpectFailed);
    EXPECT_NE(out.str().find("its opacity is rising"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("under \\\"Canvas/BEHIND Cover\\\""), std::string::npos) << out.str();
    out.str("");
    EXPECT_EQ(Run("until BEHIND 2\n"), ScriptDriver::ExitOk) << out.str();
    EXPECT_EQ(group.alpha(), 0.0F);
    // 20 frames of the fade were left, then the frame that sees the text settled.
    EXPECT_NE(out.str().find("\"frames\":21"), std::string::npos) << out.str();
}

// A scene change while the finger is down or a field is being typed into destroys what the
// command was working on: an error, the finger lifted, nothing read from the destroyed widget.
struct SceneChangeRow {
    const char* line;
    const char* error;
};

void PrintTo(const SceneChangeRow& row, std::ostream* out) {
    *out << row.line;
}

class SceneChangeTest : public UiCommandsTest,
                        public ::testing::WithParamInterface<SceneChangeRow> {};

TEST_P(SceneChangeTest, IsAnErrorAndLiftsTheFinger) {
    SceneManager::Register({1, "elsewhere", [] {}});
    canvas_->gameObject().AddComponent<LeavesTheScene>();
    EXPECT_EQ(Run(std::string(GetParam().line) + "\nframes 2\n"), ScriptDriver::ExitErrors);
    EXPECT_NE(out.str().find(std::string("\"ok\":false,\"cmd\":\"") +
                             std::string(GetParam().line).substr(0, 4)),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find(GetParam().error), std::string::npos) << out.str();
    EXPECT_EQ(Input::touchCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    MidCommand, SceneChangeTest,
    ::testing::Values(
        SceneChangeRow{"type AgeField 123456",
                       "the field \\\"Canvas/AgeField\\\" was destroyed while typing"},
        SceneChangeRow{"hold StartButton 1", "\\\"Canvas/StartButton\\\" was destroyed while held"},
        SceneChangeRow{"drag DragSurface 150 0 1",
                       "\\\"Canvas/DragSurface\\\" was destroyed while dragged"},
        SceneChangeRow{"drag @100,650 0 -60 1",
                       "\\\"Canvas/DragSurface\\\" was destroyed while dragged"}));

}  // namespace
