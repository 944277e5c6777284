// The daily gift calendar: each day's gift and labels, the date stamps, which day a date offers
// (a clock set back or far ahead included), and the calendar itself on a pinned clock: only
// today's cell opens the claim, a claim pays once through the currencies or the ownership keys,
// stores the day and then asks for the upload, and a calendar opened on a claimed or complete day
// removes itself unseen.
#include <gtest/gtest.h>

#include <algorithm>  // std::count_if
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/StaticVariables.h"
#include "garage/Currency.h"
#include "meta/DailyRewardsArt.h"
#include "meta/DailyRewardsCalendar.h"
#include "meta/DailyRewardsSystem.h"
#include "platform/content/AssetLoader.h"
#include "platform/localization/LocalizationService.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/LocalClock.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/BackNavigation.h"

namespace {

using Kind = DailyRewardsCalendar::Gift::Kind;
using Status = DailyRewardsCalendar::Status;
using velmora::GameObject;
using velmora::LocalDateTime;

constexpr double FRAME = 1.0 / 60.0;
const LocalDateTime TODAY{2024, 3, 5, 12, 0, 0};

LocalDateTime DaysAfter(const LocalDateTime& date, int days) {
    using namespace std::chrono;
    const year_month_day moved{sys_days{year{date.year} / month{static_cast<unsigned>(date.month)} /
                                        day{static_cast<unsigned>(date.day)}} +
                               std::chrono::days{days}};
    return {static_cast<int>(moved.year()),
            static_cast<int>(static_cast<unsigned>(moved.month())),
            static_cast<int>(static_cast<unsigned>(moved.day())),
            10,
            0,
            0};
}

TEST(DailyRewardsCalendarTest, EachDayHasItsGiftAndItsTwoLabels) {
    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore scope{store};
    ASSERT_TRUE(velmora::LocalizationService::Instance().Initialize(VELMORA_TEST_LOCALISATION_DIR));
    struct Case {
        int day;
        Kind kind;
        int amount;
        int vehicle;
        const char* cell;
        const char* confirmation;
    };
    const Case cases[] = {
        {1, Kind::Cash, 3000, 0, "$3000", "$3000"},
        {2, Kind::Gold, 10, 0, "10\"", "10\""},
        {5, Kind::Cash, 7000, 0, "$7000", "$7000"},
        {6, Kind::Gold, 30, 0, "30\"", "30\""},
        {7, Kind::Car, 0, 24, "Sport Car", "Sport car"},
        {8, Kind::Cash, 3000, 0, "$3000", "$3000"},
        {14, Kind::Gold, 100, 0, "100\" GOLD", "100\""},
        {21, Kind::Car, 0, 14, "Lux Car", "Lux car"},
        {27, Kind::Gold, 30, 0, "30\"", "30\""},
        {28, Kind::Gold, 100, 0, "100\" GOLD", "100\""},
        {0, Kind::Cash, 0, 0, "", ""},
        {29, Kind::Cash, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        const DailyRewardsCalendar::Gift gift = DailyRewardsCalendar::GiftOf(c.day);
        EXPECT_EQ(gift.kind, c.kind);
        EXPECT_EQ(gift.amount, c.amount);
        EXPECT_EQ(gift.vehicleID, c.vehicle);
        EXPECT_EQ(DailyRewardsCalendar::CellLabel(c.day), c.cell);
        EXPECT_EQ(DailyRewardsCalendar::ConfirmationLabel(c.day), c.confirmation);
    }
    // The whole month: three cash days and three gold days a week, two cars and two big golds.
    int cash = 0;
    int gold = 0;
    int cars = 0;
    for (int day = 1; day <= DailyRewardsCalendar::DAYS; ++day) {
        const DailyRewardsCalendar::Gift gift = DailyRewardsCalendar::GiftOf(day);
        (gift.kind == Kind::Cash ? cash : gift.kind == Kind::Gold ? gold : cars) += gift.amount;
        cars += gift.kind == Kind::Car ? 1 : 0;
    }
    EXPECT_EQ(cash, 4 * (3000 + 5000 + 7000));
    EXPECT_EQ(gold, 4 * (10 + 20 + 30) + 2 * 100);
    EXPECT_EQ(cars, 2);
    // In another language the car's name and the gold word are translated.
    velmora::LocalizationService::Instance().SetCurrentLanguage("German");
    EXPECT_EQ(DailyRewardsCalendar::CellLabel(7), "Sportwagen");
    EXPECT_EQ(DailyRewardsCalendar::CellLabel(28), "100\" GOLD");
    velmora::LocalizationService::Instance().SetCurrentLanguage("English");
}

TEST(DailyRewardsCalendarTest, AStampNamesOneDayOrNone) {
    using namespace std::chrono;
    struct Case {
        const char* stamp;
        std::optional<year_month_day> date;
    };
    const Case cases[] = {
        {"05032024", 2024y / March / 5},
        {"31122026", 2026y / December / 31},
        {"29022024", 2024y / February / 29},
        {"29022023", std::nullopt},
        {"32012024", std::nullopt},
        {"05132024", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {"0503202a", std::nullopt},
        {"050320241", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        const auto parsed = DailyRewardsCalendar::ParseStamp(c.stamp);
        ASSERT_EQ(parsed.has_value(), c.date.has_value());
        if (parsed) {
            EXPECT_EQ(year_month_day{*parsed}, *c.date);
        }
    }
    EXPECT_EQ(DailyRewardsCalendar::DateStamp({2025, 11, 9, 0, 0, 0}), "09112025");
}

TEST(DailyRewardsCalendarTest, ADateOffersTheNextDayOnlyAfterTheLastClaim) {
    struct Case {
        int lastReward;
        const char* lastDate;
        Status status;
        int day;
    };
    const Case cases[] = {
        {0, "-1", Status::Offered, 1},        // a fresh install
        {6, "04032024", Status::Offered, 7},  // the sport car
        {13, "04032024", Status::Offered, 14},
        {27, "04032024", Status::Offered, 28},  // the last day
        {28, "04032024", Status::Complete, 0},  // never again
        {35, "-1", Status::Complete, 0},
        {5, "05032024", Status::ClaimedToday, 0},   // two claims on one day
        {5, "25022024", Status::Offered, 6},        // a missed week skips nothing
        {5, "05032023", Status::Offered, 6},        // a year away
        {5, "06032024", Status::ClockWentBack, 0},  // the clock set back a day
        {5, "07032024", Status::ClockWentBack, 0},
        {5, "08032024", Status::ClaimedAhead, 0},  // a claim under a clock set ahead
        {5, "01012030", Status::ClaimedAhead, 0},
        {5, "damaged", Status::Offered, 6},  // a stored date that names no day
        {-3, "-1", Status::Offered, 1},      // a damaged count starts at day 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lastDate) + " after day " + std::to_string(c.lastReward));
        const DailyRewardsCalendar::Offer offer =
            DailyRewardsCalendar::OfferOn(c.lastReward, c.lastDate, TODAY);
        EXPECT_EQ(offer.status, c.status);
        EXPECT_EQ(offer.day, c.day);
    }
}

TEST(DailyRewardsCalendarTest, AClockSetBackNeverGivesASecondGiftNorHoldsBackTheNextForLong) {
    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore scope{store};
    velmora::Runtime runtime;
    store.SetInt("LAST_REWARD", 4);
    store.SetString("LAST_REWARD_DATE", "05032024");
    // A day back and again a day forward: that day's gift was had.
    velmora::LocalClock::Pin(DaysAfter(TODAY, -1));
    EXPECT_EQ(DailyRewardsCalendar::Today().status, Status::ClockWentBack);
    EXPECT_EQ(store.GetString("LAST_REWARD_DATE", "").value_or(""), "05032024");
    velmora::LocalClock::Pin(TODAY);
    EXPECT_EQ(DailyRewardsCalendar::Today().status, Status::ClaimedToday);
    velmora::LocalClock::Pin(DaysAfter(TODAY, 1));
    EXPECT_EQ(DailyRewardsCalendar::Today().day, 5);

    // Claimed under a clock set years ahead, then the clock is right: today counts as claimed
    // and tomorrow goes on.
    store.SetString("LAST_REWARD_DATE", "01062031");
    velmora::LocalClock::Pin(TODAY);
    EXPECT_EQ(DailyRewardsCalendar::Today().status, Status::ClaimedAhead);
    EXPECT_EQ(store.GetString("LAST_REWARD_DATE", "").value_or(""), "05032024");
    EXPECT_EQ(DailyRewardsCalendar::Today().status, Status::ClaimedToday);
    velmora::LocalClock::Pin(DaysAfter(TODAY, 1));
    EXPECT_EQ(DailyRewardsCalendar::Today().day, 5);
    velmora::LocalClock::Unpin();
}

// The calendar as the main scene makes it: through the asset loader, on a pinned clock.
class DailyRewardsSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            velmora::LocalizationService::Instance().Initialize(VELMORA_TEST_LOCALISATION_DIR));
        previousContent_ = velmora::Application::contentPath();
        velmora::Application::SetContentPath(VELMORA_BUILT_CONTENT);
        velmora::LocalClock::Pin(TODAY);
        DailyRewardsSystem::RegisterTemplate();
    }
    void TearDown() override {
        velmora::LocalClock::Unpin();
        velmora::Application::SetContentPath(previousContent_);
    }

    void Seconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / FRAME + 0.5); ++i) {
            runtime.Tick(FRAME);
        }
    }

    // The calendar opened now, once it has built itself; null when it removed itself.
    DailyRewardsSystem* Open() {
        velmora::AssetLoader::InstantiateAsync(StaticVariables::GAMEOBJECT_DAILY_REWARDS);
        Seconds(0.1);
        return GameObject::FindObjectOfType<DailyRewardsSystem>();
    }

    // The button of that name, as a finger presses it (scrolled out of view or fading in too).
    static void Press(const std::string& name) {
        GameObject* object = GameObject::Find(name);
        ASSERT_NE(object, nullptr) << name;
        auto* button = object->GetComponent<velmora::ui::Button>();
        ASSERT_NE(button, nullptr) << name;
        button->Press();
    }

    static std::shared_ptr<const velmora::ui::Sprite> CellSprite(int day) {
        GameObject* cell = GameObject::Find("Day " + std::to_string(day));
        return cell != nullptr ? cell->GetComponent<velmora::ui::Image>()->sprite() : nullptr;
    }

    int Cash() { return QUARVEN::Economy::CurrencyManager::CashCurrency().GetBalance(); }
    int Gold() { return QUARVEN::Economy::CurrencyManager::GoldCurrency().GetBalance(); }

    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore scope{store};
    velmora::Runtime runtime;

private:
    std::filesystem::path previousContent_;
};

TEST_F(DailyRewardsSystemTest, AMonthWithAMissedWeekPaysEveryGiftOnceAndInOrder) {
    LocalDateTime date = TODAY;
    for (int day = 1; day <= DailyRewardsCalendar::DAYS; ++day) {
        SCOPED_TRACE(day);
        // A week away after day 10: the next visit offers day 11.
        date = DaysAfter(date, day == 11 ? 8 : 1);
        velmora::LocalClock::Pin(date);
        DailyRewardsSystem* calendar = Open();
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->todaysReward, day);
        ASSERT_TRUE(calendar->MainContainer);
        const float scroll =
            calendar->MainContainerPositions[static_cast<std::size_t>((day - 1) / 7)];
        EXPECT_FLOAT_EQ(calendar->MainContainer->anchoredPosition().y, scroll);
        if (day > 1) {
            // Yesterday's cell shows its claimed look; day 1's too, in every later week's view.
            EXPECT_EQ(CellSprite(1),
                      DailyRewardsArt::CellSprite(DailyRewardsArt::Cell::Cash, true));
            EXPECT_NE(CellSprite(day), CellSprite(day - 1));
        }

        // Past and future cells open nothing.
        Press("Day " + std::to_string(day == 1 ? 2 : day - 1));
        EXPECT_FALSE(calendar->confirmationAlert->activeSelf());
        Press("Day " + std::to_string(day));
        ASSERT_TRUE(calendar->confirmationAlert->activeSelf());
        EXPECT_EQ(calendar->GiftValue->text(), DailyRewardsCalendar::ConfirmationLabel(day));

        const int cashBefore = Cash();
        const int goldBefore = Gold();
        velmora::LogCapture log;
        Press("Claim Button");
        calendar->RewardConfirmButtonClicked();
        const DailyRewardsCalendar::Gift gift = DailyRewardsCalendar::GiftOf(day);
        EXPECT_EQ(Cash() - cashBefore, gift.kind == Kind::Cash ? gift.amount : 0);
        EXPECT_EQ(Gold() - goldBefore, gift.kind == Kind::Gold ? gift.amount : 0);
        if (gift.kind == Kind::Car) {
            EXPECT_EQ(store.GetInt("PURCHASED_" + std::to_string(gift.vehicleID), 0), 1);
        }
        EXPECT_EQ(store.GetInt("LAST_REWARD", 0), day);
        EXPECT_EQ(store.GetInt("PRIZE_" + std::to_string(day), 0), 1);
        EXPECT_EQ(store.GetString("LAST_REWARD_DATE", "").value_or(""),
                  DailyRewardsCalendar::DateStamp(date));
        // One upload, asked after the keys were written.
        const auto lines = log.Lines();
        const auto uploads =
            std::count_if(lines.begin(), lines.end(), [](const velmora::LogLine& l) {
                return l.text.starts_with("GAMESERVICES: UpdateSavedGame");
            });
        EXPECT_EQ(uploads, 1);

        Seconds(1.1);
        EXPECT_EQ(GameObject::FindObjectOfType<DailyRewardsSystem>(), nullptr)
            << "gone after the fade";
        // A second check on the same day: nothing is shown and nothing changes.
        EXPECT_EQ(Open(), nullptr);
        EXPECT_EQ(store.GetInt("LAST_REWARD", 0), day);
    }
    EXPECT_EQ(store.GetInt("PURCHASED_24", 0), 1);
    EXPECT_EQ(store.GetInt("PURCHASED_14", 0), 1);
    EXPECT_EQ(Cash(), 7000 + 4 * (3000 + 5000 + 7000));
    EXPECT_EQ(Gold(), 30 + 4 * (10 + 20 + 30) + 2 * 100);
    // After day 28 the calendar never shows again, whatever the date.
    for (const int later : {1, 40, 400}) {
        velmora::LocalClock::Pin(DaysAfter(date, later));
        EXPECT_EQ(Open(), nullptr);
    }
}

TEST_F(DailyRewardsSystemTest, ClosedOrBackedOutOfItPaysNothingAndOffersTheSameDayAgain) {
    DailyRewardsSystem* calendar = Open();
    ASSERT_NE(calendar, nullptr);
    Press("Day 1");
    ASSERT_TRUE(calendar->confirmationAlert->activeSelf());
    // Back closes the confirmation first, then the calendar.
    QUARVEN::UISystem::BackNavigation::Dispatch();
    EXPECT_FALSE(calendar->confirmationAlert->activeSelf());
    QUARVEN::UISystem::BackNavigation::Dispatch();
    Seconds(1.1);
    EXPECT_EQ(GameObject::FindObjectOfType<DailyRewardsSystem>(), nullptr);
    EXPECT_EQ(Cash(), 7000);
    EXPECT_EQ(store.GetInt("LAST_REWARD", -1), -1) << "nothing stored";

    calendar = Open();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->todaysReward, 1);
    Press("Close Button");
    // Pressing the claim while it fades out pays nothing.
    calendar->OnButtonClicked(1);
    calendar->RewardConfirmButtonClicked();
    Seconds(1.1);
    EXPECT_EQ(GameObject::FindObjectOfType<DailyRewardsSystem>(), nullptr);
    EXPECT_EQ(Cash(), 7000);
    EXPECT_EQ(store.GetInt("LAST_REWARD", -1), -1);
}

}  // namespace
