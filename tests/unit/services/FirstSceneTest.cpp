// The boot flow in a small boot scene (age form, loading view, FirstScene) with the test-driven
// consent service calling back from another thread, the test-driven game services and ad SDK:
// the one-time initialisation whichever of the consent callback and the watchdog comes first,
// the watchdog that leaves a slow form alone, the silent update, the age form's rules, and a
// stored age that never shows the form.
#include "services/FirstScene.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>

#include "core/GameLoader.h"
#include "core/LoadingView.h"
#include "core/StaticVariables.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/services/FakeAdMediationSdk.h"
#include "platform/services/FakeConsentSdk.h"
#include "platform/services/FakeGameServicesClient.h"
#include "platform/services/ServiceSlot.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AdManager.h"
#include "services/AgeController.h"

namespace {

using velmora::GameObject;
using velmora::LogCapture;
using velmora::Ref;
using velmora::SceneDefinition;
using velmora::SceneManager;
using velmora::ScopedService;
using velmora::ui::Button;
using velmora::ui::Canvas;
using velmora::ui::InputField;
using velmora::ui::Text;
using velmora::ui::UiFactory;

constexpr double FRAME_SECONDS = 0.05;
constexpr const char* LOAD_MAIN_SCENE = "GameLoader | LoadGameScene | Start loading scene 1";
constexpr const char* TIMEOUT_WARNING =
    "[FirstScene] The consent information update did not return";

// Counts how often its object is shown, into a count that outlives the scene.
class ShowCounter final : public velmora::Component {
public:
    void OnEnable() override { ++*shown; }
    int* shown = nullptr;
};

class BootFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        AdManager::ResetProcessState();
        // Every run of the flow can be seen: nothing stays initialised on its own.
        services.signInSucceeds = false;
        SceneManager::Register(SceneDefinition{0, "boot", [this] { BuildBoot(); }});
        SceneManager::Register(SceneDefinition{StaticVariables::SCENE_MAIN_SCENE, "main", [this] {
                                                   ++arrivals;
                                                   if (GameLoader* loader =
                                                           GameLoader::Instance()) {
                                                       loader->HideCanvas();
                                                   }
                                               }});
    }
    void TearDown() override { AdManager::ResetProcessState(); }

    void BuildBoot() {
        Canvas& canvas = UiFactory::CreateCanvas("BootCanvas");
        GameObject& age = UiFactory::CreateRect("AgeContent", canvas.transform()).gameObject();
        age.SetActive(false);
        age.AddComponent<ShowCounter>().shown = &ageShown;
        InputField& field = UiFactory::CreateInputField("AgeInput", age.transform(), "AGE");
        field.SetContentType(InputField::ContentType::IntegerNumber);
        Button& submit = UiFactory::CreateButton("SubmitButton", age.transform(), "SUBMIT");
        Text& hint = UiFactory::CreateText("ErrorAlert", age.transform(), "3 TO 120", 30);
        auto& controller = age.AddComponent<AgeController>();
        controller.errorAlert = hint;

        GameObject& loaderView = BuildLoadingView(nullptr);
        auto& first = GameObject::Create("FirstScene").AddComponent<FirstScene>();
        first.ageContent = age;
        first.gameLoaderCanvas = loaderView.GetComponent<Canvas>();
        controller.submitButton = submit;
        controller.inputField = field;
        controller.firstSceneController = first;
        boot = first;
        form = controller;
    }

    // Opens the boot scene and runs the frames of its components' Start (the form's comes one
    // frame after FirstScene's has shown it).
    void OpenBoot() {
        SceneManager::LoadScene(0);
        Frames(3);
        ASSERT_TRUE(boot);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.Tick(FRAME_SECONDS);
        }
    }
    void Advance(double seconds) { Frames(static_cast<int>(seconds / FRAME_SECONDS + 0.5)); }
    void StoreAge(int age) { store.SetInt(StaticVariables::USER_AGE, age); }

    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore storeScope{store};
    velmora::FakeConsentSdk consent;
    ScopedService<velmora::ConsentSdk> consentScope{consent};
    velmora::FakeGameServicesClient services;
    ScopedService<velmora::GameServicesClient> servicesScope{services};
    velmora::FakeAdMediationSdk ads;
    ScopedService<velmora::AdMediationSdk> adsScope{ads};
    velmora::Runtime runtime;
    LogCapture log;
    Ref<FirstScene> boot;
    Ref<AgeController> form;
    int ageShown = 0;
    int arrivals = 0;
};

TEST_F(BootFlowTest, ConsentCallbackAndWatchdogBothFiringInitialiseOnceAndLoadTheMainSceneOnce) {
    StoreAge(30);
    OpenBoot();
    ASSERT_EQ(consent.updateRequests, 1);
    // A tracking result while consent is gathered runs the decision again: a second gathering
    // with its own watchdog.
    std::thread([this] { boot->AuthorizationTrackingReceived(3); }).join();
    Frames(1);
    ASSERT_EQ(consent.updateRequests, 2);

    Advance(10.5);
    // The first watchdog lets the boot go on; the second finds the initialisation started.
    EXPECT_EQ(log.Count(velmora::LogLevel::Warning, TIMEOUT_WARNING), 1U);
    EXPECT_EQ(ads.initializations.size(), 1U);
    EXPECT_EQ(services.initializeCalls, 1);
    EXPECT_EQ(log.Count(velmora::LogLevel::Info, LOAD_MAIN_SCENE), 1U);
    // Cleared by a failure, a second initialisation request would now reach the SDK.
    ads.ReportInitializationFailed();

    // The late consent callbacks, from the form's worker thread: one gathering's while the boot
    // scene is still there, the other's after it has closed.
    const auto completeGathering = [this] {
        EXPECT_TRUE(consent.CompleteUpdate(std::nullopt, true));
        EXPECT_TRUE(consent.CompleteForm(velmora::ConsentError{3, "form failed"}, true));
    };
    completeGathering();
    ASSERT_TRUE(boot);
    EXPECT_TRUE(boot->pending().consentUpdateReturned);
    Advance(3.0);
    ASSERT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    EXPECT_FALSE(boot) << "the boot scene has closed";
    completeGathering();
    Advance(1.0);
    EXPECT_EQ(ads.initializations.size(), 1U);
    EXPECT_EQ(services.initializeCalls, 1);
    EXPECT_EQ(log.Count(velmora::LogLevel::Info, LOAD_MAIN_SCENE), 1U);
    EXPECT_EQ(arrivals, 1);
}

TEST_F(BootFlowTest, AnUpdateAfterThreeSecondsLeavesTheFormAllTheTimeItNeeds) {
    StoreAge(30);
    OpenBoot();
    Advance(3.0);
    ASSERT_TRUE(consent.CompleteUpdate(std::nullopt, true));
    EXPECT_EQ(consent.formRequests, 1) << "the form step follows the update";

    Advance(60.0);
    EXPECT_FALSE(log.Contains(TIMEOUT_WARNING));
    EXPECT_EQ(log.Count(velmora::LogLevel::Info, LOAD_MAIN_SCENE), 0U);
    EXPECT_TRUE(ads.initializations.empty());

    ASSERT_TRUE(consent.CompleteForm(std::nullopt, true));
    Advance(2.0);
    EXPECT_EQ(ads.initializations.size(), 1U);
    EXPECT_EQ(services.initializeCalls, 1);
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(log.Contains(TIMEOUT_WARNING));
}

TEST_F(BootFlowTest, ASilentUpdateIsWarnedAboutOnceAfterTenSecondsAndTheBootGoesOn) {
    StoreAge(30);
    OpenBoot();
    Advance(9.8);
    EXPECT_FALSE(log.Contains(TIMEOUT_WARNING));
    EXPECT_EQ(log.Count(velmora::LogLevel::Info, LOAD_MAIN_SCENE), 0U);
    Advance(0.4);
    EXPECT_EQ(log.Count(velmora::LogLevel::Warning, TIMEOUT_WARNING), 1U);
    Advance(30.0);
    EXPECT_EQ(log.Count(velmora::LogLevel::Warning, TIMEOUT_WARNING), 1U);
    EXPECT_EQ(log.Count(velmora::LogLevel::Info, LOAD_MAIN_SCENE), 1U);
    EXPECT_EQ(arrivals, 1);
}

TEST_F(BootFlowTest, TheAgeFormAllowsThreeToOneHundredTwentyAndStoresTheSubmittedAge) {
    OpenBoot();
    EXPECT_EQ(ageShown, 1);
    EXPECT_FALSE(boot->gameLoaderCanvas->gameObject().activeSelf())
        << "the loader is hidden while the form asks";
    EXPECT_FALSE(boot->gameLoaderCanvas->enabled());
    EXPECT_EQ(consent.updateRequests, 0);
    ASSERT_TRUE(form->submitButton);
    EXPECT_FALSE(form->submitButton->interactable()) << "an empty form cannot be submitted";
    EXPECT_TRUE(form->inputField->IsInteractable());

    const std::pair<const char*, bool> edits[] = {{"2", false},  {"121", false}, {"3", true},
                                                  {"120", true}, {"-", false},   {"", false},
                                                  {"30", true}};
    for (const auto& [text, enabled] : edits) {
        form->inputField->SetText(text);
        EXPECT_EQ(form->submitButton->interactable(), enabled) << "\"" << text << "\"";
    }

    form->submitButton->Press();
    EXPECT_EQ(store.GetInt(StaticVariables::USER_AGE, -1), 30);
    EXPECT_TRUE(log.Contains("Age Submit Button Clicked!"));
    EXPECT_FALSE(boot->ageContent->activeSelf());
    EXPECT_EQ(consent.updateRequests, 1) << "consent gathering starts at once";
}

TEST_F(BootFlowTest, TheAgeHintShowsWhileTheTypedTextIsNoAcceptedAge) {
    OpenBoot();
    ASSERT_TRUE(form->errorAlert);
    EXPECT_FALSE(form->errorAlert->gameObject().activeSelf()) << "an empty form shows no hint";
    const std::pair<const char*, bool> edits[] = {{"2", true},    {"3", false}, {"121", true},
                                                  {"120", false}, {"-", true},  {"", false},
                                                  {"0", true},    {"45", false}};
    for (const auto& [text, shown] : edits) {
        form->inputField->SetText(text);
        EXPECT_EQ(form->errorAlert->gameObject().activeSelf(), shown) << "\"" << text << "\"";
        EXPECT_EQ(form->submitButton->interactable(), !shown && std::string_view(text) != "")
            << "\"" << text << "\"";
    }
}

TEST(AgeControllerRules, OnlyAWholeNumberFromThreeToOneHundredTwentyIsAccepted) {
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"3", true},  {"120", true}, {"45", true},  {"2", false},           {"121", false},
        {"-", false}, {"", false},   {"-5", false}, {"99999999999", false}, {"030", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(AgeController::IsAcceptedAge(c.text), c.accepted) << "\"" << c.text << "\"";
    }
}

TEST_F(BootFlowTest, SubmittingTextThatIsNoNumberStoresNothing) {
    OpenBoot();
    form->inputField->SetText("-");
    form->SubmitButtonClicked();
    EXPECT_EQ(store.GetInt(StaticVariables::USER_AGE, -7), -7);
    EXPECT_EQ(consent.updateRequests, 0);
}

TEST_F(BootFlowTest, AStoredAgeNeverShowsTheFormAlsoWhenTheBootSceneIsReopened) {
    StoreAge(25);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("boot run " + std::to_string(run));
        OpenBoot();
        EXPECT_EQ(ageShown, 0);
        EXPECT_EQ(consent.updateRequests, run);
        ASSERT_TRUE(consent.CompleteUpdate(std::nullopt, true));
        ASSERT_TRUE(consent.CompleteForm(std::nullopt, true));
        Advance(2.0);
        EXPECT_EQ(arrivals, run);
        EXPECT_EQ(ageShown, 0);
    }
}

}  // namespace
