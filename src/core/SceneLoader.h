// SceneLoader: a scene component that opens a fixed scene after a delay of game time, by itself
// when it starts (with the values the scene gives it) or when asked.
#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"

class SceneLoader final : public velmora::Component {
public:
    // Set in the scene: the build index to open and the seconds to wait first.
    int SceneToLoad = 0;
    float waitTimeBeforeSceneLoad = 0.0F;

    void Start() override;
    void LoadScene(int sceneToLoad, float waitTimeBeforeLoad);

private:
    velmora::Routine LoadAfterDelay();
};
