// UIScreenByName and UIBackButton: buttons that open a screen by its object name or go back one
// screen through the scene's UIManager.
#pragma once

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

namespace velmora::ui {
class Button;
}  // namespace velmora::ui

namespace QUARVEN::UISystem {

class UIScreenByName final : public velmora::Component {
public:
    // Set in the scene.
    std::string screenName;
    // Found on the same object when not assigned.
    velmora::Ref<velmora::ui::Button> button;

    void OnEnable() override;
    void OnDisable() override;

private:
    velmora::Event<>::Subscription clickSubscription_;
};

class UIBackButton final : public velmora::Component {
public:
    velmora::Ref<velmora::ui::Button> button;

    void OnEnable() override;
    void OnDisable() override;

private:
    velmora::Event<>::Subscription clickSubscription_;
};

}  // namespace QUARVEN::UISystem
