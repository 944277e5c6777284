// Scene 3, the open world: a city and a village joined by a tunnel through a ridge, built from
// content/world/world.tmj; the player's car spawned by the GameController (at once in single play,
// after 3 s as a networked car in a room); the driving view with the open world's dashboard
// (camera, respawn, headlights, engine), the navigator map that opens into the full map, the
// in-game settings; the map regions' skies, the tunnel gates and both echoes. The script driver's
// `state` shows the region and the map's state under "scene".
#pragma once

namespace velmora::scenes {

void BuildOpenWorldScene();

}  // namespace velmora::scenes
