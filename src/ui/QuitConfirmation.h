// QuitConfirmation: the popup that asks whether to quit when the back action reaches the root of
// the game. Yes ends the run; no, or another back, closes it and the game goes on.
#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "ui/BackNavigation.h"

namespace QUARVEN::UISystem {

class QuitConfirmation final : public velmora::Component {
public:
    static constexpr const char* OBJECT_NAME = "Quit Confirmation";
    // Above the screens, the popup overlay and the alerts; under the platform's own views.
    static constexpr int SORTING_ORDER = 200;

    // Shows the popup on a canvas of its own, or returns the one already shown.
    static QuitConfirmation& Show();
    // The popup shown, or nullptr.
    static QuitConfirmation* Current();

    // Yes: asks the host to end the run.
    void Confirm();
    // No: closes the popup.
    void Cancel();

    void OnEnable() override;
    void OnDisable() override;

private:
    BackNavigation::Registration back_;
    std::vector<velmora::Event<>::Subscription> clicks_;
};

}  // namespace QUARVEN::UISystem
