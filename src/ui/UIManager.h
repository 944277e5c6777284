// UIManager: the one screen manager of a scene. It shows one UIScreen at a time with a fade,
// keeps the back-navigation chain through the screens' previousScreen links and answers the
// system back action (Escape, the phone's back button) at the screens' place in the back chain:
// after popups and panels, before the scene. On the main screen the press goes on to the scene.
#pragma once

#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Ease.h"
#include "ui/BackNavigation.h"

namespace velmora::ui {
class Canvas;
}  // namespace velmora::ui

namespace QUARVEN::UISystem {

class UIScreen;

class UIManager final : public velmora::Component {
public:
    // Open mainScreen automatically at the end of the first frame.
    bool autoInit = true;
    // Set in the scene.
    velmora::Ref<UIScreen> mainScreen;
    // Copied into every screen at start.
    velmora::Ease easeType = velmora::Ease::OutCubic;
    float screenShowAnimationDuration = 0.5F;
    // Every UIScreen under the manager's object, inactive ones included, in hierarchy order.
    std::vector<velmora::Ref<UIScreen>> allScreens;
    velmora::Ref<UIScreen> currentActiveScreen;
    // Set in the scene: whether the system back action navigates back.
    bool enableSystemBackPress = false;

    static velmora::Event<UIScreen*> OnActiveScreenChanged;
    static velmora::Event<UIScreen*> OnActiveScreenChangedToMainScreen;

    // The cached instance, else the first UIManager of the loaded scene (inactive included).
    static UIManager* Instance();

    void OpenScreen(UIScreen* screen);
    void OpenScreenByName(std::string_view screenName);
    void OpenPreviosScreen();
    void OnBackButtonPressed();
    void NotifyActiveScreenChange(UIScreen* screen);
    void Setup();
    void GetAllScreens();
    // The canvas other parts use as the parent of popups: the first among the children.
    velmora::ui::Canvas* canvas() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void HideActiveScreens();
    // The system back action: one screen back; true when the press is used here.
    bool SystemBackPressed();

    static velmora::Ref<UIManager> instance;
    velmora::FrameHookToken autoInitHook_;
    BackNavigation::Registration back_;
};

}  // namespace QUARVEN::UISystem
