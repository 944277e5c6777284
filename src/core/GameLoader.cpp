// The loading view's flow: the survivor rule, the fade, the held-back scene load racing the
// minimum wait, and the bar's text.
#include "core/GameLoader.h"

#include <string>

#include "platform/localization/LocalizationService.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneManager.h"
#include "platform/text/TextCase.h"  // velmora::ToUpper
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using velmora::GameObject;
using velmora::Log;
using velmora::NextFrame;
using velmora::Ref;
using velmora::Routine;
using velmora::ui::CanvasGroup;

GameLoader* GameLoader::Instance() {
    return instance.get();
}

GameLoader* GameLoader::Instantiate() {
    GameObject* view = GameObject::Instantiate(PREFAB_PATH);
    if (view == nullptr) {
        Log::Error("GameLoader | Instantiate | no loading view template \"" +
                   std::string(PREFAB_PATH) + "\"");
        return nullptr;
    }
    GameLoader* loader = view->GetComponentInChildren<GameLoader>(true);
    if (loader == nullptr) {
        Log::Error("GameLoader | Instantiate | the loading view carries no GameLoader");
        GameObject::Destroy(*view);
    }
    return loader;
}

void GameLoader::Awake() {
    // Callers remove the previous view before making a new one, so a live Instance here means a
    // second copy, which gives way to the first.
    if (instance) {
        GameObject::Destroy(gameObject());
    } else {
        instance = Ref<GameLoader>(this);
    }
    GameObject::DontDestroyOnLoad(gameObject().transform().root().gameObject());
}

void GameLoader::LoadGameScene(int sceneIndex) {
    if (loadingText.empty()) {
        loadingText =
            velmora::ToUpper(velmora::LocalizationService::Instance().GetTranslation("Loading"));
    }
    canvasGroup = GetComponent<CanvasGroup>();
    UpdateProgress(0.0F);
    Log::Info("GameLoader | LoadGameScene | Start loading scene " + std::to_string(sceneIndex));
    if (!canvasGroup) {
        Log::Warning(
            "GameLoader | LoadGameScene | the view has no canvas group, loading without a fade");
        StartLoading(sceneIndex);
        return;
    }
    canvasGroup->SetAlpha(0.0F);
    const Ref<CanvasGroup> group = canvasGroup;
    fadeTween_ = velmora::TweenLibrary::To([group] { return group ? group->alpha() : 1.0F; },
                                           [group](float alpha) {
                                               if (group) {
                                                   group->SetAlpha(alpha);
                                               }
                                           },
                                           1.0F, FADE_SECONDS)
                     .SetEase(velmora::Ease::InOutCubic)
                     .SetTarget(*this)
                     .OnComplete([this, sceneIndex] { StartLoading(sceneIndex); });
}

void GameLoader::StartLoading(int sceneIndex) {
    // Set before either routine starts: MinimumWaitRoutine counts this field down while
    // LoadSceneRoutine polls it, and a value of zero would release the scene at once.
    minWaitTime = LOADING_MIN_WAIT_SECONDS;
    StartRoutine(LoadSceneRoutine(sceneIndex));
    StartRoutine(MinimumWaitRoutine());
}

Routine GameLoader::LoadSceneRoutine(int sceneIndex) {
    // An index outside the build is reported by the scene manager itself.
    sceneLoadingOperation = velmora::SceneManager::LoadSceneAsync(sceneIndex);
    // The local copy keeps the operation alive across the waits below, whatever happens to the
    // member.
    const std::shared_ptr<velmora::AsyncOperation> operation = sceneLoadingOperation;
    if (!operation) {
        co_return;
    }
    // Has to be set before the first wait, or the scene could activate as soon as it is loaded.
    operation->allowSceneActivation = false;
    UpdateProgress(operation->progress() / PROGRESS_DIVIDER);
    while (true) {
        const float waitLeft = minWaitTime;
        UpdateProgress(operation->progress() / PROGRESS_DIVIDER);
        // Only the wait decides here, not the progress: a scene that is still loading when the
        // time is up is released too and activates once it is ready. The bar keeps the last value
        // set above.
        if (waitLeft <= 0.0F) {
            operation->allowSceneActivation = true;
            co_return;
        }
        co_await NextFrame{};
    }
}

Routine GameLoader::MinimumWaitRoutine() {
    while (minWaitTime > 0.0F) {
        // The tick is taken off before it is waited for, so 0.6 drops to 0.5 at once and runs out
        // after about five waits, roughly half a second.
        minWaitTime -= 0.1F;
        co_await waitTime;
    }
}

void GameLoader::UpdateProgress(float percent) {
    if (loadingSlider) {
        loadingSlider->SetValue(percent);
    }
    // The cast cuts the fraction off: 0.9 / 1.4 = 0.6428 is shown as 64%.
    const int whole = static_cast<int>(percent * 100.0F);
    const std::string shown = loadingText + " (" + std::to_string(whole) + "%)";
    if (loadingProgress) {
        loadingProgress->SetText(shown);
    }
}

void GameLoader::HideCanvas() {
    // Only the registered view clears the reference, so removing a second copy leaves the live one
    // in place. It is cleared here rather than left to the destruction, so that a view made right
    // afterwards passes the check in Awake.
    if (instance == this) {
        instance.Reset();
    }
    GameObject::Destroy(gameObject());
}
