// SliderValueOnText: a text that mirrors a slider's value, optionally mapped to a percentage
// range, with a chosen number of decimals and a suffix ("50%").
#pragma once

#include <optional>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Ref.h"

namespace velmora::ui {
class Slider;
class Text;
}  // namespace velmora::ui

namespace QUARVEN::UISystem {

class SliderValueOnText final : public velmora::Component {
public:
    // The parts of a culture's number format that fixed-point output needs.
    struct NumberFormat {
        std::string cultureName;
        char numberDecimalSeparator = '.';
    };

    // Set in the view.
    velmora::Ref<velmora::ui::Slider> slider;
    std::string suffix;
    // -1: the general format of the device's culture.
    int decimalPlaces = -1;
    bool mapToPercentageRange = false;
    float minPercentage = 0.0F;
    float maxPercentage = 100.0F;

    // The "en-US" format, made once when first enabled.
    std::optional<NumberFormat> nfi;
    // Its own text when not set.
    velmora::Ref<velmora::ui::Text> textView;

    void UpdateText();
    void OnSliderValueChanged(float value);

    void OnEnable() override;
    void OnDisable() override;

private:
    velmora::Event<float>::Subscription valueSubscription_;
};

}  // namespace QUARVEN::UISystem
