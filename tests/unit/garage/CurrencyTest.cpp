// The currencies on a fresh store: the fresh-install balances, the order of the earn events (both
// listeners read the new balance), spending below zero, gold's missing earned event, the balance
// views following changes only while enabled, and the two number texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "garage/Currency.h"
#include "garage/CurrencyBalanceView.h"
#include "garage/GameCash.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {

using QUARVEN::Economy::CashCurrency;
using QUARVEN::Economy::CashCurrencyBalanceView1;
using QUARVEN::Economy::CurrencyBalanceView;
using QUARVEN::Economy::CurrencyManager;
using QUARVEN::Economy::GoldCurrency;
using QUARVEN::Economy::GoldCurrencyBalanceView;
using velmora::GameObject;
using velmora::ui::Text;
using velmora::ui::UiFactory;

// Gives each test an empty store and listeners that log every event together with the balance
// stored at that moment. One comparison of the log therefore checks both the order of the events
// and that the store was written before they were raised.
class CurrencyTest : public ::testing::Test {
protected:
    // A grouped number as the device culture writes it ("7,000" in English).
    static std::string Grouped(std::initializer_list<const char*> groups) {
        std::string text;
        for (const char* group : groups) {
            // The separator goes in only once the text has content, so {"10", "000"} becomes
            // "10,000" with a comma separator and a single group stays bare. Asking the view for
            // the separator keeps the expected texts valid under any device culture.
            text +=
                (text.empty() ? "" : std::string(CurrencyBalanceView::CultureGroupSeparator())) +
                group;
        }
        return text;
    }

    // A balance view on an inactive object, wired to a text of its own.
    template <typename View>
    View& CreateView(const std::string& name) {
        Text& text = UiFactory::CreateText(name, canvas.transform(), "", 36);
        // Switched off before the component is added, so that the view is first enabled when a
        // test activates the object, by which time its text is wired.
        text.gameObject().SetActive(false);
        auto& view = text.gameObject().AddComponent<View>();
        view.balanceText = text;
        return view;
    }

    // Members are built in this order and destroyed in reverse: the store exists before it is made
    // current, and the subscriptions, declared last, end before the log and the store their
    // callbacks use.
    velmora::MemoryPreferenceStore store;
    velmora::ScopedPreferenceStore scope{store};
    velmora::Runtime runtime;
    velmora::ui::Canvas& canvas = UiFactory::CreateCanvas();
    // What every listener saw, in order: "<event> <stored cash balance> [amount]".
    std::vector<std::string> seen;
    velmora::Event<>::Subscription cashUpdated = CashCurrency::OnBalanceUpdated.Subscribe([this] {
        // The fallback of -1 exposes a missing key: an event raised before the first write would
        // be logged as "cash updated -1".
        seen.push_back("cash updated " + std::to_string(store.GetInt("MAIN_CASH_COUNT", -1)));
    });
    velmora::Event<std::int32_t>::Subscription cashEarned =
        CashCurrency::OnEarned.Subscribe([this](std::int32_t amount) {
            seen.push_back("cash earned " + std::to_string(store.GetInt("MAIN_CASH_COUNT", -1)) +
                           " " + std::to_string(amount));
        });
    velmora::Event<>::Subscription goldUpdated = GoldCurrency::OnBalanceUpdated.Subscribe([this] {
        seen.push_back("gold updated " + std::to_string(store.GetInt("VALUE_PREMIUM_CASH", -1)));
    });
};

TEST_F(CurrencyTest, FreshInstallEarnStoresFirstThenRaisesUpdatedThenEarned) {
    auto& view = CreateView<CashCurrencyBalanceView1>("Cash");
    view.gameObject().SetActive(true);
    EXPECT_EQ(CurrencyManager::CashCurrency().GetBalance(), 7000);
    EXPECT_EQ(CurrencyManager::GoldCurrency().GetBalance(), 30);
    // Shows that 7000 and 30 are defaults supplied on reading, not values saved at start. It has
    // to stand before the Earn below, which does write.
    EXPECT_EQ(store.Size(), 0U) << "reading a balance writes nothing";

    CurrencyManager::CashCurrency().Earn(3000);

    EXPECT_EQ(store.GetInt("MAIN_CASH_COUNT", -1), 10000);
    EXPECT_EQ(seen, (std::vector<std::string>{"cash updated 10000", "cash earned 10000 3000"}));
    EXPECT_EQ(view.balanceText->text(), Grouped({"10", "000"}));
    EXPECT_EQ(view.previousBalance, 10000);
}

TEST_F(CurrencyTest, OperationsAcceptAnyAmountAndGoldHasNoEarnedEvent) {
    CashCurrency& cash = CurrencyManager::CashCurrency();
    GoldCurrency& gold = CurrencyManager::GoldCurrency();
    EXPECT_EQ(&cash, &CurrencyManager::CashCurrency());

    // Gold goes 30 - 50 = -20, then -15. Cash starts at 7000, stays there for the zero amount,
    // drops to 6500 and then to 5000.
    gold.Spend(50);
    EXPECT_EQ(gold.GetBalance(), -20) << "spending more than the balance is not refused";
    gold.Earn(5);
    cash.Earn(0);
    cash.Earn(-500);
    cash.Spend(1500);
    cash.SetBalance(42);
    gold.SetBalance(7);

    // A zero or negative Earn still raises both cash events, with the amount passed on unchanged.
    // Spend and SetBalance raise only the updated event.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "gold updated -20", "gold updated -15", "cash updated 7000",
                        "cash earned 7000 0", "cash updated 6500", "cash earned 6500 -500",
                        "cash updated 5000", "cash updated 42", "gold updated 7"}));
    EXPECT_EQ(store.GetInt("MAIN_CASH_COUNT", -1), 42);
    EXPECT_EQ(store.GetInt("VALUE_PREMIUM_CASH", -1), 7);
}

TEST_F(CurrencyTest, EarningPastTheIntegerRangeWrapsInsteadOfFailing) {
    // The sum 2147484000 is above the largest 32-bit value, 2147483647, so it wraps by 4294967296
    // to -2147483296. Signed overflow is undefined in C++, so this result can be relied on only
    // while the addition is done with defined wrapping.
    CurrencyManager::CashCurrency().SetBalance(2147483000);
    CurrencyManager::CashCurrency().Earn(1000);
    EXPECT_EQ(CurrencyManager::CashCurrency().GetBalance(), -2147483296);
}

TEST_F(CurrencyTest, ViewsShowTheStoredBalanceAndCatchUpOnlyWhenEnabled) {
    auto& cashView = CreateView<CashCurrencyBalanceView1>("Cash");
    auto& goldView = CreateView<GoldCurrencyBalanceView>("Gold");
    // Written straight to the store, past GoldCurrency, so no event announces it. The view can
    // show 1234 only by reading the balance when it is enabled.
    store.SetInt("VALUE_PREMIUM_CASH", 1234);
    cashView.gameObject().SetActive(true);
    goldView.gameObject().SetActive(true);
    EXPECT_EQ(cashView.balanceText->text(), Grouped({"7", "000"}));
    EXPECT_EQ(goldView.balanceText->text(), Grouped({"1", "234"}));

    CurrencyManager::GoldCurrency().Spend(234);
    EXPECT_EQ(goldView.balanceText->text(), Grouped({"1", "000"}));
    EXPECT_EQ(cashView.balanceText->text(), Grouped({"7", "000"}))
        << "a gold change leaves the cash view alone";

    // Disabling must drop the view's subscription, or the listener count below would be 2. The
    // earned million shows up only on enabling again: 7000 + 1000000 = 1007000.
    cashView.gameObject().SetActive(false);
    CurrencyManager::CashCurrency().Earn(1000000);
    EXPECT_EQ(cashView.balanceText->text(), Grouped({"7", "000"}))
        << "a disabled view does not listen";
    EXPECT_EQ(CashCurrency::OnBalanceUpdated.Count(), 1U) << "only the fixture's listener is left";
    cashView.gameObject().SetActive(true);
    EXPECT_EQ(cashView.balanceText->text(), Grouped({"1", "007", "000"}));
}

TEST_F(CurrencyTest, ViewWithoutATextUsesTheTextOnItsObject) {
    Text& text = UiFactory::CreateText("Cash", canvas.transform(), "", 36);
    text.gameObject().SetActive(false);
    // No text is assigned, so on activation the view has to find the Text on its own object. The
    // object is inactive at this point, as in CreateView.
    text.gameObject().AddComponent<CashCurrencyBalanceView1>();
    text.gameObject().SetActive(true);
    EXPECT_EQ(text.text(), Grouped({"7", "000"}));
}

TEST(CurrencyNumberText, BeautifyPriceAndN0GroupByThreeFromTheRight) {
    struct Case {
        std::int32_t value;
        const char* price;
        const char* dotted;
    };
    // The price text of -100 has four characters, so counting three from the right puts the comma
    // straight after the sign. The lowest value is written as a subtraction because 2147483648
    // does not fit in a 32-bit int literal.
    const Case cases[] = {
        {0, "0", "0"},
        {999, "999", "999"},
        {1000, "1,000", "1.000"},
        {100000, "100,000", "100.000"},
        {1000000, "1,000,000", "1.000.000"},
        {1234567, "1,234,567", "1.234.567"},
        {2147483647, "2,147,483,647", "2.147.483.647"},
        // The price formatter counts a minus sign as a digit; "N0" keeps it outside the groups.
        {-100, "-,100", "-100"},
        {-1000, "-1,000", "-1.000"},
        {-2147483647 - 1, "-2,147,483,648", "-2.147.483.648"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameCash::BeautifyPrice(c.value), c.price) << c.value;
        // The separator is passed in explicitly, so this result does not depend on the device
        // culture.
        EXPECT_EQ(CurrencyBalanceView::FormatN0(c.value, "."), c.dotted) << c.value;
    }
}

TEST(GameCashTest, FirstHolderStaysAndALaterCopyDestroysItsObject) {
    velmora::Runtime runtime;
    GameObject& first = GameObject::Create("GameCash");
    auto& holder = first.AddComponent<GameCash>();
    GameObject& second = GameObject::Create("GameCash (copy)");
    second.AddComponent<GameCash>();
    // A Ref turns false once its object is destroyed, so it can be tested after the tick, when the
    // plain reference `second` must no longer be used.
    velmora::Ref<GameObject> copy = second;
    runtime.Tick(1.0 / 60.0);
    EXPECT_EQ(GameCash::Instance(), &holder);
    EXPECT_FALSE(copy);
    // Destroying the holder must clear the instance, so later callers get nullptr and not a
    // pointer to a dead component.
    GameObject::Destroy(first);
    runtime.Tick(1.0 / 60.0);
    EXPECT_EQ(GameCash::Instance(), nullptr);
}

}  // namespace
