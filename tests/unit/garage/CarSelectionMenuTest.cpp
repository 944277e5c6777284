// The garage screen on the shipped catalogue and car templates, built as the main scene builds it
// (a screen manager with the main menu and this screen, the stand spawner, the scene controller):
// buying with exactly enough and one short in each currency, what cannot be bought, the active car
// across a restart, the repaint saved per car and its price, and leaving with a browsed car.
#include "garage/CarSelectionMenu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "garage/AllVehicles.h"
#include "garage/CarSelectionList.h"
#include "garage/Currency.h"
#include "garage/VehicleCustomizationController.h"
#include "meta/MainSceneController.h"
#include "openworld/VehicleSpawner.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneManager.h"
#include "platform/services/FakeAnalyticsSdk.h"
#include "platform/services/ServiceSlot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "unit/garage/CatalogueScene.h"

namespace {

using QUARVEN::Economy::CurrencyManager;
using QUARVEN::UISystem::UIManager;
using QUARVEN::UISystem::UIScreen;
using velmora::Color;
using velmora::GameObject;

constexpr std::int32_t CASH_CAR = 1;   // 8,000 cash
constexpr std::int32_t GOLD_CAR = 18;  // 60 gold
constexpr std::int32_t PRIZE_CAR = 24;
constexpr std::int32_t OTHER_PRIZE_CAR = 14;

class CarSelectionMenuTest : public velmora::testing::CatalogueScene {
protected:
    void SetUp() override {
        CatalogueScene::SetUp();
        velmora::Screen::SetSize(1280, 720);
    }

    // The main scene's pieces this screen works with, loaded as a scene (again: a restart on the
    // same store), and the screen opened.
    void Build() {
        velmora::SceneManager::Register({1, "main", [this] { BuildScene(); }});
        velmora::SceneManager::LoadScene(1);
        Steps(3);
        manager->OpenScreenByName(CarSelectionMenu::SCREEN_NAME);
        // The pictures load over a few frames; the list then shows the catalogue.
        Steps(30);
    }
    void BuildScene() {
        GameObject::Create("Main Scene Controller").AddComponent<MainSceneController>();
        GameObject& stand = GameObject::Create("Stand");
        spawner = &GameObject::Create("Vehicle Spawner").AddComponent<VehicleSpawner>();
        spawner->spawnPoint = stand.transform();
        GameObject& root = velmora::ui::UiFactory::CreateCanvas("UI Manager").gameObject();
        root.SetActive(false);
        velmora::ui::Image& main =
            velmora::ui::UiFactory::CreateImage("Main Menu Screen", root.transform(), Color::Clear);
        main.gameObject().AddComponent<velmora::ui::CanvasGroup>();
        auto& mainScreen = main.gameObject().AddComponent<UIScreen>();
        menu = &CarSelectionMenu::Build(root.transform());
        manager = &root.AddComponent<UIManager>();
        manager->mainScreen = mainScreen;
        root.SetActive(true);
    }

    bool Shown(const velmora::Ref<GameObject>& object) const {
        return object && object->activeInHierarchy();
    }
    bool Owned(std::int32_t id) { return store.GetInt("PURCHASED_" + std::to_string(id), 0) == 1; }
    int Uploads() const {
        return static_cast<int>(
            uploads.Count(velmora::LogLevel::Info, "GAMESERVICES: UpdateSavedGame"));
    }

    // Browses to the car and asks to buy it, as the list and the buttons do.
    void TryToBuy(std::int32_t id) {
        menu->VehicleSelected(id);
        Steps(1);
        menu->ActionButtonClicked();
        menu->ConfirmPurchase();
    }

    velmora::FakeAnalyticsSdk analytics;
    velmora::ScopedService<velmora::AnalyticsSdk> analyticsScope{analytics};
    velmora::LogCapture uploads;
    VehicleSpawner* spawner = nullptr;
    CarSelectionMenu* menu = nullptr;
    UIManager* manager = nullptr;
};

TEST_F(CarSelectionMenuTest, AFreshInstallOwnsDrivesAndShowsTheDefaultCar) {
    EXPECT_FALSE(Owned(19));
    Build();
    EXPECT_TRUE(Owned(19));
    EXPECT_EQ(spawner->activeVehicleID, 19);
    EXPECT_FALSE(Shown(menu->actionButton));
    EXPECT_TRUE(Shown(menu->customizationButton));
    ASSERT_TRUE(menu->carsListView);
    const auto catalogue = AllVehicles::Instance();
    ASSERT_EQ(menu->carsListView->data.size(), catalogue->Data.size());
    for (const auto& entry : menu->carsListView->data) {
        EXPECT_EQ(entry->Selected(), entry->car_id == 19) << entry->car_id;
        EXPECT_NE(entry->carImage, nullptr) << entry->car_id;
    }
}

TEST_F(CarSelectionMenuTest, ABalanceEqualToThePriceBuysTheCarAndOneShortBuysNothing) {
    struct Case {
        std::int32_t id;
        bool gold;
        std::int32_t balanceOverPrice;
        bool bought;
    };
    const Case cases[] = {{CASH_CAR, false, 0, true},
                          {CASH_CAR, false, -1, false},
                          {GOLD_CAR, true, 0, true},
                          {GOLD_CAR, true, -1, false}};
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + (c.bought ? " exact" : " one short"));
        store.SetInt("PURCHASED_" + std::to_string(c.id), 0);
        analytics.events.clear();
        const int uploadsBefore = Uploads();
        const std::int32_t price = AllVehicles::GetVehicleByID(c.id).vehiclePrice;
        QUARVEN::Economy::ICurrency& paid =
            c.gold ? static_cast<QUARVEN::Economy::ICurrency&>(CurrencyManager::GoldCurrency())
                   : CurrencyManager::CashCurrency();
        QUARVEN::Economy::ICurrency& other =
            c.gold ? static_cast<QUARVEN::Economy::ICurrency&>(CurrencyManager::CashCurrency())
                   : CurrencyManager::GoldCurrency();
        paid.SetBalance(price + c.balanceOverPrice);
        other.SetBalance(1000000);
        TryToBuy(c.id);
        EXPECT_EQ(Owned(c.id), c.bought);
        EXPECT_EQ(paid.GetBalance(), c.bought ? 0 : price - 1);
        EXPECT_EQ(other.GetBalance(), 1000000);
        EXPECT_EQ(Shown(menu->notEnoughMoneyAlert), !c.bought);
        EXPECT_FALSE(Shown(menu->purchaseConfirmationAlert));
        EXPECT_EQ(Uploads() - uploadsBefore, c.bought ? 1 : 0);
        ASSERT_EQ(analytics.events.size(), c.bought ? 1U : 0U);
        if (c.bought) {
            const velmora::RecordedAnalyticsEvent& spend = analytics.events[0];
            EXPECT_EQ(spend.name, "spend_virtual_currency");
            EXPECT_EQ(spend.parameters.size(), 3U);
            for (const auto& parameter : spend.parameters) {
                if (parameter.name == "value") {
                    EXPECT_EQ(parameter.value, velmora::AnalyticsValue{std::int64_t{price}});
                } else if (parameter.name == "virtual_currency_name") {
                    EXPECT_EQ(parameter.value,
                              velmora::AnalyticsValue{std::string(c.gold ? "Virtual Premium Cash"
                                                                         : "Virtual Main Cash")});
                }
            }
            EXPECT_EQ(menu->actionButtonText->text(), "SELECT");
            // Bought is not yet driven: the car becomes active only through Select.
            EXPECT_TRUE(Shown(menu->actionButton));
            EXPECT_NE(store.GetInt("PLAYER_ACTIVE_VEHICLE", 19), c.id);
        }
        menu->NotEnoughMoneyCancel();
    }
}

TEST_F(CarSelectionMenuTest, NeitherAnOwnedCarNorAPrizeCarCanBeBought) {
    Build();
    CurrencyManager::CashCurrency().SetBalance(1000000);
    CurrencyManager::GoldCurrency().SetBalance(1000000);
    for (const std::int32_t prize : {PRIZE_CAR, OTHER_PRIZE_CAR}) {
        SCOPED_TRACE(prize);
        menu->VehicleSelected(prize);
        Steps(1);
        EXPECT_TRUE(Shown(menu->RewardedCarNotice));
        EXPECT_FALSE(Shown(menu->actionButton));
        EXPECT_FALSE(Shown(menu->carPriceObj));
        TryToBuy(prize);
        EXPECT_FALSE(Owned(prize));
    }
    store.SetInt("PURCHASED_" + std::to_string(CASH_CAR), 1);
    TryToBuy(CASH_CAR);
    EXPECT_EQ(CurrencyManager::CashCurrency().GetBalance(), 1000000);
    EXPECT_EQ(CurrencyManager::GoldCurrency().GetBalance(), 1000000);
    EXPECT_TRUE(analytics.events.empty());
    EXPECT_EQ(Uploads(), 0);
}

TEST_F(CarSelectionMenuTest, TheSelectedCarIsTheActiveOneAfterARestart) {
    Build();
    CurrencyManager::CashCurrency().SetBalance(8000);
    TryToBuy(CASH_CAR);
    ASSERT_TRUE(Owned(CASH_CAR));
    menu->ActionButtonClicked();
    EXPECT_EQ(store.GetInt("PLAYER_ACTIVE_VEHICLE", 19), CASH_CAR);
    EXPECT_FALSE(Shown(menu->actionButton));

    // The scene again on the same store: the stand spawns the stored active car.
    Build();
    EXPECT_EQ(spawner->activeVehicleID, CASH_CAR);
    EXPECT_FALSE(Shown(menu->actionButton));
}

TEST_F(CarSelectionMenuTest, ARepaintIsSavedForItsCarOnlyAndCostsItsPrice) {
    Build();
    CurrencyManager::CashCurrency().SetBalance(3000);
    menu->OpenCustomizationMenu();
    EXPECT_FALSE(Shown(menu->saveCustomizationButton));
    const Color red{1.0F, 0.0F, 0.0F, 1.0F};
    menu->colorPicker->SetCurrentColor(red);
    EXPECT_TRUE(Shown(menu->saveCustomizationButton));
    const std::int32_t finishBefore =
        spawner->activeVehicleCustomizationController->GetMaterialTypeID();
    menu->CustomizationNextMaterialType();
    menu->SaveCustomizations();
    EXPECT_EQ(CurrencyManager::CashCurrency().GetBalance(), 0);
    EXPECT_FALSE(Shown(menu->saveCustomizationButton));
    EXPECT_EQ(store.GetInt("PLAYER_SELECTED_COLOR_FOR_VEHICLE19", 0), 1);
    EXPECT_FLOAT_EQ(store.GetFloat("PLAYER_SELECTED_COLOR_FOR_VEHICLE19r", -1.0F), 1.0F);
    EXPECT_FLOAT_EQ(store.GetFloat("PLAYER_SELECTED_COLOR_FOR_VEHICLE19g", -1.0F), 0.0F);
    EXPECT_NE(store.GetInt("PLAYER_SELECTED_MATERIAL_TYPE_FOR_VEHICLE19", finishBefore),
              finishBefore);
    EXPECT_EQ(store.GetInt("PLAYER_SELECTED_COLOR_FOR_VEHICLE1", 0), 0);

    // A second change with no cash left: the alert, and nothing saved.
    menu->colorPicker->SetCurrentColor({0.0F, 0.0F, 1.0F, 1.0F});
    menu->SaveCustomizations();
    EXPECT_TRUE(Shown(menu->notEnoughMoneyAlert));
    EXPECT_FLOAT_EQ(store.GetFloat("PLAYER_SELECTED_COLOR_FOR_VEHICLE19b", -1.0F), 0.0F);

    // Back drops the unsaved blue; the car shown again is the saved red one.
    menu->OnBackButtonPressed();
    EXPECT_FALSE(Shown(menu->carCustomizationCanvas));
    spawner->SpawnVehicle(19, true);
    const Color shown = spawner->activeVehicleCustomizationController->GetColor();
    EXPECT_FLOAT_EQ(shown.r, 1.0F);
    EXPECT_FLOAT_EQ(shown.b, 0.0F);
}

TEST_F(CarSelectionMenuTest, LeavingAfterBrowsingPutsTheActiveCarBackOnTheStand) {
    Build();
    menu->VehicleSelected(GOLD_CAR);
    Steps(1);
    EXPECT_EQ(spawner->activeVehicleID, GOLD_CAR);
    EXPECT_TRUE(Shown(menu->carPriceObj));
    menu->OnBackButtonPressed();
    Steps(1);
    EXPECT_EQ(spawner->activeVehicleID, 19);
}

}  // namespace
