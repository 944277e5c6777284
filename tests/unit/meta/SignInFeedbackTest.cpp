// The sign-in view's feedback: the busy icon stands in for the sign-in button while the game
// services have not signed the player in; a success closes the view, and no success within the
// wait shows the translated failure line and brings the button back.
#include "meta/SignInFeedback.h"

#include <gtest/gtest.h>

#include "core/LoadingViewAnimatino.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/FakeGameServicesClient.h"
#include "platform/services/ServiceSlot.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {

using velmora::GameObject;
using velmora::ui::UiFactory;

constexpr float FRAME_SECONDS = 1.0F / 60.0F;

class SignInFeedbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        velmora::ui::Canvas& canvas = UiFactory::CreateCanvas("Overlay");
        view = &UiFactory::CreateRect("Sign In Required View", canvas.transform()).gameObject();
        button = &UiFactory::CreateButton("Sign In Button", view->transform(), "SIGN IN");
        GameObject& busy = UiFactory::CreateRect("Sign In Busy", view->transform()).gameObject();
        spinner = &busy.AddComponent<LoadingViewAnimatino>();
        spinner->autoStart = false;
        busy.SetActive(false);
        message = &UiFactory::CreateText("Sign In Failed", view->transform(), "", 30);
        feedback = &view->AddComponent<SignInFeedback>();
        feedback->view = *view;
        feedback->signInButton = *button;
        feedback->busyIcon = *spinner;
        feedback->failedMessage = *message;
        Seconds(0.05F);
    }
    void Seconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / FRAME_SECONDS + 0.5F); ++i) {
            runtime.Tick(FRAME_SECONDS);
        }
    }
    bool Busy() const {
        return spinner->gameObject().activeSelf() && !button->gameObject().activeSelf();
    }

    velmora::FakeGameServicesClient services;
    velmora::ScopedService<velmora::GameServicesClient> servicesScope{services};
    velmora::Runtime runtime;
    GameObject* view = nullptr;
    velmora::ui::Button* button = nullptr;
    LoadingViewAnimatino* spinner = nullptr;
    velmora::ui::Text* message = nullptr;
    SignInFeedback* feedback = nullptr;
};

TEST_F(SignInFeedbackTest, ASignInUnderWaySpinsAndASuccessClosesTheView) {
    EXPECT_FALSE(Busy());
    feedback->SignInStarted();
    Seconds(0.5F);
    EXPECT_TRUE(Busy()) << "no busy icon while the sign-in is under way";
    EXPECT_FALSE(spinner->isAnimationStopped);
    EXPECT_TRUE(view->activeSelf());
    services.initialized = true;
    Seconds(0.05F);
    EXPECT_FALSE(view->activeSelf()) << "the view stays after the player signed in";
    EXPECT_FALSE(message->gameObject().activeSelf());
}

TEST_F(SignInFeedbackTest, NoSuccessWithinTheWaitSaysSoAndOffersTheButtonAgain) {
    feedback->SignInStarted();
    Seconds(SignInFeedback::WAIT_SECONDS - 0.5F);
    EXPECT_TRUE(Busy());
    EXPECT_FALSE(message->gameObject().activeSelf()) << "the failure came before the wait was over";
    Seconds(0.6F);
    EXPECT_FALSE(Busy());
    EXPECT_TRUE(button->gameObject().activeSelf());
    EXPECT_TRUE(message->gameObject().activeSelf());
    EXPECT_EQ(message->text(), SignInFeedback::FAILED_TERM);
    EXPECT_TRUE(view->activeSelf());
    // Another try hides the message while it runs.
    feedback->SignInStarted();
    Seconds(0.05F);
    EXPECT_FALSE(message->gameObject().activeSelf());
    EXPECT_TRUE(Busy());
}

}  // namespace
