// Scenes: the registered definitions, the queue of loads, activation at the end of a frame, and
// the Scene value's readers.
#include "platform/runtime/SceneManager.h"

#include <exception>  // std::exception
#include <utility>    // std::move

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/detail/Lifecycle.h"
#include "platform/runtime/detail/RuntimeState.h"

namespace velmora {

namespace {

// Progress of a load that has reached the front of the queue but is not yet activated.
constexpr float HeldBackProgress = 0.9F;

// A null result has already been logged, so callers just return. FindIndex and GetActiveScene ask
// CurrentState directly and stay silent instead.
detail::RuntimeState* StateFor(const char* operation) {
    detail::RuntimeState* state = detail::CurrentState();
    if (state == nullptr) {
        Log::Error(std::string("SceneManager | ") + operation + " | no runtime is alive");
    }
    return state;
}

// Only queues the load; SceneLoading::EndOfFrame carries it out. The queue shares ownership of the
// operation, so it lives on when LoadScene discards the returned pointer.
std::shared_ptr<AsyncOperation> Request(int buildIndex, const char* operation) {
    detail::RuntimeState* state = StateFor(operation);
    if (state == nullptr) {
        return nullptr;
    }
    if (!state->definitions.contains(buildIndex)) {
        Log::Error(std::string("SceneManager | ") + operation + " | no scene with build index " +
                   std::to_string(buildIndex) + " is registered");
        return nullptr;
    }
    auto operationHandle = std::make_shared<AsyncOperation>();
    state->loads.push_back(detail::PendingLoad{buildIndex, operationHandle});
    return operationHandle;
}

std::optional<int> IndexOrLog(std::string_view name, const char* operation) {
    const std::optional<int> index = SceneManager::FindIndex(name);
    if (!index) {
        Log::Error(std::string("SceneManager | ") + operation + " | no scene named \"" +
                   std::string(name) + "\" is registered");
    }
    return index;
}

}  // namespace

// --- SceneManager --------------------------------------------------------------------------

void SceneManager::Register(SceneDefinition definition) {
    detail::RuntimeState* state = StateFor("Register");
    if (state == nullptr) {
        return;
    }
    if (state->definitions.contains(definition.buildIndex)) {
        Log::Warning("SceneManager | Register | scene " + std::to_string(definition.buildIndex) +
                     " is registered again, as \"" + definition.name + "\"");
    }
    // Taken out first, so that the key does not refer into the definition being moved.
    const int index = definition.buildIndex;
    state->definitions.insert_or_assign(index, std::move(definition));
}

// Open scenes and queued loads are left alone. A queued load whose definition is gone logs an
// error when its turn comes.
void SceneManager::Clear() {
    if (detail::RuntimeState* state = StateFor("Clear")) {
        state->definitions.clear();
    }
}

// Compares whole names, case included. If several definitions share a name, the first in the map's
// order is returned.
std::optional<int> SceneManager::FindIndex(std::string_view name) {
    const detail::RuntimeState* state = detail::CurrentState();
    if (state == nullptr) {
        return std::nullopt;
    }
    for (const auto& [index, definition] : state->definitions) {
        if (definition.name == name) {
            return index;
        }
    }
    return std::nullopt;
}

void SceneManager::LoadScene(int buildIndex) {
    Request(buildIndex, "LoadScene");
}

void SceneManager::LoadScene(std::string_view name) {
    if (const auto index = IndexOrLog(name, "LoadScene")) {
        Request(*index, "LoadScene");
    }
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return Request(buildIndex, "LoadSceneAsync");
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    const auto index = IndexOrLog(name, "LoadSceneAsync");
    return index ? Request(*index, "LoadSceneAsync") : nullptr;
}

// Without a runtime this is a default Scene, whose handle 0 reads as invalid.
Scene SceneManager::GetActiveScene() {
    const detail::RuntimeState* state = detail::CurrentState();
    return state != nullptr ? Scene(state->activeScene->handle) : Scene();
}

// --- Activation ----------------------------------------------------------------------------

namespace detail {

// Looks at the front load only. If A is held back by allowSceneActivation and B is queued behind
// it, B waits too and its progress is not touched.
void SceneLoading::EndOfFrame(RuntimeState& state) {
    if (state.loads.empty()) {
        return;
    }
    PendingLoad& front = state.loads.front();
    front.operation->SetProgress(HeldBackProgress);
    if (!front.operation->allowSceneActivation) {
        return;
    }
    // Taken off the queue before activation, because destroy callbacks and `build` may queue
    // further loads, and those must not disturb this one.
    PendingLoad load = std::move(front);
    state.loads.pop_front();
    Activate(state, std::move(load));
}

// Destroys the old objects while their scene is still the active one, then opens the new scene,
// makes it active and builds it. The new scene has to be active before `build` runs, since the
// objects created there belong in it.
void SceneLoading::Activate(RuntimeState& state, PendingLoad load) {
    const auto found = state.definitions.find(load.buildIndex);
    if (found == state.definitions.end()) {
        Log::Error("SceneManager | LoadScene | scene " + std::to_string(load.buildIndex) +
                   " was unregistered before it could be activated");
        // Completed even though nothing was loaded, so that a caller watching the operation does
        // not wait forever.
        load.operation->Complete();
        return;
    }
    // A copy: the build may register or clear scenes.
    const SceneDefinition definition = found->second;

    std::vector<SceneRecord*> closing;
    for (const auto& scene : state.scenes) {
        closing.push_back(scene.get());
    }
    const bool emptied = Lifecycle::DestroyScenes(state, closing);
    // From here on the old handles no longer resolve, as FindScene searches only the state's own
    // list. The records themselves must live a little longer: their root lists are needed below if
    // some objects survived.
    std::vector<std::unique_ptr<SceneRecord>> closed = std::move(state.scenes);
    state.scenes.clear();
    SceneRecord& opened = state.OpenScene(definition.buildIndex, definition.name);
    state.activeScene = &opened;
    if (!emptied) {
        Log::Error("SceneManager | LoadScene | objects kept being created while scene " +
                   std::to_string(definition.buildIndex) +
                   " replaced the open scenes; they move into it");
        // Survivors are attached to the new record before the old ones are freed; otherwise they
        // would belong to a scene that no longer exists.
        for (const auto& scene : closed) {
            for (GameObject* root : scene->roots) {
                opened.roots.push_back(root);
                Lifecycle::MoveToScene(*root, opened);
            }
        }
    }
    closed.clear();

    Log::Info("SceneManager | LoadScene | scene " + std::to_string(definition.buildIndex) + " \"" +
              definition.name + "\" is active");
    // A scene without a `build` opens empty. If `build` throws, the scene stays open and active
    // with whatever was created up to then.
    if (definition.build) {
        try {
            definition.build();
        } catch (const std::exception& error) {
            Log::Error("SceneManager | LoadScene | building scene " +
                       std::to_string(definition.buildIndex) + " failed: " + error.what());
        } catch (...) {
            Log::Error("SceneManager | LoadScene | building scene " +
                       std::to_string(definition.buildIndex) +
                       " failed with an exception of unknown type");
        }
    }
    // Completion comes before the event, so listeners find the operation done. Both also happen
    // after a failed build.
    load.operation->Complete();
    // Listeners get a handle, not the record, so they may keep the Scene after it closes.
    SceneManager::sceneLoaded.Raise(Scene(opened.handle));
}

}  // namespace detail

// --- Scene ---------------------------------------------------------------------------------

namespace {

// Looks the record up afresh on each read, so a Scene holds no pointer that could dangle. Handle 0
// belongs to a default Scene and is not searched for.
const detail::SceneRecord* FindRecord(std::uint64_t handle) {
    detail::RuntimeState* state = detail::CurrentState();
    return state != nullptr && handle != 0 ? state->FindScene(handle) : nullptr;
}

}  // namespace

bool Scene::IsValid() const {
    return FindRecord(handle_) != nullptr;
}

int Scene::buildIndex() const {
    const detail::SceneRecord* record = FindRecord(handle_);
    return record != nullptr ? record->buildIndex : -1;
}

std::string Scene::name() const {
    const detail::SceneRecord* record = FindRecord(handle_);
    return record != nullptr ? record->name : std::string();
}

int Scene::rootCount() const {
    const detail::SceneRecord* record = FindRecord(handle_);
    return record != nullptr ? static_cast<int>(record->roots.size()) : 0;
}

// Returns a copy of the list, so the caller can add or destroy roots while walking it. The
// pointers do not keep the objects alive.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    const detail::SceneRecord* record = FindRecord(handle_);
    return record != nullptr ? record->roots : std::vector<GameObject*>{};
}

}  // namespace velmora
