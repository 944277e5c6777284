// GameLoader: the full-screen loading view every change between the game's main scenes goes
// through. It fades in, loads the scene in the background with activation held back for a
// minimum time, shows the bar and the percentage, survives the scene change and is removed by
// the arriving scene once that scene's own content is ready.
#pragma once

#include <memory>  // std::shared_ptr
#include <string>
#include <string_view>

#include "platform/runtime/AsyncOperation.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Routine.h"
#include "platform/tween/Tween.h"

namespace velmora::ui {
class CanvasGroup;
class Image;
class Slider;
class Text;
}  // namespace velmora::ui

class GameLoader final : public velmora::Component {
public:
    // The template Instantiate creates.
    static constexpr std::string_view PREFAB_PATH = "GameSceneLoadingViewPrefab";
    // The bar's end while activation is held back is the platform's 0.9 divided by this: 64 %.
    static constexpr float PROGRESS_DIVIDER = 1.4F;
    static constexpr float FADE_SECONDS = 0.6F;
    static constexpr float LOADING_MIN_WAIT_SECONDS = 0.6F;

    // Set in the view: the percentage text (optional), the bar, the background.
    velmora::Ref<velmora::ui::Text> loadingProgress;
    velmora::Ref<velmora::ui::Slider> loadingSlider;
    velmora::Ref<velmora::ui::Image> backgroundImage;
    // Taken from the view's own object when loading starts.
    velmora::Ref<velmora::ui::CanvasGroup> canvasGroup;
    // Seconds still to wait before the new scene may activate.
    float minWaitTime = 2.0F;
    // The caption in front of the percentage, translated once per view.
    std::string loadingText;
    std::shared_ptr<velmora::AsyncOperation> sceneLoadingOperation;
    // The tick of the minimum-wait routine.
    const velmora::WaitForSeconds waitTime{0.1};

    // The live view; nullptr when there is none or it has been removed.
    static GameLoader* Instance();
    // Creates the view from its template; nullptr (logged) when the template is missing.
    static GameLoader* Instantiate();

    // Fades in, then loads scene `sceneIndex` replacing every open scene.
    void LoadGameScene(int sceneIndex);
    // `percent` from 0 to 1: the bar and the text "CAPTION (N%)".
    void UpdateProgress(float percent);
    // Removes the view; Instance reads nullptr from here on.
    void HideCanvas();

    void Awake() override;

private:
    void StartLoading(int sceneIndex);
    velmora::Routine LoadSceneRoutine(int sceneIndex);
    velmora::Routine MinimumWaitRoutine();

    static inline velmora::Ref<GameLoader> instance;
    velmora::Tween fadeTween_;
};
