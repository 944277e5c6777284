// The scene table of the game: the scenes by build index and the named development scenes.
#pragma once

namespace velmora::scenes {

// Registers every scene with the current runtime's scene manager, and the templates the scenes
// share.
void RegisterGameScenes();

}  // namespace velmora::scenes
