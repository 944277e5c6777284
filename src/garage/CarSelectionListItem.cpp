// One car's cell: its template (content/ui/CarSelectionCell.json, a card inside the 300-unit
// slot), the binding to its entry and what it says of the car.
#include "garage/CarSelectionListItem.h"

#include <string>
#include <utility>  // std::move

#include "garage/AllVehicles.h"
#include "garage/CarSelectionMenu.h"
#include "garage/CarSelectionPictures.h"
#include "platform/runtime/GameObject.h"
#include "platform/text/TextCase.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiTheme.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewLibrary.h"
#include "ui/ButtonScaleAnimator.h"
#include "ui/ViewKit.h"

using velmora::Ref;
using velmora::ui::Button;
using velmora::ui::Image;
using velmora::ui::UiTheme;
using velmora::ui::ViewBinding;
using velmora::ui::ViewLibrary;

namespace {

constexpr std::string_view CELL = "CarSelectionCell";

}  // namespace

void CarListData::SetSelected(bool selected) {
    if (selected == _selected) {
        return;
    }
    _selected = selected;
    if (selectedChanged) {
        selectedChanged(selected);
    }
}

CarsListItem& CarsListItem::Create(velmora::Transform& parent) {
    velmora::GameObject* root = ViewLibrary::Instantiate(CELL, &parent);
    if (root == nullptr) {
        // Without its file a cell is an empty slot: the list still scrolls and the others work.
        root = &velmora::ui::UiFactory::CreateRect("Car Cell", parent).gameObject();
    }
    auto& item = root->AddComponent<CarsListItem>();
    const auto description = ViewLibrary::Load(CELL);
    if (!description) {
        return item;
    }
    ViewBinding view(*root, *description);
    Ref<Button> card;
    view.Bind("Card", card)
        .Bind("Picture", item.carImage)
        .Bind("Selected Border", item.selectedBorders)
        .Bind("Locked", item.lockedImage)
        .Bind("Name", item.nameText)
        .Bind("Status/Icon", item.statusIcon)
        .Bind("Status/Text", item.statusText);
    if (card) {
        card->gameObject().AddComponent<QUARVEN::UISystem::ButtonScaleAnimator>();
        CarsListItem* self = &item;
        item.clickSubscription_ = card->onClick.Subscribe([self] { self->ButtonClicked(); });
    }
    return item;
}

void CarsListItem::Unbind() {
    if (_data && _data->boundCell == this) {
        _data->selectedChanged = nullptr;
        _data->boundCell = nullptr;
    }
}

void CarsListItem::SetData(std::shared_ptr<CarListData> entry) {
    Unbind();
    _data = std::move(entry);
    if (!_data) {
        return;
    }
    // Scripts and tests find a car's cell by its id.
    gameObject().name = "Car " + std::to_string(_data->car_id);
    if (carImage) {
        carImage->SetSprite(_data->carImage);
        carImage->gameObject().SetActive(_data->carImage != nullptr);
    }
    if (selectedBorders) {
        selectedBorders->gameObject().SetActive(_data->Selected());
    }
    if (lockedImage) {
        lockedImage->gameObject().SetActive(!_data->isUnlocked);
    }
    ShowStatus();
    const Ref<CarsListItem> self(*this);
    _data->selectedChanged = [self](bool isSelected) {
        if (self) {
            self->SelectedChanged(isSelected);
        }
    };
    _data->boundCell = this;
    SelectedChanged(_data->Selected());
}

void CarsListItem::ShowStatus() {
    const AllVehicles::AllVehiclesDatas& record = AllVehicles::GetVehicleByID(_data->car_id);
    if (nameText) {
        // A car's name is its own in every language.
        nameText->SetText(velmora::ToUpper(record.vehicleName));
    }
    const UiTheme::Palette& palette = UiTheme::palette();
    const bool owned = record.IsVehicleOwned();
    std::string status;
    std::shared_ptr<const velmora::ui::Sprite> icon;
    velmora::Color tint = palette.textMuted;
    if (owned) {
        status = QUARVEN::UISystem::Upper("Owned");
        icon = UiTheme::IconSprite(UiTheme::Icon::Check);
        tint = palette.success;
    } else if (record.priceType == AllVehicles::VehiclePriceType::PrizeCar) {
        status = QUARVEN::UISystem::Upper("Prize");
        icon = UiTheme::IconSprite(UiTheme::Icon::Star);
        tint = palette.warning;
    } else if (record.priceType == AllVehicles::VehiclePriceType::PremiunCurrency) {
        status = CarSelectionMenu::BeautifyPrice(record.vehiclePrice);
        icon = UiTheme::IconSprite(UiTheme::Icon::Coin);
        tint = CarSelectionMenu::PREMIUM_CASH_COLOR;
    } else {
        status = CarSelectionMenu::BeautifyPrice(record.vehiclePrice);
        icon = CarSelectionPictures::CashSprite();
        tint = CarSelectionMenu::MAIN_CASH_COLOR;
    }
    if (statusText) {
        statusText->SetText(status);
        statusText->SetColor(tint);
    }
    if (statusIcon) {
        statusIcon->SetSprite(icon);
        statusIcon->SetColor(tint);
    }
}

void CarsListItem::SelectedChanged(bool isSelected) {
    if (selectedBorders) {
        selectedBorders->gameObject().SetActive(isSelected);
    }
}

void CarsListItem::ButtonClicked() {
    if (selected) {
        selected(*this);
    }
}

void CarsListItem::RefreshCellView() {
    SetData(_data);
}

void CarsListItem::OnDestroy() {
    Unbind();
}
