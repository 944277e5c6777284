// The scene table of the game: the scenes by build index and the named development scenes.
#pragma once

namespace velmora::scenes {

// Registers every scene with the current runtime's scene manager.
void RegisterGameScenes();

}  // namespace velmora::scenes
