// The loading view through its real template: the held-back activation after the fade and the
// minimum wait, the bar's 64 % ceiling, the survivor rule, the removal, the caption translated
// once per view and the percentage text.
#include "core/GameLoader.h"

#include <gtest/gtest.h>

#include <algorithm>  // std::max
#include <string>

#include "core/LoadingView.h"
#include "platform/localization/LocalizationService.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/SceneManager.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace {

using velmora::GameObject;
using velmora::LocalizationService;
using velmora::LogCapture;
using velmora::Ref;
using velmora::SceneDefinition;
using velmora::SceneManager;

// Plays scene changes with the loading view on screen, ticking at 60 frames a second and reading
// caption, bar and fade as they move. SetUp registers the view's template and two target scenes,
// which Instantiate and LoadGameScene depend on. LoadGameScene shows 0% at once and does the rest
// over the following frames until the target is active. The view outlives that switch, so the
// caller finishes the bar with UpdateProgress and then removes the view with HideCanvas.
constexpr double FRAME_SECONDS = 1.0 / 60.0;

class GameLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterLoadingViewTemplate();
        // Each arriving scene does what the game's do: bar to its end once it is there.
        for (int index : {1, 2}) {
            SceneManager::Register(SceneDefinition{index, "arrival" + std::to_string(index),
                                                   [] { GameObject::Create("Arrival"); }});
        }
    }

    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            runtime.Tick(FRAME_SECONDS);
        }
    }
    static int ActiveIndex() { return SceneManager::GetActiveScene().buildIndex(); }
    // The number inside "CAPTION (N%)".
    static int ShownPercent(const std::string& text) {
        // Looks for the last bracket, so one inside the caption itself would do no harm, and stoi
        // stops at the percent sign. "LOADING (64%)" gives 64; a text without a bracket gives -1.
        const auto open = text.rfind('(');
        return open == std::string::npos ? -1 : std::stoi(text.substr(open + 1));
    }
    // Frames until scene `index` is active, at most `limit`.
    int FramesUntilActive(int index, int limit = 300) {
        // Counts from 1, so any success is above 0, and -1 means that the limit ran out. The
        // default of 300 frames is 5 s.
        for (int frames = 1; frames <= limit; ++frames) {
            Frame();
            if (ActiveIndex() == index) {
                return frames;
            }
        }
        return -1;
    }

    // The store and its scope are declared before the runtime and therefore outlive it and the
    // objects it holds.
    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore scope{store};
    velmora::Runtime runtime;
};

TEST_F(GameLoaderTest, ActivatesAfterFadeAndMinimumWaitWithTheBarHeldAt64Percent) {
    GameLoader* loader = GameLoader::Instantiate();
    ASSERT_NE(loader, nullptr);
    ASSERT_EQ(GameLoader::Instance(), loader);
    velmora::ui::Text* text = loader->loadingProgress.get();
    velmora::ui::Slider* bar = loader->loadingSlider.get();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(bar, nullptr);

    LogCapture log;
    loader->LoadGameScene(1);
    EXPECT_TRUE(log.Contains("GameLoader | LoadGameScene | Start loading scene 1"));
    // The caption at 0% and the transparent canvas are set inside the call itself, before any
    // tick.
    EXPECT_EQ(text->text(), "LOADING (0%)");
    ASSERT_NE(loader->canvasGroup, nullptr);
    EXPECT_FLOAT_EQ(loader->canvasGroup->alpha(), 0.0F);

    int frames = 0;
    int highest = 0;
    int lastShown = -1;
    float highestBar = 0.0F;
    // Gives up after 300 frames, so a load that does not finish fails at the ASSERT below and does
    // not hang the run.
    while (ActiveIndex() != 1 && frames < 300) {
        Frame();
        ++frames;
        // Samples only while the old scene is active, so the values describe the bar as it stood
        // before the switch.
        if (ActiveIndex() != 1) {
            lastShown = ShownPercent(text->text());
            highest = std::max(highest, lastShown);
            highestBar = std::max(highestBar, bar->value());
        }
    }
    ASSERT_EQ(ActiveIndex(), 1);
    const double seconds = frames * FRAME_SECONDS;
    // At 60 frames a second the bounds are 72 and 87 frames. The upper one leaves room for the
    // frames spent on passing from one step to the next.
    EXPECT_GE(seconds, 1.2) << "fade 0.6 s plus minimum wait 0.6 s";
    EXPECT_LE(seconds, 1.45);
    EXPECT_FLOAT_EQ(loader->canvasGroup->alpha(), 1.0F);
    // 0.9 / 1.4 is about 0.643, and the caption drops the fraction of the percentage, which leaves
    // 64.
    EXPECT_EQ(highest, 64);
    EXPECT_EQ(lastShown, 64) << "the bar reaches 0.9 / 1.4 before the switch";
    EXPECT_NEAR(highestBar, 0.9F / 1.4F, 1e-4F);

    // The view survived the switch; the arriving scene finishes the bar and removes the view.
    ASSERT_EQ(GameLoader::Instance(), loader);
    const Ref<GameObject> view(loader->gameObject());
    loader->UpdateProgress(1.0F);
    EXPECT_EQ(text->text(), "LOADING (100%)");
    loader->HideCanvas();
    // HideCanvas clears Instance at once, while the object itself goes with the next tick.
    EXPECT_EQ(GameLoader::Instance(), nullptr);
    Frame();
    EXPECT_FALSE(view);
}

TEST_F(GameLoaderTest, ASecondViewGivesWayAndBothSurviveSceneChanges) {
    GameLoader* first = GameLoader::Instantiate();
    GameLoader* second = GameLoader::Instantiate();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The references read empty once their objects are destroyed, whereas the raw pointer to the
    // second view would dangle after the ticks below.
    const Ref<GameObject> firstView(first->gameObject());
    const Ref<GameObject> secondView(second->gameObject());
    EXPECT_EQ(GameLoader::Instance(), first);

    SceneManager::LoadScene(2);
    Frame(2);
    ASSERT_EQ(ActiveIndex(), 2);
    EXPECT_TRUE(firstView);
    EXPECT_FALSE(secondView);
    EXPECT_EQ(GameLoader::Instance(), first);

    // Once the live view is removed, the next one takes its place.
    first->HideCanvas();
    Frame();
    GameLoader* third = GameLoader::Instantiate();
    EXPECT_EQ(GameLoader::Instance(), third);
    SceneManager::LoadScene(1);
    Frame(2);
    EXPECT_EQ(GameLoader::Instance(), third);
}

// Switches the shared service back to English however the test ends.
class GermanForAWhile {
public:
    GermanForAWhile() { LocalizationService::Instance().Initialize(VELMORA_TEST_LOCALISATION_DIR); }
    ~GermanForAWhile() { LocalizationService::Instance().SetCurrentLanguage("English"); }
    GermanForAWhile(const GermanForAWhile&) = delete;
    GermanForAWhile& operator=(const GermanForAWhile&) = delete;
    static bool Switch() { return LocalizationService::Instance().SetCurrentLanguage("German"); }
};

TEST_F(GameLoaderTest, TranslatesTheCaptionOncePerView) {
    const GermanForAWhile language;
    GameLoader* loader = GameLoader::Instantiate();
    ASSERT_NE(loader, nullptr);
    loader->LoadGameScene(1);
    ASSERT_GT(FramesUntilActive(1), 0);

    // Switched after the first load has filled loadingText. The second load of the same view
    // reuses that text and stays English; only a new view, whose caption is not translated yet,
    // picks up the German one.
    ASSERT_TRUE(GermanForAWhile::Switch());
    loader->LoadGameScene(2);
    EXPECT_EQ(loader->loadingProgress->text(), "LOADING (0%)");
    ASSERT_GT(FramesUntilActive(2), 0);
    EXPECT_EQ(loader->loadingText, "LOADING");

    loader->HideCanvas();
    Frame();
    GameLoader* next = GameLoader::Instantiate();
    ASSERT_NE(next, nullptr);
    next->LoadGameScene(1);
    EXPECT_EQ(next->loadingProgress->text(), "WIRD GELADEN (0%)");
}

TEST_F(GameLoaderTest, ShowsTheWholePercentAndMovesOnlyTheBarWithoutText) {
    GameLoader* loader = GameLoader::Instantiate();
    ASSERT_NE(loader, nullptr);
    loader->loadingText = "LOADING";
    struct Case {
        float percent;
        const char* shown;
    };
    const Case cases[] = {
        {0.0F, "LOADING (0%)"},    {0.9F / 1.4F, "LOADING (64%)"}, {0.7F, "LOADING (70%)"},
        {0.999F, "LOADING (99%)"}, {1.0F, "LOADING (100%)"},
    };
    for (const Case& c : cases) {
        loader->UpdateProgress(c.percent);
        EXPECT_EQ(loader->loadingProgress->text(), c.shown) << c.percent;
        EXPECT_FLOAT_EQ(loader->loadingSlider->value(), c.percent);
    }

    const Ref<velmora::ui::Text> text = loader->loadingProgress;
    loader->loadingProgress = nullptr;
    loader->UpdateProgress(0.25F);
    EXPECT_FLOAT_EQ(loader->loadingSlider->value(), 0.25F);
    EXPECT_EQ(text->text(), "LOADING (100%)");
}

}  // namespace
