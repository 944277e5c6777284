// The main menu's promotion carousel on the shipped catalogue, built as the main scene builds it
// (a screen manager with the main menu and the car selection, the stand spawner): the shuffled
// order drawn from the seed, the rhythm of the slides and their wrap, the wait restarted by
// disabling the view, a tap, also in the middle of a slide, opening the car selection on the
// special cars with the promoted car on the stand, and the tag lines following a language switch.
#include "garage/MainScenePromotionView.h"

#include <gtest/gtest.h>

#include <algorithm>  // std::max, std::swap
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "garage/CarSelectionList.h"
#include "garage/CarSelectionMenu.h"
#include "openworld/VehicleSpawner.h"
#include "platform/localization/LocalizationService.h"
#include "platform/runtime/Random.h"
#include "platform/text/TextCase.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "unit/garage/GarageMenuScene.h"

namespace {

using QUARVEN::UISystem::UIManager;
using QUARVEN::UISystem::UIScreen;
using velmora::Color;
using velmora::Vector2;

// Ticks of the test clock (0.02 s each).
constexpr int REST_TICKS = 100;  // slideViewDuration, 2 s
constexpr int SLIDE_TICKS = 25;  // slideDuration, 0.5 s
constexpr int DOT_TICKS = 20;    // the dots' move, 0.4 s

class MainScenePromotionViewTest : public velmora::testing::GarageMenuScene {
protected:
    void Build(std::uint64_t seed) {
        velmora::Random::InitState(seed);
        LoadMainScene();
    }
    void AddToMainMenu(velmora::Transform& mainMenu) override {
        view = MainScenePromotionView::Build(mainMenu, *menu);
        // The order as built; the view shuffles it when it starts.
        built = view != nullptr ? Order() : std::vector<std::int32_t>{};
    }

    std::vector<std::int32_t> Order() const {
        std::vector<std::int32_t> ids;
        for (const auto& promoted : view->promotedVehicles) {
            ids.push_back(promoted.vehicleID);
        }
        return ids;
    }

    // Switches the view off and on again: its wait starts afresh now.
    void Reenable() {
        view->gameObject().SetActive(false);
        Steps(1);
        view->gameObject().SetActive(true);
    }

    // Steps `ticks` one at a time; the ticks (counted from 1) at which the index moved on, and
    // the index each move showed.
    struct Change {
        int tick;
        int index;
    };
    std::vector<Change> Run(int ticks) {
        std::vector<Change> changes;
        int shown = view->currentPromotionIndex;
        for (int tick = 1; tick <= ticks; ++tick) {
            Steps(1);
            if (view->currentPromotionIndex != shown) {
                shown = view->currentPromotionIndex;
                changes.push_back({tick, shown});
            }
        }
        return changes;
    }

    static Vector2 At(const velmora::Ref<velmora::ui::Image>& image) {
        return image->rectTransform().anchoredPosition();
    }

    MainScenePromotionView* view = nullptr;
    std::vector<std::int32_t> built;
};

TEST_F(MainScenePromotionViewTest, TheOrderIsTheSeedsShuffleOfThePromotions) {
    std::set<std::vector<std::int32_t>> orders;
    for (const std::uint64_t seed : {1U, 2U, 3U, 4U, 5U, 6U}) {
        SCOPED_TRACE(seed);
        Build(seed);
        ASSERT_NE(view, nullptr);
        ASSERT_GE(built.size(), 3U);
        // Each position in turn swapped with one drawn from the whole row.
        std::vector<std::int32_t> expected = built;
        velmora::Random::InitState(seed);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const int j = velmora::Random::Range(0, static_cast<int>(expected.size()));
            std::swap(expected[i], expected[static_cast<std::size_t>(j)]);
        }
        const std::vector<std::int32_t> order = Order();
        EXPECT_EQ(order, expected);
        orders.insert(order);
        // On show: the first of the shuffled order; the other picture hidden and empty.
        EXPECT_EQ(view->currentPromotionIndex, 0);
        EXPECT_EQ(view->imageMain->sprite(), view->promotedVehicles[0].sprite);
        EXPECT_EQ(view->imageMainTexts.name->text(),
                  velmora::ToUpper(AllVehicles::GetVehicleByID(order[0]).vehicleName));
        EXPECT_FALSE(view->image2->gameObject().activeSelf());
        EXPECT_EQ(view->image2->sprite(), nullptr);
    }
    EXPECT_GT(orders.size(), 1U) << "six seeds gave one order";
}

TEST_F(MainScenePromotionViewTest, ACardRestsThenSlidesAndTheCycleWraps) {
    Build(1);
    const std::size_t count = view->promotedVehicles.size();
    Reenable();
    // Round the whole row and two cards more, and a little.
    const std::vector<Change> changes =
        Run(REST_TICKS + static_cast<int>(count + 1) * (REST_TICKS + SLIDE_TICKS) + 5);
    ASSERT_EQ(changes.size(), count + 2);
    EXPECT_NEAR(changes[0].tick, REST_TICKS, 1);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(changes[i].index, static_cast<int>((i + 1) % count));
        if (i > 0) {
            EXPECT_NEAR(changes[i].tick - changes[i - 1].tick, REST_TICKS + SLIDE_TICKS, 1);
        }
    }
}

TEST_F(MainScenePromotionViewTest, ASlideMovesBothPicturesAndTheDots) {
    Build(1);
    Reenable();
    ASSERT_EQ(Run(REST_TICKS + 1).size(), 1U);
    const int shown = view->currentPromotionIndex;
    const int previous = shown - 1;
    ASSERT_GE(previous, 0);
    Steps(SLIDE_TICKS / 2);
    // Half way: the new picture comes in from the right, the old one leaves to the left.
    EXPECT_EQ(view->imageMain->sprite(), view->promotedVehicles[shown].sprite);
    EXPECT_EQ(view->image2->sprite(), view->promotedVehicles[previous].sprite);
    EXPECT_TRUE(view->image2->gameObject().activeSelf());
    EXPECT_GT(At(view->imageMain).x, 0.0F);
    EXPECT_LT(At(view->imageMain).x, MainScenePromotionView::SLIDE_DISTANCE);
    EXPECT_LT(At(view->image2).x, 0.0F);
    EXPECT_GT(At(view->image2).x, -MainScenePromotionView::SLIDE_DISTANCE);
    EXPECT_FLOAT_EQ(At(view->image2).y, MainScenePromotionView::IMAGE_REST.y);
    Steps(std::max(SLIDE_TICKS, DOT_TICKS));
    EXPECT_FLOAT_EQ(At(view->imageMain).x, MainScenePromotionView::IMAGE_REST.x);
    EXPECT_FLOAT_EQ(At(view->imageMain).y, MainScenePromotionView::IMAGE_REST.y);
    EXPECT_FALSE(view->image2->gameObject().activeSelf());
    EXPECT_EQ(view->image2->sprite(), nullptr);
    // The row slid so that the active dot sits at its place, the others 20 apart.
    ASSERT_TRUE(view->dotsParent);
    ASSERT_EQ(view->dotsParent->childCount(), static_cast<int>(view->promotedVehicles.size()));
    for (int k = 0; k < view->dotsParent->childCount(); ++k) {
        SCOPED_TRACE(k);
        const auto* dot =
            view->dotsParent->GetChild(k)->gameObject().GetComponent<velmora::ui::Image>();
        ASSERT_NE(dot, nullptr);
        EXPECT_FLOAT_EQ(dot->rectTransform().anchoredPosition().x,
                        view->dotActivePositionX +
                            static_cast<float>(k - shown) * MainScenePromotionView::DOT_SPACING);
        EXPECT_EQ(dot->color(), k == shown ? view->dotActiveColor : view->dotInActiveColor);
    }
}

TEST_F(MainScenePromotionViewTest, SwitchingTheViewOffAndOnRestartsTheWait) {
    Build(1);
    Reenable();
    ASSERT_TRUE(Run(REST_TICKS * 3 / 4).empty());
    Reenable();
    const std::vector<Change> changes = Run(REST_TICKS + 2);
    ASSERT_EQ(changes.size(), 1U);
    EXPECT_NEAR(changes[0].tick, REST_TICKS, 1);
}

TEST_F(MainScenePromotionViewTest, ATapOpensTheSpecialCarsWithThePromotedCarOnTheStand) {
    struct Case {
        const char* when;
        int ticksIntoSlide;
    };
    // At rest, and in the middle of a slide, when the index has already moved on.
    const Case cases[] = {{"at rest", -REST_TICKS / 2}, {"sliding", SLIDE_TICKS / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        Build(1);
        Reenable();
        Run(REST_TICKS + c.ticksIntoSlide);
        const int shown = view->currentPromotionIndex;
        EXPECT_EQ(shown, c.ticksIntoSlide > 0 ? 1 : 0);
        const std::int32_t promoted =
            view->promotedVehicles[static_cast<std::size_t>(shown)].vehicleID;
        auto* button = view->imageMain->GetComponent<velmora::ui::Button>();
        ASSERT_NE(button, nullptr);
        button->Press();
        Steps(30);
        EXPECT_EQ(spawner->activeVehicleID, promoted);
        EXPECT_EQ(manager->currentActiveScreen.get(), menu->GetComponent<UIScreen>());
        EXPECT_EQ(menu->currentCategory, AllVehicles::VehicleCategory::Paid);
        EXPECT_EQ(menu->carsCategoriesLine->color(), menu->SpecialCarsTabsColor);
        ASSERT_TRUE(menu->carsListView);
        ASSERT_FALSE(menu->carsListView->data.empty());
        for (const auto& entry : menu->carsListView->data) {
            EXPECT_EQ(AllVehicles::GetVehicleByID(entry->car_id).priceType,
                      AllVehicles::VehiclePriceType::Paid)
                << entry->car_id;
            EXPECT_EQ(entry->Selected(), entry->car_id == promoted) << entry->car_id;
        }
    }
}

TEST_F(MainScenePromotionViewTest, TheTagLinesFollowALanguageSwitchWithoutASlide) {
    auto& localization = velmora::LocalizationService::Instance();
    ASSERT_TRUE(localization.Initialize(std::string(VELMORA_BUILT_CONTENT) + "/localisation"));
    Build(1);
    Reenable();
    const std::string term = view->promotedVehicles[0].tagLine;
    EXPECT_EQ(view->imageMainTexts.tagLine->text(), term);

    // On screen, and while the menu is hidden behind another screen.
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "on screen");
        view->gameObject().SetActive(!hidden);
        ASSERT_TRUE(localization.SetCurrentLanguage(hidden ? "Spanish" : "German"));
        view->gameObject().SetActive(true);
        Steps(1);
        ASSERT_NE(localization.GetTranslation(term), term);
        EXPECT_EQ(view->imageMainTexts.tagLine->text(), localization.GetTranslation(term));
        EXPECT_EQ(view->currentPromotionIndex, 0);
    }
    // The card that slid away is cleared and stays so.
    Run(REST_TICKS + SLIDE_TICKS + 2);
    ASSERT_TRUE(localization.SetCurrentLanguage("English"));
    EXPECT_EQ(view->image2Texts.tagLine->text(), "");
    EXPECT_EQ(view->imageMainTexts.tagLine->text(), view->promotedVehicles[1].tagLine);
}

}  // namespace
