// CloseOnBack: a panel that the system back action closes while it is shown. It takes its place
// among the panels of the back chain when its object is shown, so the panel shown last closes
// first.
#pragma once

#include <functional>  // std::function

#include "platform/runtime/Component.h"
#include "ui/BackNavigation.h"

namespace QUARVEN::UISystem {

class CloseOnBack final : public velmora::Component {
public:
    // How the panel closes; when unset its object is hidden.
    std::function<void()> close;

    void OnEnable() override;
    void OnDisable() override;

private:
    BackNavigation::Registration back_;
};

}  // namespace QUARVEN::UISystem
