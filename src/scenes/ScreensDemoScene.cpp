// Builds the screens demo scene from the interface framework's demo chain.
#include "scenes/ScreensDemoScene.h"

#include "platform/runtime/GameObject.h"
#include "scenes/InterfaceSounds.h"
#include "scenes/LoadingViewRemover.h"
#include "ui/ScreenChainDemo.h"

namespace velmora::scenes {

void BuildScreensDemoScene() {
    PlaceInterfaceSounds();
    QUARVEN::UISystem::BuildScreenChainDemo().AddComponent<LoadingViewRemover>();
}

}  // namespace velmora::scenes
