// CarListData and CarsListItem: one entry of the garage's car list and the cell that shows it.
// An entry holds the car's picture and id and whether it is selected; the cell bound to it hears
// of every change of that flag and shows or hides its selection border. Besides the picture a cell
// names the car and says where it stands with the player: owned, a prize of the daily gifts, or
// its price in cash or gold. A tap reports the cell to the list through `selected`.
#pragma once

#include <cstdint>     // std::int32_t
#include <functional>  // std::function
#include <memory>      // std::shared_ptr
#include <string_view>

#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/RecyclingScroller.h"

namespace velmora {
class Transform;
namespace ui {
class Image;
class Text;
struct Sprite;
}  // namespace ui
}  // namespace velmora

class CarsListItem;

class CarListData {
public:
    // Empty when the picture could not be loaded.
    std::shared_ptr<const velmora::ui::Sprite> carImage;
    // Whether the cell hides its lock overlay.
    bool isUnlocked = false;
    std::int32_t car_id = -1;
    // The cell bound to this entry; told of every change of Selected.
    std::function<void(bool)> selectedChanged;
    // Which cell set selectedChanged, so that a recycled cell unbinds only its own binding.
    const CarsListItem* boundCell = nullptr;

    bool Selected() const { return _selected; }
    // A different value is stored and then told to the bound cell; the same value does nothing.
    void SetSelected(bool selected);

private:
    bool _selected = false;
};

class CarsListItem final : public velmora::ui::RecyclingCellView {
public:
    static constexpr std::string_view CELL_IDENTIFIER = "CarsListItem";

    // The cell template (content/ui/CarSelectionCell.json).
    static CarsListItem& Create(velmora::Transform& parent);

    // Set by the list.
    std::function<void(CarsListItem&)> selected;
    velmora::Ref<velmora::ui::Image> carImage;
    velmora::Ref<velmora::ui::Image> selectedBorders;
    velmora::Ref<velmora::ui::Image> lockedImage;
    // What the cell says of the car: its name, and its price or that it is owned or a prize.
    velmora::Ref<velmora::ui::Text> nameText;
    velmora::Ref<velmora::ui::Text> statusText;
    velmora::Ref<velmora::ui::Image> statusIcon;
    std::shared_ptr<CarListData> _data;

    // Unbinds the previous entry, shows this one and follows its selection.
    void SetData(std::shared_ptr<CarListData> entry);
    void SelectedChanged(bool isSelected);
    // Bound to the cell's button.
    void ButtonClicked();

    void RefreshCellView() override;
    void OnDestroy() override;

private:
    void Unbind();
    void ShowStatus();

    velmora::Event<>::Subscription clickSubscription_;
};
