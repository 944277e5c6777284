// CloseOnBack: registered while shown; a back press closes the panel.
#include "ui/CloseOnBack.h"

#include "platform/runtime/GameObject.h"

namespace QUARVEN::UISystem {

void CloseOnBack::OnEnable() {
    back_ = BackNavigation::Register(BackLayer::Panel, [this] {
        if (close) {
            close();
        } else {
            gameObject().SetActive(false);
        }
        return true;
    });
}

void CloseOnBack::OnDisable() {
    back_.Reset();
}

}  // namespace QUARVEN::UISystem
