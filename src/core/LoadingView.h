// The loading view's template, "GameSceneLoadingViewPrefab": a full-screen canvas above every
// other, with the game's art (a deep-blue night over a road and a row of parking bays), the
// game's name, the progress bar, the percentage text and the spinning busy icon. Children that
// scripts and tests find by name: "Background", "LoadingProgress", "LoadingSlider", "LoadingIcon".
#pragma once

namespace velmora {
class GameObject;
class Transform;
}  // namespace velmora

// Registers the template with the current runtime, under GameLoader::PREFAB_PATH.
void RegisterLoadingViewTemplate();

// Builds the view (its root carries the Canvas, the CanvasGroup and the GameLoader).
velmora::GameObject& BuildLoadingView(velmora::Transform* parent);
