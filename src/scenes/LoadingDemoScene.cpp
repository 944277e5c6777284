// Builds the loading demo: the real loading view from its template, with the caption a real load
// would fetch and the bar stopped at 50 %, the busy icon spinning.
#include "scenes/LoadingDemoScene.h"

#include "core/GameLoader.h"
#include "platform/localization/LocalizationService.h"
#include "platform/text/TextCase.h"  // velmora::ToUpper

namespace velmora::scenes {

void BuildLoadingDemoScene() {
    GameLoader* loader = GameLoader::Instantiate();
    if (loader == nullptr) {
        return;
    }
    if (loader->loadingText.empty()) {
        loader->loadingText = ToUpper(LocalizationService::Instance().GetTranslation("Loading"));
    }
    loader->UpdateProgress(0.5F);
}

}  // namespace velmora::scenes
