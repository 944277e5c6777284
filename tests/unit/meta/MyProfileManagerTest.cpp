// The profile page: the time format, the distance in two languages, a fresh install's page (the
// nickname "Player" as stored, the cars owned by default, nothing earned or driven, the seconds
// of this run), the stored figures, and the clock that counts on the page only while it is shown.
#include <gtest/gtest.h>

#include <string>

#include "meta/MyProfileManager.h"
#include "platform/localization/LocalizationService.h"
#include "platform/runtime/GameObject.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/ui/Text.h"
#include "services/AnalyticsManager.h"
#include "unit/meta/MetaViewTest.h"

namespace {

using velmora::GameObject;

TEST(MyProfileTimeTest, HoursMinutesAndSecondsOfWholeSeconds) {
    MyProfileManager format;
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0.0, "00:00:00"},       {59.9, "00:00:59"},        {3725.0, "01:02:05"},
                 {3725.99, "01:02:05"},   {86399.0, "23:59:59"},     {359999.0, "99:59:59"},
                 {360000.0, "100:00:00"}, {3600000.0, "1000:00:00"}, {-5.0, "00:00:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(format.GetFixedTime(c.seconds), c.text) << c.seconds;
    }
    format.GetFixedTime(3725.0);
    EXPECT_EQ(format.hours, 1);
    EXPECT_EQ(format.minutes, 2);
    EXPECT_EQ(format.seconds, 5);
}

TEST(MyProfileDistanceTest, OneDecimalInTheCurrentLanguagesWay) {
    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore scope{store};
    auto& localization = velmora::LocalizationService::Instance();
    ASSERT_TRUE(localization.Initialize(VELMORA_TEST_LOCALISATION_DIR));
    EXPECT_EQ(MyProfileManager::FormatDistance(7.26F), "7.3 KM");
    EXPECT_EQ(MyProfileManager::FormatDistance(0.0F), "0.0 KM");
    EXPECT_EQ(MyProfileManager::FormatDistance(12.04F), "12.0 KM");
    EXPECT_EQ(MyProfileManager::FormatDistance(9.96F), "10.0 KM");
    localization.SetCurrentLanguage("German");
    EXPECT_EQ(MyProfileManager::FormatDistance(7.26F), "7,3 KM");
    localization.SetCurrentLanguage("Arabic");
    EXPECT_EQ(MyProfileManager::FormatDistance(7.26F), "7.3 KM");
    localization.SetCurrentLanguage("English");
}

class MyProfileManagerTest : public MetaViewTest {
protected:
    void SetUp() override {
        MetaViewTest::SetUp();
        AnalyticsManager::drivenDistanceInMeters = 0.0F;
        AnalyticsManager::timeSpentOnGame = 0.0F;
        GameObject::Create("Analytics").AddComponent<AnalyticsManager>();
        holder = &GameObject::Create("Settings Page");
    }
    static std::string Shown(const velmora::Ref<velmora::ui::Text>& label) {
        return label ? std::string(label->text()) : "(none)";
    }

    GameObject* holder = nullptr;
};

TEST_F(MyProfileManagerTest, AFreshInstallShowsThePlayerAndTheTimeOfThisRun) {
    // Whole seconds show once passed: a little over two.
    Seconds(2.05);
    MyProfileManager& page = MyProfileManager::Build(holder->transform());
    ASSERT_TRUE(AnalyticsManager::Instance() != nullptr);
    const std::string owned = std::to_string(AnalyticsManager::Instance()->GetOwnedVehiclesCount());
    EXPECT_EQ(Shown(page.playerNickName), "Player");
    EXPECT_EQ(Shown(page.carsUnlockedText), "CARS UNLOCKED " + owned);
    EXPECT_EQ(Shown(page.earnedCoinsText), "COINS EARNED 0");
    EXPECT_EQ(Shown(page.totalDriveText), "TOTAL DRIVEN DISTANCE 0.0 KM");
    EXPECT_EQ(Shown(page.totalTimeInGameText), "TOTAL TIME IN GAME 00:00:02");
    EXPECT_TRUE(page.isActive);
}

TEST_F(MyProfileManagerTest, TheStoredFiguresInTwoLanguagesAndAClockThatCountsWhileShown) {
    store.SetString("USER_NICKNAME", "night driver");
    store.SetInt("ANALYTICS_TOTAL_CASH_EARNED", 123456);
    store.SetFloat("ANALYTICS_TOTAL_DRIVEN_DISTANCE", 7260.0F);
    store.SetFloat("ANALYTICS_TOTAL_TIME_SPENT_ON_GAME", 3725.0F);
    store.SetInt("LEVEL_TYPE_0_LEVEL_0", 1);
    store.SetInt("LEVEL_TYPE_0_LEVEL_1", 1);
    store.SetInt("LEVEL_TYPE_2_LEVEL_5", 1);
    velmora::LocalizationService::Instance().SetCurrentLanguage("German");
    MyProfileManager& page = MyProfileManager::Build(holder->transform());
    EXPECT_EQ(Shown(page.playerNickName), "night driver");
    EXPECT_EQ(Shown(page.levelsCompletedText), "ABGESCHLOSSENE LEVEL 3");
    EXPECT_EQ(Shown(page.earnedCoinsText), "VERDIENTE MÜNZEN 123456");
    EXPECT_EQ(Shown(page.totalDriveText), "GEFAHRENE STRECKE 7,3 KM");
    EXPECT_EQ(Shown(page.totalTimeInGameText), "SPIELZEIT INSGESAMT 01:02:05");

    // The clock goes on while the page is shown.
    Seconds(1.05);
    EXPECT_EQ(Shown(page.totalTimeInGameText), "SPIELZEIT INSGESAMT 01:02:06");
    // Hidden, the page writes nothing; shown again in English, every line is filled anew.
    page.gameObject().SetActive(false);
    EXPECT_FALSE(page.isActive);
    page.totalTimeInGameText->SetText("hidden");
    Seconds(1.0);
    EXPECT_EQ(Shown(page.totalTimeInGameText), "hidden");
    velmora::LocalizationService::Instance().SetCurrentLanguage("English");
    page.gameObject().SetActive(true);
    EXPECT_EQ(Shown(page.totalTimeInGameText), "TOTAL TIME IN GAME 01:02:07");
    EXPECT_EQ(Shown(page.totalDriveText), "TOTAL DRIVEN DISTANCE 7.3 KM");
    EXPECT_EQ(Shown(page.levelsCompletedText), "LEVELS COMPLETED 3");
}

}  // namespace
