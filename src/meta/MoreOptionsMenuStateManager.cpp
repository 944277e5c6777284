// The more-options panel's slide in and out.
#include "meta/MoreOptionsMenuStateManager.h"

#include "platform/runtime/GameObject.h"
#include "platform/tween/TweenLibrary.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

using velmora::Ref;
using velmora::Tween;
using velmora::TweenLibrary;
using velmora::ui::RectTransform;

namespace {

void PlaceX(const Ref<RectTransform>& rect, float x) {
    if (rect) {
        rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
    }
}

Tween SlideX(const Ref<RectTransform>& rect, float x) {
    if (!rect) {
        return {};
    }
    return TweenLibrary::To([rect] { return rect ? rect->anchoredPosition().x : 0.0F; },
                            [rect](float value) { PlaceX(rect, value); }, x,
                            MoreOptionsMenuStateManager::SLIDE_SECONDS);
}

}  // namespace

void MoreOptionsMenuStateManager::Start() {
    CloseMenu(true);
}

void MoreOptionsMenuStateManager::ToggleMenu() {
    if (menuContainer && menuContainer->activeSelf()) {
        CloseMenu(false);
    } else {
        OpenMenu();
    }
}

void MoreOptionsMenuStateManager::KillTweens() {
    panelTween_.Kill();
    buttonTween_.Kill();
    arrowTween_.Kill();
    backgroundTween_.Kill();
}

void MoreOptionsMenuStateManager::OpenMenu() {
    if (menuContainer) {
        menuContainer->SetActive(true);
    }
    Slide(menuPanelOpenPositionX, buttonOpenPositionX, 180.0F, 1.0F);
}

void MoreOptionsMenuStateManager::CloseMenu(bool instant) {
    if (instant) {
        KillTweens();
        if (menuContainer) {
            menuContainer->SetActive(false);
        }
        if (menuBackground) {
            menuBackground->SetAlpha(0.0F);
        }
        if (menuButtonArrowIcon) {
            menuButtonArrowIcon->transform().SetLocalEulerAngles({0.0F, 0.0F, 0.0F});
        }
        PlaceX(menuPanel, menuPanelClosedPositionX);
        PlaceX(menuButton, buttonClosedPositionX);
        return;
    }
    Slide(menuPanelClosedPositionX, buttonClosedPositionX, 0.0F, 0.0F);
    const Ref<velmora::GameObject> container = menuContainer;
    const auto hide = [container] {
        if (container) {
            container->SetActive(false);
        }
    };
    if (panelTween_.IsActive()) {
        panelTween_.OnComplete(hide);
    } else {
        hide();
    }
}

void MoreOptionsMenuStateManager::Slide(float panelX, float buttonX, float arrowDegrees,
                                        float backgroundAlpha) {
    KillTweens();
    // Every motion ends with the panel's object.
    const velmora::TweenTarget life =
        menuPanel ? velmora::TweenTarget(menuPanel->gameObject()) : velmora::TweenTarget();
    panelTween_ = SlideX(menuPanel, panelX).SetEase(menuPanelTweenEase).SetTarget(life);
    buttonTween_ = SlideX(menuButton, buttonX).SetEase(menuPanelTweenEase).SetTarget(life);
    if (menuButtonArrowIcon) {
        arrowTween_ = TweenLibrary::LocalRotate(menuButtonArrowIcon->transform(),
                                                {0.0F, 0.0F, arrowDegrees}, TURN_SECONDS)
                          .SetEase(menuPanelTweenEase)
                          .SetTarget(life);
    }
    if (menuBackground) {
        const Ref<velmora::ui::CanvasGroup> group = menuBackground;
        backgroundTween_ = TweenLibrary::To([group] { return group ? group->alpha() : 0.0F; },
                                            [group](float alpha) {
                                                if (group) {
                                                    group->SetAlpha(alpha);
                                                }
                                            },
                                            backgroundAlpha, SLIDE_SECONDS)
                               .SetEase(menuPanelTweenEase)
                               .SetTarget(life);
    }
}
