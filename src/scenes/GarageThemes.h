// The garage themes of the main scene: each theme's scenery (walls, their lights, a floor in the
// stand's middle, the room's ambient light and sun) as a template "Garage/Themes/<n>", and the
// themes screen, whose look is content/ui/GarageThemesScreen.json, bound to the
// GarageCustomizations component that swaps them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {
class GameObject;
class Transform;
}  // namespace velmora

namespace velmora::scenes {

inline constexpr std::string_view THEMES_SCREEN_NAME = "Garage Themes Screen";

// The theme templates' paths, in theme order; registers them (and the busy view) on first call.
std::vector<std::string> RegisterGarageThemes();

// The component that shows the chosen theme around the stand, its scenery under a parent placed
// so that each theme's root lands on the stand's centre; its themes screen is built into `screen`
// (a screen of the scene's UIManager) when given.
void BuildGarageCustomizations(GameObject* screen);

}  // namespace velmora::scenes
