// The script driver's interface commands against a real widget tree: taps reach buttons through
// the input module, typing respects the field's limit, texts are listed, awaited and expected.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/host/FrameStepper.h"
#include "platform/host/ScriptDriver.h"
#include "platform/input/Input.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {

using namespace velmora;
using namespace velmora::ui;

class TickingStepper final : public FrameStepper {
public:
    explicit TickingStepper(Runtime& runtime) : runtime_(runtime) {}
    bool StepFrame() override {
        runtime_.Tick(FrameSeconds);
        return true;
    }
    bool CaptureNextFrame(const std::string&, std::string& error) override {
        error = "this stepper draws nothing";
        return false;
    }

private:
    Runtime& runtime_;
};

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

    int Run(const std::string& script) {
        std::istringstream in(script);
        return driver.Run(in);
    }

    Runtime runtime;
    FrameHookToken inputHook = Runtime::AddFrameHook(FramePhase::Input, Input::BeginFrame);
    TickingStepper stepper{runtime};
    std::ostringstream out;
    ScriptDriver driver{stepper, out};
    Canvas* canvas_ = nullptr;
    InputField* field = nullptr;
    int clicks = 0;
    Event<>::Subscription subscription;
};

TEST_F(UiCommandsTest, TapClicksTheButtonAndTheResultCanBeAwaited) {
    EXPECT_EQ(Run("expect-no-text READY\ntap StartButton\nuntil READY 1\nexpect-text READY\ntap text:START\n"),
              ScriptDriver::ExitOk)
        << out.str();
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiCommandsTest, ANonInteractableOrMissingWidgetIsAnErrorNotAClick) {
    EXPECT_EQ(Run("tap LockedButton\ntap NoSuchButton\n"), ScriptDriver::ExitErrors);
    EXPECT_NE(out.str().find("\\\"Canvas/LockedButton\\\" is not interactable"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("no visible widget matches"), std::string::npos);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiCommandsTest, TypeReplacesTheTextWithinTheLimit) {
    EXPECT_EQ(Run("type AgeField 4521\n"), ScriptDriver::ExitOk) << out.str();
    EXPECT_EQ(field->text(), "452");
    EXPECT_NE(out.str().find("\"text\":\"452\""), std::string::npos);
    EXPECT_EQ(Run("type AgeField 7\n"), ScriptDriver::ExitOk);
    EXPECT_EQ(field->text(), "7");
}

TEST_F(UiCommandsTest, UntilGivesUpAfterItsTimeoutAndListsTheTexts) {
    EXPECT_EQ(Run("until NEVER 0.5\n"), ScriptDriver::ExitExpectFailed);
    EXPECT_NE(out.str().find("\\\"NEVER\\\" did not appear within 0.5 s"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\"texts\":[\"START\",\"LOCKED\""), std::string::npos) << out.str();
}

TEST_F(UiCommandsTest, UiListsWidgetsWithTheirPathsAndRects) {
    EXPECT_EQ(Run("ui\ntexts\n"), ScriptDriver::ExitOk);
    EXPECT_NE(out.str().find("{\"path\":\"Canvas/StartButton\",\"kind\":\"Button\",\"text\":\"START\",\"interactable\":true"),
              std::string::npos)
        << out.str();
}

}  // namespace
