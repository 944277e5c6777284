// The local consent service as the boot meets it: the first run's form and its answer delivered
// once on the worker thread, the remembered choice on a later run, the privacy options form, a
// damaged choice file, the fault modes of the information update, and shutting down with
// callbacks pending. Time is the frame loop's: after each frame the test waits for the worker
// to deliver what is due, so every "not yet" and "now" is exact.
#include <gtest/gtest.h>

#include <unistd.h>  // getpid

#include <algorithm>  // std::find
#include <atomic>
#include <cctype>  // std::isalnum
#include <cmath>   // std::lround
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>  // std::exchange
#include <vector>

#include "../ui/UiTestFixture.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/services/LocalConsentSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/ViewDescription.h"
#include "platform/ui/ViewLibrary.h"

namespace velmora {
namespace {

constexpr double FRAME = 1.0 / 60.0;

// Every callback of one kind: its error and the thread it ran on.
struct Calls {
    struct Call {
        std::optional<ConsentError> error;
        std::thread::id thread;
    };

    // The callback runs on the worker while the test reads the list, hence the lock. It captures
    // `this`, so the Calls object must outlive the service that holds the callback.
    ConsentCallback Record() {
        return [this](const std::optional<ConsentError>& error) {
            std::lock_guard lock(mutex);
            calls.push_back({error, std::this_thread::get_id()});
        };
    }
    std::size_t size() const {
        std::lock_guard lock(mutex);
        return calls.size();
    }
    // Returns a copy, so the caller holds nothing inside the vector once the lock is released. An
    // index past the end throws.
    Call at(std::size_t index) const {
        std::lock_guard lock(mutex);
        return calls.at(index);
    }

    // Mutable so that the const readers can lock it too.
    mutable std::mutex mutex;
    std::vector<Call> calls;
};

class LocalConsentSdkTest : public ui::test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The process id keeps test processes running side by side apart, and the counter
        // separates the tests within one. The folder is still removed first, because an earlier
        // process may have had the same id.
        static std::atomic<int> counter{0};
        folder =
            std::filesystem::temp_directory_path() /
            ("velmora-consent-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder);
        settings.folder = folder;
        settings.updateDelaySeconds = 0.4;
    }
    void TearDown() override {
        // The service goes first: its worker must have stopped before the folder is deleted and
        // the screen is taken down.
        sdk.reset();
        std::filesystem::remove_all(folder);
        UiTest::TearDown();
    }

    LocalConsentSdk& Make() {
        sdk = std::make_unique<LocalConsentSdk>(settings);
        return *sdk;
    }
    // Runs frames for `seconds` of the frame clock; after each the worker has delivered what is
    // due.
    void Advance(double seconds) {
        for (long frame = 0; frame < std::lround(seconds / FRAME); ++frame) {
            Frame();
            sdk->WaitUntilIdle();
        }
    }
    // The boot's sequence: the update, then the form step asked for from the update's callback.
    void Gather() {
        sdk->RequestConsentInfoUpdate({}, [this](const std::optional<ConsentError>& error) {
            updates.Record()(error);
            sdk->LoadAndShowConsentFormIfRequired(forms.Record());
        });
    }
    static std::optional<ui::WidgetInfo> Widget(const std::string& selector) {
        return ui::UiQuery::Find(selector);
    }
    bool FormShown() const { return Widget("AcceptAllButton").has_value(); }
    void TapWidget(const std::string& selector) {
        const auto widget = Widget(selector);
        ASSERT_TRUE(widget) << selector << " is not on the screen";
        Tap(ui::UiQuery::ScreenCenter(*widget));
        // What the tap asked for is delivered at the next frame boundary.
        Frame();
        sdk->WaitUntilIdle();
    }
    bool SwitchOn(const std::string& name) const {
        const auto widget = Widget(name);
        return widget && widget->object && widget->object->GetComponent<ui::Toggle>()->isOn();
    }
    // Answers a first run's form and closes the service, leaving the choice in the folder.
    void AnswerFirstRun(const std::string& button, bool toggleAnalytics) {
        Make();
        Gather();
        Advance(0.5);
        if (toggleAnalytics) {
            TapWidget("AnalyticsSwitch");
        }
        TapWidget(button);
        ASSERT_EQ(forms.size(), 1U);
        sdk.reset();
        Frame();
        updates.calls.clear();
        forms.calls.clear();
    }

    std::filesystem::path folder;
    LocalConsentSettings settings;
    std::unique_ptr<LocalConsentSdk> sdk;
    Calls updates;
    Calls forms;
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(LocalConsentSdkTest, FirstRunShowsTheFormAndItsAnswerCallsBackOnceOffTheMainThread) {
    // The game's screen under the form: one button over all of it.
    ui::Canvas& game = ui::UiFactory::CreateCanvas("Game");
    ui::Button& under = ui::UiFactory::CreateButton("UnderButton", game.transform(), "Under");
    under.GetComponent<ui::RectTransform>()->Stretch();
    int underClicks = 0;
    under.onClick.Add([&underClicks] { ++underClicks; });
    Make();
    // With no stored choice the service knows nothing yet: the status is unknown until an update
    // succeeds, and there are no privacy options to reopen.
    EXPECT_EQ(sdk->Status(), ConsentStatus::Unknown);
    EXPECT_FALSE(sdk->IsPrivacyOptionsRequired());
    Gather();

    // 0.3 s lies short of the 0.4 s delay; the next 0.2 s carries the test past it.
    Advance(0.3);
    EXPECT_EQ(updates.size(), 0U) << "the update called back before its network delay";
    Advance(0.2);
    ASSERT_EQ(updates.size(), 1U);
    EXPECT_FALSE(updates.at(0).error);
    EXPECT_NE(updates.at(0).thread, mainThread);
    EXPECT_EQ(sdk->Status(), ConsentStatus::Required);

    ASSERT_TRUE(FormShown()) << "no form after the update";
    const std::vector<std::string> texts = ui::UiQuery::VisibleTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "YOUR PRIVACY"), texts.end());
    EXPECT_FALSE(SwitchOn("PersonalisedAdsSwitch")) << "a switch starts on before the player chose";
    EXPECT_FALSE(SwitchOn("AnalyticsSwitch"));
    // The form waits for the player as long as it takes, and nothing under it takes a tap.
    Advance(60.0);
    // A minute is 3600 frames, so an answer made up by a timeout would show here.
    EXPECT_EQ(forms.size(), 0U);
    Tap({640.0F, 360.0F});
    EXPECT_EQ(underClicks, 0) << "the game's screen took a tap through the form";

    TapWidget("AcceptAllButton");
    ASSERT_EQ(forms.size(), 1U);
    EXPECT_FALSE(forms.at(0).error);
    EXPECT_NE(forms.at(0).thread, mainThread);
    EXPECT_EQ(sdk->choice(), (ConsentChoice{true, true}));
    EXPECT_TRUE(sdk->IsPrivacyOptionsRequired());
    EXPECT_EQ(sdk->Status(), ConsentStatus::Obtained);
    // The choice is already on disk when the callback has been delivered; it is not left for the
    // shutdown to write.
    EXPECT_TRUE(std::filesystem::exists(sdk->filePath()));

    Advance(1.0);
    EXPECT_FALSE(FormShown()) << "the form stays after its answer";
    EXPECT_EQ(forms.size(), 1U) << "the answer called back twice";
    EXPECT_EQ(updates.size(), 1U);
}

TEST_F(LocalConsentSdkTest, TwoRequestsWhileTheFormIsOpenAreAnsweredTogetherByOneForm) {
    Make();
    Gather();
    // Two full sequences give two updates and two waiting form requests.
    Gather();
    Advance(0.5);
    ASSERT_EQ(updates.size(), 2U);
    std::size_t formsShown = 0;
    for (const ui::WidgetInfo& widget : ui::UiQuery::VisibleWidgets()) {
        // Counts the accept buttons by the end of their path, because a search by name gives one
        // result and could not reveal a second form.
        formsShown += widget.path.ends_with("/AcceptAllButton") ? 1 : 0;
    }
    EXPECT_EQ(formsShown, 1U) << "each request opened its own form";
    TapWidget("SaveChoicesButton");
    ASSERT_EQ(forms.size(), 2U);
    // Saving with both switches off is an answer in its own right: a stored choice of two
    // refusals, not a missing one.
    EXPECT_EQ(sdk->choice(), (ConsentChoice{false, false}))
        << "Save choices stored switches the player left off";
}

TEST_F(LocalConsentSdkTest, ALaterRunCallsBackAtOnceWithTheStoredChoiceAndNoForm) {
    AnswerFirstRun("SaveChoicesButton", true);

    Make();
    EXPECT_TRUE(sdk->IsPrivacyOptionsRequired());
    EXPECT_EQ(sdk->choice(), (ConsentChoice{false, true}));
    // The stored answer needs no form and no network: it is delivered at the next frame
    // boundary, never during the frame that asked.
    sdk->LoadAndShowConsentFormIfRequired(forms.Record());
    sdk->WaitUntilIdle();
    EXPECT_EQ(forms.size(), 0U);
    Frame();
    ASSERT_EQ(forms.size(), 1U);
    EXPECT_FALSE(forms.at(0).error);
    EXPECT_NE(forms.at(0).thread, mainThread);
    Advance(0.5);
    EXPECT_FALSE(FormShown());

    Gather();
    Advance(0.5);
    EXPECT_EQ(updates.size(), 1U);
    EXPECT_EQ(sdk->Status(), ConsentStatus::Obtained);
    EXPECT_EQ(forms.size(), 2U);
    EXPECT_FALSE(FormShown());
}

TEST_F(LocalConsentSdkTest, PrivacyOptionsReopenTheFormWithTheStoredChoiceAndStoreTheChange) {
    AnswerFirstRun("SaveChoicesButton", true);

    Make();
    sdk->ShowPrivacyOptionsForm(forms.Record());
    Frame();
    ASSERT_TRUE(FormShown());
    const std::vector<std::string> texts = ui::UiQuery::VisibleTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "PRIVACY OPTIONS"), texts.end());
    EXPECT_FALSE(SwitchOn("PersonalisedAdsSwitch"));
    EXPECT_TRUE(SwitchOn("AnalyticsSwitch"));

    // Both switches are flipped, turning the stored {false, true} into {true, false}, so keeping
    // either old value would fail the last check.
    TapWidget("PersonalisedAdsSwitch");
    TapWidget("AnalyticsSwitch");
    EXPECT_EQ(forms.size(), 0U) << "a switch closed the form";
    TapWidget("SaveChoicesButton");
    ASSERT_EQ(forms.size(), 1U);
    EXPECT_FALSE(forms.at(0).error);
    sdk.reset();

    // A new service reads the choice back from the folder, which proves that it was stored and not
    // just held in memory.
    Make();
    EXPECT_EQ(sdk->choice(), (ConsentChoice{true, false}));
}

TEST_F(LocalConsentSdkTest, ADamagedChoiceFileIsLoggedAndTheFormAsksAgain) {
    // Three kinds of damage: text of another form, a file that lacks the analytics line, and a
    // value of 2 where 0 or 1 belongs. None may be read as a partial choice.
    for (const std::string content :
         {"garbage\n", "# Velmora consent choice\nversion=1\npersonalisedAds=1\n",
          "# Velmora consent choice\nversion=1\npersonalisedAds=2\nanalytics=0\n"}) {
        SCOPED_TRACE(content);
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Make reads it.
        std::ofstream(folder / LocalConsentSdk::FILE_NAME) << content;
        LogCapture log;
        Make();
        EXPECT_FALSE(sdk->IsPrivacyOptionsRequired());
        EXPECT_EQ(log.Count(LogLevel::Warning, "LocalConsentSdk | Load |"), 1U);
        sdk->LoadAndShowConsentFormIfRequired(forms.Record());
        Frame();
        EXPECT_TRUE(FormShown());
        TapWidget("AcceptAllButton");
        EXPECT_EQ(forms.size(), 1U);
        forms.calls.clear();
        sdk.reset();
        Make();
        EXPECT_EQ(sdk->choice(), (ConsentChoice{true, true}))
            << "the answer did not replace the damaged file";
        sdk.reset();
        Frame();
    }
}

TEST(ConsentFaultTest, ParsesTheCommandLineValues) {
    using Mode = ConsentFault::Mode;
    struct Case {
        std::string text;
        std::optional<ConsentFault> expected;
    };
    // The accepted texts are case-sensitive, and a number must be followed by nothing. `late:0` is
    // valid, while `late:1e9` is refused although it is a well-formed number.
    const Case cases[] = {
        {"", ConsentFault{}},
        {"none", ConsentFault{}},
        {"never", ConsentFault{Mode::NeverCallBack, 0.0}},
        {"error", ConsentFault{Mode::CallBackWithError, 0.0}},
        {"late:12", ConsentFault{Mode::CallBackLate, 12.0}},
        {"late:2.5", ConsentFault{Mode::CallBackLate, 2.5}},
        {"late:0", ConsentFault{Mode::CallBackLate, 0.0}},
        {"late:", std::nullopt},
        {"late:soon", std::nullopt},
        {"late:12s", std::nullopt},
        {"late:-1", std::nullopt},
        {"late:nan", std::nullopt},
        {"late:1e9", std::nullopt},
        {"Never", std::nullopt},
        {"sometimes", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto parsed = ConsentFault::Parse(c.text, error);
        EXPECT_EQ(parsed, c.expected);
        // An error text goes with a refusal and only with one: it must be empty exactly when a
        // fault was parsed.
        EXPECT_EQ(error.empty(), c.expected.has_value()) << error;
        if (parsed) {
            std::string again;
            EXPECT_EQ(ConsentFault::Parse(parsed->Describe(), again), parsed)
                << "Describe does not read back";
        }
    }
}

// Each fault as the command line gives it: when the update calls back, and with what.
struct FaultCase {
    const char* text;
    // Seconds after which the update has not called back yet, and by which it has (< 0: never).
    double notBy;
    double by;
    bool error;
};

class ConsentFaultModeTest : public LocalConsentSdkTest,
                             public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ConsentFaultModeTest, AppliesToTheInformationUpdate) {
    const FaultCase c = GetParam();
    std::string parseError;
    // Must be set before Make, which builds the service from the settings. value() throws on a
    // text that doesn't parse, so a mistyped case fails and does not run without its fault.
    settings.fault = ConsentFault::Parse(c.text, parseError).value();
    Make();
    Gather();

    Advance(c.notBy);
    EXPECT_EQ(updates.size(), 0U) << "called back by " << c.notBy << " s";
    // For the never case the test ends here after a silent minute. Without a callback Gather
    // doesn't reach the form step, so no form may be open.
    if (c.by < 0.0) {
        EXPECT_EQ(sdk->Status(), ConsentStatus::Unknown);
        EXPECT_FALSE(FormShown());
        return;
    }
    Advance(c.by - c.notBy);
    ASSERT_EQ(updates.size(), 1U) << "no callback by " << c.by << " s";
    EXPECT_NE(updates.at(0).thread, mainThread);
    if (c.error) {
        ASSERT_TRUE(updates.at(0).error);
        EXPECT_EQ(updates.at(0).error->code, LocalConsentSdk::ERROR_UPDATE_FAILED);
        // A failed update leaves the status as it was before the request.
        EXPECT_EQ(sdk->Status(), ConsentStatus::Unknown);
    } else {
        EXPECT_FALSE(updates.at(0).error);
        EXPECT_EQ(sdk->Status(), ConsentStatus::Required);
    }
    // Whatever the update said, the form step still asks the player.
    Advance(FRAME);
    EXPECT_TRUE(FormShown());
    Advance(1.0);
    EXPECT_EQ(updates.size(), 1U) << "the update called back twice";
}

// The first two cases bracket the 0.4 s delay. The window of 11.9 to 12.1 s shows that a late
// fault takes the place of that delay: added to it, the callback would come at 12.4 s.
INSTANTIATE_TEST_SUITE_P(Faults, ConsentFaultModeTest,
                         ::testing::Values(FaultCase{"none", 0.35, 0.45, false},
                                           FaultCase{"error", 0.35, 0.45, true},
                                           FaultCase{"late:12", 11.9, 12.1, false},
                                           FaultCase{"late:2.5", 2.4, 2.6, false},
                                           FaultCase{"never", 60.0, -1.0, false}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "late:2.5" becomes "late_2_5". The cast is needed because isalnum
                             // is undefined for negative char values.
                             std::string name = info.param.text;
                             for (char& ch : name) {
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// The form's description without one of its buttons: the form cannot be answered, so it is not
// shown and the step ends at once with an error, instead of leaving the boot waiting on it.
TEST_F(LocalConsentSdkTest, AFormWhoseDescriptionLacksAButtonEndsTheStepWithoutAnAnswer) {
    constexpr const char* DESCRIPTION = "UI/Views/platform/ConsentForm";
    const auto original = ui::ViewLibrary::Load("platform/ConsentForm");
    ASSERT_TRUE(original);
    // Every later test of the run builds the form from the real description again.
    struct Restore {
        std::shared_ptr<const ui::ViewDescription> description;
        ~Restore() { Resources::Register<ui::ViewDescription>(DESCRIPTION, description); }
    } restore{original};
    ui::ViewDescription broken = *original;
    for (ui::ViewNode& node : broken.root.children) {
        std::erase_if(node.children,
                      [](const ui::ViewNode& child) { return child.name == "AcceptAllButton"; });
    }
    Resources::Register<ui::ViewDescription>(
        DESCRIPTION, std::make_shared<const ui::ViewDescription>(std::move(broken)));
    LogCapture log;
    Make();
    Gather();
    Advance(0.5);

    ASSERT_EQ(forms.size(), 1U);
    ASSERT_TRUE(forms.at(0).error.has_value());
    EXPECT_EQ(forms.at(0).error->code, LocalConsentSdk::ERROR_FORM_CLOSED);
    EXPECT_FALSE(Widget("SaveChoicesButton")) << "a form that cannot be answered stays shown";
    EXPECT_FALSE(sdk->choice().has_value());
    EXPECT_EQ(log.Count(LogLevel::Error, "AcceptAllButton"), 1U);
}

TEST_F(LocalConsentSdkTest, ShuttingDownWithCallbacksPendingDropsThemCleanly) {
    // An update in its delay, one held by the never fault, and a form open with a waiter: each
    // dropped, never called, and their captures released.
    for (const char* fault : {"none", "never", "form"}) {
        SCOPED_TRACE(fault);
        std::string parseError;
        // "form" is not a fault but this test's own third case, so it runs with none.
        settings.fault =
            ConsentFault::Parse(std::string(fault) == "form" ? "none" : fault, parseError).value();
        Make();
        auto token = std::make_shared<int>(0);
        // Shows when the last copy of the callback is destroyed. The test gives up its own
        // reference below, so that only the callback's capture keeps the token alive.
        std::weak_ptr<int> watch = token;
        std::atomic<int> called{0};
        ConsentCallback callback = [token, &called](const std::optional<ConsentError>&) {
            ++called;
        };
        token.reset();
        if (std::string(fault) == "form") {
            // Exchanging leaves `callback` certainly empty; a moved-from callable might still hold
            // the token and make the later check fail for the wrong reason.
            sdk->LoadAndShowConsentFormIfRequired(std::exchange(callback, nullptr));
            Frame();
            ASSERT_TRUE(FormShown());
        } else {
            sdk->RequestConsentInfoUpdate({}, std::exchange(callback, nullptr));
            Advance(0.1);
        }
        // Without this the check after the shutdown would prove nothing, because a callback
        // dropped too early would look the same.
        ASSERT_FALSE(watch.expired());
        sdk.reset();
        EXPECT_EQ(called.load(), 0);
        EXPECT_TRUE(watch.expired()) << "a pending callback outlived the service";
        Frame();
        Frame();
        EXPECT_FALSE(FormShown()) << "the form outlived its service";
    }
}

TEST_F(LocalConsentSdkTest, ShuttingDownWhileTheWorkerDeliversAndCallbacksCallBackIn) {
    // Each callback asks for another update at once from the worker thread, so every frame
    // delivers one and leaves the next pending when the service is destroyed.
    settings.updateDelaySeconds = 0.0;
    for (int round = 0; round < 20; ++round) {
        Make();
        std::atomic<int> delivered{0};
        std::function<void(const std::optional<ConsentError>&)> again;
        LocalConsentSdk* service = sdk.get();
        again = [&](const std::optional<ConsentError>&) {
            ++delivered;
            service->RequestConsentInfoUpdate({}, again);
            service->LoadAndShowConsentFormIfRequired([](const std::optional<ConsentError>&) {});
        };
        service->RequestConsentInfoUpdate({}, again);
        while (delivered.load() < 3) {
            Frame();
        }
        sdk.reset();
        const int after = delivered.load();
        std::this_thread::yield();
        EXPECT_EQ(delivered.load(), after) << "a callback ran after the service was gone";
        Frame();
    }
}

}  // namespace
}  // namespace velmora
