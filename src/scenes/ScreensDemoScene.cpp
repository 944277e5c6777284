// Builds the screens demo scene from the interface framework's demo chain.
#include "scenes/ScreensDemoScene.h"

#include "platform/runtime/GameObject.h"
#include "scenes/LoadingViewRemover.h"
#include "ui/ScreenChainDemo.h"

namespace velmora::scenes {

void BuildScreensDemoScene() {
    QUARVEN::UISystem::BuildScreenChainDemo().AddComponent<LoadingViewRemover>();
}

}  // namespace velmora::scenes
