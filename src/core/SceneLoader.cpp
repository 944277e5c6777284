// The delayed scene change: scaled time, so a paused game does not leave its scene.
#include "core/SceneLoader.h"

#include "platform/runtime/SceneManager.h"

void SceneLoader::Start() {
    StartRoutine(LoadAfterDelay());
}

void SceneLoader::LoadScene(int sceneToLoad, float waitTimeBeforeLoad) {
    SceneToLoad = sceneToLoad;
    waitTimeBeforeSceneLoad = waitTimeBeforeLoad;
    StartRoutine(LoadAfterDelay());
}

velmora::Routine SceneLoader::LoadAfterDelay() {
    co_await velmora::WaitForSeconds{waitTimeBeforeSceneLoad};
    velmora::SceneManager::LoadScene(SceneToLoad);
}
