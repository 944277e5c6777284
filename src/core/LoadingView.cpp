// Builds the loading view from its description (content/ui/LoadingView.json) and binds the
// loader to its widgets. The night sky is game art, drawn once and offered to the description as
// the sprite "NightSky".
#include "core/LoadingView.h"

#include <string>

#include "core/GameLoader.h"
#include "core/LoadingViewAnimatino.h"
#include "core/ViewArt.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"  // velmora::Templates
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinding.h"
#include "platform/ui/ViewDescription.h"
#include "platform/ui/ViewLibrary.h"

using velmora::GameObject;
using velmora::Transform;
using velmora::ui::ViewBinding;
using velmora::ui::ViewLibrary;

namespace {

constexpr std::string_view SCREEN = "LoadingView";

}  // namespace

GameObject& BuildLoadingView(Transform* parent) {
    ViewArt::RegisterNightSky();
    GameObject* root = ViewLibrary::Instantiate(SCREEN, parent);
    if (root == nullptr) {
        // Without its file the view is an empty object: the loader then loads without showing.
        root = &GameObject::Create("GameSceneLoadingView", parent);
    }
    auto& loader = root->AddComponent<GameLoader>();
    if (const auto description = ViewLibrary::Load(SCREEN)) {
        ViewBinding view(*root, *description);
        view.Bind("LoadingProgress", loader.loadingProgress)
            .Bind("LoadingSlider", loader.loadingSlider)
            .Bind("GameSceneLoadingView/Background", loader.backgroundImage);
        loader.canvasGroup = root->GetComponent<velmora::ui::CanvasGroup>();
        if (auto* icon = view.Get<velmora::ui::RectTransform>("LoadingIcon")) {
            icon->gameObject().AddComponent<LoadingViewAnimatino>().loadingIcon = icon;
        }
    }
    return *root;
}

void RegisterLoadingViewTemplate() {
    // Passes the builder itself, not a built view, so its signature has to stay one that the
    // template registry accepts.
    velmora::Templates::Register(std::string(GameLoader::PREFAB_PATH), BuildLoadingView);
}
