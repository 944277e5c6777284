// SceneManager: the scenes of the current runtime by build index, and loading them. A load takes
// effect at the end of a frame (never within the call that asks for it): the objects of the open
// scenes are destroyed except those kept with DontDestroyOnLoad (OnDisable/OnDestroy run), the
// new scene's `build` creates its objects while it is the active scene (Awake/OnEnable at once,
// Start in the next frame), the operation completes and `sceneLoaded` is raised. Loads are served
// one per frame, in the order asked.
#pragma once

#include <functional>  // std::function
#include <memory>      // std::shared_ptr
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/AsyncOperation.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Scene.h"

namespace velmora {

struct SceneDefinition {
    int buildIndex = 0;
    std::string name;
    // Creates the scene's objects with GameObject::Create.
    std::function<void()> build;
};

class SceneManager {
public:
    // Adds a scene; a definition with a build index already registered replaces it (warning).
    static void Register(SceneDefinition definition);
    static void Clear();
    static std::optional<int> FindIndex(std::string_view name);

    // Loads at the end of the current frame. An unregistered index logs an error.
    static void LoadScene(int buildIndex);
    static void LoadScene(std::string_view name);
    // Progress reaches 0.9 at the end of the frame of the request and holds there while
    // `allowSceneActivation` is false; the scene is activated at the end of the first frame in
    // which it is allowed. nullptr (with an error logged) for an unregistered index.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

    static Scene GetActiveScene();

    // Raised after a scene is activated, before the Start of its components.
    static inline Event<Scene> sceneLoaded;
};

}  // namespace velmora
