// PopupManager: the scene's overlay canvas with a dimming background and the busy indicator;
// other parts show the busy indicator around waits and open text-input popups through it.
#pragma once

#include <string_view>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"
#include "platform/tween/Tween.h"
#include "ui/BackNavigation.h"
#include "ui/InputPopup.h"

namespace velmora::ui {
class Canvas;
class CanvasGroup;
}  // namespace velmora::ui

class LoadingViewAnimatino;

class PopupManager final : public velmora::Component {
public:
    // The input popup's template among the built-in resources.
    static constexpr std::string_view INPUT_POPUP = "InputPopup";

    velmora::Ref<velmora::ui::Canvas> canvas;
    velmora::Ref<velmora::ui::CanvasGroup> blockingBackgroundCanvasGroup;
    velmora::Ref<LoadingViewAnimatino> loadingView;

    // nullptr when the scene has none.
    static PopupManager* Instance();

    void ShowLoadingPopup();
    void HideLoadingPopup();
    // The popup made, or nullptr when its template could not be built.
    InputPopup* ShowInputPopup(const InputPopup::InputPopupData& popupData);
    void BlockBackground(bool animate);
    void UnblockBackground(bool animate);
    void Enable();
    void Disable();
    void HideEverything();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetBackgroundActive(bool active);

    static velmora::Ref<PopupManager> instance;
    velmora::Tween backgroundTween_;
    QUARVEN::UISystem::BackNavigation::Registration back_;
};
