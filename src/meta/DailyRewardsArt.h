// DailyRewardsArt: the calendar's pictures, drawn once a run and registered as the sprites
// "UI/Sprites/<name>" its descriptions and its component use: the cell backgrounds of each kind
// of day (and their claimed look), the banknote and the car of the gift icons.
#pragma once

#include <memory>  // std::shared_ptr
#include <string_view>

namespace velmora::ui {
struct Sprite;
}  // namespace velmora::ui

namespace DailyRewardsArt {

enum class Cell { Cash, Gold, SportCar, LuxCar, GoldMore };

// The background of a day cell; `collected` gives its claimed look (greyed, darker).
std::shared_ptr<const velmora::ui::Sprite> CellSprite(Cell cell, bool collected);
// A green banknote with a seal.
std::shared_ptr<const velmora::ui::Sprite> CashIcon();
// A white car seen from the side, tinted by the image colour.
std::shared_ptr<const velmora::ui::Sprite> CarIcon();

// The sprite resource names of the two icons.
inline constexpr std::string_view CASH_ICON = "DailyGiftCash";
inline constexpr std::string_view CAR_ICON = "DailyGiftCar";

// Registers the icons under "UI/Sprites/" (once; later calls do nothing).
void RegisterSprites();

}  // namespace DailyRewardsArt
