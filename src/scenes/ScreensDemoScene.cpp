// Builds the screens demo scene from the interface framework's demo chain.
#include "scenes/ScreensDemoScene.h"

#include "ui/ScreenChainDemo.h"

namespace velmora::scenes {

void BuildScreensDemoScene() { QUARVEN::UISystem::BuildScreenChainDemo(); }

}  // namespace velmora::scenes
