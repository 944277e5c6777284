// Finishing and removing the loading view when a development scene has arrived.
#include "scenes/LoadingViewRemover.h"

#include "core/GameLoader.h"

namespace velmora::scenes {

void LoadingViewRemover::Start() {
    if (GameLoader* loader = GameLoader::Instance()) {
        loader->UpdateProgress(1.0F);
        loader->HideCanvas();
    }
}

}  // namespace velmora::scenes
