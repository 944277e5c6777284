// UIScreenByName and UIBackButton: their click handlers, added while enabled.
#include "ui/NavigationButtons.h"

#include "platform/ui/Button.h"
#include "ui/UIManager.h"

namespace QUARVEN::UISystem {

// Links buttons to the UIManager: each component subscribes to its button's click when enabled and
// drops the subscription when disabled. The manager is looked up at the click, so a scene without
// one just ignores it.
void UIScreenByName::OnEnable() {
    if (!button) {
        button = GetComponent<velmora::ui::Button>();
    }
    if (button) {
        clickSubscription_ = button->onClick.Subscribe([this] {
            if (UIManager* manager = UIManager::Instance()) {
                manager->OpenScreenByName(screenName);
            }
        });
    }
}

// Pairs with OnEnable, so enabling again does not leave two handlers that open the screen twice.
void UIScreenByName::OnDisable() {
    clickSubscription_.Reset();
}

void UIBackButton::OnEnable() {
    if (!button) {
        button = GetComponent<velmora::ui::Button>();
    }
    if (button) {
        button->clickKind = velmora::ui::ClickKind::Back;
        clickSubscription_ = button->onClick.Subscribe([] {
            if (UIManager* manager = UIManager::Instance()) {
                manager->OpenPreviosScreen();
            }
        });
    }
}

void UIBackButton::OnDisable() {
    clickSubscription_.Reset();
}

}  // namespace QUARVEN::UISystem
