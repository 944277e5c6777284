// The game's scene table.
#include "scenes/GameScenes.h"

#include "platform/runtime/SceneManager.h"
#include "scenes/BootScene.h"

namespace velmora::scenes {

void RegisterGameScenes() {
    SceneManager::Register(SceneDefinition{0, "boot", BuildBootScene});
}

}  // namespace velmora::scenes
