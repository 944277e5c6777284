// The garage themes against a test-driven ad gateway in a headless runtime: a fresh install shows
// theme 0 with its check and locks on the rest; a locked theme is previewed but not remembered;
// an ad completed while it is previewed unlocks and chooses it, and the choice survives a restart;
// a skipped ad, an ad another screen asked for or a second completion unlocks nothing; theme 0 is
// available whatever the store says; no ad within the wait removes the busy view and shows none.
#include "garage/GarageCustomizations.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace {

using velmora::GameObject;
using velmora::Runtime;

constexpr int THEME_COUNT = 4;
constexpr double FRAME_SECONDS = 1.0 / 60.0;
constexpr const char* BUSY_VIEW = "Test/ThemeBusyView";

std::string ThemePath(int theme) {
    return "Test/Themes/" + std::to_string(theme);
}

// The rewarded ads as the scene hands them in: readiness, requests and the two outcomes.
struct FakeAds {
    bool ready = false;
    int loads = 0;
    int shows = 0;
    velmora::Event<> completed;
    velmora::Event<> skipped;

    GarageCustomizations::RewardedAds Gateway() {
        GarageCustomizations::RewardedAds ads;
        ads.isReady = [this] { return ready; };
        ads.load = [this] { ++loads; };
        ads.show = [this] {
            ++shows;
            ready = false;
        };
        ads.completed = &completed;
        ads.skipped = &skipped;
        return ads;
    }
};

class GarageCustomizationsTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTemplates(); }

    // Templates belong to a run: each new one gets them again.
    void RegisterTemplates() {
        for (int theme = 0; theme < THEME_COUNT; ++theme) {
            velmora::Templates::Register(
                ThemePath(theme), [theme](velmora::Transform* parent) -> GameObject& {
                    return GameObject::Create("Scenery " + std::to_string(theme), parent);
                });
        }
        velmora::Templates::Register(BUSY_VIEW, [](velmora::Transform* parent) -> GameObject& {
            return GameObject::Create("Busy View", parent);
        });
    }

    // The component as the scene sets it up, started by one frame.
    GarageCustomizations& Start() {
        GameObject& root = GameObject::Create("Garage Customizations");
        auto& themes = root.AddComponent<GarageCustomizations>();
        themes.ads = ads.Gateway();
        themes.customizationsParent = root.transform();
        themes.busyViewTemplate = BUSY_VIEW;
        themes.checkIcon = check;
        themes.lockIcon = lock;
        for (int theme = 0; theme < THEME_COUNT; ++theme) {
            themes.GarageSceneCustomizations.push_back(ThemePath(theme));
            GameObject& marker = GameObject::Create("Marker " + std::to_string(theme));
            GameObject::Create("Icon", &marker.transform()).AddComponent<velmora::ui::Image>();
            themes.CheckMarks.emplace_back(marker);
        }
        themes.UnlockButton = GameObject::Create("Unlock Button");
        Tick();
        return themes;
    }

    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            runtime->Tick(FRAME_SECONDS);
        }
    }
    // A new run of the game on the same store.
    void Restart() {
        runtime.reset();
        runtime = std::make_unique<Runtime>();
        RegisterTemplates();
    }

    // Previews `theme`, asks for its ad and lets the wait find the ready ad.
    void WatchAdFor(GarageCustomizations& themes, int theme) {
        themes.SetCustomization(theme);
        ads.ready = true;
        themes.UnlockTheme();
        Tick(static_cast<int>(GarageCustomizations::AD_WAIT_PAUSE_SECONDS * 60.0) + 2);
        ASSERT_TRUE(themes.rewardRequested);
    }

    static std::string Shown(const GarageCustomizations& themes) {
        return themes.activeTheme ? themes.activeTheme->name : std::string("none");
    }
    const velmora::ui::Sprite* MarkerIcon(const GarageCustomizations& themes, int theme) const {
        const GameObject* marker = themes.CheckMarks[static_cast<std::size_t>(theme)].get();
        return marker->transform()
            .Find("Icon")
            ->gameObject()
            .GetComponent<velmora::ui::Image>()
            ->sprite()
            .get();
    }
    static bool MarkerShown(const GarageCustomizations& themes, int theme) {
        return themes.CheckMarks[static_cast<std::size_t>(theme)]->activeSelf();
    }
    int Chosen() { return store.GetInt(GarageCustomizations::GARAGE_THEME, -1); }
    int Unlocked(int theme) {
        return store.GetInt("GARAGE_CUSTOMIZATION_UNLOCKED_" + std::to_string(theme), 0);
    }

    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore storeScope{store};
    std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>();
    FakeAds ads;
    std::shared_ptr<const velmora::ui::Sprite> check =
        velmora::ui::Sprite::Create("Check", nullptr);
    std::shared_ptr<const velmora::ui::Sprite> lock = velmora::ui::Sprite::Create("Lock", nullptr);
};

TEST_F(GarageCustomizationsTest, FreshInstallShowsThemeZeroCheckedAndTheRestLocked) {
    GarageCustomizations& themes = Start();
    EXPECT_EQ(Unlocked(0), 1);
    EXPECT_EQ(Chosen(), 0);
    EXPECT_EQ(Shown(themes), "Scenery 0");
    EXPECT_EQ(themes.activeTheme->transform().localPosition(),
              GarageCustomizations::THEME_LOCAL_POSITION);
    EXPECT_TRUE(MarkerShown(themes, 0));
    EXPECT_EQ(MarkerIcon(themes, 0), check.get());
    for (int theme = 1; theme < THEME_COUNT; ++theme) {
        EXPECT_TRUE(MarkerShown(themes, theme)) << theme;
        EXPECT_EQ(MarkerIcon(themes, theme), lock.get()) << theme;
    }
    EXPECT_FALSE(themes.UnlockButton->activeSelf());
}

TEST_F(GarageCustomizationsTest, ThemeZeroIsAvailableWhateverTheStoreHolds) {
    struct Case {
        const char* name;
        int unlockedFlag;
        int chosen;
    };
    const Case cases[] = {{"theme 0 written as locked", 0, 0},
                          {"a chosen theme past the last", 1, THEME_COUNT},
                          {"a negative choice", 1, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        store.SetInt("GARAGE_CUSTOMIZATION_UNLOCKED_0", c.unlockedFlag);
        store.SetInt(GarageCustomizations::GARAGE_THEME, c.chosen);
        GarageCustomizations& themes = Start();
        EXPECT_EQ(Unlocked(0), 1);
        EXPECT_EQ(Shown(themes), "Scenery 0");
        EXPECT_EQ(Chosen(), 0);
        EXPECT_FALSE(themes.UnlockButton->activeSelf());
    }
}

TEST_F(GarageCustomizationsTest, LockedThemeIsPreviewedButTheNextStartShowsTheLastChoice) {
    GarageCustomizations& themes = Start();
    themes.SetCustomization(2);
    Tick();
    EXPECT_EQ(Shown(themes), "Scenery 2");
    EXPECT_EQ(themes.customizationsParent->childCount(), 1) << "the old scenery is gone";
    EXPECT_TRUE(themes.UnlockButton->activeSelf());
    EXPECT_EQ(Chosen(), 0);
    EXPECT_EQ(MarkerIcon(themes, 2), lock.get());

    Restart();
    GarageCustomizations& again = Start();
    EXPECT_EQ(Shown(again), "Scenery 0");
    EXPECT_FALSE(again.UnlockButton->activeSelf());
}

TEST_F(GarageCustomizationsTest, AdCompletedWhileAThemeIsPreviewedUnlocksItAndSurvivesARestart) {
    GarageCustomizations& themes = Start();
    WatchAdFor(themes, 3);
    EXPECT_EQ(ads.shows, 1);
    EXPECT_EQ(Unlocked(3), 0) << "nothing before the outcome";
    ads.completed.Raise();
    EXPECT_FALSE(themes.rewardRequested);
    EXPECT_EQ(Unlocked(3), 1);
    EXPECT_EQ(Chosen(), 3);
    EXPECT_FALSE(themes.UnlockButton->activeSelf());
    EXPECT_EQ(MarkerIcon(themes, 3), check.get());

    Restart();
    GarageCustomizations& again = Start();
    EXPECT_EQ(Shown(again), "Scenery 3");
    EXPECT_TRUE(MarkerShown(again, 3)) << "the chosen theme's check";
    EXPECT_FALSE(MarkerShown(again, 0)) << "an unlocked theme not shown has no marker";
    EXPECT_FALSE(again.UnlockButton->activeSelf());
}

TEST_F(GarageCustomizationsTest, OnlyACompletionOfItsOwnAdUnlocksAndOnlyOnce) {
    GarageCustomizations& themes = Start();
    // Another screen's ad completes while a locked theme is previewed.
    themes.SetCustomization(1);
    ads.completed.Raise();
    EXPECT_EQ(Unlocked(1), 0);

    // Its own ad, skipped (closed without reward or failed to show), then completed late.
    WatchAdFor(themes, 1);
    ads.skipped.Raise();
    EXPECT_FALSE(themes.rewardRequested);
    ads.completed.Raise();
    EXPECT_EQ(Unlocked(1), 0);
    EXPECT_TRUE(themes.UnlockButton->activeSelf());
    EXPECT_EQ(Chosen(), 0);

    // Completed twice: the first unlocks theme 2; the second finds theme 1 previewed and unlocks
    // nothing.
    WatchAdFor(themes, 2);
    ads.completed.Raise();
    EXPECT_EQ(Unlocked(2), 1);
    themes.SetCustomization(1);
    ads.completed.Raise();
    EXPECT_EQ(Unlocked(1), 0);
    EXPECT_EQ(Chosen(), 2);
}

TEST_F(GarageCustomizationsTest, NoAdWithinTheWaitRemovesTheBusyViewAndShowsNone) {
    GarageCustomizations& themes = Start();
    themes.SetCustomization(1);
    themes.UnlockTheme();
    EXPECT_TRUE(themes.IsWaitingForAd());
    EXPECT_NE(GameObject::Find("Busy View"), nullptr);
    EXPECT_EQ(ads.loads, 1) << "no ad was ready, so one is asked for";
    // A second tap while waiting starts no second wait.
    themes.UnlockTheme();
    EXPECT_EQ(ads.loads, 1);

    // The pause, then 1000 polls of a frame each.
    Tick(static_cast<int>(GarageCustomizations::AD_WAIT_PAUSE_SECONDS * 60.0) + 990);
    EXPECT_TRUE(themes.IsWaitingForAd()) << "still polling";
    Tick(20);
    EXPECT_FALSE(themes.IsWaitingForAd());
    EXPECT_EQ(GameObject::Find("Busy View"), nullptr);
    EXPECT_EQ(ads.shows, 0);
    EXPECT_FALSE(themes.rewardRequested);
    EXPECT_TRUE(themes.UnlockButton->activeSelf()) << "the player may tap again";
}

}  // namespace
