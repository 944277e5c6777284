// The game's scene table.
#include "scenes/GameScenes.h"

#include "career/DrivingView.h"
#include "core/LoadingView.h"
#include "core/StaticVariables.h"
#include "garage/CarTemplates.h"
#include "meta/DailyRewardsSystem.h"
#include "platform/runtime/SceneManager.h"
#include "scenes/BootScene.h"
#include "scenes/CarStand.h"
#include "scenes/DriveScene.h"
#include "scenes/GalleryScene.h"
#include "scenes/LoadingDemoScene.h"
#include "scenes/MainScene.h"
#include "scenes/OpenWorldScene.h"
#include "scenes/ParkingScene.h"
#include "scenes/ScreensDemoScene.h"
#include "scenes/ShowroomScene.h"

namespace velmora::scenes {

void RegisterGameScenes() {
    // The templates the scenes create by path.
    RegisterLoadingViewTemplate();
    CarTemplates::RegisterAll();
    DrivingView::RegisterTemplate();
    DailyRewardsSystem::RegisterTemplate();
    SceneManager::Register(SceneDefinition{0, "boot", BuildBootScene});
    SceneManager::Register(SceneDefinition{1, "main", BuildMainScene});
    SceneManager::Register(SceneDefinition{2, "parking", BuildParkingScene});
    SceneManager::Register(
        SceneDefinition{StaticVariables::SCENE_MIAMI_SCENE, "world", BuildOpenWorldScene});
    // Development scenes, reached with --scene NAME.
    SceneManager::Register(SceneDefinition{100, "showroom", BuildShowroomScene});
    SceneManager::Register(SceneDefinition{101, "gallery", BuildGalleryScene});
    SceneManager::Register(SceneDefinition{102, "loading", BuildLoadingDemoScene});
    SceneManager::Register(SceneDefinition{103, "screens", BuildScreensDemoScene});
    SceneManager::Register(SceneDefinition{104, "drive", BuildDriveScene});
    SceneManager::Register(SceneDefinition{105, "stand", BuildStandScene});
}

}  // namespace velmora::scenes
