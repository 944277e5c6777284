// The garage screen. Sections: the tables (tabs, categories, prices); the lifecycle and the
// pictures; the list and the tabs; the stand car's figures; buying and selecting; the
// customisation; going back; the build.
#include "garage/CarSelectionMenu.h"

#include <algorithm>  // std::max, std::min
#include <cstdio>     // std::snprintf
#include <string>
#include <utility>  // std::move

#include "core/PreferenceKeys.h"
#include "core/StaticVariables.h"
#include "garage/CarSelectionList.h"
#include "garage/CarSelectionPictures.h"
#include "garage/Currency.h"
#include "garage/CurrencyBalanceView.h"
#include "garage/GameCash.h"
#include "garage/VehicleCustomizationController.h"
#include "garage/VehicleMaterialType.h"
#include "meta/MainSceneController.h"
#include "openworld/VehicleSpawner.h"
#include "persistence/GameServicesManager.h"
#include "platform/render/Material.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/ScriptState.h"
#include "platform/store/PreferenceStore.h"
#include "platform/text/TextCase.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"
#include "platform/vehicle/VehicleController.h"
#include "services/AnalyticsManager.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/CloseOnBack.h"
#include "ui/UIManager.h"
#include "ui/UIScreen.h"
#include "ui/ViewKit.h"

using QUARVEN::Economy::CurrencyManager;
using QUARVEN::UISystem::Translate;
using QUARVEN::UISystem::UIManager;
using QUARVEN::UISystem::UIScreen;
using QUARVEN::UISystem::Upper;
using velmora::Color;
using velmora::GameObject;
using velmora::Log;
using velmora::Ref;
using velmora::ui::Button;
using velmora::ui::Image;
using velmora::ui::RectTransform;
using velmora::ui::Text;
using velmora::ui::UiTheme;
using velmora::ui::ViewBinding;
using velmora::ui::ViewLibrary;
using Category = AllVehicles::VehicleCategory;
using PriceType = AllVehicles::VehiclePriceType;

namespace {

constexpr std::string_view SCREEN = "CarSelection";
constexpr int SPECIAL_TAB = 0;
constexpr int USERS_TAB = 9;
// Two colours count as equal below this squared distance of their four channels.
constexpr float SAME_COLOUR = 0.0000000001F;

int CatalogueIndexOf(const AllVehicles& catalogue, std::int32_t id) {
    for (std::size_t i = 0; i < catalogue.Data.size(); ++i) {
        if (catalogue.Data[i].vehicleID == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool SameColour(const Color& a, const Color& b) {
    const float dr = a.r - b.r;
    const float dg = a.g - b.g;
    const float db = a.b - b.b;
    const float da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < SAME_COLOUR;
}

velmora::PreferenceStore& Store() {
    return velmora::PreferenceStore::Current();
}

std::int32_t ActiveVehicleId() {
    return Store().GetInt(StaticVariables::PLAYER_SELECTED_VEHICLE_ID,
                          StaticVariables::DEFAULT_VEHICLE_ID);
}

// The acceleration time as the general number format writes it: no trailing zeros.
std::string GeneralNumber(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

// --- The tables --------------------------------------------------------------------------------

Category CarSelectionMenu::GetVehicleCategory(int index) {
    static constexpr Category TABS[TAB_COUNT] = {
        Category::Paid,       Category::All,      Category::Hatchback, Category::Sedan,
        Category::Luxury,     Category::Classic,  Category::Suv,       Category::Sport,
        Category::SuperSport, Category::UserOwned};
    if (index < 0 || index >= TAB_COUNT) {
        return Category::All;
    }
    return TABS[index];
}

std::string_view CarSelectionMenu::CategoryTerm(Category category) {
    switch (category) {
        case Category::Hatchback:
            return "Hatchback";
        case Category::Sedan:
            return "Sedan";
        case Category::Luxury:
            return "Luxury";
        case Category::Classic:
            return "Classic";
        case Category::Suv:
            return "Suv";
        case Category::Sport:
            return "Sport";
        case Category::SuperSport:
            return "Super Sport";
        default:
            return "Vehicle";
    }
}

std::string CarSelectionMenu::BeautifyPrice(std::int32_t priceInt) {
    return GameCash::BeautifyPrice(priceInt);
}

// --- The lifecycle and the pictures ------------------------------------------------------------

void CarSelectionMenu::PublishStand() {
    // What stands on the stand, for scripts: the car and the paint and finish it shows.
    fields_.push_back(velmora::ScriptState::Publish("standVehicle", [] {
        return velmora::ScriptState::Value{
            static_cast<double>(VehicleSpawner::Instance().activeVehicleID)};
    }));
    const char* channels[] = {"standPaintR", "standPaintG", "standPaintB"};
    for (int channel = 0; channel < 3; ++channel) {
        fields_.push_back(velmora::ScriptState::Publish(channels[channel], [channel] {
            VehicleCustomizationController* c =
                VehicleSpawner::Instance().activeVehicleCustomizationController.get();
            velmora::Material* paint = c != nullptr ? c->SlotMaterial(0) : nullptr;
            const Color shown = paint != nullptr ? paint->GetColor("_Color") : Color::Clear;
            const float values[] = {shown.r, shown.g, shown.b};
            return velmora::ScriptState::Value{static_cast<double>(values[channel])};
        }));
    }
    fields_.push_back(velmora::ScriptState::Publish("standFinish", [] {
        VehicleCustomizationController* c =
            VehicleSpawner::Instance().activeVehicleCustomizationController.get();
        const auto* finish = c != nullptr ? c->materialType() : nullptr;
        return velmora::ScriptState::Value{finish != nullptr ? static_cast<double>(finish->id)
                                                             : -1.0};
    }));
}

void CarSelectionMenu::Start() {
    if (const auto catalogue = AllVehicles::Instance()) {
        const int index = CatalogueIndexOf(*catalogue, VehicleSpawner::Instance().activeVehicleID);
        if (index >= 0) {
            selectedVehicleIndex = index;
        }
    }
    SetShown(carCustomizationCanvas, false);
    SetShown(carSelectionCanvas, true);
    if (colorPicker) {
        pickerSubscription_ = colorPicker->onValueChanged.Subscribe(
            [this](const Color& colour) { OnPickerColorChanged(colour); });
    }
}

void CarSelectionMenu::OnEnable() {
    // Routines stop with the component, so the pictures load while the menu is shown, once.
    if (!carsSpritesLoaded && !loadingSprites_) {
        StartRoutine(LoadVehiclesSprites());
    }
    CloseAlerts();
    SelectCarsCategory(categoryOnEnable);
    RefreshSpecsFromStand();
    SetShown(storeButton, HasStoreScreen());
    // Back from the garage puts the active car back on the stand, as the back button does.
    back_ =
        QUARVEN::UISystem::BackNavigation::Register(QUARVEN::UISystem::BackLayer::Screen, [this] {
            UIManager* manager = UIManager::Instance();
            if (manager == nullptr ||
                manager->currentActiveScreen.get() != GetComponent<UIScreen>()) {
                return false;
            }
            OnBackButtonPressed();
            return true;
        });
}

void CarSelectionMenu::OnDisable() {
    loadingSprites_ = false;
    back_.Reset();
}

void CarSelectionMenu::OnDestroy() {
    for (const velmora::AsyncOperationHandle& handle : spriteHandles_) {
        if (handle.IsValid()) {
            velmora::AssetLoader::Release(handle);
        }
    }
}

bool CarSelectionMenu::HasStoreScreen() {
    UIManager* manager = UIManager::Instance();
    if (manager == nullptr) {
        return false;
    }
    for (const Ref<UIScreen>& screen : manager->allScreens) {
        if (screen && velmora::ToUpper(screen->gameObject().name) ==
                          velmora::ToUpper(std::string(STORE_SCREEN))) {
            return true;
        }
    }
    return false;
}

velmora::Routine CarSelectionMenu::LoadVehiclesSprites() {
    loadingSprites_ = true;
    co_await velmora::NextFrame{};
    const auto catalogue = AllVehicles::Instance();
    if (!catalogue) {
        loadingSprites_ = false;
        co_return;
    }
    CarSelectionPictures::RegisterAll(*catalogue);
    const std::size_t count = catalogue->Data.size();
    std::vector<std::shared_ptr<const velmora::ui::Sprite>> sprites(count);
    spriteHandles_.resize(count);
    // Every load starts before the first wait.
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& address = catalogue->Data[i].vehicleSpriteAsset;
        if (address.empty() || !velmora::AssetLoader::Has(address)) {
            continue;
        }
        if (!spriteHandles_[i].IsValid()) {
            spriteHandles_[i] = velmora::AssetLoader::LoadAssetAsync<velmora::ui::Sprite>(address);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const velmora::AsyncOperationHandle handle = spriteHandles_[i];
        if (!handle.IsValid()) {
            continue;
        }
        co_await handle;
        const auto sprite = handle.Asset<velmora::ui::Sprite>();
        if (handle.status() == velmora::AsyncOperationHandle::Status::Succeeded && sprite) {
            sprites[i] = sprite;
        } else {
            Log::Error(
                "CarSelectionMenu | LoadVehiclesSprites | Failed to load sprite for vehicle[" +
                std::to_string(i) + "] (id: " + std::to_string(catalogue->Data[i].vehicleID) +
                ").");
        }
    }
    loadingSprites_ = false;
    UpdateSprites(std::move(sprites));
}

void CarSelectionMenu::UpdateSprites(
    std::vector<std::shared_ptr<const velmora::ui::Sprite>> images) {
    carsSprites = std::move(images);
    carsSpritesLoaded = true;
    UpdateList(currentCategory);
}

// --- The list and the tabs ---------------------------------------------------------------------

void CarSelectionMenu::SelectCarsCategory(int index) {
    const Color tapped = index == USERS_TAB     ? usersCarsTabsColor
                         : index == SPECIAL_TAB ? SpecialCarsTabsColor
                                                : allCarsTabsColor;
    if (carsCategoriesLine) {
        carsCategoriesLine->SetColor(tapped);
        if (index >= 0 && index < TAB_COUNT) {
            RectTransform& line = carsCategoriesLine->rectTransform();
            line.SetAnchoredPosition(
                {tabCentres_[static_cast<std::size_t>(index)], line.anchoredPosition().y});
        }
    }
    for (int tab = 0; tab < TAB_COUNT; ++tab) {
        const auto& image = carsCategoriesButtonsImages[static_cast<std::size_t>(tab)];
        if (!image) {
            continue;
        }
        image->SetColor(tab == index         ? tapped
                        : tab == USERS_TAB   ? usersCarsTabsColor
                        : tab == SPECIAL_TAB ? SpecialCarsTabsColor
                                             : inactiveColor);
    }
    currentCategory = GetVehicleCategory(index);
    UpdateList(currentCategory);
}

void CarSelectionMenu::UpdateList(Category category) {
    carsList.clear();
    const auto catalogue = AllVehicles::Instance();
    if (!carsSpritesLoaded || !catalogue) {
        return;
    }
    const std::int32_t standId = VehicleSpawner::Instance().activeVehicleID;
    int position = -1;
    const std::size_t count = std::min(carsSprites.size(), catalogue->Data.size());
    for (std::size_t i = 0; i < count; ++i) {
        const AllVehicles::AllVehiclesDatas& record = catalogue->Data[i];
        const bool included = (category == Category::Paid && record.priceType == PriceType::Paid) ||
                              category == Category::All || category == record.vehicleCategory ||
                              (category == Category::UserOwned && record.IsVehicleOwned());
        if (!included) {
            continue;
        }
        auto entry = std::make_shared<CarListData>();
        entry->carImage = carsSprites[i];
        entry->isUnlocked = true;
        entry->car_id = record.vehicleID;
        if (record.vehicleID == standId) {
            position = static_cast<int>(carsList.size());
        }
        carsList.push_back(std::move(entry));
    }
    if (position >= 0) {
        carsList[static_cast<std::size_t>(position)]->SetSelected(true);
    }
    if (!carsListView) {
        return;
    }
    carsListView->data = carsList;
    carsListView->UpdateList();
    velmora::ui::RecyclingScroller* scroller = carsListView->scrollerView.get();
    if (scroller == nullptr || carsList.empty()) {
        return;
    }
    if (position < 0) {
        scroller->JumpToDataIndex(0, 0.5F, 0.0F, false);
        return;
    }
    scroller->JumpToDataIndex(std::max(position, SCROLL_LEAD_ENTRIES) - SCROLL_LEAD_ENTRIES, 0.5F,
                              0.0F, false);
    scroller->JumpToDataIndex(position, 0.5F, 0.0F, false, velmora::Ease::InOutSine,
                              SCROLL_EASE_SECONDS);
}

// --- The stand car's figures -------------------------------------------------------------------

const AllVehicles::AllVehiclesDatas& CarSelectionMenu::StandRecord() {
    const std::int32_t id = VehicleSpawner::Instance().activeVehicleID;
    const auto catalogue = AllVehicles::Instance();
    if (!catalogue || catalogue->Data.empty()) {
        return AllVehicles::GetVehicleByID(id);
    }
    const int index = CatalogueIndexOf(*catalogue, id);
    if (index >= 0) {
        selectedVehicleIndex = index;
    }
    const auto at = static_cast<std::size_t>(
        std::clamp(selectedVehicleIndex, 0, static_cast<int>(catalogue->Data.size()) - 1));
    return catalogue->Data[at];
}

VehicleCustomizationController* CarSelectionMenu::StandCustomization() const {
    return VehicleSpawner::Instance().activeVehicleCustomizationController.get();
}

void CarSelectionMenu::RefreshSpecsFromStand() {
    const velmora::VehicleController* car =
        VehicleSpawner::Instance().activeVehicleController.get();
    UpdateVehicleSpecs(car != nullptr ? static_cast<std::int32_t>(car->maxspeed()) : 0,
                       car != nullptr ? static_cast<std::int32_t>(car->maxEngineTorque()) : 0);
}

void CarSelectionMenu::VehicleSelected(std::int32_t vehicle_id) {
    SetShown(vehicleSpecifications, false);
    SetShown(actionButton, false);
    SetShown(carPriceObj, false);
    if (const auto catalogue = AllVehicles::Instance()) {
        const int index = CatalogueIndexOf(*catalogue, vehicle_id);
        if (index >= 0) {
            selectedVehicleIndex = index;
        }
    }
    VehicleSpawner::Instance().SpawnVehicle(vehicle_id, true);
    RefreshSpecsFromStand();
}

void CarSelectionMenu::UpdateVehicleSpecs(std::int32_t maxSpeed, std::int32_t power) {
    const std::int32_t id = VehicleSpawner::Instance().activeVehicleID;
    const AllVehicles::AllVehiclesDatas& r = StandRecord();
    SetShown(vehicleSpecifications, true);
    SetShown(actionButton, true);
    SetShown(carPriceObj, true);
    SetShown(RewardedCarNotice, false);
    SetShown(customizationButton, false);
    const bool prizeNotWon = r.priceType == PriceType::PrizeCar &&
                             Store().GetInt(CompositeKeys::Purchased(r.vehicleID), 0) == 0;
    if (prizeNotWon) {
        SetShown(actionButton, false);
        SetShown(carPriceObj, false);
        SetShown(RewardedCarNotice, true);
    } else if (r.IsVehicleOwned()) {
        SetShown(customizationButton, true);
        SetShown(carPriceObj, false);
        ChangeActionButtonTextTo(ActionButtonTextType::SELECT);
    } else {
        SetShown(carPriceObj, true);
        ChangeActionButtonTextTo(ActionButtonTextType::BUY);
    }
    if (ActiveVehicleId() == id) {
        SetShown(actionButton, false);
    }
    const bool cash = r.priceType == PriceType::MainCurrency;
    const bool gold = r.priceType == PriceType::PremiunCurrency;
    if (cash || gold) {
        const auto& sprite = cash ? mainCashSprite : premiumCashSprite;
        const Color tint = cash ? mainCashColor : premiumCashColor;
        for (const auto& image : {priceImage, purchaseConfirmationCoinImage}) {
            if (image) {
                image->SetSprite(sprite);
                image->SetColor(tint);
            }
        }
        for (const auto& text : {priceText, purchaseConfirmationPriceText}) {
            if (text) {
                text->SetColor(tint);
            }
        }
    }
    const std::string price = BeautifyPrice(r.vehiclePrice);
    for (const auto& text : {priceText, purchaseConfirmationPriceText}) {
        if (text) {
            text->SetText(price);
        }
    }
    if (vehicleCategoryText) {
        const std::string_view term = CategoryTerm(r.vehicleCategory);
        vehicleCategoryText->SetText(term == "Vehicle" ? velmora::ToUpper(std::string(term))
                                                       : Upper(term));
    }
    if (vehicleAccelerationText) {
        vehicleAccelerationText->SetText(GeneralNumber(r.acceleration) + " s");
    }
    if (vehicleMaxSpeedText) {
        vehicleMaxSpeedText->SetText(std::to_string(maxSpeed) + " KM/H");
    }
    if (vehiclePowerText) {
        vehiclePowerText->SetText(std::to_string(power) + " HP");
    }
}

void CarSelectionMenu::ChangeActionButtonTextTo(ActionButtonTextType type) {
    if (actionButtonText) {
        actionButtonText->SetText(Upper(type == ActionButtonTextType::BUY ? "Buy" : "Select"));
    }
}

// --- Buying and selecting ----------------------------------------------------------------------

void CarSelectionMenu::ActionButtonClicked() {
    const std::int32_t id = VehicleSpawner::Instance().activeVehicleID;
    if (StandRecord().IsVehicleOwned()) {
        Store().SetInt(StaticVariables::PLAYER_SELECTED_VEHICLE_ID, id);
        SetShown(carPriceObj, false);
        SetShown(actionButton, false);
        return;
    }
    SetShown(purchaseConfirmationAlert, true);
}

void CarSelectionMenu::ConfirmPurchase() {
    const std::int32_t id = VehicleSpawner::Instance().activeVehicleID;
    const AllVehicles::AllVehiclesDatas& r = StandRecord();
    // The confirmation opens only for a car for sale; a second confirm must not charge again.
    if (r.IsVehicleOwned()) {
        Log::Warning("CarSelectionMenu | ConfirmPurchase | vehicle " + std::to_string(id) +
                     " is owned already");
        SetShown(purchaseConfirmationAlert, false);
        return;
    }
    std::int32_t kind = 0;
    if (r.priceType == PriceType::PremiunCurrency &&
        CurrencyManager::GoldCurrency().GetBalance() >= r.vehiclePrice) {
        CurrencyManager::GoldCurrency().Spend(r.vehiclePrice);
        kind = SPENT_GOLD;
    } else if (r.priceType == PriceType::MainCurrency &&
               CurrencyManager::CashCurrency().GetBalance() >= r.vehiclePrice) {
        CurrencyManager::CashCurrency().Spend(r.vehiclePrice);
        kind = SPENT_CASH;
    } else {
        SetShown(notEnoughMoneyAlert, true);
        SetShown(purchaseConfirmationAlert, false);
        return;
    }
    Store().SetInt(CompositeKeys::Purchased(id), 1);
    ChangeActionButtonTextTo(ActionButtonTextType::SELECT);
    SetShown(customizationButton, true);
    SetShown(carPriceObj, false);
    AnalyticsManager::LogEvent_SpendVirtualCurrency(r.vehiclePrice, id, kind);
    GameServicesManager::UpdateSavedGame();
    SetShown(purchaseConfirmationAlert, false);
    // The cell of the bought car says it is owned now.
    if (carsListView && carsListView->scrollerView) {
        carsListView->scrollerView->RefreshActiveCellViews();
    }
}

void CarSelectionMenu::ConfirmPurchaseCancel() {
    SetShown(purchaseConfirmationAlert, false);
}

void CarSelectionMenu::NotEnoughMoneyCancel() {
    SetShown(notEnoughMoneyAlert, false);
}

void CarSelectionMenu::OpenStore() {
    SetShown(notEnoughMoneyAlert, false);
    if (UIManager* manager = UIManager::Instance()) {
        manager->OpenScreenByName(STORE_SCREEN);
    }
}

void CarSelectionMenu::CloseAlerts() {
    SetShown(notEnoughMoneyAlert, false);
    SetShown(purchaseConfirmationAlert, false);
}

// --- The customisation -------------------------------------------------------------------------

bool CarSelectionMenu::IsCustomizing() const {
    return carCustomizationCanvas && carCustomizationCanvas->activeSelf();
}

void CarSelectionMenu::OpenCustomizationMenu() {
    SetShown(saveCustomizationButton, false);
    SetShown(carSelectionCanvas, false);
    SetShown(carCustomizationCanvas, true);
    VehicleCustomizationController* c = StandCustomization();
    if (c != nullptr) {
        if (colorPicker) {
            colorPicker->SetCurrentColor(c->GetColor());
        }
        if (const auto finishes = VehicleMaterialType::Instance()) {
            for (std::size_t i = 0; i < finishes->materialsTypes.size(); ++i) {
                if (finishes->materialsTypes[i].id == c->GetMaterialTypeID()) {
                    currentVehicleMaterialType = static_cast<std::int32_t>(i);
                    CustomizationSetMaterialType(static_cast<int>(i));
                }
            }
        }
    }
    CloseAlerts();
}

void CarSelectionMenu::CustomizationSetMaterialType(int index) {
    const auto finishes = VehicleMaterialType::Instance();
    if (!finishes || index < 0 || index >= static_cast<int>(finishes->materialsTypes.size())) {
        return;
    }
    currentVehicleMaterialType = index;
    const VehicleMaterialType::MaterialsTypes& finish =
        finishes->materialsTypes[static_cast<std::size_t>(index)];
    if (customizationVehicleMaterialTypeText) {
        customizationVehicleMaterialTypeText->SetText(Upper(finish.title));
    }
    if (VehicleCustomizationController* c = StandCustomization()) {
        c->SetMaterial(finish.id);
    }
    UpdateSaveButton();
}

void CarSelectionMenu::CustomizationNextMaterialType() {
    StepMaterialType(1);
}

void CarSelectionMenu::CustomizationPrevMaterialType() {
    StepMaterialType(-1);
}

void CarSelectionMenu::StepMaterialType(int step) {
    const auto finishes = VehicleMaterialType::Instance();
    if (!finishes || finishes->materialsTypes.empty()) {
        return;
    }
    // From the last finish to the first and back.
    const auto count = static_cast<std::int32_t>(finishes->materialsTypes.size());
    CustomizationSetMaterialType(((currentVehicleMaterialType + step) % count + count) % count);
}

void CarSelectionMenu::OnPickerColorChanged(const Color& color) {
    if (MainSceneController::Instance() == nullptr || !IsCustomizing()) {
        return;
    }
    if (VehicleCustomizationController* c = StandCustomization()) {
        c->SetColor(color);
    }
    UpdateSaveButton();
}

void CarSelectionMenu::UpdateSaveButton() {
    VehicleCustomizationController* c = StandCustomization();
    const auto finishes = VehicleMaterialType::Instance();
    if (c == nullptr || !colorPicker || !finishes ||
        currentVehicleMaterialType >= static_cast<std::int32_t>(finishes->materialsTypes.size())) {
        return;
    }
    const bool sameFinish =
        finishes->materialsTypes[static_cast<std::size_t>(currentVehicleMaterialType)].id ==
        c->GetMaterialTypeID();
    SetShown(saveCustomizationButton,
             !(SameColour(colorPicker->CurrentColor(), c->GetColor()) && sameFinish));
}

void CarSelectionMenu::SaveCustomizations() {
    if (CurrencyManager::CashCurrency().GetBalance() < carMaterialChangingPrice) {
        SetShown(notEnoughMoneyAlert, true);
        return;
    }
    VehicleCustomizationController* c = StandCustomization();
    const auto finishes = VehicleMaterialType::Instance();
    if (c == nullptr || !colorPicker || !finishes || currentVehicleMaterialType < 0 ||
        currentVehicleMaterialType >= static_cast<std::int32_t>(finishes->materialsTypes.size())) {
        Log::Warning("CarSelectionMenu | SaveCustomizations | no car or finish to save");
        return;
    }
    CurrencyManager::CashCurrency().Spend(carMaterialChangingPrice);
    SetShown(saveCustomizationButton, false);
    c->SaveCustomizations(
        colorPicker->CurrentColor(),
        finishes->materialsTypes[static_cast<std::size_t>(currentVehicleMaterialType)]);
}

// --- Going back --------------------------------------------------------------------------------

void CarSelectionMenu::OnBackButtonPressed() {
    if (IsCustomizing()) {
        SetShown(carSelectionCanvas, true);
        SetShown(carCustomizationCanvas, false);
        if (VehicleCustomizationController* c = StandCustomization()) {
            c->ApplyCustomizations();
        }
        CloseAlerts();
        return;
    }
    VehicleSpawner& spawner = VehicleSpawner::Instance();
    const std::int32_t active = ActiveVehicleId();
    if (active != spawner.activeVehicleID) {
        spawner.SpawnVehicle(active, true);
    }
    CloseAlerts();
    if (UIManager* manager = UIManager::Instance()) {
        manager->OnBackButtonPressed();
    }
}

void CarSelectionMenu::SetShown(const Ref<GameObject>& object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

// --- The build ---------------------------------------------------------------------------------

void CarSelectionMenu::BindEntry(Button& entry) {
    entry.gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
    entry.onClick.Add([] {
        if (UIManager* manager = UIManager::Instance()) {
            manager->OpenScreenByName(SCREEN_NAME);
        }
    });
    if (velmora::Transform* icon = entry.transform().Find("Icon")) {
        if (auto* image = icon->gameObject().GetComponent<Image>()) {
            // The default car's own picture, drawn once per scene.
            image->SetSprite(CarSelectionPictures::Draw(
                AllVehicles::GetVehicleByID(StaticVariables::DEFAULT_VEHICLE_ID)));
        }
    }
}

CarSelectionMenu& CarSelectionMenu::Build(velmora::Transform& screens) {
    // The garage stays in sight behind the screen: its backdrop is clear and takes no taps.
    Image& backdrop =
        velmora::ui::UiFactory::CreateImage(std::string(SCREEN_NAME), screens, Color::Clear);
    backdrop.rectTransform().Stretch();
    backdrop.raycastTarget = false;
    GameObject& screen = backdrop.gameObject();
    screen.AddComponent<velmora::ui::CanvasGroup>();
    screen.AddComponent<UIScreen>();
    auto& menu = screen.AddComponent<CarSelectionMenu>();
    // The menu is made with the scene, while its object waits inactive for the screen manager;
    // the default car is every player's from then on.
    Store().SetInt(CompositeKeys::Purchased(StaticVariables::DEFAULT_VEHICLE_ID), 1);
    menu.PublishStand();
    menu.mainCashSprite = CarSelectionPictures::CashSprite();
    menu.premiumCashSprite = UiTheme::IconSprite(UiTheme::Icon::Coin);

    const auto description = ViewLibrary::Load(SCREEN);
    if (!description || !ViewLibrary::InstantiateInto(SCREEN, screen)) {
        // Without its file the screen stays empty; buying and the stand still work.
        return menu;
    }
    ViewBinding view(screen, *description);
    menu.Bind(view);
    return menu;
}

void CarSelectionMenu::Bind(ViewBinding& view) {
    const auto press = [&view](std::string_view path, auto action,
                               velmora::ui::ClickKind kind = velmora::ui::ClickKind::Press) {
        if (auto* button = view.Get<Button>(path)) {
            button->clickKind = kind;
            button->gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
            button->onClick.Add(action);
        }
    };
    for (int tab = 0; tab < TAB_COUNT; ++tab) {
        const std::string name = "Tab " + std::to_string(tab);
        if (auto* button = view.Get<Button>(name)) {
            carsCategoriesButtonsImages[static_cast<std::size_t>(tab)] =
                button->GetComponent<Image>();
            tabCentres_[static_cast<std::size_t>(tab)] =
                button->GetComponent<RectTransform>()->anchoredPosition().x;
            button->clickKind = velmora::ui::ClickKind::Option;
            button->onClick.Add([this, tab] { SelectCarsCategory(tab); });
        }
    }
    Ref<RectTransform> listArea;
    Ref<Button> action;
    Ref<Button> paint;
    Ref<Button> save;
    Ref<Image> cashIcon;
    Ref<Image> goldIcon;
    Ref<Image> saveIcon;
    Ref<Text> savePrice;
    Ref<Text> cashAmount;
    Ref<Text> goldAmount;
    Ref<RectTransform> pickerArea;
    view.Bind("Tabs Line", carsCategoriesLine)
        .Bind("Selection", carSelectionCanvas)
        .Bind("Customization", carCustomizationCanvas)
        .Bind("Car Figures", vehicleSpecifications)
        .Bind("Category", vehicleCategoryText)
        .Bind("Max Speed", vehicleMaxSpeedText)
        .Bind("Power", vehiclePowerText)
        .Bind("Acceleration", vehicleAccelerationText)
        .Bind("Selection/Price", carPriceObj)
        .Bind("Selection/Price/Icon", priceImage)
        .Bind("Selection/Price/Amount", priceText)
        .Bind("Prize Notice", RewardedCarNotice)
        .Bind("Action Button", action)
        .Bind("Action Button/Text", actionButtonText)
        .Bind("Paint Button", paint)
        .Bind("Car List Area", listArea)
        .Bind("Color Picker", pickerArea)
        .Bind("Finish", customizationVehicleMaterialTypeText)
        .Bind("Save Button", save)
        .Bind("Save Button/Price", savePrice)
        .Bind("Save Button/Icon", saveIcon)
        .Bind("Cash Balance/Icon", cashIcon)
        .Bind("Cash Balance/Amount", cashAmount)
        .Bind("Gold Balance/Icon", goldIcon)
        .Bind("Gold Balance/Amount", goldAmount)
        .Bind("Purchase Confirmation", purchaseConfirmationAlert)
        .Bind("Purchase Confirmation/Card/Price/Coin", purchaseConfirmationCoinImage)
        .Bind("Purchase Confirmation/Card/Price/Amount", purchaseConfirmationPriceText)
        .Bind("Not Enough Money", notEnoughMoneyAlert)
        .Bind("Store Button", storeButton);
    if (action) {
        actionButton = action->gameObject();
    }
    if (paint) {
        customizationButton = paint->gameObject();
    }
    if (save) {
        saveCustomizationButton = save->gameObject();
    }
    if (savePrice) {
        savePrice->SetText(BeautifyPrice(carMaterialChangingPrice));
    }
    if (saveIcon) {
        saveIcon->SetSprite(mainCashSprite);
    }
    if (cashIcon) {
        cashIcon->SetSprite(mainCashSprite);
        cashIcon->SetColor(UiTheme::palette().success);
    }
    if (goldIcon) {
        goldIcon->SetSprite(premiumCashSprite);
        goldIcon->SetColor(UiTheme::palette().warning);
    }
    if (GameObject* cash = view.Find("Cash Balance")) {
        cash->AddComponent<QUARVEN::Economy::CashCurrencyBalanceView1>().balanceText = cashAmount;
    }
    if (GameObject* gold = view.Find("Gold Balance")) {
        gold->AddComponent<QUARVEN::Economy::GoldCurrencyBalanceView>().balanceText = goldAmount;
    }

    press("Action Button", [this] { ActionButtonClicked(); });
    press("Paint Button", [this] { OpenCustomizationMenu(); });
    press(
        "Previous Finish", [this] { CustomizationPrevMaterialType(); },
        velmora::ui::ClickKind::Option);
    press(
        "Next Finish", [this] { CustomizationNextMaterialType(); }, velmora::ui::ClickKind::Option);
    press("Save Button", [this] { SaveCustomizations(); });
    press(
        "Back Button", [this] { OnBackButtonPressed(); }, velmora::ui::ClickKind::Back);
    press("Confirm Button", [this] { ConfirmPurchase(); });
    press(
        "Cancel Button", [this] { ConfirmPurchaseCancel(); }, velmora::ui::ClickKind::Cancel);
    press(
        "Close Button", [this] { NotEnoughMoneyCancel(); }, velmora::ui::ClickKind::Cancel);
    press("Store Button", [this] { OpenStore(); });

    // Back closes an alert first, then the customisation.
    if (purchaseConfirmationAlert) {
        purchaseConfirmationAlert->AddComponent<QUARVEN::UISystem::CloseOnBack>().close = [this] {
            ConfirmPurchaseCancel();
        };
    }
    if (notEnoughMoneyAlert) {
        notEnoughMoneyAlert->AddComponent<QUARVEN::UISystem::CloseOnBack>().close = [this] {
            NotEnoughMoneyCancel();
        };
    }
    if (carCustomizationCanvas) {
        carCustomizationCanvas->AddComponent<QUARVEN::UISystem::CloseOnBack>().close = [this] {
            OnBackButtonPressed();
        };
    }
    if (pickerArea) {
        colorPicker = velmora::ui::ColorPicker::AddTo(pickerArea->gameObject());
    }
    if (listArea) {
        CarSelectionList& list = CarSelectionList::Create(listArea->transform());
        list.GetComponent<RectTransform>()->Stretch();
        list.carSelectionMenu = *this;
        carsListView = list;
    }
}
