// The game's scene table.
#include "scenes/GameScenes.h"

#include "platform/runtime/SceneManager.h"
#include "scenes/BootScene.h"
#include "scenes/GalleryScene.h"
#include "scenes/ShowroomScene.h"

namespace velmora::scenes {

void RegisterGameScenes() {
    SceneManager::Register(SceneDefinition{0, "boot", BuildBootScene});
    // Development scenes, reached with --scene NAME.
    SceneManager::Register(SceneDefinition{100, "showroom", BuildShowroomScene});
    SceneManager::Register(SceneDefinition{101, "gallery", BuildGalleryScene});
}

}  // namespace velmora::scenes
