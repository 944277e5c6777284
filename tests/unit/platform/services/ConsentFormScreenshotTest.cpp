// The consent form as a player sees it, drawn by the headless host at 1280x720 in English,
// German and Arabic: every text fits its box in the language, the switch that is on shows the
// accent fill and the one that is off does not, and the buttons carry drawn labels.
// VELMORA_SCREENSHOT_DIR keeps the pictures there for a person to look at.
#include <gtest/gtest.h>

#include <unistd.h>  // getpid

#include <filesystem>
#include <string>

#include "platform/host/HeadlessHost.h"
#include "platform/localization/LocalizationService.h"
#include "platform/render/Image.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/services/LocalConsentSdk.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiQuery.h"
#include "platform/ui/UiTheme.h"
#include "unit/platform/ui/ScreenshotProbe.h"

namespace velmora {
namespace {

using ui::test::CountInside;
using ui::test::Near;

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

// The parameter is the language name. It selects the texts and also ends up in the test name and
// the picture's file name.
class ConsentFormScreenshotTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(LocalizationService::Instance().Initialize(VELMORA_TEST_LOCALISATION_DIR));
        ASSERT_TRUE(LocalizationService::Instance().SetCurrentLanguage(GetParam()));
        // The process id keeps test processes that run side by side out of each other's folder.
        folder = std::filesystem::temp_directory_path() /
                 ("velmora-consent-shot-" + std::to_string(::getpid()));
        // Process ids are reused, so a folder left by an earlier run is cleared before the form
        // stores anything.
        std::filesystem::remove_all(folder);
    }
    void TearDown() override {
        // The localization service is shared by the whole process, so the language is put back for
        // the tests that follow.
        LocalizationService::Instance().SetCurrentLanguage("English");
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

TEST_P(ConsentFormScreenshotTest, TheFormFitsItsTextsAndShowsTheSwitchStates) {
    Runtime runtime;
    HeadlessHost host(runtime, WIDTH, HEIGHT);
    LocalConsentSettings settings;
    settings.folder = folder;
    LocalConsentSdk consent(settings);
    consent.LoadAndShowConsentFormIfRequired([](const std::optional<ConsentError>&) {});
    ASSERT_TRUE(host.StepFrame());
    ASSERT_TRUE(host.StepFrame());
    const auto analytics = ui::UiQuery::Find("AnalyticsSwitch");
    const auto ads = ui::UiQuery::Find("PersonalisedAdsSwitch");
    const auto accept = ui::UiQuery::Find("AcceptAllButton");
    const auto save = ui::UiQuery::Find("SaveChoicesButton");
    // Stops here if a control is missing, because the lines below dereference all four results.
    ASSERT_TRUE(analytics && ads && accept && save) << "the form is not on the screen";
    // The player has switched analytics on; the fill fades in over a tenth of a second.
    analytics->object->GetComponent<ui::Toggle>()->SetIsOn(true);
    // The fill is judged by its colour further down, so the fade has to be over before the picture
    // is taken.
    for (int frame = 0; frame < 20; ++frame) {
        ASSERT_TRUE(host.StepFrame());
    }

    for (ui::Text* text : GameObject::FindObjectsOfType<ui::Text>()) {
        // FindObjectsOfType covers the whole runtime, so the path prefix keeps the check to the
        // texts of the form.
        if (ui::UiQuery::PathOf(text->gameObject())
                .starts_with(LocalConsentSdk::FORM_OBJECT_NAME)) {
            SCOPED_TRACE(ui::UiQuery::PathOf(text->gameObject()));
            const ui::Rect box = text->rectTransform().rect();
            // One unit of slack absorbs rounding in the text layout.
            EXPECT_LE(text->preferredHeight(), box.height + 1.0F)
                << "the text runs out of its box: " << text->text();
            // An empty text would fit any box, so the height check alone would not notice a
            // missing translation.
            EXPECT_FALSE(text->text().empty());
        }
    }

    const ui::test::Screenshot shot =
        ui::test::CaptureNextFrame(host, std::string("consent-form-") + GetParam() + ".png");
    // The layout checks above need no picture and have already run, so only the pixel checks are
    // skipped when none can be taken.
    if (!shot.skipReason.empty()) {
        GTEST_SKIP() << shot.skipReason;
    }
    ASSERT_TRUE(shot.image.has_value());
    const velmora::Image& image = *shot.image;

    const Color accent = ui::UiTheme::palette().accent;
    const auto isAccent = [&](auto pixel) { return Near(pixel, accent, 24); };
    // The area of the first switch sets the limit for both. With a switch of 60 by 30, or 1800
    // pixels, the one that is on needs more than 600 accent pixels and the one that is off must
    // have fewer than 90, which leaves room for edges and the knob.
    const int switchPixels =
        static_cast<int>(analytics->screenRect.width * analytics->screenRect.height);
    EXPECT_GT(CountInside(image, analytics->screenRect, isAccent), switchPixels / 3)
        << "the switch that is on shows no fill";
    EXPECT_LT(CountInside(image, ads->screenRect, isAccent), switchPixels / 20)
        << "the switch that is off shows a fill";
    // The sums run over three colour channels, so light means an average above 200 and dark an
    // average below 50. The accent button is searched for a dark label and the other button for a
    // light one.
    const auto isLight = [](auto pixel) { return pixel[0] + pixel[1] + pixel[2] > 600; };
    const auto isDark = [](auto pixel) { return pixel[0] + pixel[1] + pixel[2] < 150; };
    EXPECT_GT(CountInside(image, accept->screenRect, isDark), 50)
        << "the accent button has no label drawn";
    EXPECT_GT(CountInside(image, save->screenRect, isLight), 50)
        << "the other button has no label drawn";
}

INSTANTIATE_TEST_SUITE_P(Languages, ConsentFormScreenshotTest,
                         ::testing::Values("English", "German", "Arabic"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace velmora
