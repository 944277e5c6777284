// Popups and alerts: the input popup's length limits (in characters, not bytes), its help line,
// the cancel slide and the confirm fade, a reused popup confirming once per press, the overlay
// canvas of the popup manager and the alert banner's slide in and out.
#include <gtest/gtest.h>

#include <string>

#include "core/LoadingViewAnimatino.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/AlertManager.h"
#include "ui/InputPopup.h"
#include "ui/PopupManager.h"
#include "ui/UiTemplates.h"
#include "unit/platform/ui/UiTestFixture.h"

namespace QUARVEN::UISystem {
namespace {

using velmora::GameObject;
using velmora::Object;
using velmora::Ref;

// The tests build popups, the popup manager and the alert banner from the registered templates,
// act on them as a player or a screen would, and step frames to let the animations play. A popup
// is filled by SetupPopup, shown by BuildAndShowPopup and closed by a button, and it is hidden or
// destroyed only when its closing animation has ended. Some tests keep a popup on a screen of
// their own and show it again; others let the manager create it, dim the screen and clean up. The
// fixture makes one manager before each test.
class PopupTest : public velmora::ui::test::UiTest {
protected:
    // The templates must be registered before POPUP_MANAGER can be instantiated. The closing frame
    // lets the new manager get through its first frame before a test uses it.
    void SetUp() override {
        UiTest::SetUp();
        RegisterUiTemplates();
        managerObject = Object::Instantiate(POPUP_MANAGER);
        ASSERT_NE(managerObject, nullptr);
        manager = managerObject->GetComponent<PopupManager>();
        Frame();
    }

    // A popup of the template kept by a screen of its own and reused (not destroyed when it
    // closes).
    InputPopup& ReusedPopup() {
        velmora::ui::Canvas& screen = velmora::ui::UiFactory::CreateCanvas("Rooms Screen");
        GameObject* object = Object::Instantiate(PopupManager::INPUT_POPUP, &screen.transform());
        auto* popup = object->GetComponent<InputPopup>();
        // With destroying off, closing only deactivates the object, so the returned reference
        // stays usable after a cancel or a confirm.
        popup->enableDestroying = false;
        return *popup;
    }
    static InputPopup::InputPopupData Data(int minimum, int maximum) {
        InputPopup::InputPopupData data;
        data.title = "CREATE ROOM";
        data.inputFieldHintTitle = "Room name";
        data.inputFieldMinCharactersCount = minimum;
        data.inputFieldMaxCharactersCount = maximum;
        return data;
    }
    // The close animations last 0.3 s.
    void Settle() { Frame(30); }

    GameObject* managerObject = nullptr;
    PopupManager* manager = nullptr;
};

TEST_F(PopupTest, ConfirmIsPressableOnlyWithinTheLengthLimits) {
    InputPopup& popup = ReusedPopup();
    popup.SetupPopup(Data(4, 60));
    popup.BuildAndShowPopup();
    struct Case {
        std::string typed;
        bool valid;
    };
    const std::string sixty(60, 'x');
    // Two-byte letters count once each, as the field counts them.
    for (const Case& c : {Case{"", false}, Case{"abc", false}, Case{"abcd", true},
                          Case{"\xC3\xA4\xC3\xA4\xC3\xA4", false},
                          Case{"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", true}, Case{sixty, true}}) {
        SCOPED_TRACE(c.typed);
        popup.SetInputData(c.typed);
        EXPECT_EQ(popup.confirmButton->interactable(), c.valid);
        EXPECT_EQ(popup.IsInputValid(c.typed), c.valid);
    }
    // The field refuses what goes past the maximum.
    popup.SetInputData(sixty + "y");
    EXPECT_EQ(popup.inputField->text(), sixty);
    EXPECT_FALSE(popup.IsInputValid(sixty + "y"));
}

TEST_F(PopupTest, TheHelpLineShowsOnlyWhenGiven) {
    InputPopup& popup = ReusedPopup();
    InputPopup::InputPopupData data = Data(1, 20);
    data.helpBoxTitle = "Between 1 and 20 letters";
    popup.SetupPopup(data);
    EXPECT_TRUE(popup.helpText->enabled());
    EXPECT_EQ(popup.helpText->text(), "Between 1 and 20 letters");
    // The same popup is set up again without a help text, so the old line has to be cleared and
    // not merely left as it was.
    popup.SetupPopup(Data(1, 20));
    EXPECT_FALSE(popup.helpText->enabled());
    EXPECT_EQ(popup.helpText->text(), "");
}

TEST_F(PopupTest, CancelSlidesDownWhileFadingAndConfirmOnlyFades) {
    InputPopup& popup = ReusedPopup();
    int cancels = 0;
    InputPopup::InputPopupData data = Data(1, 20);
    data.onPopupCancel = [&cancels] { ++cancels; };
    data.enableCancelButton = true;
    popup.SetupPopup(data);
    popup.BuildAndShowPopup();
    Settle();
    EXPECT_FLOAT_EQ(popup.transform().localScale().x, 1.0F);
    popup.cancelButton->Press();
    // Stops partway through the closing animation, so the position must lie strictly between its
    // resting place and the end of the slide at -120, with the fade under way as well.
    Frame(8);
    const float y = popup.rectTransform->anchoredPosition().y;
    EXPECT_LT(y, popup.defaultYPosition);
    EXPECT_GT(y, -120.0F);
    EXPECT_LT(popup.canvasGroup->alpha(), 1.0F);
    // The cancel action waits for the animation to end: still 0 here, 1 after settling.
    EXPECT_EQ(cancels, 0);
    Settle();
    EXPECT_FLOAT_EQ(popup.rectTransform->anchoredPosition().y, -120.0F);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(popup.gameObject().activeSelf());

    popup.BuildAndShowPopup();
    // Showing the popup again must undo the slide; otherwise it would open at -120, where the
    // cancel left it.
    EXPECT_FLOAT_EQ(popup.rectTransform->anchoredPosition().y, popup.defaultYPosition);
    popup.SetInputData("ok");
    popup.confirmButton->Press();
    Frame(8);
    // Checked at the same point of the animation as the cancel above: the alpha has dropped, but
    // the position has not moved.
    EXPECT_FLOAT_EQ(popup.rectTransform->anchoredPosition().y, popup.defaultYPosition);
    EXPECT_LT(popup.canvasGroup->alpha(), 1.0F);
}

TEST_F(PopupTest, AReusedPopupConfirmsOncePerPressHoweverOftenItIsShown) {
    InputPopup& popup = ReusedPopup();
    int confirms = 0;
    std::string confirmed;
    InputPopup::InputPopupData data = Data(1, 20);
    data.onPopupConfirm = [&](const std::string& text) {
        ++confirms;
        confirmed = text;
    };
    // Three rounds of setup and show without a close in between. If each round added another
    // listener to the button, the single press below would confirm three times.
    for (int shown = 0; shown < 3; ++shown) {
        popup.SetupPopup(data);
        popup.BuildAndShowPopup();
        Frame();
    }
    popup.SetInputData("Harbour");
    popup.confirmButton->Press();
    // A second press while it closes does not confirm again.
    popup.confirmButton->Press();
    Settle();
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(confirmed, "Harbour");
    EXPECT_FALSE(popup.gameObject().activeSelf());
    popup.SetupPopup(data);
    popup.BuildAndShowPopup();
    // No text is typed before this press. The popup has closed once already, so this also shows
    // that the guard against a second press is lifted when it is shown again.
    popup.confirmButton->Press();
    Settle();
    EXPECT_EQ(confirms, 2);
}

TEST_F(PopupTest, ShowInputPopupDimsTheScreenAndRestoresItAfterTheCallersAction) {
    bool backgroundShownAtConfirm = false;
    InputPopup::InputPopupData data = Data(1, 20);
    data.onPopupConfirm = [&](const std::string&) {
        backgroundShownAtConfirm =
            manager->blockingBackgroundCanvasGroup->gameObject().activeSelf();
    };
    InputPopup* popup = manager->ShowInputPopup(data);
    ASSERT_NE(popup, nullptr);
    Ref<InputPopup> alive = popup;
    EXPECT_TRUE(manager->canvas->enabled());
    EXPECT_TRUE(manager->blockingBackgroundCanvasGroup->gameObject().activeInHierarchy());
    EXPECT_EQ(popup->textTitle->text(), "CREATE ROOM");
    popup->SetInputData("Docks");
    popup->confirmButton->Press();
    Frame(60);
    EXPECT_TRUE(backgroundShownAtConfirm);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(manager->canvas->enabled());
    EXPECT_FALSE(manager->blockingBackgroundCanvasGroup->gameObject().activeSelf());
}

TEST_F(PopupTest, TheBusyIndicatorShowsWithoutDimmingAndHidesTheOverlay) {
    manager->ShowLoadingPopup();
    EXPECT_TRUE(manager->canvas->enabled());
    EXPECT_TRUE(manager->loadingView->gameObject().activeInHierarchy());
    EXPECT_FALSE(manager->loadingView->isAnimationStopped);
    // The background is switched off while the busy indicator shows, so hiding the indicator has
    // to switch it back on for the next popup.
    EXPECT_FALSE(manager->blockingBackgroundCanvasGroup->gameObject().activeSelf());
    manager->HideLoadingPopup();
    EXPECT_FALSE(manager->canvas->enabled());
    EXPECT_FALSE(manager->canvas->gameObject().activeSelf());
    EXPECT_FALSE(manager->loadingView->gameObject().activeSelf());
    // This reads the background's own flag, which is set again even though the canvas object has
    // been deactivated.
    EXPECT_TRUE(manager->blockingBackgroundCanvasGroup->gameObject().activeSelf());
}

TEST_F(PopupTest, ASecondManagerRemovesItselfAndTheFirstKeepsWorking) {
    Ref<GameObject> second = Object::Instantiate(POPUP_MANAGER);
    Frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(PopupManager::Instance(), manager);
    // Blocking the background through the first manager shows that the second one's removal did
    // not take the shared instance or its canvas with it.
    manager->BlockBackground(false);
    EXPECT_TRUE(manager->canvas->enabled());
}

TEST_F(PopupTest, TheAlertSlidesInStaysAndSlidesOut) {
    GameObject* banner = Object::Instantiate(ALERT_BANNER);
    ASSERT_NE(banner, nullptr);
    AlertManager* alert = AlertManager::Instance();
    ASSERT_NE(alert, nullptr);
    alert->alertInAnimDuration = 0.2F;
    alert->alertStayDuration = 0.5F;
    alert->alertOutAnimDuration = 0.2F;
    EXPECT_FALSE(alert->canvas->enabled());
    alert->showAlert("Connection lost");
    EXPECT_TRUE(alert->canvas->enabled());
    EXPECT_EQ(alert->title->text(), "Connection lost");
    Frame(20);
    EXPECT_FLOAT_EQ(alert->rectTransform->anchoredPosition().y,
                    static_cast<float>(alert->showingPositionY));
    // Still in place during the stay.
    Frame(16);
    EXPECT_FLOAT_EQ(alert->rectTransform->anchoredPosition().y,
                    static_cast<float>(alert->showingPositionY));
    EXPECT_TRUE(alert->canvas->enabled());
    Frame(40);
    EXPECT_FLOAT_EQ(alert->rectTransform->anchoredPosition().y,
                    static_cast<float>(alert->hiddenPositionY));
    EXPECT_FALSE(alert->canvas->enabled());
}

}  // namespace
}  // namespace QUARVEN::UISystem
