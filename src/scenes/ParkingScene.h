// Scene 2, the career parking scene: the selected level's content on an urban lot (ground,
// pavements, the surrounding streets and buildings, street props, sky and sun), the driving view
// with the level's clock and collision counter, the in-game settings menu, the result view, and
// the level's managers (GameSceneManager, ParkingManager). The script driver's `state` shows the
// active target, the level's time and its collision count under "scene".
#pragma once

namespace velmora::scenes {

void BuildParkingScene();

}  // namespace velmora::scenes
