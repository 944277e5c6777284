// CarSelectionMenu: the garage screen of the main scene. Tabs filter a horizontal list of the
// catalogue's cars; a tapped car takes the stand (through the vehicle spawner) so that it can be
// looked at, and the screen shows its figures and its price. A car for sale is bought with
// cash or gold after a confirmation (a short balance brings the not-enough-money alert instead),
// an owned car is made the active one, and the active car is repainted with the colour picker and
// the finishes, each saved change costing cash. Leaving the garage puts the active car back on the
// stand. The look is content/ui/CarSelection.json; its entry is the main menu's "Cars Button".
#pragma once

#include <array>
#include <cstdint>  // std::int32_t
#include <memory>   // std::shared_ptr
#include <string>
#include <string_view>
#include <vector>

#include "garage/AllVehicles.h"
#include "garage/CarSelectionListItem.h"
#include "platform/content/AssetLoader.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Math.h"  // velmora::Color
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/ScriptState.h"
#include "ui/BackNavigation.h"

namespace velmora {
class GameObject;
class Transform;
namespace ui {
class Button;
class ColorPicker;
class Image;
class Text;
class ViewBinding;
struct Sprite;
}  // namespace ui
}  // namespace velmora

class CarSelectionList;
class VehicleCustomizationController;

class CarSelectionMenu final : public velmora::Component {
public:
    enum class ActionButtonTextType { SELECT = 0, BUY = 1 };

    // The screen's object name, as the screen manager opens it.
    static constexpr std::string_view SCREEN_NAME = "Car Selection Screen";
    // The free-rewards store the not-enough-money alert leads to.
    static constexpr std::string_view STORE_SCREEN = "Store Screen";
    static constexpr int TAB_COUNT = 10;
    // The list first jumps to this many entries before the stand car, then eases to it.
    static constexpr int SCROLL_LEAD_ENTRIES = 5;
    static constexpr float SCROLL_EASE_SECONDS = 0.5F;
    // Currency kinds of the spend event.
    static constexpr std::int32_t SPENT_CASH = 1;
    static constexpr std::int32_t SPENT_GOLD = 2;

    static constexpr velmora::Color MAIN_CASH_COLOR{0.04225352F, 0.74509805F, 0.07058824F, 1.0F};
    static constexpr velmora::Color PREMIUM_CASH_COLOR{1.0F, 0.7019608F, 0.0F, 1.0F};

    // The screen under the screen manager's object `screens`. Built while the manager's object is
    // inactive, so that the manager finds the screen when it wakes.
    static CarSelectionMenu& Build(velmora::Transform& screens);
    // The main menu's entry to the screen: opens it, and shows the default car's picture.
    static void BindEntry(velmora::ui::Button& entry);

    // The tab's filter; any index outside 0 to 9 gives All.
    static AllVehicles::VehicleCategory GetVehicleCategory(int index);
    // The category's term: "Hatchback" ... "Super Sport", or "Vehicle" for any other value.
    static std::string_view CategoryTerm(AllVehicles::VehicleCategory category);
    // Digits grouped by three with commas, whatever the language: 1234567 gives 1,234,567.
    static std::string BeautifyPrice(std::int32_t priceInt);

    // Editor data, with the defaults of the scene.
    std::int32_t currentVehicleMaterialType = 0;
    std::int32_t carMaterialChangingPrice = 3000;
    std::int32_t categoryOnEnable = 1;
    AllVehicles::VehicleCategory currentCategory = AllVehicles::VehicleCategory::All;
    // One picture per catalogue record once loaded; empty until then.
    std::vector<std::shared_ptr<const velmora::ui::Sprite>> carsSprites;
    bool carsSpritesLoaded = false;
    std::vector<std::shared_ptr<CarListData>> carsList;
    // Catalogue index of the car on the stand.
    int selectedVehicleIndex = 0;

    velmora::Color mainCashColor = MAIN_CASH_COLOR;
    velmora::Color premiumCashColor = PREMIUM_CASH_COLOR;
    velmora::Color SpecialCarsTabsColor{1.0F, 0.3764706F, 0.3254902F, 1.0F};
    velmora::Color usersCarsTabsColor{0.32941177F, 0.5254902F, 0.8980392F, 1.0F};
    velmora::Color allCarsTabsColor{1.0F, 1.0F, 1.0F, 1.0F};
    velmora::Color inactiveColor{1.0F, 1.0F, 1.0F, 0.5882353F};

    // The screen's widgets (bound from the description).
    std::array<velmora::Ref<velmora::ui::Image>, TAB_COUNT> carsCategoriesButtonsImages;
    velmora::Ref<velmora::ui::Image> carsCategoriesLine;
    velmora::Ref<CarSelectionList> carsListView;
    velmora::Ref<velmora::GameObject> carSelectionCanvas;
    velmora::Ref<velmora::GameObject> carCustomizationCanvas;
    velmora::Ref<velmora::GameObject> actionButton;
    velmora::Ref<velmora::ui::Text> actionButtonText;
    velmora::Ref<velmora::GameObject> customizationButton;
    velmora::Ref<velmora::GameObject> saveCustomizationButton;
    velmora::Ref<velmora::ui::Text> customizationVehicleMaterialTypeText;
    velmora::Ref<velmora::GameObject> carPriceObj;
    velmora::Ref<velmora::ui::Text> priceText;
    velmora::Ref<velmora::ui::Image> priceImage;
    std::shared_ptr<const velmora::ui::Sprite> mainCashSprite;
    std::shared_ptr<const velmora::ui::Sprite> premiumCashSprite;
    velmora::Ref<velmora::GameObject> RewardedCarNotice;
    velmora::Ref<velmora::GameObject> vehicleSpecifications;
    velmora::Ref<velmora::ui::Text> vehicleCategoryText;
    velmora::Ref<velmora::ui::Text> vehicleMaxSpeedText;
    velmora::Ref<velmora::ui::Text> vehiclePowerText;
    velmora::Ref<velmora::ui::Text> vehicleAccelerationText;
    velmora::Ref<velmora::GameObject> notEnoughMoneyAlert;
    velmora::Ref<velmora::GameObject> purchaseConfirmationAlert;
    velmora::Ref<velmora::ui::Text> purchaseConfirmationPriceText;
    velmora::Ref<velmora::ui::Image> purchaseConfirmationCoinImage;
    velmora::Ref<velmora::ui::ColorPicker> colorPicker;
    // The alert's way to the store, shown only when the scene has the store screen.
    velmora::Ref<velmora::GameObject> storeButton;

    void SelectCarsCategory(int index);
    void UpdateList(AllVehicles::VehicleCategory category);
    void VehicleSelected(std::int32_t vehicle_id);
    void UpdateVehicleSpecs(std::int32_t maxSpeed, std::int32_t power);
    void ActionButtonClicked();
    void ConfirmPurchase();
    void ConfirmPurchaseCancel();
    void NotEnoughMoneyCancel();
    void OpenStore();
    void OpenCustomizationMenu();
    void CustomizationSetMaterialType(int index);
    void CustomizationNextMaterialType();
    void CustomizationPrevMaterialType();
    void SaveCustomizations();
    void OnBackButtonPressed();
    void UpdateSprites(std::vector<std::shared_ptr<const velmora::ui::Sprite>> images);
    void CloseAlerts();
    void ChangeActionButtonTextTo(ActionButtonTextType type);

    void Start() override;
    // Shows the menu afresh; loads the pictures the first time.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static bool HasStoreScreen();
    // What stands on the stand, for scripts: the car and the paint and finish it shows.
    void PublishStand();
    void StepMaterialType(int step);
    void Bind(velmora::ui::ViewBinding& view);
    velmora::Routine LoadVehiclesSprites();
    // The stand car's record (updating selectedVehicleIndex), and its paint controller.
    const AllVehicles::AllVehiclesDatas& StandRecord();
    VehicleCustomizationController* StandCustomization() const;
    void RefreshSpecsFromStand();
    void OnPickerColorChanged(const velmora::Color& color);
    void UpdateSaveButton();
    bool IsCustomizing() const;
    static void SetShown(const velmora::Ref<velmora::GameObject>& object, bool shown);

    std::vector<velmora::AsyncOperationHandle> spriteHandles_;
    bool loadingSprites_ = false;
    velmora::Event<velmora::Color>::Subscription pickerSubscription_;
    QUARVEN::UISystem::BackNavigation::Registration back_;
    std::vector<velmora::ScriptState::Token> fields_;
    // Tab positions along the row, for the underline.
    std::array<float, TAB_COUNT> tabCentres_{};
};
