// Scene 1, the main menu and garage: the car on its turntable in a studio garage, the camera on
// it, and the main menu with the start button, the game-mode chooser and the balances.
#pragma once

namespace velmora::scenes {

void BuildMainScene();

}  // namespace velmora::scenes
