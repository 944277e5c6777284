// SliderValueOnText: the mapping of the slider's position and the two number formats.
#include "ui/widgets/SliderValueOnText.h"

#include <algorithm>  // std::clamp, std::replace
#include <array>
#include <charconv>      // std::to_chars
#include <locale>        // std::locale, std::numpunct
#include <stdexcept>     // std::runtime_error
#include <system_error>  // std::errc

#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace QUARVEN::UISystem {

namespace {

// The decimal separator of the device's culture: the environment's locale, or a point when the
// environment names none that exists.
char DeviceDecimalSeparator() {
    static const char separator = [] {
        try {
            return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
        } catch (const std::runtime_error&) {
            return '.';
        }
    }();
    return separator;
}

// General format: the shortest digits that read back as the same value, no grouping.
std::string FormatGeneral(float value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::string text(buffer.data(), result.ec == std::errc() ? result.ptr : buffer.data());
    std::replace(text.begin(), text.end(), '.', DeviceDecimalSeparator());
    return text;
}

std::string FormatFixed(float value, int decimals, const SliderValueOnText::NumberFormat& format) {
    std::array<char, 128> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    std::string text(buffer.data(), result.ec == std::errc() ? result.ptr : buffer.data());
    std::replace(text.begin(), text.end(), '.', format.numberDecimalSeparator);
    return text;
}

}  // namespace

void SliderValueOnText::OnEnable() {
    if (!nfi) {
        nfi = NumberFormat{"en-US", '.'};
    }
    if (!textView) {
        textView = GetComponent<velmora::ui::Text>();
    }
    UpdateText();
    if (slider) {
        valueSubscription_ =
            slider->onValueChanged.Subscribe([this](float value) { OnSliderValueChanged(value); });
    }
}

void SliderValueOnText::OnDisable() {
    valueSubscription_.Reset();
}

void SliderValueOnText::OnSliderValueChanged(float /*value*/) {
    UpdateText();
}

void SliderValueOnText::UpdateText() {
    if (!textView || !slider) {
        return;
    }
    const float value = mapToPercentageRange
                            ? minPercentage + (maxPercentage - minPercentage) *
                                                  std::clamp(slider->normalizedValue(), 0.0F, 1.0F)
                            : slider->value();
    const std::string number =
        decimalPlaces < 0 ? FormatGeneral(value)
                          : FormatFixed(value, decimalPlaces, nfi.value_or(NumberFormat{}));
    textView->SetText(number + suffix);
}

}  // namespace QUARVEN::UISystem
