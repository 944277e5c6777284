// UISizeController: fits its own width to a row of children: the widths of the active ones
// plus the spacing between them, its height kept.
#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace velmora::ui {
class RectTransform;
}  // namespace velmora::ui

namespace QUARVEN::UISystem {

class UISizeController final : public velmora::Component {
public:
    // Set in the view.
    float spacing = 0.0F;
    bool autoCalculateOnEnable = true;

    // The last computed width.
    float totalWidth = 0.0F;
    // The direct children, gathered on the first computation and kept: later children are not seen.
    std::vector<velmora::Ref<velmora::ui::RectTransform>> children;

    // Its own, taken on first use.
    velmora::ui::RectTransform* rectTransform();

    void RecalculateSize();

    void OnEnable() override;

private:
    velmora::Ref<velmora::ui::RectTransform> rectTransform_;
};

}  // namespace QUARVEN::UISystem
