// The game's scene table.
#include "scenes/GameScenes.h"

#include "core/LoadingView.h"
#include "garage/CarTemplates.h"
#include "platform/runtime/SceneManager.h"
#include "scenes/BootScene.h"
#include "scenes/DriveScene.h"
#include "scenes/GalleryScene.h"
#include "scenes/LoadingDemoScene.h"
#include "scenes/ScreensDemoScene.h"
#include "scenes/ShowroomScene.h"

namespace velmora::scenes {

void RegisterGameScenes() {
    // The templates the scenes create by path.
    RegisterLoadingViewTemplate();
    CarTemplates::RegisterAll();
    SceneManager::Register(SceneDefinition{0, "boot", BuildBootScene});
    // Development scenes, reached with --scene NAME.
    SceneManager::Register(SceneDefinition{100, "showroom", BuildShowroomScene});
    SceneManager::Register(SceneDefinition{101, "gallery", BuildGalleryScene});
    SceneManager::Register(SceneDefinition{102, "loading", BuildLoadingDemoScene});
    SceneManager::Register(SceneDefinition{103, "screens", BuildScreensDemoScene});
    SceneManager::Register(SceneDefinition{104, "drive", BuildDriveScene});
}

}  // namespace velmora::scenes
