// UISizeController: gathering the row once and summing the active children's widths.
#include "ui/widgets/UISizeController.h"

#include "platform/ui/RectTransform.h"

namespace QUARVEN::UISystem {

velmora::ui::RectTransform* UISizeController::rectTransform() {
    if (!rectTransform_) {
        rectTransform_ = GetComponent<velmora::ui::RectTransform>();
    }
    return rectTransform_.get();
}

void UISizeController::OnEnable() {
    if (autoCalculateOnEnable) {
        RecalculateSize();
    }
}

void UISizeController::RecalculateSize() {
    velmora::ui::RectTransform* own = rectTransform();
    if (own == nullptr) {
        return;
    }
    if (children.empty()) {
        const velmora::Transform& parent = transform();
        for (int i = 0; i < parent.childCount(); ++i) {
            if (auto* child =
                    parent.GetChild(i)->gameObject().GetComponent<velmora::ui::RectTransform>()) {
                children.emplace_back(child);
            }
        }
    }
    float width = 0.0F;
    int activeCount = 0;
    for (const auto& child : children) {
        // The child's own flag: a row under a hidden parent still measures what it would show.
        if (child && child->gameObject().activeSelf()) {
            width += child->rect().width;
            ++activeCount;
        }
    }
    if (activeCount > 1) {
        width += spacing * static_cast<float>(activeCount - 1);
    }
    totalWidth = width;
    own->SetSizeWithCurrentAnchors(velmora::ui::Axis::Horizontal, totalWidth);
}

}  // namespace QUARVEN::UISystem
