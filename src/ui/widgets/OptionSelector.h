// OptionSelector: a left/right picker over a list of option terms, showing the chosen one in a
// title; without looping it dims the button that has no further option.
#pragma once

#include <functional>  // std::function
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

namespace velmora::ui {
class Button;
class Image;
class Text;
}  // namespace velmora::ui

namespace QUARVEN::UISystem {

class OptionSelector final : public velmora::Component {
public:
    // Set in the view.
    bool loopOptions = false;
    // Terms, translated when shown.
    std::vector<std::string> options;
    velmora::Ref<velmora::ui::Button> leftButton;
    velmora::Ref<velmora::ui::Button> rightButton;
    velmora::Ref<velmora::ui::Image> leftButtonImage;
    velmora::Ref<velmora::ui::Image> rightButtonImage;
    velmora::Ref<velmora::ui::Text> title;
    // Called with the chosen index when a selection notifies; may be empty.
    std::function<void(int)> onOptionSelected;

    // -1: nothing chosen yet.
    int selectedOptionIndex = -1;

    void SelectOption(int index, bool notify);
    void OnLeftButtonClicked();
    void OnRightButtonClicked();
    void CheckButtons();

    void OnEnable() override;
    void OnDisable() override;

private:
    velmora::Event<>::Subscription leftSubscription_;
    velmora::Event<>::Subscription rightSubscription_;
};

}  // namespace QUARVEN::UISystem
